#include "adapters/pcre2/Pcre2Regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "adapters/pcre2/WordClass.h"

namespace housie::pcre2 {

namespace {

std::string ErrorText(int code) {
    PCRE2_UCHAR buffer[256];
    const int n = pcre2_get_error_message(code, buffer, sizeof buffer);
    return n < 0 ? "error " + std::to_string(code)
                 : std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
}

}  // namespace

struct Pcre2Regex::Compiled {
    explicit Compiled(pcre2_code* c)
        : code(c), match(pcre2_match_data_create_from_pattern(c, nullptr)) {}
    ~Compiled() {
        pcre2_match_data_free(match);
        pcre2_code_free(code);
    }
    Compiled(const Compiled&) = delete;
    Compiled& operator=(const Compiled&) = delete;
    pcre2_code* code;
    pcre2_match_data* match;
};

Pcre2Regex::Pcre2Regex(platform::ILog* log) : log_(log) {}

Pcre2Regex::~Pcre2Regex() = default;

const Pcre2Regex::Compiled* Pcre2Regex::Compile(std::string_view pattern) {
    if (auto it = cache_.find(pattern); it != cache_.end()) {
        return it->second.get();
    }
    const std::string rewritten = RewriteWordClass(pattern);
    int error = 0;
    PCRE2_SIZE offset = 0;
    // Default mode otherwise: case-sensitive, not multi-line, `$` also before a final "\n".
    pcre2_code* code =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(rewritten.data()), rewritten.size(),
                      PCRE2_UTF | PCRE2_UCP, &error, &offset, nullptr);
    std::unique_ptr<Compiled> compiled;
    if (code == nullptr) {
        if (log_ != nullptr) {
            log_->Write("Regex does not compile: ", std::string(pattern) + " (" + ErrorText(error) +
                                                        " at " + std::to_string(offset) + ")");
        }
    } else {
        compiled = std::make_unique<Compiled>(code);
    }
    const Compiled* result = compiled.get();
    cache_.emplace(std::string(pattern), std::move(compiled));
    return result;
}

bool Pcre2Regex::IsMatch(std::string_view text, std::string_view pattern) {
    const Compiled* compiled = Compile(pattern);
    if (compiled == nullptr) {
        return false;
    }
    // An empty view may have no data pointer, which PCRE2 refuses.
    const char* subject = text.data() != nullptr ? text.data() : "";
    const int rc = pcre2_match(compiled->code, reinterpret_cast<PCRE2_SPTR>(subject), text.size(),
                               0, 0, compiled->match, nullptr);
    if (rc >= 0) {
        return true;
    }
    if (rc != PCRE2_ERROR_NOMATCH && log_ != nullptr) {
        log_->Write("Regex match failed: ", ErrorText(rc));
    }
    return false;
}

}  // namespace housie::pcre2
