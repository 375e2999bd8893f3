// The browser build's toolchain and libraries, run under node: SDL2, SDL2_ttf and SDL2_image
// from the built prefix draw and decode, and calls keep their arguments with the build's
// WebAssembly flags.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

namespace {

template <auto Free>
struct Deleter {
    template <typename T>
    void operator()(T* p) const {
        Free(p);
    }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, Deleter<SDL_FreeSurface>>;
using FontPtr = std::unique_ptr<TTF_Font, Deleter<TTF_CloseFont>>;

int InkedPixels(SDL_Surface* surface) {
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
    int inked = 0;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            inked += row[4 * x + 3] > 128 ? 1 : 0;
        }
    }
    return inked;
}

TEST(WebToolchainTest, FreeTypeDrawsAGameFontThroughSdlTtf) {
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    {
        FontPtr font(TTF_OpenFont(HOUSIE_ASSETS_DIR "/fonts/GJ-Zemla-Regular-offset.ttf", 40));
        ASSERT_TRUE(font) << TTF_GetError();
        SurfacePtr text(TTF_RenderUTF8_Blended(font.get(), "Housie 42", {255, 255, 255, 255}));
        ASSERT_TRUE(text) << TTF_GetError();
        EXPECT_GT(text->w, 100);
        EXPECT_GT(InkedPixels(text.get()), 200);
    }
    TTF_Quit();
}

TEST(WebToolchainTest, PngDecodesAndSurvivesASaveAndReload) {
    SurfacePtr picture(IMG_Load(HOUSIE_ASSETS_DIR "/pictures/button.png"));
    ASSERT_TRUE(picture) << IMG_GetError();
    ASSERT_GT(picture->w, 0);

    std::string png(1 << 20, '\0');
    SDL_RWops* out = SDL_RWFromMem(png.data(), static_cast<int>(png.size()));
    ASSERT_EQ(IMG_SavePNG_RW(picture.get(), out, 0), 0) << IMG_GetError();
    png.resize(static_cast<std::size_t>(SDL_RWtell(out)));
    SDL_RWclose(out);

    SurfacePtr again(
        IMG_LoadTyped_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1, "PNG"));
    ASSERT_TRUE(again) << IMG_GetError();
    EXPECT_EQ(again->w, picture->w);
    EXPECT_EQ(again->h, picture->h);
    EXPECT_EQ(InkedPixels(again.get()), InkedPixels(picture.get()));
}

// The shape clang 14 miscompiles when WebAssembly tail calls are on and ordinary calls may
// become tail calls: a call through a secondary base class with arguments passed by value.
// The base's this-adjusting thunk copies the arguments into its frame, pops the frame and
// tail-calls the override, which then reads freed stack (without -fno-optimize-sibling-calls
// this test sees garbage lengths: std::bad_alloc).
struct Owner {
    virtual ~Owner() = default;
    int frames = 0;
};

struct Listener {
    virtual ~Listener() = default;
    virtual void On(std::string_view event, std::string_view payload) = 0;
};

struct Manager : Owner, private Listener {
    Listener& AsListener() { return *this; }
    std::string seen;

  private:
    void On(std::string_view event, std::string_view payload) override {
        // Stack of its own first, where a popped caller's copies of the arguments would be.
        volatile char scratch[64];
        for (auto& c : scratch) {
            c = 'x';
        }
        seen = std::string(event) + "=" + std::string(payload);
        frames += scratch[0] == 'x' ? 1 : 0;
    }
};

[[gnu::noinline]] void Forward(Listener& listener, std::string_view event,
                               std::string_view payload) {
    listener.On(event, payload);
}

TEST(WebToolchainTest, ACallThroughASecondaryBaseKeepsItsByValueArguments) {
    Manager manager;
    const std::string event(40, 'e');
    const std::string payload = "{\"question\":\"" + std::string(200, 'q') + "\"}";
    for (int i = 0; i < 100; ++i) {
        Forward(manager.AsListener(), event, payload);
        ASSERT_EQ(manager.seen, event + "=" + payload) << "call " << i;
    }
}

}  // namespace
