// parse.h — a whole word read as a number, the way std::from_chars reads it: no leading spaces or '+',
// no hexadecimal, independent of the locale, and the whole word or nothing.
//
// std::from_chars for floating point is missing from some standard libraries (the browser build's
// libc++); there strtof does the reading, after the checks that make it accept exactly the same words.
#pragma once

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>

namespace engine {

inline bool parseFloat(std::string_view word, float& out) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end;
#else
    if (word.empty()) return false;
    std::string_view digits = word;
    if (digits.front() == '-') digits.remove_prefix(1);
    // strtof would also take these; from_chars does not.
    if (digits.empty() ||
        !(digits.front() == '.' || (digits.front() >= '0' && digits.front() <= '9') ||
          digits.front() == 'i' || digits.front() == 'I' || digits.front() == 'n' || digits.front() == 'N'))
        return false;
    if (digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        out = 0;  // from_chars reads the "0" and stops before the x: not the whole word
        return false;
    }
    const std::string text(word);
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(text.c_str(), &end);
    if (errno == ERANGE || end != text.c_str() + text.size()) return false;
    out = value;
    return true;
#endif
}

}  // namespace engine
