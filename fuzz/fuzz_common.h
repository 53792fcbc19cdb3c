// fuzz_common.h — what every fuzz target shares: a quiet log and a scratch folder for files that the
// code under test insists on reading from disk.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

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
// removed when the process ends.
inline const std::filesystem::path& scratchDir() {
    static const std::filesystem::path dir = [] {
        auto path = std::filesystem::temp_directory_path() / ("frosty-fuzz-" + std::to_string(::getpid()));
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

// Reads every byte so that AddressSanitizer sees a buffer shorter than it claims to be; the sum goes
// somewhere the optimiser cannot drop it.
inline volatile unsigned byteSink = 0;
inline void touchBytes(const std::uint8_t* data, std::size_t size) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < size; ++i) sum += data[i];
    byteSink = byteSink + sum;
}

}  // namespace fuzz
