#include "adapters/fake/FakeLog.h"

#include <iostream>

namespace housie::fake {

void FakeLog::Write(std::string_view label, std::string_view text) {
    std::string line;
    line.reserve(label.size() + text.size());
    line.append(label).append(text);
    std::lock_guard lock(mutex_);
    if (echo_) {
        std::cerr << line << '\n';
    }
    lines_.push_back(std::move(line));
}

std::vector<std::string> FakeLog::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool FakeLog::Has(std::string_view prefix) const {
    return !Matching(prefix).empty();
}

std::vector<std::string> FakeLog::Matching(std::string_view prefix) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& line : lines_) {
        if (line.starts_with(prefix)) {
            out.push_back(line);
        }
    }
    return out;
}

}  // namespace housie::fake
