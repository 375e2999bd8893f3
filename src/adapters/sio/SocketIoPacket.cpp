#include "adapters/sio/SocketIoPacket.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace housie::sio {
namespace {

constexpr std::size_t kMaxDigits = 18;  // keeps ack ids and attachment counts in range
// Offsets are short ids; a longer trailing string is an argument, not worth copying.
constexpr std::size_t kMaxOffset = 64;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads a run of digits at `pos`; nullopt if there is none or it is too long.
std::optional<std::uint64_t> ReadNumber(std::string_view text, std::size_t& pos) {
    std::size_t start = pos;
    std::uint64_t value = 0;
    while (pos < text.size() && IsDigit(text[pos])) {
        value = value * 10 + static_cast<std::uint64_t>(text[pos] - '0');
        ++pos;
    }
    if (pos == start || pos - start > kMaxDigits) {
        return std::nullopt;
    }
    return value;
}

// The four hex digits at `pos` as a UTF-16 code unit.
std::optional<unsigned> HexUnit(std::string_view text, std::size_t pos) {
    if (pos + 4 > text.size()) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (std::size_t i = pos; i < pos + 4; ++i) {
        char c = text[i];
        unsigned digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        value = value * 16 + digit;
    }
    return value;
}

bool IsJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// SAX handler that records the event name and where the first argument ends. The
// reader calls back for a scalar after consuming it, and for the end of an object or
// array while the stream still stands on the bracket.
class EventScanner : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, EventScanner> {
  public:
    EventScanner(const rapidjson::MemoryStream& stream, std::string_view json)
        : stream_(stream), json_(json) {}

    bool Default() { return Value(); }
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return Value(); }
    bool String(const char* text, rapidjson::SizeType length, bool) {
        if (depth_ == 1 && index_ == 0) {
            name.assign(text, length);
            nameEnd = stream_.Tell();
            haveName = true;
        } else if (depth_ == 1 && length <= kMaxOffset) {
            lastString.emplace(text, length);
            lastStringIndex = index_;
        }
        return Value();
    }
    bool StartObject() { return Open(); }
    bool EndObject(rapidjson::SizeType) { return Close(); }
    bool StartArray() {
        if (depth_ == 0) {
            isArray = true;
            ++depth_;
            return true;
        }
        return Open();
    }
    bool EndArray(rapidjson::SizeType) {
        if (depth_ == 1) {
            --depth_;
            return true;
        }
        return Close();
    }

    std::string name;
    bool haveName = false;
    bool isArray = false;
    std::size_t nameEnd = 0;
    std::optional<std::size_t> argumentEnd;
    std::optional<std::string> lastString;
    std::size_t lastStringIndex = 0;
    std::size_t Elements() const { return index_; }

  private:
    bool Open() {
        if (depth_ == 0) {
            return false;  // the root must be an array
        }
        ++depth_;
        return true;
    }
    bool Close() {
        --depth_;
        return Value(true);
    }
    // A value ended at the current depth.
    bool Value(bool bracket = false) {
        if (depth_ == 0) {
            return false;
        }
        if (depth_ == 1) {
            if (index_ == 1) {
                std::size_t end = stream_.Tell();
                if (bracket && end < json_.size() && (json_[end] == '}' || json_[end] == ']')) {
                    ++end;
                }
                argumentEnd = end;
            }
            ++index_;
        }
        return true;
    }

    const rapidjson::MemoryStream& stream_;
    std::string_view json_;
    int depth_ = 0;
    std::size_t index_ = 0;
};

std::string NamespacePrefix(std::string_view nsp) {
    if (nsp.empty() || nsp == "/") {
        return {};
    }
    std::string prefix(nsp);
    prefix += ',';
    return prefix;
}

bool WriteJsonString(
    rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>,
                      rapidjson::CrtAllocator, rapidjson::kWriteValidateEncodingFlag>& writer,
    std::string_view text) {
    return writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

}  // namespace

