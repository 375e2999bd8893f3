#pragma once
// Language identifiers used throughout the converter. 0 to 7 also index the font records.

namespace housie::EightBitConverter {

struct TesvoConstants {
    static constexpr int Lang_Hindi = 0;
    static constexpr int Lang_Gujarati = 1;
    static constexpr int Lang_Punjabi = 2;
    static constexpr int Lang_Bengali = 3;
    static constexpr int Lang_Tamil = 4;
    static constexpr int Lang_Malayalam = 5;
    static constexpr int Lang_Telugu = 6;
    static constexpr int Lang_Kannada = 7;
    static constexpr int Lang_English = 8;
    static constexpr int LANG_DEFAULT = 100;
};

}  // namespace housie::EightBitConverter
