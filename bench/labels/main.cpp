// Prints name: value lines: the first frame that draws a label (layout and rasterising) and the
// median of the frames after it, for a question and for 1 MiB of text, in milliseconds.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "adapters/fake/FakeLog.h"
#include "adapters/sdl/SoftwareTarget.h"
#include "adapters/sdl/TreeRenderer.h"

namespace {

using namespace housie;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void Measure(const char* name, const std::string& text) {
    sdl::SoftwareTarget target(540, 960);
    fake::FakeLog log;
    sdl::TreeRenderer tree(target.Renderer(), HOUSIE_ASSETS_DIR, log);
    engine::Widget root("root");
    engine::Widget& label = root.Add("Label", {0, 0, 0, 0, 40, 200, 1040, 700});
    label.text = engine::TextPart{.text = text, .color = engine::Color::Hex(0xFFFFFF), .size = 48};
    auto start = Clock::now();
    tree.Draw(root, {});
    const double first = Ms(Clock::now() - start);
    std::vector<double> frames;
    for (int i = 0; i < 200; ++i) {
        start = Clock::now();
        tree.Draw(root, {});
        frames.push_back(Ms(Clock::now() - start));
    }
    std::nth_element(frames.begin(), frames.begin() + 100, frames.end());
    std::printf("%s_first_frame_ms: %.3f\n%s_frame_ms_p50: %.3f\n", name, first, name, frames[100]);
}

}  // namespace

int main() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);  // NOLINT(concurrency-mt-unsafe): before SDL starts
    Measure("label_question", "Which river flows through the city of Ahmedabad?");
    std::string huge;
    while (huge.size() < (std::size_t{1} << 20)) {
        huge += "payload ";
    }
    Measure("label_1mib", huge);
    return 0;
}
