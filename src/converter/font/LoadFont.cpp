#include "converter/font/LoadFont.h"

#include <iostream>
#include <stdexcept>
#include <string>

#include "converter/TesvoConstants.h"
#include "converter/font/ScriptCodes.h"
#include "converter/syllable/Syllable.h"

namespace housie::EightBitConverter {

const std::uint8_t LoadFont::GujaratiFontData[] = {
#include "GujaratiFontData.inc"
};

const std::uint8_t LoadFont::HindiFontData[] = {
#include "HindiFontData.inc"
};

namespace {

// One forward cursor over a table; every read is checked against the table's length.
class Cursor {
  public:
    explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint8_t Byte() {
        if (pos_ >= bytes_.size()) {
            throw std::out_of_range("glyph table ends at offset " + std::to_string(pos_));
        }
        return bytes_[pos_++];
    }

    // One byte, or 0xFF followed by a big-endian 16-bit value.
    std::uint16_t Escaped() {
        // 0x41 gives 65, and FF 01 2A gives 0x012A = 298. The value 255 itself has to be stored as
        // FF 00 FF.
        const std::uint8_t first = Byte();
        if (first != 0xFF) {
            return first;
        }
        // The high byte is read in its own statement because C++ does not fix the order of two
        // Byte() calls inside one expression.
        const std::uint16_t high = Byte();
        return static_cast<std::uint16_t>(high << 8 | Byte());
    }

    std::size_t Position() const { return pos_; }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

}  // namespace

LoadFont::LoadFont() : font(Syllable::no_of_languages) {}

std::span<const std::uint8_t> LoadFont::TableBytes(int language) {
    if (language == TesvoConstants::Lang_Hindi) {
        return HindiFontData;
    }
    if (language == TesvoConstants::Lang_Gujarati) {
        return GujaratiFontData;
    }
    return {};
}

std::size_t LoadFont::ParseTable(std::span<const std::uint8_t> table, MyFont& f,
                                 std::ostream* log) {
    Cursor in(table);

    // One count sizes both arrays, which run in parallel: type[i] belongs to Id[i], although all
    // ids are stored before the first type.
    f.NoOfGlyphs = in.Escaped();
    f.Id.resize(f.NoOfGlyphs);
    f.type.resize(f.NoOfGlyphs);
    for (auto& id : f.Id) {
        id = in.Escaped();
    }
    for (auto& t : f.type) {
        t = in.Byte();
    }

    f.NoOfGlyphMap = in.Escaped();
    f.glyphMap.resize(f.NoOfGlyphMap);
    for (auto& e : f.glyphMap) {
        e.lhslen = in.Byte();
        e.LHS.resize(e.lhslen);
        for (auto& u : e.LHS) {
            // Text units are plain bytes, so 0xFF is an ordinary unit here and not an escape as it
            // is for the glyphs of RHS.
            u = in.Byte();
        }
        e.rhslen = in.Byte();
        e.RHS.resize(e.rhslen);
        for (auto& g : e.RHS) {
            g = in.Escaped();
        }
    }

    f.NoOfDiacriticMap = in.Byte();
    f.diacriticMap.resize(f.NoOfDiacriticMap);
    for (auto& e : f.diacriticMap) {
        e.lhslen = in.Byte();
        e.LHS.resize(e.lhslen);
        for (auto& g : e.LHS) {
            g = in.Escaped();
        }
        e.RHS = in.Escaped();
    }

    f.NoOfPropertyGlyphs = in.Byte();
    f.propertyGlyphs.resize(f.NoOfPropertyGlyphs);
    for (auto& e : f.propertyGlyphs) {
        e.glyph = in.Escaped();
        e.property = in.Byte();
    }

    f.NoOfSubstitutionGlyphs = in.Byte();
    f.substitutionGlyphs.resize(f.NoOfSubstitutionGlyphs);
    for (auto& e : f.substitutionGlyphs) {
        e.glyph = in.Escaped();
        e.length = in.Byte();
        e.mask = in.Byte();
        // The table stores pairs of base type and glyph; the loop splits them into two arrays that
        // share the index j.
        e.baseType.resize(e.length);
        e.substituteGlyph.resize(e.length);
        for (std::size_t j = 0; j < e.length; ++j) {
            e.baseType[j] = in.Byte();
            e.substituteGlyph[j] = in.Escaped();
        }
    }

    f.NoOfCombinationGlyphs = in.Byte();
    if (log != nullptr) {
        *log << f.NoOfCombinationGlyphs << '\n';
    }
    f.combinationGlyphs.resize(f.NoOfCombinationGlyphs);
    for (auto& e : f.combinationGlyphs) {
        e.glyph = in.Escaped();
        e.diacritic_count = in.Byte();
        e.diacritic.resize(e.diacritic_count);
        for (auto& d : e.diacritic) {
            d = in.Byte();
        }
    }

    f.NoofKernglyphs = in.Byte();
    f.kerningGlyphs.resize(f.NoofKernglyphs);
    for (auto& e : f.kerningGlyphs) {
        e.glyph = in.Escaped();
        e.kernglyph = in.Escaped();
    }
    // Bytes left over after the last section raise no error; comparing this offset with the
    // table's size reveals them.
    return in.Position();
}

void LoadFont::LoadFile() {
    for (int i = 0; i < Syllable::no_of_languages; ++i) {
        const auto table = TableBytes(i);
        if (table.empty()) {
            continue;
        }
        if (const codes::ScriptCodes* script = codes::ForLanguage(i)) {
            font[i].COMPLETIONGLYPH = script->completion;
        }
        ParseTable(table, font[i], &std::cout);
        std::cout << "Language Successfully loaded : " << i << '\n';
    }
}

}  // namespace housie::EightBitConverter
