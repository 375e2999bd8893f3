#include "adapters/sdl/ImageDrawer.h"

#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>

#include "adapters/sdl/AssetNames.h"
#include "adapters/sdl/Shapes.h"

namespace housie::sdl {

namespace {

// Corners of a picture that is missing, in canvas units.
constexpr float kFallbackRadius = 18;

}  // namespace

ImageDrawer::ImageDrawer(SDL_Renderer* renderer, std::string assetsDir, platform::ILog& log)
    : renderer_(renderer), assetsDir_(std::move(assetsDir)), log_(log) {
    LoadSlices();
}

void ImageDrawer::LoadSlices() {
    std::ifstream in(assetsDir_ + "/pictures/slices.txt");
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (const auto hash = line.find('#'); hash != std::string::npos) {
            line.resize(hash);
        }
        std::istringstream fields(line);
        std::string name;
        Slices s;
        if (!(fields >> name)) {
            continue;
        }
        std::string extra;
        if (!(fields >> s.left >> s.top >> s.right >> s.bottom) || (fields >> extra) ||
            std::min({s.left, s.top, s.right, s.bottom}) < 0) {
            log_.Write("Pictures: slices.txt line ",
                       std::to_string(number) +
                           " is not "
                           "\"<name> <left> <top> <right> <bottom>\"");
            continue;
        }
        slices_[name] = s;
    }
}

const ImageDrawer::Texture* ImageDrawer::Asset(const std::string& name) {
    if (auto it = assets_.find(name); it != assets_.end()) {
        return it->second.get();
    }
    std::unique_ptr<Texture> loaded;
    if (IsPlainAssetName(name)) {
        const std::string path = assetsDir_ + "/pictures/" + name + ".png";
        if (SurfacePtr surface{IMG_Load(path.c_str())}) {
            loaded = std::make_unique<Texture>(MakeTexture(renderer_, surface.get()));
            if (!loaded->texture) {
                loaded.reset();
            }
        }
    }
    if (loaded) {
        if (auto s = slices_.find(name); s != slices_.end()) {
            const Slices& b = s->second;
            if (b.left + b.right < loaded->width && b.top + b.bottom < loaded->height) {
                loaded->slices = b;
            } else {
                log_.Write("Pictures: the slices of ", name + " do not fit the picture");
            }
        }
    } else {
        log_.Write("Pictures: no picture named ", name + "; drawing its colour");
    }
    return assets_.emplace(name, std::move(loaded)).first->second.get();
}

const ImageDrawer::Texture* ImageDrawer::FromDownload(const engine::PicturePtr& picture) {
    auto it = downloads_.find(picture.get());
    if (it != downloads_.end() && it->second.picture.lock() == picture) {
        return it->second.texture.texture ? &it->second.texture : nullptr;
    }
    Downloaded d{picture, {}};
    const auto expected =
        static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(picture->height) * 4;
    if (picture->width > 0 && picture->height > 0 && picture->rgba.size() == expected) {
        // The surface only borrows the pixels for the upload.
        SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<std::uint8_t*>(picture->rgba.data()),  // NOLINT: read only
            picture->width, picture->height, 32, picture->width * 4, SDL_PIXELFORMAT_RGBA32));
        if (surface) {
            d.texture = MakeTexture(renderer_, surface.get());
        }
    }
    if (!d.texture.texture) {
        log_.Write("Pictures: cannot draw the picture ", picture->name);
    }
    Downloaded& stored = downloads_[picture.get()] = std::move(d);
    return stored.texture.texture ? &stored.texture : nullptr;
}

void ImageDrawer::Draw(const engine::ImagePart& image, const engine::Color& tint,
                       const SDL_FRect& box, const Viewport& viewport, double angle) {
    const SDL_Color color = ToSdl(tint);
    if (color.a == 0 || box.w <= 0 || box.h <= 0) {
        return;
    }
    if (image.texture) {
        if (const Texture* t = FromDownload(image.texture)) {
            Copy(*t, color, box, image.preserveAspect, viewport, angle);
            return;
        }
    }
    if (image.picture.empty()) {
        FillRect(renderer_, box, color);
    } else if (const Texture* t = Asset(image.picture)) {
        Copy(*t, color, box, image.preserveAspect, viewport, angle);
    } else {
        FillRoundedRect(renderer_, box, viewport.Length(kFallbackRadius), color);
    }
}

void ImageDrawer::Copy(const Texture& t, SDL_Color tint, const SDL_FRect& box, bool preserveAspect,
                       const Viewport& viewport, double angle) {
    SDL_SetTextureColorMod(t.texture.get(), tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(t.texture.get(), tint.a);
    if (preserveAspect) {
        const float s =
            std::min(box.w / static_cast<float>(t.width), box.h / static_cast<float>(t.height));
        const float w = static_cast<float>(t.width) * s;
        const float h = static_cast<float>(t.height) * s;
        const SDL_FRect fitted{box.x + (box.w - w) / 2, box.y + (box.h - h) / 2, w, h};
        SDL_RenderCopyExF(renderer_, t.texture.get(), nullptr, &fitted, angle, nullptr,
                          SDL_FLIP_NONE);
        return;
    }
    if (!t.slices.Any()) {
        SDL_RenderCopyExF(renderer_, t.texture.get(), nullptr, &box, angle, nullptr, SDL_FLIP_NONE);
        return;
    }
    // Nine pieces: borders keep their canvas size (shrunk together when the box is smaller).
    const Slices& s = t.slices;
    float l = viewport.Length(static_cast<float>(s.left));
    float r = viewport.Length(static_cast<float>(s.right));
    float tp = viewport.Length(static_cast<float>(s.top));
    float b = viewport.Length(static_cast<float>(s.bottom));
    if (l + r > box.w) {
        const float k = box.w / (l + r);
        l *= k;
        r *= k;
    }
    if (tp + b > box.h) {
        const float k = box.h / (tp + b);
        tp *= k;
        b *= k;
    }
    const std::array<int, 4> sx = {0, s.left, t.width - s.right, t.width};
    const std::array<int, 4> sy = {0, s.top, t.height - s.bottom, t.height};
    // Edges on whole pixels: pieces that meet at a fractional coordinate each cover the shared
    // pixel only partly and leave a dark seam between them.
    const auto snap = [](float v) { return static_cast<int>(std::lround(v)); };
    const std::array<int, 4> dx = {snap(box.x), snap(box.x + l), snap(box.x + box.w - r),
                                   snap(box.x + box.w)};
    const std::array<int, 4> dy = {snap(box.y), snap(box.y + tp), snap(box.y + box.h - b),
                                   snap(box.y + box.h)};
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t col = 0; col < 3; ++col) {
            const SDL_Rect src{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
            const SDL_Rect dst{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
            if (src.w > 0 && src.h > 0 && dst.w > 0 && dst.h > 0) {
                SDL_RenderCopy(renderer_, t.texture.get(), &src, &dst);
            }
        }
    }
}

void ImageDrawer::EndFrame() {
    std::erase_if(downloads_, [](const auto& entry) { return entry.second.picture.expired(); });
}

ImageDrawer::Texture ImageDrawer::MakeTexture(SDL_Renderer* renderer, SDL_Surface* surface) {
    Texture t;
    t.texture.reset(SDL_CreateTextureFromSurface(renderer, surface));
    if (t.texture) {
        SDL_SetTextureBlendMode(t.texture.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t.texture.get(), SDL_ScaleModeLinear);
        t.width = surface->w;
        t.height = surface->h;
    }
    return t;
}

}  // namespace housie::sdl