platform::Result<SocketPacket> DecodeSocketPacket(std::string_view text) {
    if (text.empty()) {
        return platform::Error{"empty Socket.IO packet"};
    }
    if (text[0] < '0' || text[0] > '6') {
        return platform::Error{"unknown Socket.IO packet type"};
    }
    SocketPacket packet;
    packet.type = static_cast<SocketPacketType>(text[0]);
    std::size_t pos = 1;
    if (packet.type == SocketPacketType::BinaryEvent ||
        packet.type == SocketPacketType::BinaryAck) {
        auto count = ReadNumber(text, pos);
        if (!count || pos >= text.size() || text[pos] != '-') {
            return platform::Error{"binary packet without attachment count"};
        }
        packet.attachments = static_cast<std::size_t>(*count);
        ++pos;
    }
    if (pos < text.size() && text[pos] == '/') {
        std::size_t comma = text.find(',', pos);
        std::size_t end = comma == std::string_view::npos ? text.size() : comma;
        packet.nsp = text.substr(pos, end - pos);
        pos = comma == std::string_view::npos ? text.size() : comma + 1;
    }
    if (pos < text.size() && IsDigit(text[pos])) {
        packet.ackId = ReadNumber(text, pos);
        if (!packet.ackId) {
            return platform::Error{"ack id out of range"};
        }
    }
    packet.data = text.substr(pos);
    return packet;
}

// A copy of `json` in which every number outside a string is a "0" padded with spaces to
// its length, for RapidJSON, which refuses numbers beyond double range ("1e400") although we
// keep every number as its text. Offsets are those of `json`.
std::string NeutraliseNumbers(std::string_view json) {
    std::string out(json);
    bool inString = false;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            std::size_t end = i + 1;
            while (end < out.size() &&
                   std::string_view("0123456789.eE+-").find(out[end]) != std::string_view::npos) {
                ++end;
            }
            out.replace(i, end - i, end - i, ' ');
            out[i] = '0';
            i = end - 1;
        }
    }
    return out;
}

platform::Result<EventMessage> DecodeEvent(std::string_view input) {
    auto repaired = RepairLoneSurrogates(input);
    std::unique_ptr<const std::string> storage;
    if (repaired) {
        storage = std::make_unique<const std::string>(std::move(*repaired));
    }
    std::string_view json = storage ? std::string_view(*storage) : input;
    rapidjson::MemoryStream stream(json.data(), json.size());
    std::optional<EventScanner> scanner;
    scanner.emplace(stream, json);
    rapidjson::Reader reader;
    constexpr unsigned kFlags =
        rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag |
        rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseStopWhenDoneFlag;
    rapidjson::ParseResult result = reader.Parse<kFlags>(stream, *scanner);
    std::string neutral;  // kept alive for the second reading's stream
    if (result.Code() == rapidjson::kParseErrorNumberTooBig) {
        // Rare, so the common path reads the text once, without a copy.
        neutral = NeutraliseNumbers(json);
        stream = rapidjson::MemoryStream(neutral.data(), neutral.size());
        scanner.emplace(stream, json);
        result = reader.Parse<kFlags>(stream, *scanner);
    }
    if (!result) {
        if (!scanner->isArray) {
            return platform::Error{"event data is not a JSON array"};
        }
        return platform::Error{std::string("event data is not valid JSON: ") +
                               rapidjson::GetParseError_En(result.Code())};
    }
    std::size_t end = stream.Tell();
    while (end < json.size() && IsJsonSpace(json[end])) {
        ++end;
    }
    if (end != json.size()) {
        return platform::Error{"event data has text after the array"};
    }
    if (!scanner->haveName) {
        return platform::Error{"event without a name"};
    }
    EventMessage event;
    event.name = std::move(scanner->name);
    event.arguments = scanner->Elements() - 1;
    if (scanner->lastString && scanner->lastStringIndex == event.arguments) {
        event.lastString = std::move(scanner->lastString);
    }
    event.repaired = std::move(storage);
    if (scanner->argumentEnd) {
        std::size_t start = scanner->nameEnd;
        while (IsJsonSpace(json[start]) || json[start] == ',') {
            ++start;
        }
        event.argument = json.substr(start, *scanner->argumentEnd - start);
    }
    return event;
}

