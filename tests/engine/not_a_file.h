// not_a_file.h — what may stand where a file the game reads should be, for the tables that try every
// reader with each: a FIFO (an open without O_NONBLOCK waits for a writer for ever), a link to
// /dev/zero (a read never ends), a huge sparse file (64 GiB that take no disk), a folder.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/files.h"

namespace frosty_test {

struct NotAFile {
    const char* name;
    void (*make)(const std::filesystem::path&);
    const char* refusal;  // what the refusing line says; "" for the cap's words (refusalFor)
};

inline const NotAFile kNotAFile[] = {
    {"Fifo", [](const std::filesystem::path& p) { ::mkfifo(p.c_str(), 0600); }, "it is a FIFO, not a file"},
    {"LinkToDevZero", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); },
     "it is a device, not a file"},
    {"HugeSparseFile",
     [](const std::filesystem::path& p) {
         std::ofstream(p).put('x');
         std::filesystem::resize_file(p, std::uintmax_t{64} << 30);
     },
     ""},
    {"Folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); },
     "it is a folder, not a file"},
};

// What the line refusing `stand` in place of a file of `cap`'s kind says.
inline std::string refusalFor(const NotAFile& stand, engine::ReadCap cap) {
    if (*stand.refusal) return stand.refusal;
    return "it is larger than the " + engine::sizeInWords(cap.bytes) + " " + std::string(cap.kind) + " may be";
}

}  // namespace frosty_test
