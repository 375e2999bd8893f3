#pragma once
// Image parts: the app's pictures by name (assets/pictures/<name>.png), downloaded pictures,
// and a rectangle of the image's colour when there is no picture. Pictures are white or grey
// art tinted by the colour. Main thread.
//
// assets/pictures/slices.txt names the pictures that stretch like a frame: each line
// "<name> <left> <top> <right> <bottom>" gives the borders, in picture pixels, that keep
// their size (in canvas units) while the middle stretches.

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "adapters/sdl/SdlHandles.h"
#include "adapters/sdl/Viewport.h"
#include "engine/Widget.h"
#include "platform/Log.h"

namespace housie::sdl {

struct Slices {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Any() const { return left > 0 || top > 0 || right > 0 || bottom > 0; }
};

class ImageDrawer {
  public:
    ImageDrawer(SDL_Renderer* renderer, std::string assetsDir, platform::ILog& log);

    // Draws `image` over `box` (output pixels) tinted with `tint`, turned by `angle` degrees
    // clockwise about its centre (pictures without slices only).
    void Draw(const engine::ImagePart& image, const engine::Color& tint, const SDL_FRect& box,
              const Viewport& viewport, double angle = 0);
    // Forgets downloaded pictures that are gone; call once per frame.
    void EndFrame();

  private:
    struct Texture {
        TexturePtr texture;
        int width = 0;
        int height = 0;
        Slices slices;
    };
    struct Downloaded {
        std::weak_ptr<const engine::Picture> picture;
        Texture texture;
    };

    static Texture MakeTexture(SDL_Renderer* renderer, SDL_Surface* surface);
    void LoadSlices();
    // The picture of the asset `name`; null when there is none (logged once).
    const Texture* Asset(const std::string& name);
    const Texture* FromDownload(const engine::PicturePtr& picture);
    void Copy(const Texture& t, SDL_Color tint, const SDL_FRect& box, bool preserveAspect,
              const Viewport& viewport, double angle);

    SDL_Renderer* renderer_;
    std::string assetsDir_;
    platform::ILog& log_;
    std::map<std::string, Slices, std::less<>> slices_;
    std::map<std::string, std::unique_ptr<Texture>, std::less<>> assets_;  // null: missing
    std::map<const engine::Picture*, Downloaded> downloads_;
};

}  // namespace housie::sdl
