// text.h — building a diagnostic line from parts, until the compiler's library has std::format.
#pragma once

#include <sstream>
#include <string>

namespace engine {

template <typename... Parts>
std::string joined(const Parts&... parts) {
    std::ostringstream out;
    (out << ... << parts);
    return out.str();
}

}  // namespace engine
