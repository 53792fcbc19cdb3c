// log.h — the engine's log: one line per message, with a level and a tag.
//
// Lines go to stderr by default; a test or the headless trace installs its own sink to see them.
// Messages are plain strings built with engine::joined (base/text.h); outside text is never a format.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warn, Error };

using LogSink = std::function<void(LogLevel, std::string_view tag, std::string_view message)>;

// Installs a sink and returns the previous one; an empty sink restores stderr.
LogSink setLogSink(LogSink sink);

void log(LogLevel level, std::string_view tag, std::string_view message);
// The default sink: one line on stderr. A sink can pass lines it does not want on to it.
void logToStderr(LogLevel level, std::string_view tag, std::string_view message);

// The game's own diagnostic lines ("You pressed back button", "cCount 1").
inline void logLine(std::string_view message) { log(LogLevel::Info, "game", message); }

// Restores the previous sink when it goes out of scope.
class ScopedLogSink {
public:
    explicit ScopedLogSink(LogSink sink) : previous_(setLogSink(std::move(sink))) {}
    ~ScopedLogSink() { setLogSink(std::move(previous_)); }
    ScopedLogSink(const ScopedLogSink&) = delete;
    ScopedLogSink& operator=(const ScopedLogSink&) = delete;

private:
    LogSink previous_;
};

}  // namespace engine
