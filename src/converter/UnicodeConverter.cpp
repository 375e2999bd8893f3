#include "converter/UnicodeConverter.h"

#include <utility>

#include "converter/SyllableCache.h"
#include "converter/TesvoConstants.h"
#include "converter/Utf.h"
#include "converter/font/FontLoader.h"
#include "converter/font/ScriptCodes.h"
#include "converter/syllable/Syllable.h"

namespace housie::EightBitConverter {

namespace {

using codes::kZwj;
using codes::kZwnj;
constexpr std::size_t kSyllableGlyphs = 40;

}  // namespace

UnicodeConverter::UnicodeConverter() = default;
UnicodeConverter::~UnicodeConverter() = default;

void UnicodeConverter::Initialize() {
    FontLoader::loadfont();
    syl = std::make_unique<Syllable>();
    cache_ = std::make_unique<SyllableCache>();
}

void UnicodeConverter::InitializeWith(std::unique_ptr<Syllable> engine) {
    syl = std::move(engine);
    cache_.reset();
    if (syl->Search() == GlyphMapSearch::Indexed) {
        cache_ = std::make_unique<SyllableCache>();
    }
}

std::string UnicodeConverter::GetFontName(int Lang) const {
    if (Lang == TesvoConstants::Lang_Hindi || Lang == TesvoConstants::Lang_Gujarati) {
        const auto it = FontLoader::fontMapping.find(Lang);
        if (it != FontLoader::fontMapping.end()) {
            return it->second;
        }
    }
    throw InvalidOperationError("Language is not supported");
}

char16_t UnicodeConverter::getLangMask(int lang) {
    if (const codes::ScriptCodes* script = codes::ForLanguage(lang)) {
        return script->block;
    }
    switch (lang) {
        case TesvoConstants::Lang_Punjabi:
            return 0x0A00;
        case TesvoConstants::Lang_Bengali:
            return 0x0980;
        case TesvoConstants::Lang_Tamil:
            return 0x0B80;
        case TesvoConstants::Lang_Malayalam:
            return 0x0D00;
        case TesvoConstants::Lang_Telugu:
            return 0x0C00;
        case TesvoConstants::Lang_Kannada:
            return 0x0C80;
        default:
            return 0;
    }
}

std::string UnicodeConverter::Convert(std::string_view input, int Lang) {
    utf16_.clear();
    AppendUtf16(input, utf16_);
    Run(utf16_, Lang);
    std::string result;
    result.reserve(out_.size() * 2);
    AppendUtf8(out_, result);
    return result;
}

std::u16string UnicodeConverter::ConvertUtf16(std::u16string_view given, int Lang) {
    Run(given, Lang);
    return out_;
}

void UnicodeConverter::Run(std::u16string_view given, int Lang) {
    if (!syl) {
        // Callers initialise first; a converter used without it still converts.
        Initialize();
    }
    const char16_t m = getLangMask(Lang);
    // The buffers only grow; k counts the units kept.
    if (code_.size() < given.size()) {
        code_.resize(given.size());
        sevenBit_.resize(given.size());
    }
    int k = 0;
    for (const char16_t u : given) {
        code_[k] = u;
        sevenBit_[k] = static_cast<std::uint8_t>(u & 0x7F);
        k += u != kZwj ? 1 : 0;
    }
    const std::span<const char16_t> code(code_.data(), static_cast<std::size_t>(k));
    out_.clear();
    if (glyphs_.size() < kSyllableGlyphs) {
        glyphs_.resize(kSyllableGlyphs);
    }
    auto inBlock = [m](char16_t u) { return (u & 0xFF80) == m; };
    const bool hindi = Lang == TesvoConstants::Lang_Hindi;
    int pos = 0;
    while (pos < k) {
        const bool in = inBlock(code_[pos]);
        int run = 1;
        while (pos + run < k && inBlock(code_[pos + run]) == in) {
            ++run;
        }
        if (!in) {
            for (int i = pos; i < pos + run; ++i) {
                if (code_[i] != kZwnj) {
                    out_.push_back(code_[i]);
                }
            }
            pos += run;
            continue;
        }
        int remaining = run;
        while (remaining > 0) {
            const int len = hindi ? syl->parseSyllable_DV(code, remaining, pos)
                                  : syl->parseSyllable_DFLT(code, remaining, pos);
            const std::uint64_t key =
                cache_ ? SyllableCache::Key(Lang, len, sevenBit_.data() + pos) : 0;
            if (const auto known = cache_ ? cache_->Find(key) : SyllableCache::Answer{};
                known.used > 0) {
                out_.append(known.codes.data(), known.codes.size());
                remaining -= known.used;
                pos += known.used;
                continue;
            }
            const std::span<const std::uint8_t> lhs(sevenBit_.data(), pos + remaining);
            const int used = syl->Convert(lhs, len, pos, Lang, glyphs_);
            out_.append(glyphs_.data(), Syllable::NO_OF_GLYPH);
            if (cache_) {
                cache_->Store(key, used, {glyphs_.data(), std::size_t(Syllable::NO_OF_GLYPH)});
            }
            remaining -= used;
            pos += used;
        }
    }
}

}  // namespace housie::EightBitConverter
