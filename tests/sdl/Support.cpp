#include "Support.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "adapters/sdl/SdlHandles.h"

namespace housie::sdl::testing {

void UseDummyDrivers() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);  // NOLINT(concurrency-mt-unsafe): before SDL starts
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // NOLINT(concurrency-mt-unsafe)
}

TempAssets::TempAssets() : dir_(temp_.Path().string()) {
    for (const char* folder : {"pictures", "audio", "fonts"}) {
        std::filesystem::create_directory(temp_.Path() / folder);
    }
}

void TempAssets::WritePicture(const std::string& name, int w, int h, SDL_Color fill, int border,
                              SDL_Color frame) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    ASSERT_TRUE(s);
    SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, frame.r, frame.g, frame.b, frame.a));
    const SDL_Rect inner{border, border, w - 2 * border, h - 2 * border};
    SDL_FillRect(s.get(), &inner, SDL_MapRGBA(s->format, fill.r, fill.g, fill.b, fill.a));
    const std::string path = dir_ + "/pictures/" + name + ".png";
    ASSERT_EQ(IMG_SavePNG(s.get(), path.c_str()), 0) << IMG_GetError();
}

void TempAssets::WriteFile(const std::string& relative, const std::string& bytes) {
    std::ofstream(dir_ + "/" + relative, std::ios::binary) << bytes;
}

}  // namespace housie::sdl::testing
