#pragma once
// Pictures from downloaded bytes (PNG, JPEG) with SDL2_image, as tightly packed RGBA.
// Needs no window or video driver.

#include <string_view>

#include "engine/ui.h"

namespace housie::sdlmedia {

// The picture in `bytes`, or null when SDL2_image cannot read it.
platform::PicturePtr DecodePicture(std::string_view name, std::string_view bytes);

class SdlPictureDecoder final : public platform::IPictureDecoder {
  public:
    // Loads the PNG and JPEG decoders up front; they stay loaded for the process.
    SdlPictureDecoder();

    platform::PicturePtr DecodePicture(std::string_view name, std::string_view bytes) override {
        return sdlmedia::DecodePicture(name, bytes);
    }
};

}  // namespace housie::sdlmedia
