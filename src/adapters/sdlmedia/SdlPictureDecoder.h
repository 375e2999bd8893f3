#pragma once
// Pictures from downloaded bytes (PNG, JPEG) with SDL2_image, as tightly packed RGBA.
// Needs no window or video driver.

#include <string>
#include <string_view>

#include "engine/Widget.h"
#include "platform/Log.h"

namespace housie::sdlmedia {

// The picture in `bytes`, or null (with the reason in `why`, when given) when it is no PNG or
// JPEG, is over the pixel budget (MediaLimits.h, judged from the header before decoding) or
// SDL2_image cannot read it.
engine::PicturePtr TryDecodePicture(std::string_view name, std::string_view bytes,
                                    std::string* why);
// The same without the reason.
inline engine::PicturePtr DecodePicture(std::string_view name, std::string_view bytes) {
    return TryDecodePicture(name, bytes, nullptr);
}

class SdlPictureDecoder final : public engine::IPictureDecoder {
  public:
    // Loads the PNG and JPEG decoders up front; they stay loaded for the process. A refused
    // picture gets a line in `log`, when given.
    explicit SdlPictureDecoder(platform::ILog* log = nullptr);

    engine::PicturePtr DecodePicture(std::string_view name, std::string_view bytes) override;

  private:
    platform::ILog* log_;
};

}  // namespace housie::sdlmedia
