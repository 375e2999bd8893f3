#pragma once
// The screenshots of a run: at the first frame of every scene, every few seconds of the
// frame clock and whenever a key screen is pointed out, the frame is written as
// DIR/<seq>-<scene>[-<key>].png. The main thread only copies the drawable parts of the tree;
// a thread of its own draws the copy into a memory surface and compresses the PNG, so a
// screenshot never stalls a frame. At the end the key screens can be put together on one
// contact sheet.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "adapters/sdl/TreeState.h"
#include "engine/Engine.h"
#include "platform/Log.h"
#include "platform/Result.h"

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
    using FocusSource = std::function<const engine::Widget*()>;

    // `focused` tells which input has the caret (may be empty).
    SoftwareScreenshots(ScreenshotOptions options, const std::string& assetsDir,
                        platform::ILog& log, FocusSource focused = {});
    // Writes the shots still queued, then stops the drawing thread.
    ~SoftwareScreenshots() override;
    SoftwareScreenshots(const SoftwareScreenshots&) = delete;
    SoftwareScreenshots& operator=(const SoftwareScreenshots&) = delete;

    void Render(const engine::Widget& root, const engine::FrameTime& time) override;
    // The next frame is shot too and kept as the key screen `key` (for the contact sheet).
    void MarkKeyScreen(std::string key);
    // Returns once every shot queued so far is written (or has failed).
    void Flush();
    // Writes DIR/contact-sheet.png: the key screens named in `keys`, in that order, under
    // `title` and above the lines of `caption`. The file's path, or why it was not written.
    platform::Result<std::string> WriteContactSheet(const std::vector<std::string>& keys,
                                                    const std::string& title,
                                                    const std::string& caption);

    int Written() const { return written_.load(); }
    // Shots handed to the drawing thread so far.
    int Queued() const { return queued_; }
    const std::string& Dir() const { return options_.dir; }

  private:
    struct Job {
        TreeCopy tree;
        engine::Micros now{0};
        std::string path;
        std::string key;
        // Set for the contact sheet instead of a frame.
        std::function<void()> special;
    };

    void Work(std::promise<std::string>* started);
    // `fresh`: the first frame of a scene, never dropped.
    void Shoot(const engine::Widget& root, const engine::FrameTime& time, std::string key,
               bool fresh);
    void Enqueue(Job job);

    ScreenshotOptions options_;
    platform::ILog& log_;
    FocusSource focused_;
    std::string assetsDir_;
    bool enabled_ = true;
    const engine::Widget* lastRoot_ = nullptr;
    std::string lastScene_;
    engine::Micros lastShot_{0};
    int queued_ = 0;
    std::string pendingKey_;

    std::atomic<int> written_{0};
    std::atomic<bool> failed_{false};
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool stop_ = false;
    bool droppedOnce_ = false;
    std::map<std::string, std::string> keyPaths_;
    std::thread worker_;
};

}  // namespace housie::sdl
