#pragma once
// What a downloaded picture or music file may cost once decoded. A small file can decode to
// gigabytes (a 20000×20000 PNG of one colour, an hour of silent MP3), so each is measured from
// its header before decoding and refused above these budgets.

#include <cstddef>
#include <optional>
#include <string_view>

namespace housie::sdlmedia {

// 2048×2048: 16 MiB as RGBA, more than any screen the slideshow fills.
inline constexpr std::size_t kMaxPicturePixels = std::size_t{2048} * 2048;
inline constexpr std::size_t kMaxClipFileBytes = std::size_t{16} << 20;
// Five minutes: about 50 MiB of decoded sound at 44.1 kHz stereo.
inline constexpr double kMaxClipSeconds = 300;

struct PictureSize {
    std::size_t width = 0;
    std::size_t height = 0;
};

// The size a PNG or JPEG file declares in its header; nullopt for anything else or a header
// cut short. Only these two formats are decoded: their size is known before decoding.
std::optional<PictureSize> ReadPictureSize(std::string_view bytes);

}  // namespace housie::sdlmedia
