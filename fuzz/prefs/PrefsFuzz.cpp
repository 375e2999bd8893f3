// libFuzzer target for the preferences file's text: whatever the reader takes as entries, the
// writer formats and the reader reads back as the same entries.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "adapters/fileprefs/FilePrefs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace housie::fileprefs;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string why;
    auto entries = ParsePrefs(input, why);
    if (!entries) {
        if (why.empty()) {
            std::abort();  // a refusal always says why: it goes into the log line
        }
        return 0;
    }
    const std::string text = FormatPrefs(*entries);
    auto again = ParsePrefs(text, why);
    if (!again || *again != *entries) {
        std::abort();
    }
    return 0;
}
