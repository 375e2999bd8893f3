#include "adapters/sdl/screenshots.h"

#include <cstdio>
#include <filesystem>

namespace housie::sdl {

namespace {

// Keeps a scene name usable as part of a file name.
std::string FileSafe(const std::string& name) {
    std::string out;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '_';
        out += ok ? c : '_';
    }
    return out.empty() ? "scene" : out;
}

}  // namespace

SoftwareScreenshots::SoftwareScreenshots(ScreenshotOptions options, const std::string& assetsDir,
                                         platform::ILog& log, FocusSource focused)
    : options_(std::move(options)),
      log_(log),
      focused_(std::move(focused)),
      target_(options_.width, options_.height) {
    if (!target_.Ok()) {
        log_.Write("Screenshots: no software renderer: ", target_.Error());
        enabled_ = false;
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(options_.dir, ec);
    if (ec) {
        log_.Write("Screenshots: cannot make the folder ", options_.dir + ": " + ec.message());
        enabled_ = false;
        return;
    }
    tree_ = std::make_unique<TreeRenderer>(target_.Renderer(), assetsDir, log_);
}

SoftwareScreenshots::~SoftwareScreenshots() = default;

void SoftwareScreenshots::Render(const platform::Widget& root, const platform::FrameTime& time) {
    if (!enabled_) {
        return;
    }
    const bool sceneLoaded = &root != lastRoot_ || root.Name() != lastScene_;
    const bool due = time.now - lastShot_ >= platform::ToMicros(options_.everySeconds);
    if (sceneLoaded || due) {
        lastRoot_ = &root;
        lastScene_ = root.Name();
        lastShot_ = time.now;
        Shoot(root, time);
    }
}

void SoftwareScreenshots::Shoot(const platform::Widget& root, const platform::FrameTime& time) {
    tree_->Draw(root, {focused_ ? focused_() : nullptr, time.now});
    char seq[16];
    std::snprintf(seq, sizeof seq, "%04d", written_ + 1);
    const std::string path = (std::filesystem::path(options_.dir) /
                              (std::string(seq) + "-" + FileSafe(root.Name()) + ".png"))
                                 .string();
    if (auto error = target_.SavePng(path)) {
        log_.Write("Screenshots: cannot write ", path + ": " + *error + "; no more screenshots");
        enabled_ = false;
        return;
    }
    ++written_;
    lastPath_ = path;
}

}  // namespace housie::sdl
