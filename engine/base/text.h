// text.h — building a diagnostic line from parts, until the compiler's library has std::format, and
// quoting outside bytes in it safely.
#pragma once

#include <sstream>
#include <string>
#include <string_view>

namespace engine {

template <typename... Parts>
std::string joined(const Parts&... parts) {
    std::ostringstream out;
    (out << ... << parts);
    return out.str();
}

// Outside bytes (a script's line, a path it names) as a message may quote them: a NUL, a control
// character, a quote or a backslash is written as an escape, so the message is neither cut short nor
// able to move the cursor or forge a line of its own. Other bytes, UTF-8 included, stay as they are.
inline std::string printable(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\t') {
            out += "\\t";
        } else if (b < 0x20 || b == 0x7f) {
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace engine
