#include "engine/TextEdit.h"

namespace housie::engine {

namespace {

std::size_t CodePoints(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s) {
        n += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    return n;
}

void DropLastCharacter(std::string& s) {
    while (!s.empty()) {
        const auto c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((c & 0xC0) != 0x80) {
            break;
        }
    }
}

}  // namespace

void ApplyTyping(engine::InputPart& input, std::string_view typed) {
    for (std::size_t i = 0; i < typed.size();) {
        if (typed[i] == '\b') {
            DropLastCharacter(input.text);
            ++i;
            continue;
        }
        std::size_t len = 1;
        while (i + len < typed.size() &&
               (static_cast<unsigned char>(typed[i + len]) & 0xC0) == 0x80) {
            ++len;
        }
        if (input.characterLimit <= 0 ||
            CodePoints(input.text) < static_cast<std::size_t>(input.characterLimit)) {
            input.text.append(typed.substr(i, len));
        }
        i += len;
    }
}

}  // namespace housie::engine
