#include "adapters/sdlmedia/MediaLimits.h"

#include <cstdint>

namespace housie::sdlmedia {

namespace {

std::size_t Byte(std::string_view s, std::size_t i) {
    return static_cast<std::uint8_t>(s[i]);
}
std::size_t Big16(std::string_view s, std::size_t i) {
    return Byte(s, i) << 8 | Byte(s, i + 1);
}
std::size_t Big32(std::string_view s, std::size_t i) {
    return Big16(s, i) << 16 | Big16(s, i + 2);
}
// The frame header (SOFn) of a JPEG holds its size; markers before it are skipped by length.
std::optional<PictureSize> JpegSize(std::string_view s) {
    std::size_t i = 2;
    while (i + 4 <= s.size()) {
        if (Byte(s, i) != 0xFF) {
            return std::nullopt;
        }
        const std::size_t marker = Byte(s, i + 1);
        if (marker == 0xFF) {
            ++i;  // fill byte
            continue;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            i += 2;  // markers without a length
            continue;
        }
        const std::size_t length = Big16(s, i + 2);
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (i + 9 > s.size()) {
                return std::nullopt;
            }
            return PictureSize{.width = Big16(s, i + 7), .height = Big16(s, i + 5)};
        }
        if (length < 2) {
            return std::nullopt;
        }
        i += 2 + length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<PictureSize> ReadPictureSize(std::string_view s) {
    if (s.size() >= 24 && s.substr(0, 8) == "\x89PNG\r\n\x1a\n" && s.substr(12, 4) == "IHDR") {
        return PictureSize{.width = Big32(s, 16), .height = Big32(s, 20)};
    }
    if (s.size() >= 4 && Byte(s, 0) == 0xFF && Byte(s, 1) == 0xD8) {
        return JpegSize(s);
    }
    return std::nullopt;
}

}  // namespace housie::sdlmedia
