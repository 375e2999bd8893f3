#pragma once
// Shared pieces of the desktop platform's tests: SDL's dummy drivers, a throw-away assets
// folder, and small pictures and sounds written into it.

#include <SDL.h>

#include <filesystem>
#include <string>

#include "support/TempDir.h"
#include "support/WavFile.h"

namespace housie::sdl::testing {

// Points SDL at its dummy video and audio drivers; call before anything starts SDL.
void UseDummyDrivers();

// An assets folder (pictures/, audio/, fonts/) removed with the object.
class TempAssets {
  public:
    TempAssets();
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    const std::string& Dir() const { return dir_; }
    // pictures/<name>.png of w x h pixels of one colour, with a `border`-pixel frame of
    // another colour when border > 0.
    void WritePicture(const std::string& name, int w, int h, SDL_Color fill, int border = 0,
                      SDL_Color frame = {});
    void WriteFile(const std::string& relative, const std::string& bytes);

  private:
    housie::testing::TempDir temp_{"housie-sdl"};
    std::string dir_;
};

using housie::testing::ToneWav;

}  // namespace housie::sdl::testing
