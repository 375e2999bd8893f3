#include "adapters/fileprefs/DataDir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace housie::fileprefs {

namespace {

std::optional<std::string> Env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

std::optional<std::string> PasswdHome() {
    const passwd* entry = getpwuid(getuid());
    if (entry == nullptr || entry->pw_dir == nullptr || entry->pw_dir[0] == '\0') {
        return std::nullopt;
    }
    return std::string(entry->pw_dir);
}

bool Absolute(const std::optional<std::string>& path) {
    return path && !path->empty() && path->front() == '/';
}

std::string Join(std::string base, const char* tail) {
    if (base.back() != '/') {
        base += '/';
    }
    return base + tail;
}

}  // namespace

std::string DefaultDataDir(const std::optional<std::string>& xdgDataHome,
                           const std::optional<std::string>& home) {
    if (Absolute(xdgDataHome)) {
        return Join(*xdgDataHome, "housie");
    }
    if (Absolute(home)) {
        return Join(*home, ".local/share/housie");
    }
    return "./housie-data";
}

std::string DefaultDataDir() {
    std::optional<std::string> home = Env("HOME");
    if (!Absolute(home)) {
        home = PasswdHome();
    }
    return DefaultDataDir(Env("XDG_DATA_HOME"), home);
}

}  // namespace housie::fileprefs
