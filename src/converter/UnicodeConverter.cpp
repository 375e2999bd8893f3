#include "converter/UnicodeConverter.h"

#include <array>
#include <utility>

#include "converter/SyllableCache.h"
#include "converter/TesvoConstants.h"
#include "converter/Utf.h"
#include "converter/Utf8Writer.h"
#include "converter/font/FontLoader.h"
#include "converter/font/ScriptCodes.h"
#include "converter/syllable/CharClasses.h"
#include "converter/syllable/Syllable.h"

namespace housie::EightBitConverter {

namespace {

using codes::kZwj;
constexpr std::size_t kSyllableGlyphs = 40;
using codes::kZwnj;

}  // namespace

UnicodeConverter::UnicodeConverter() = default;
UnicodeConverter::~UnicodeConverter() = default;

void UnicodeConverter::Initialize() {
    FontLoader::loadfont();
    syl = std::make_unique<Syllable>();
    cache_ = std::make_unique<SyllableCache>();
    glyphs_.resize(kSyllableGlyphs);
}

void UnicodeConverter::InitializeWith(std::unique_ptr<Syllable> engine) {
    syl = std::move(engine);
    cache_.reset();
    glyphs_.resize(kSyllableGlyphs);
    if (syl->Search() == GlyphMapSearch::Indexed) {
        cache_ = std::make_unique<SyllableCache>();
    }
}

std::string UnicodeConverter::GetFontName(int Lang) const {
    if (Lang == TesvoConstants::Lang_Hindi || Lang == TesvoConstants::Lang_Gujarati) {
        // The map is filled by FontLoader::loadfont, so before the first load even a supported
        // language ends in the exception.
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

namespace {

// Appends the glyph codes of the UTF-16 front end.
class Utf16Out {
  public:
    explicit Utf16Out(std::u16string& out) : out_(out) {}
    template <std::size_t Width>
    void Block(const char* src, std::size_t n) {
        const std::string_view utf8(src, n);
        for (std::size_t i = 0; i < utf8.size();) {
            char32_t cp = 0;
            i += DecodeUtf8(utf8, i, cp);
            out_.push_back(static_cast<char16_t>(cp));  // cached codes are below U+D800
        }
    }
    void Codes(std::span<const char16_t> codes) { out_.append(codes.data(), codes.size()); }

  private:
    std::u16string& out_;
};

// The UTF-8 form of codes when the cache can hold it (no surrogate, short enough); else empty.
std::string_view CacheForm(std::span<const char16_t> codes, std::span<char> room) {
    if (3 * codes.size() > room.size()) {
        return {};
    }
    char* p = room.data();
    for (const char16_t c : codes) {
        if ((c & 0xF800) == 0xD800) {
            return {};
        }
        p = EncodeUtf8(c, p);
    }
    const auto n = static_cast<std::size_t>(p - room.data());
    return n <= SyllableCache::kMaxBytes ? std::string_view(room.data(), n) : std::string_view();
}

// Where a language's block lies in UTF-8: every block base the converter knows is at least
// U+0900, so each in-block character is the three bytes lead, second or second + 1, and a
// continuation byte.
struct BlockBytes {
    unsigned char lead = 0;
    unsigned char second = 0;

    explicit BlockBytes(char16_t block)
        : lead(static_cast<unsigned char>(0xE0 | (block >> 12))),
          second(static_cast<unsigned char>(0x80 | ((block >> 6) & 0x3E))) {}

    bool InBlock(const unsigned char* p) const {
        return p[0] == lead && (p[1] & 0xFE) == second && (p[2] & 0xC0) == 0x80;
    }

    // Reads the stretch of in-block characters and joiners (U+200D, E2 80 8D, which vanish)
    // from p on, writes the characters' 7-bit offsets at `to` and returns where the stretch
    // ends. `to` has room for a third of the bytes.
    const unsigned char* Stretch(const unsigned char* p, const unsigned char* end,
                                 std::uint8_t*& to) const {
        // Locals, since the byte stores may alias everything else.
        const unsigned first = lead;
        const unsigned next = second;
        std::uint8_t* o = to;
        while (end - p >= 3) {
            const unsigned b0 = p[0];
            const unsigned b1 = p[1];
            const unsigned b2 = p[2];
            if (b0 == first && (b1 & 0xFE) == next && (b2 & 0xC0) == 0x80) {
                *o++ = static_cast<std::uint8_t>(((b1 & 1) << 6) | (b2 & 0x3F));
            } else if (b0 != 0xE2 || b1 != 0x80 || b2 != 0x8D) {
                break;
            }
            p += 3;
        }
        to = o;
        return p;
    }
};

}  // namespace

template <typename Out>
void UnicodeConverter::ConvertStretch(std::span<const std::uint8_t> stretch, int Lang,
                                      char16_t block, Out& out) {
    const bool hindi = Lang == TesvoConstants::Lang_Hindi;
    const bool tamil = block == 0x0B80;
    const int n = static_cast<int>(stretch.size());
    std::array<char, SyllableCache::kMaxBytes + 2> room{};
    int pos = 0;
    while (pos < n) {
        const std::uint8_t* x = stretch.data() + pos;
        const int remaining = n - pos;
        const int len = hindi ? classes::ParseDevanagari(x, remaining)
                              : classes::ParseGeneric(x, remaining, tamil);
        const std::uint64_t key = cache_ ? SyllableCache::Key(Lang, len, x) : 0;
        if (key != 0) {
            if (const SyllableCache::Answer known = cache_->Find(key); known.used > 0) {
                out.template Block<SyllableCache::kMaxBytes>(known.utf8.data(), known.utf8.size());
                pos += known.used;
                continue;
            }
        }
        const int used =
            syl->Convert(stretch.subspan(static_cast<std::size_t>(pos)), len, 0, Lang, glyphs_);
        const std::span<const char16_t> codes(glyphs_.data(),
                                              static_cast<std::size_t>(Syllable::NO_OF_GLYPH));
        out.Codes(codes);
        if (key != 0) {
            if (const std::string_view form = CacheForm(codes, room); !form.empty()) {
                cache_->Store(key, used, form);
            }
        }
        pos += used;
    }
}

std::string UnicodeConverter::Convert(std::string_view input, int Lang) {
    if (!syl) {
        // Callers initialise first; a converter used without it still converts.
        Initialize();
    }
    const char16_t m = getLangMask(Lang);
    const BlockBytes block(m);
    if (offsets_.size() < input.size() / 3 + 1) {
        offsets_.resize(input.size() / 3 + 1);
    }
    Utf8Writer out(utf8_);
    const std::size_t n = input.size();
    std::size_t i = 0;
    while (i < n) {
        const char b = input[i];
        if (static_cast<unsigned char>(b) < 0x80) {
            // Never in a block with tables; English copies its own block unchanged.
            out.Byte(b);
            ++i;
            continue;
        }
        const auto* at = reinterpret_cast<const unsigned char*>(input.data()) + i;
        if (m != 0 && n - i >= 3 && block.InBlock(at)) {
            std::uint8_t* to = offsets_.data();
            i += static_cast<std::size_t>(block.Stretch(at, at + (n - i), to) - at);
            ConvertStretch({offsets_.data(), to}, Lang, m, out);
            continue;
        }
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8(input, i, cp);
        if (cp == kReplacement) {
            out.Bytes("\xEF\xBF\xBD");
        } else if (cp != kZwj && cp != kZwnj) {
            out.Bytes(input.substr(i, length));
        }
        i += length;
    }
    return out.Finish();
}

std::u16string UnicodeConverter::ConvertUtf16(std::u16string_view given, int Lang) {
    if (!syl) {
        Initialize();
    }
    const char16_t m = getLangMask(Lang);
    if (offsets_.size() < given.size()) {
        offsets_.resize(given.size());
    }
    out_.clear();
    Utf16Out out(out_);
    const std::size_t n = given.size();
    std::size_t i = 0;
    while (i < n) {
        const char16_t u = given[i];
        // English and unknown languages compose each character of their block into itself.
        if (m != 0 && (u & 0xFF80) == m) {
            std::size_t k = 0;
            for (; i < n && ((given[i] & 0xFF80) == m || given[i] == kZwj); ++i) {
                if (given[i] != kZwj) {
                    offsets_[k++] = static_cast<std::uint8_t>(given[i] & 0x7F);
                }
            }
            ConvertStretch({offsets_.data(), k}, Lang, m, out);
            continue;
        }
        if (u != kZwj && u != kZwnj) {
            out_.push_back(u);
        }
        ++i;
    }
    return out_;
}

}  // namespace housie::EightBitConverter
