// JSON over RapidJSON's SAX reader: numbers arrive as their raw text, so a field keeps the
// lexeme as written ("40.0" stays "40.0"). The iterative parser bounds stack use on deep input.
//
// A pass before RapidJSON fixes two things it gets wrong for text we keep: it refuses numbers
// beyond double range ("1e400") although we never convert them, and it turns a lone trailing
// surrogate escape ("\udc00") into bytes that are not UTF-8. The pass hands every number to
// RapidJSON as a same-length "0" and keeps its lexeme aside, and rewrites every lone surrogate
// escape as "\ufffd", so whatever we read is valid UTF-8 that the writer can write back.

#include "platform/Json.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <vector>

namespace housie::json {

namespace {

using platform::json::AppendQuoted;
using platform::json::Kind;
using platform::json::Member;
using platform::json::Value;

constexpr std::size_t kMaxDepth = 512;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The length of the JSON number at the start of `s`, or 0 when there is none.
std::size_t NumberLength(std::string_view s) {
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t from = i;
        while (i < s.size() && IsDigit(s[i])) {
            ++i;
        }
        return i > from;
    };
    if (i < s.size() && s[i] == '-') {
        ++i;
    }
    if (i < s.size() && s[i] == '0') {
        ++i;
    } else if (!digits()) {
        return 0;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        if (!digits()) {
            return 0;
        }
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            ++i;
        }
        if (!digits()) {
            return 0;
        }
    }
    return i;
}

// The code unit of the escape "\uXXXX" at `at`, or -1 when there is none.
int EscapedUnit(std::string_view s, std::size_t at) {
    if (at + 6 > s.size() || s[at] != '\\' || s[at + 1] != 'u') {
        return -1;
    }
    int unit = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        const char c = s[i];
        const int digit = IsDigit(c)               ? c - '0'
                          : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                          : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                   : -1;
        if (digit < 0) {
            return -1;
        }
        unit = unit * 16 + digit;
    }
    return unit;
}

bool IsHigh(int unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLow(int unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

struct Prepared {
    std::string text;                       // what RapidJSON reads
    std::vector<std::string_view> numbers;  // the lexemes, in document order
};

// See the top of the file. Offsets stay those of the original text.
Prepared Prepare(std::string_view in) {
    Prepared out{.text = std::string(in), .numbers = {}};
    std::string& s = out.text;
    bool inString = false;
    for (std::size_t i = 0; i < in.size();) {
        const char c = in[i];
        if (inString) {
            if (c == '"') {
                inString = false;
                ++i;
            } else if (c != '\\') {
                ++i;
            } else if (const int unit = EscapedUnit(in, i); unit < 0xD800 || unit > 0xDFFF) {
                i += 2;  // any other escape; RapidJSON judges it
            } else if (IsHigh(unit) && IsLow(EscapedUnit(in, i + 6))) {
                i += 12;
            } else {
                s.replace(i, 6, "\\ufffd");
                i += 6;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
            ++i;
        } else if (const std::size_t n = (c == '-' || IsDigit(c)) ? NumberLength(in.substr(i)) : 0;
                   n > 0) {
            out.numbers.push_back(in.substr(i, n));
            s.replace(i, n, n, ' ');
            s[i] = '0';
            i += n;
        } else {
            ++i;
        }
    }
    return out;
}

class TreeBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TreeBuilder> {
  public:
    explicit TreeBuilder(const std::vector<std::string_view>& numbers) : numbers_(numbers) {}

    bool Null() { return Scalar(Kind::Null, {}); }
    bool Bool(bool b) { return Scalar(Kind::Bool, b ? "true" : "false"); }
    bool RawNumber(const char*, rapidjson::SizeType, bool) {
        if (nextNumber_ >= numbers_.size()) {
            return false;  // cannot happen: every "0" RapidJSON sees was put there by Prepare
        }
        return Scalar(Kind::Number, numbers_[nextNumber_++]);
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
    const std::vector<std::string_view>& numbers_;
    std::size_t nextNumber_ = 0;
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

}  // namespace housie::json

namespace housie::platform::json {

const Value* Value::Find(std::string_view key) const {
    for (const auto& [name, value] : members) {
        if (name == key) {
            return &value;
        }
    }
    return nullptr;
}

Result<Value> Parse(std::string_view text) {
    const housie::json::Prepared prepared = housie::json::Prepare(text);
    housie::json::TreeBuilder builder(prepared.numbers);
    rapidjson::Reader reader;
    rapidjson::MemoryStream stream(prepared.text.data(), prepared.text.size());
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
    for (std::size_t i = input.Tell(); i < prepared.text.size(); ++i) {
        const char c = prepared.text[i];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
            return Error{"text after the JSON value at offset " + std::to_string(i)};
        }
    }
    return std::move(builder.root);
}

std::string Write(const Value& value) {
    std::string out;
    housie::json::WriteTo(out, value);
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
