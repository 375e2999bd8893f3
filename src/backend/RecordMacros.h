#pragma once
// HOUSIE_RECORD(a, b, ...): declares a record's fields, in order, for the JSON mapping.

// `name` stays bare: decltype((name)) would be a reference type.
// clang-format off
// NOLINTBEGIN(bugprone-macro-parentheses)
#define HOUSIE_RECORD_FIELD(name) ::housie::backend::Field<decltype(name)>{#name, &name}
// NOLINTEND(bugprone-macro-parentheses)
// clang-format on

#define HOUSIE_EXPAND(x) x
#define HOUSIE_FE_1(m, x) m(x)
#define HOUSIE_FE_2(m, x, ...) m(x), HOUSIE_EXPAND(HOUSIE_FE_1(m, __VA_ARGS__))
#define HOUSIE_FE_3(m, x, ...) m(x), HOUSIE_EXPAND(HOUSIE_FE_2(m, __VA_ARGS__))
#define HOUSIE_FE_4(m, x, ...) m(x), HOUSIE_EXPAND(HOUSIE_FE_3(m, __VA_ARGS__))
#define HOUSIE_FE_5(m, x, ...) m(x), HOUSIE_EXPAND(HOUSIE_FE_4(m, __VA_ARGS__))
#define HOUSIE_FE_6(m, x, ...) m(x), HOUSIE_EXPAND(HOUSIE_FE_5(m, __VA_ARGS__))
#define HOUSIE_FE_7(m, x, ...) m(x), HOUSIE_EXPAND(HOUSIE_FE_6(m, __VA_ARGS__))
#define HOUSIE_FE_8(m, x, ...) m(x), HOUSIE_EXPAND(HOUSIE_FE_7(m, __VA_ARGS__))
#define HOUSIE_FE_9(m, x, ...) m(x), HOUSIE_EXPAND(HOUSIE_FE_8(m, __VA_ARGS__))
#define HOUSIE_FE_10(m, x, ...) m(x), HOUSIE_EXPAND(HOUSIE_FE_9(m, __VA_ARGS__))
#define HOUSIE_FE_11(m, x, ...) m(x), HOUSIE_EXPAND(HOUSIE_FE_10(m, __VA_ARGS__))
#define HOUSIE_FE_12(m, x, ...) m(x), HOUSIE_EXPAND(HOUSIE_FE_11(m, __VA_ARGS__))
#define HOUSIE_FE_13(m, x, ...) m(x), HOUSIE_EXPAND(HOUSIE_FE_12(m, __VA_ARGS__))
#define HOUSIE_FE_14(m, x, ...) m(x), HOUSIE_EXPAND(HOUSIE_FE_13(m, __VA_ARGS__))
#define HOUSIE_FE_15(m, x, ...) m(x), HOUSIE_EXPAND(HOUSIE_FE_14(m, __VA_ARGS__))
#define HOUSIE_FE_16(m, x, ...) m(x), HOUSIE_EXPAND(HOUSIE_FE_15(m, __VA_ARGS__))
#define HOUSIE_FE_PICK(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, \
                       name, ...)                                                             \
    name
#define HOUSIE_FOR_EACH(m, ...)                                                            \
    HOUSIE_EXPAND(HOUSIE_FE_PICK(                                                          \
        __VA_ARGS__, HOUSIE_FE_16, HOUSIE_FE_15, HOUSIE_FE_14, HOUSIE_FE_13, HOUSIE_FE_12, \
        HOUSIE_FE_11, HOUSIE_FE_10, HOUSIE_FE_9, HOUSIE_FE_8, HOUSIE_FE_7, HOUSIE_FE_6,    \
        HOUSIE_FE_5, HOUSIE_FE_4, HOUSIE_FE_3, HOUSIE_FE_2, HOUSIE_FE_1)(m, __VA_ARGS__))

#define HOUSIE_RECORD(...)                                                         \
    auto HousieFields() {                                                          \
        return std::make_tuple(HOUSIE_FOR_EACH(HOUSIE_RECORD_FIELD, __VA_ARGS__)); \
    }

// A record without fields.
#define HOUSIE_RECORD_NONE()   \
    auto HousieFields() {      \
        return std::tuple<>(); \
    }
