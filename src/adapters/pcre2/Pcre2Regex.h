#pragma once
// The regular-expression service over PCRE2 in UTF mode with Unicode properties.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Log.h"
#include "platform/Regex.h"

namespace housie::pcre2 {

class Pcre2Regex final : public platform::IRegex {
  public:
    // `log` (may be null) receives compile errors and texts that are not valid UTF-8.
    explicit Pcre2Regex(platform::ILog* log = nullptr);
    ~Pcre2Regex() override;

    bool IsMatch(std::string_view text, std::string_view pattern) override;

  private:
    struct Compiled;
    const Compiled* Compile(std::string_view pattern);

    platform::ILog* log_;
    // Patterns are few and fixed; each is compiled once. A failed compile is kept as null.
    std::map<std::string, std::unique_ptr<Compiled>, std::less<>> cache_;
};

}  // namespace housie::pcre2
