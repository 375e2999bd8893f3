#include "adapters/pcre2/WordClass.h"

namespace housie::pcre2 {

std::string RewriteWordClass(std::string_view pattern) {
    std::string out;
    out.reserve(pattern.size() + 32);
    bool inClass = false;
    bool classStart = false;  // just after "[" or "[^": a "]" here is a literal
    bool quoted = false;      // inside \Q...\E
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        const bool hasNext = i + 1 < pattern.size();
        if (quoted) {
            if (c == '\\' && hasNext && pattern[i + 1] == 'E') {
                quoted = false;
                out += "\\E";
                ++i;
            } else {
                out += c;
            }
            continue;
        }
        if (c == '\\' && hasNext) {
            const char e = pattern[i + 1];
            ++i;
            classStart = false;
            if (e == 'w') {
                out +=
                    inClass ? std::string(kWordClassBody) : "[" + std::string(kWordClassBody) + "]";
            } else if (e == 'W' && !inClass) {
                out += "[^" + std::string(kWordClassBody) + "]";
            } else if (e == 'Q') {
                quoted = true;
                out += "\\Q";
            } else {
                out += c;
                out += e;
            }
            continue;
        }
        if (inClass) {
            if (c == '[' && hasNext && pattern[i + 1] == ':') {
                // A POSIX class such as [:alpha:]: copy it whole.
                const std::size_t end = pattern.find(":]", i + 2);
                if (end != std::string_view::npos) {
                    out.append(pattern.substr(i, end + 2 - i));
                    i = end + 1;
                    classStart = false;
                    continue;
                }
            }
            if (c == ']' && !classStart) {
                inClass = false;
            }
            if (!(c == '^' && classStart && out.back() == '[')) {
                classStart = false;
            }
            out += c;
            continue;
        }
        if (c == '[') {
            inClass = true;
            classStart = true;
        }
        out += c;
    }
    return out;
}

}  // namespace housie::pcre2
