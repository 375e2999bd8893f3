#include "adapters/web/JsBridge.h"

#include <emscripten/emscripten.h>

extern "C" EMSCRIPTEN_KEEPALIVE char* housie_web_buffer(std::size_t bytes) {
    static std::string buffer;
    if (buffer.size() < bytes) {
        buffer.resize(bytes);
    }
    return buffer.data();
}

namespace housie::web {

std::string FromScript(const char* data, std::size_t length) {
    return data == nullptr ? std::string() : std::string(data, length);
}

}  // namespace housie::web