std::optional<std::string> RepairLoneSurrogates(std::string_view json) {
    std::optional<std::string> out;
    for (std::size_t i = json.find('\\'); i != std::string_view::npos && i + 1 < json.size();
         i = json.find('\\', i)) {
        if (json[i + 1] != 'u') {
            i += 2;  // any other escape, "\\" included
            continue;
        }
        auto unit = HexUnit(json, i + 2);
        if (!unit || *unit < 0xD800 || *unit > 0xDFFF) {
            i += 2;
            continue;
        }
        if (*unit <= 0xDBFF && i + 11 < json.size() && json[i + 6] == '\\' && json[i + 7] == 'u') {
            auto low = HexUnit(json, i + 8);
            if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
                i += 12;  // a proper pair
                continue;
            }
        }
        if (!out) {
            out.emplace(json);
        }
        out->replace(i + 2, 4, "FFFD");
        i += 6;
    }
    return out;
}

platform::Result<ConnectAck> DecodeConnectAck(std::string_view json) {
    ConnectAck ack;
    if (json.empty()) {
        return ack;
    }
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag>(json.data(),
                                                                                      json.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        return platform::Error{"namespace acknowledgement is not a JSON object"};
    }
    auto text = [&doc](const char* key) {
        if (!doc.HasMember(key) || !doc[key].IsString()) {
            return std::string();
        }
        return std::string(doc[key].GetString(), doc[key].GetStringLength());
    };
    ack.sid = text("sid");
    ack.pid = text("pid");
    return ack;
}

platform::Result<std::string> ConnectPayload(std::string_view extra, std::string_view pid,
                                             std::string_view offset) {
    rapidjson::Document doc(rapidjson::kObjectType);
    if (!extra.empty()) {
        doc.Parse<rapidjson::kParseValidateEncodingFlag>(extra.data(), extra.size());
        if (doc.HasParseError() || !doc.IsObject()) {
            return platform::Error{"connect payload is not a JSON object"};
        }
    }
    auto& alloc = doc.GetAllocator();
    auto set = [&](const char* key, std::string_view value) {
        doc.RemoveMember(key);
        doc.AddMember(
            rapidjson::StringRef(key),
            rapidjson::Value(value.data(), static_cast<rapidjson::SizeType>(value.size()), alloc),
            alloc);
    };
    if (!pid.empty()) {
        set("pid", pid);
        if (!offset.empty()) {
            set("offset", offset);
        }
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>,
                      rapidjson::CrtAllocator, rapidjson::kWriteValidateEncodingFlag>
        writer(buffer);
    if (!doc.Accept(writer)) {
        return platform::Error{"connect payload is not valid UTF-8"};
    }
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::string EncodeConnect(std::string_view nsp, std::string_view payload) {
    std::string frame = "40" + NamespacePrefix(nsp);
    frame += payload == "{}" ? std::string_view() : payload;
    return frame;
}

std::string EncodeDisconnect(std::string_view nsp) {
    return "41" + NamespacePrefix(nsp);
}

platform::Result<std::string> EncodeEvent(std::string_view nsp, std::string_view name,
                                          std::string_view text) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>,
                      rapidjson::CrtAllocator, rapidjson::kWriteValidateEncodingFlag>
        writer(buffer);
    writer.StartArray();
    if (!WriteJsonString(writer, name)) {
        return platform::Error{"event name is not valid UTF-8"};
    }
    if (!WriteJsonString(writer, text)) {
        return platform::Error{"event text is not valid UTF-8"};
    }
    writer.EndArray();
    std::string frame = "42" + NamespacePrefix(nsp);
    frame.append(buffer.GetString(), buffer.GetSize());
    return frame;
}

}  // namespace housie::sio
