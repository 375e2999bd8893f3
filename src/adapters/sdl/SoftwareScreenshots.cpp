#include "adapters/sdl/SoftwareScreenshots.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "adapters/sdl/SoftwareTarget.h"
#include "adapters/sdl/TreeRenderer.h"

namespace housie::sdl {

namespace {

using engine::Widget;

// Shots waiting beyond this many are dropped (only the periodic ones): the drawing thread
// is behind, and a backlog would only grow.
constexpr std::size_t kMaxQueued = 8;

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

// A PNG file as a picture, or null.
engine::PicturePtr LoadPicture(const std::string& path) {
    SurfacePtr loaded(IMG_Load(path.c_str()));
    if (!loaded) {
        return nullptr;
    }
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        return nullptr;
    }
    auto picture = std::make_shared<engine::Picture>();
    picture->name = path;
    picture->width = rgba->w;
    picture->height = rgba->h;
    const auto row = static_cast<std::size_t>(rgba->w) * 4;
    picture->rgba.resize(row * static_cast<std::size_t>(rgba->h));
    for (int y = 0; y < rgba->h; ++y) {
        const auto* from = static_cast<const std::uint8_t*>(rgba->pixels) +
                           static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        std::copy(
            from, from + row,
            picture->rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row));
    }
    return picture;
}

Widget& Label(Widget& parent, std::string name, engine::Rect at, std::string text, float size,
              engine::TextAlign align = engine::TextAlign::Center) {
    Widget& label = parent.Add(std::move(name), {0, 0, 0, 0, at.x, at.y, at.x + at.w, at.y + at.h});
    label.text = engine::TextPart{.text = std::move(text),
                                  .color = engine::Color::Hex(0xF2F2F2),
                                  .size = size,
                                  .align = align};
    return label;
}

// The sheet as a widget tree on the reference canvas: three key screens a row, two rows,
// each with its name under it, the caption's lines below.
std::unique_ptr<Widget> SheetTree(
    const std::vector<std::pair<std::string, engine::PicturePtr>>& tiles, const std::string& title,
    const std::string& caption) {
    auto root = std::make_unique<Widget>("ContactSheet");
    root->image = engine::ImagePart{.color = engine::Color::Hex(0x1E1E28)};
    Label(*root, "Title", {20, 15, 1040, 80}, title, 48);
    constexpr float kTileW = 340;
    constexpr float kTileH = 604;
    for (std::size_t i = 0; i < tiles.size() && i < 6; ++i) {
        const float x = 10 + static_cast<float>(i % 3) * 360;
        const float y = 110 + (i < 3 ? 0.0F : kTileH + 80);
        Widget& tile =
            root->Add("Tile" + std::to_string(i), {0, 0, 0, 0, x, y, x + kTileW, y + kTileH});
        tile.image = engine::ImagePart{
            .texture = tiles[i].second,
            .color = tiles[i].second ? engine::Color::Hex(0xFFFFFF) : engine::Color::Hex(0x44444F),
            .preserveAspect = true};
        Label(*root, "Name" + std::to_string(i), {x, y + kTileH + 8, kTileW, 56},
              tiles[i].second ? tiles[i].first : tiles[i].first + " (not reached)", 36);
    }
    std::istringstream lines(caption);
    std::string line;
    float y = 110 + 2 * (kTileH + 80) + 10;
    for (int n = 0; std::getline(lines, line) && y < 1860; ++n, y += 50) {
        Label(*root, "Caption" + std::to_string(n), {60, y, 960, 46}, line, 34,
              engine::TextAlign::Left);
    }
    return root;
}

}  // namespace

SoftwareScreenshots::SoftwareScreenshots(ScreenshotOptions options, const std::string& assetsDir,
                                         platform::ILog& log, FocusSource focused)
    : options_(std::move(options)), log_(log), focused_(std::move(focused)), assetsDir_(assetsDir) {
    std::error_code ec;
    std::filesystem::create_directories(options_.dir, ec);
    if (ec) {
        log_.Write("Screenshots: cannot make the folder ", options_.dir + ": " + ec.message());
        enabled_ = false;
        return;
    }
    // The thread sets up its renderer (and SDL_ttf) before anyone else draws.
    std::promise<std::string> started;
    auto result = started.get_future();
    worker_ = std::thread([this, &started] { Work(&started); });
    if (std::string error = result.get(); !error.empty()) {
        log_.Write("Screenshots: ", error);
        enabled_ = false;
        worker_.join();
    }
}

SoftwareScreenshots::~SoftwareScreenshots() {
    if (worker_.joinable()) {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        worker_.join();
    }
}

void SoftwareScreenshots::Render(const engine::Widget& root, const engine::FrameTime& time) {
    if (!enabled_ || failed_.load()) {
        return;
    }
    const bool sceneLoaded = &root != lastRoot_ || root.Name() != lastScene_;
    const bool due = time.now - lastShot_ >= engine::ToMicros(options_.everySeconds);
    if (sceneLoaded || due || !pendingKey_.empty()) {
        lastRoot_ = &root;
        lastScene_ = root.Name();
        lastShot_ = time.now;
        Shoot(root, time, std::exchange(pendingKey_, {}), sceneLoaded);
    }
}

