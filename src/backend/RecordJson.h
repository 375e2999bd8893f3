#pragma once
// The record JSON mapping. A record is a plain struct of text fields, nested records and lists,
// declared with one line:
//
//   struct RecievedQuestion {
//       std::string q_id;
//       std::string q_no;
//       HOUSIE_RECORD(q_id, q_no)
//   };
//
// Writing: one compact object, keys in declaration order, every text as a JSON string.
// Reading: one JSON object; keys matched exactly, unknown keys ignored, absent keys keep their
// empty value; numbers, true/false keep their exact text and null gives "".

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "backend/RecordMacros.h"
#include "platform/Json.h"
#include "platform/Result.h"

namespace housie::backend {

template <class T>
struct Field {
    const char* name;
    T* member;
};

template <class T>
concept Record = requires(T& t) {
    t.HousieFields();
};

template <class T>
struct IsList : std::false_type {};
template <class T>
struct IsList<std::vector<T>> : std::true_type {};

namespace detail {

template <class T>
platform::json::Value ToValue(const T& field) {
    using platform::json::Kind;
    platform::json::Value v;
    if constexpr (std::is_same_v<T, std::string>) {
        v.kind = Kind::String;
        v.text = field;
    } else if constexpr (IsList<T>::value) {
        v.kind = Kind::Array;
        for (const auto& item : field) {
            v.items.push_back(ToValue(item));
        }
    } else {
        static_assert(Record<T>, "record fields are texts, records or lists");
        v.kind = Kind::Object;
        std::apply(
            [&](auto... f) {
                (v.members.push_back(platform::json::Member{f.name, ToValue(*f.member)}), ...);
            },
            const_cast<T&>(field).HousieFields());  // NOLINT(cppcoreguidelines-pro-type-const-cast)
    }
    return v;
}

template <class T>
void FromValue(const platform::json::Value& v, T& field) {
    using platform::json::Kind;
    if constexpr (std::is_same_v<T, std::string>) {
        // A text field takes any scalar as its exact text; null and containers give "".
        field = (v.kind == Kind::String || v.kind == Kind::Number || v.kind == Kind::Bool)
                    ? v.text
                    : std::string();
    } else if constexpr (IsList<T>::value) {
        field.clear();
        if (v.kind == Kind::Array) {
            field.resize(v.items.size());
            for (std::size_t i = 0; i < v.items.size(); ++i) {
                FromValue(v.items[i], field[i]);
            }
        }
    } else {
        field = T{};
        if (v.kind != Kind::Object) {
            return;
        }
        std::apply(
            [&](auto... f) {
                (
                    (void)[&] {
                        if (const platform::json::Value* m = v.Find(f.name)) {
                            FromValue(*m, *f.member);
                        }
                    }(),
                    ...);
            },
            field.HousieFields());
    }
}

}  // namespace detail

// The record as compact JSON text.
template <Record T>
std::string ToJson(const T& record) {
    return platform::json::Write(detail::ToValue(record));
}

// Reads one record: an error for text that is not one JSON object, and for an empty text an
// error of kind Empty (emptyInput()), which callers tell apart: an empty text yields no record
// at all, and is no unreadable one.
template <Record T>
platform::Result<T> FromJson(std::string_view text) {
    if (text.empty()) {
        return platform::Error{"empty text", platform::ErrorKind::Empty};
    }
    auto parsed = platform::json::Parse(text);
    if (!parsed) {
        return parsed.error();
    }
    if (parsed->kind != platform::json::Kind::Object) {
        return platform::Error{"not a JSON object"};
    }
    T record{};
    detail::FromValue(*parsed, record);
    return record;
}

// The decimal integer of a text field: blanks around the digits and one leading sign are
// accepted, anything else (or a value outside int) is no number.
std::optional<int> ParseInt(std::string_view text);

}  // namespace housie::backend
