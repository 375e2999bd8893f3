#pragma once
// JSON text <-> a value tree that keeps every number and flag as its exact text.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Result.h"

namespace housie::platform::json {

enum class Kind { Null, Bool, Number, String, Array, Object };

struct Member;

struct Value {
    Kind kind = Kind::Null;
    // Bool: "true" or "false"; Number: the lexeme as written ("40.0"); String: its UTF-8 text.
    std::string text;
    std::vector<Value> items;     // Array
    std::vector<Member> members;  // Object, in document order

    // The member's value, or null when absent; for Object only.
    const Value* Find(std::string_view key) const;
};

struct Member {
    std::string first;  // the key
    Value second;
};

// Parses one JSON document; an error for anything that is not exactly one JSON value.
Result<Value> Parse(std::string_view text);
// Compact JSON text, no whitespace; strings escaped, UTF-8 written as is.
std::string Write(const Value& value);
// Appends `text` as a quoted, escaped JSON string.
void AppendQuoted(std::string& out, std::string_view text);

}  // namespace housie::platform::json
