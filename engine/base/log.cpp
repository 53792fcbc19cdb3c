/*
 * Hands each log line to one process-wide sink, or to stderr while that sink is empty.
 */
#include "engine/base/log.h"

#include <cstdio>

namespace engine {
namespace {

// A function-local static is built on first use, so code that logs during static initialisation
// finds a constructed sink.
LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warn: return "warn";
        case LogLevel::Error: return "error";
    }
    return "?";
}

}  // namespace

LogSink setLogSink(LogSink sink) {
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

void log(LogLevel level, std::string_view tag, std::string_view message) {
    if (const LogSink& sink = currentSink()) {
        sink(level, tag, message);
        return;
    }
    logToStderr(level, tag, message);
}

void logToStderr(LogLevel level, std::string_view tag, std::string_view message) {
    // The explicit lengths are needed because a string_view need not end in a NUL.
    std::fprintf(stderr, "[%s] %.*s: %.*s\n", levelName(level), static_cast<int>(tag.size()), tag.data(),
                 static_cast<int>(message.size()), message.data());
}

}  // namespace engine
