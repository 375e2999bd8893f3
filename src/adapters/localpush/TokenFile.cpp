#include "adapters/localpush/TokenFile.h"

#include <fstream>
#include <random>
#include <system_error>

namespace housie::localpush {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

bool IsToken(const std::string& text) {
    return text.size() >= 16 && text.find_first_not_of(kAlphabet) == std::string::npos;
}

std::optional<std::string> ReadToken(const fs::path& file) {
    std::ifstream in(file);
    std::string token;
    if (!in || !std::getline(in, token) || !IsToken(token)) {
        return std::nullopt;
    }
    return token;
}

}  // namespace

std::string NewToken() {
    std::random_device device;  // the system's entropy source
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    std::string token;
    for (int i = 0; i < 64; ++i) {
        token += kAlphabet[pick(device)];
    }
    return token;
}

std::optional<std::string> LoadOrCreateToken(const fs::path& dataDir, platform::ILog& log) {
    const fs::path file = dataDir / kTokenFileName;
    std::error_code ec;
    if (fs::exists(file, ec)) {
        if (auto token = ReadToken(file)) {
            return token;
        }
        log.Write("Push: the token file is unreadable, making a new token: ", file.string());
    }
    fs::create_directories(dataDir, ec);
    const std::string token = NewToken();
    // Written aside and renamed, so a crash never leaves half a token behind.
    const fs::path temp = dataDir / (std::string(kTokenFileName) + ".tmp");
    {
        std::ofstream out(temp, std::ios::trunc);
        fs::permissions(temp, fs::perms::owner_read | fs::perms::owner_write, ec);
        out << token << '\n';
        if (!out.flush()) {
            log.Write("Push: cannot write the token file in ", dataDir.string());
            fs::remove(temp, ec);
            return std::nullopt;
        }
    }
    fs::rename(temp, file, ec);
    if (ec) {
        log.Write("Push: cannot store the token file: ", ec.message());
        fs::remove(temp, ec);
        return std::nullopt;
    }
    return token;
}

}  // namespace housie::localpush
