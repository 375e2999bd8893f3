#pragma once
// The renderer of a headless run: draws a frame into a memory surface and writes it as
// DIR/<seq>-<scene>.png at the first frame of every scene and then every few seconds of
// the frame clock. Frames in between are not drawn at all.

#include <functional>
#include <memory>
#include <string>

#include "adapters/sdl/software_target.h"
#include "adapters/sdl/tree_renderer.h"
#include "engine/engine.h"
#include "platform/log.h"

namespace housie::sdl {

struct ScreenshotOptions {
    std::string dir;
    double everySeconds = 2.0;
    // Half the canvas keeps the files small.
    int width = 540;
    int height = 960;
};

class SoftwareScreenshots final : public engine::IRenderer {
  public:
    using FocusSource = std::function<const platform::Widget*()>;

    // `focused` tells which input has the caret (may be empty).
    SoftwareScreenshots(ScreenshotOptions options, const std::string& assetsDir,
                        platform::ILog& log, FocusSource focused = {});
    ~SoftwareScreenshots() override;

    void Render(const platform::Widget& root, const platform::FrameTime& time) override;

    int Written() const { return written_; }
    const std::string& LastPath() const { return lastPath_; }

  private:
    void Shoot(const platform::Widget& root, const platform::FrameTime& time);

    ScreenshotOptions options_;
    platform::ILog& log_;
    FocusSource focused_;
    SoftwareTarget target_;
    std::unique_ptr<TreeRenderer> tree_;
    bool enabled_ = true;
    const platform::Widget* lastRoot_ = nullptr;
    std::string lastScene_;
    platform::Micros lastShot_{0};
    int written_ = 0;
    std::string lastPath_;
};

}  // namespace housie::sdl