void SoftwareScreenshots::MarkKeyScreen(std::string key) {
    pendingKey_ = std::move(key);
}

void SoftwareScreenshots::Shoot(const engine::Widget& root, const engine::FrameTime& time,
                                std::string key, bool fresh) {
    char seq[16];
    std::snprintf(seq, sizeof seq, "%04d", queued_ + 1);
    std::string name = std::string(seq) + "-" + FileSafe(root.Name());
    if (!key.empty()) {
        name += "-" + FileSafe(key);
    }
    {
        // Past the backlog only key screens and scene loads are kept; the rest are dropped
        // before anything is copied.
        const std::lock_guard lock(mutex_);
        if (jobs_.size() >= kMaxQueued && key.empty() && !fresh) {
            if (!droppedOnce_) {
                droppedOnce_ = true;
                log_.Write("Screenshots: the drawing thread is behind; dropping shots");
            }
            return;
        }
    }
    Job job{.tree = CopyForDrawing(root, focused_ ? focused_() : nullptr),
            .now = time.now,
            .path = (std::filesystem::path(options_.dir) / (name + ".png")).string(),
            .key = std::move(key)};
    ++queued_;
    Enqueue(std::move(job));
}

void SoftwareScreenshots::Enqueue(Job job) {
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void SoftwareScreenshots::Flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return jobs_.empty() && !busy_; });
}

void SoftwareScreenshots::Work(std::promise<std::string>* started) {
    auto target = std::make_unique<SoftwareTarget>(options_.width, options_.height);
    if (!target->Ok()) {
        started->set_value("no software renderer: " + target->Error());
        return;
    }
    std::unique_ptr<TreeRenderer> tree;
    {
        const std::lock_guard drawing(DrawingLock());
        tree = std::make_unique<TreeRenderer>(target->Renderer(), assetsDir_, log_);
    }
    started->set_value("");
    // A shot keeps the canvas's shape: its size follows the canvas at the scale of the
    // reference canvas to the shots' size.
    const auto fit = [&](const Widget& root) {
        const engine::Rect canvas = root.ScreenRect();
        const float scale = static_cast<float>(options_.width) / engine::kCanvasWidth;
        const int w = std::max(1, static_cast<int>(std::lround(canvas.w * scale)));
        const int h = std::max(1, static_cast<int>(std::lround(canvas.h * scale)));
        if (w == target->Width() && h == target->Height()) {
            return true;
        }
        auto resized = std::make_unique<SoftwareTarget>(w, h);
        if (!resized->Ok()) {
            return false;
        }
        const std::lock_guard drawing(DrawingLock());
        tree = std::make_unique<TreeRenderer>(resized->Renderer(), assetsDir_, log_);
        target = std::move(resized);
        return true;
    };
    while (true) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
            if (jobs_.empty()) {
                break;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
        }
        if (job.special) {
            job.special();
        } else if (!failed_.load() && !fit(*job.tree.root)) {
            log_.Write("Screenshots: no surface for the canvas; no more screenshots");
            failed_.store(true);
        } else if (!failed_.load()) {
            {
                const std::lock_guard drawing(DrawingLock());
                tree->Draw(*job.tree.root, {job.tree.focused, job.now});
            }
            if (auto error = target->SavePng(job.path)) {
                log_.Write("Screenshots: cannot write ",
                           job.path + ": " + *error + "; no more screenshots");
                failed_.store(true);
            } else {
                ++written_;
                const std::lock_guard lock(mutex_);
                if (!job.key.empty()) {
                    keyPaths_[job.key] = job.path;
                }
            }
        }
        job.tree.root.reset();
        {
            const std::lock_guard lock(mutex_);
            busy_ = false;
        }
        idle_.notify_all();
    }
    const std::lock_guard drawing(DrawingLock());
    tree.reset();
}

platform::Result<std::string> SoftwareScreenshots::WriteContactSheet(
    const std::vector<std::string>& keys, const std::string& title, const std::string& caption) {
    if (!enabled_ || !worker_.joinable()) {
        return platform::Error{"no screenshots were taken"};
    }
    Flush();
    std::map<std::string, std::string> paths;
    {
        const std::lock_guard lock(mutex_);
        paths = keyPaths_;
    }
    const std::string path = (std::filesystem::path(options_.dir) / "contact-sheet.png").string();
    std::promise<std::string> done;
    auto result = done.get_future();
    Job job;
    job.special = [&] {
        std::vector<std::pair<std::string, engine::PicturePtr>> tiles;
        for (const std::string& key : keys) {
            const auto it = paths.find(key);
            tiles.emplace_back(key, it != paths.end() ? LoadPicture(it->second) : nullptr);
        }
        SoftwareTarget sheet(1080, 1920);
        if (!sheet.Ok()) {
            done.set_value("no software renderer: " + sheet.Error());
            return;
        }
        const std::lock_guard drawing(DrawingLock());
        TreeRenderer renderer(sheet.Renderer(), assetsDir_, log_);
        renderer.Draw(*SheetTree(tiles, title, caption), {});
        auto error = sheet.SavePng(path);
        done.set_value(error.value_or(""));
    };
    Enqueue(std::move(job));
    if (std::string error = result.get(); !error.empty()) {
        return platform::Error{error};
    }
    return path;
}

}  // namespace housie::sdl
