// fuzz_common.h — what every fuzz target shares: a quiet log and a scratch folder for files that the
// code under test insists on reading from disk.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sanitizer/asan_interface.h>
#include <unistd.h>

#include "engine/base/log.h"

// A property of the code under test that an input broke: says which, then aborts, so libFuzzer keeps
// the input as a crash.
#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)

namespace fuzz {

// Every rejected input would log a line; a million lines on stderr only slow the run down.
inline void quietLog() {
    engine::setLogSink([](engine::LogLevel, std::string_view, std::string_view) {});
}

// A folder of this process's own (the fuzzer runs several processes side by side with -jobs/-fork),
// removed when the process ends. In memory where the machine has /dev/shm: rewriting a file on disk
// for every input left the picture target waiting on the disk for most of its time. libFuzzer ends
// a process without running exit handlers after a crash or at the end of a timed run, so the folders
// of processes that are gone are removed here too.
inline const std::filesystem::path& scratchDir() {
    static const std::filesystem::path dir = [] {
        std::error_code ec;
        const auto base = std::filesystem::is_directory("/dev/shm", ec)
                              ? std::filesystem::path("/dev/shm")
                              : std::filesystem::temp_directory_path();
        const std::string prefix = "frosty-fuzz-";
        for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(prefix) &&
                !std::filesystem::exists("/proc/" + name.substr(prefix.size()), ec))
                std::filesystem::remove_all(entry.path(), ec);
        }
        auto path = base / (prefix + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        std::atexit([] { std::filesystem::remove_all(scratchDir()); });
        return path;
    }();
    return dir;
}

// Writes the input to `name` in the scratch folder and returns its full path.
inline std::string writeScratch(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const std::string path = (scratchDir() / name).string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return path;
}

// Checks with AddressSanitizer that all `size` bytes from `data` are ours to read, so that a buffer
// shorter than its width and height say is caught here rather than wherever it is read later. (A
// loop reading the bytes would do the same, but with coverage hooks on every step it took most of the
// font target's time.)
inline void checkReadable(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    if (void* bad = __asan_region_is_poisoned(const_cast<std::uint8_t*>(data), size)) {
        std::fprintf(stderr, "a buffer of %zu bytes at %p is not readable from %p on\n", size,
                     static_cast<const void*>(data), bad);
        __asan_describe_address(bad);
        std::abort();
    }
}

}  // namespace fuzz
