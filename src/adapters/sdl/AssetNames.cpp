#include "adapters/sdl/AssetNames.h"

#include <cstdlib>

namespace housie::sdl {

std::string DefaultAssetsDir() {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): read once at start-up, before threads start
    if (const char* dir = std::getenv("HOUSIE_ASSETS_DIR"); dir != nullptr && *dir != '\0') {
        return dir;
    }
    return HOUSIE_SOURCE_ASSETS;
}

bool IsPlainAssetName(std::string_view name) {
    if (name.empty() || name.front() == '.') {
        return false;
    }
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        if (!ok) {
            return false;
        }
    }
    return true;
}

}  // namespace housie::sdl
