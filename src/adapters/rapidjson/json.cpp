// JSON over RapidJSON's SAX reader: numbers arrive as their raw text, so a field keeps the
// lexeme as written ("40.0" stays "40.0"). The iterative parser bounds stack use on deep input.

#include "platform/json.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <vector>

namespace housie::platform::json {

namespace {

constexpr std::size_t kMaxDepth = 512;

class TreeBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TreeBuilder> {
  public:
    bool Null() { return Scalar(Kind::Null, {}); }
    bool Bool(bool b) { return Scalar(Kind::Bool, b ? "true" : "false"); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool) {
        return Scalar(Kind::Number, std::string_view(s, n));
    }
    bool String(const char* s, rapidjson::SizeType n, bool) {
        return Scalar(Kind::String, std::string_view(s, n));
    }
    bool StartObject() { return Open(Kind::Object); }
    bool Key(const char* s, rapidjson::SizeType n, bool) {
        stack_.back()->members.push_back(Member{std::string(s, n), Value{}});
        return true;
    }
    bool EndObject(rapidjson::SizeType) { return Close(); }
    bool StartArray() { return Open(Kind::Array); }
    bool EndArray(rapidjson::SizeType) { return Close(); }

    Value root;

  private:
    // The slot the next value goes into.
    Value* Slot() {
        if (stack_.empty()) {
            return &root;
        }
        Value* top = stack_.back();
        if (top->kind == Kind::Array) {
            top->items.emplace_back();
            return &top->items.back();
        }
        return &top->members.back().second;
    }
    bool Scalar(Kind kind, std::string_view text) {
        Value* v = Slot();
        v->kind = kind;
        v->text = std::string(text);
        return true;
    }
    bool Open(Kind kind) {
        if (stack_.size() >= kMaxDepth) {
            return false;
        }
        Value* v = Slot();
        v->kind = kind;
        stack_.push_back(v);
        return true;
    }
    bool Close() {
        stack_.pop_back();
        return true;
    }
    // Pointers stay valid: a container only grows while it is the top of the stack.
    std::vector<Value*> stack_;
};

void WriteTo(std::string& out, const Value& v) {
    switch (v.kind) {
        case Kind::Null:
            out += "null";
            break;
        case Kind::Bool:
        case Kind::Number:
            out += v.text;
            break;
        case Kind::String:
            AppendQuoted(out, v.text);
            break;
        case Kind::Array:
            out += '[';
            for (std::size_t i = 0; i < v.items.size(); ++i) {
                if (i > 0) {
                    out += ',';
                }
                WriteTo(out, v.items[i]);
            }
            out += ']';
            break;
        case Kind::Object:
            out += '{';
            for (std::size_t i = 0; i < v.members.size(); ++i) {
                if (i > 0) {
                    out += ',';
                }
                AppendQuoted(out, v.members[i].first);
                out += ':';
                WriteTo(out, v.members[i].second);
            }
            out += '}';
            break;
    }
}

}  // namespace

const Value* Value::Find(std::string_view key) const {
    for (const auto& [name, value] : members) {
        if (name == key) {
            return &value;
        }
    }
    return nullptr;
}

Result<Value> Parse(std::string_view text) {
    TreeBuilder builder;
    rapidjson::Reader reader;
    rapidjson::MemoryStream stream(text.data(), text.size());
    constexpr unsigned kFlags =
        rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag |
        rapidjson::kParseValidateEncodingFlag | rapidjson::kParseStopWhenDoneFlag;
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> input(stream);
    const rapidjson::ParseResult ok = reader.Parse<kFlags>(input, builder);
    if (!ok) {
        return Error{std::string(rapidjson::GetParseError_En(ok.Code())) + " at offset " +
                     std::to_string(ok.Offset())};
    }
    // Only blanks may follow the one value.
    for (std::size_t i = input.Tell(); i < text.size(); ++i) {
        const char c = text[i];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
            return Error{"text after the JSON value at offset " + std::to_string(i)};
        }
    }
    return std::move(builder.root);
}

std::string Write(const Value& value) {
    std::string out;
    WriteTo(out, value);
    return out;
}

void AppendQuoted(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xF];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

}  // namespace housie::platform::json
