/*
 * Writes one text line per event and flushes it at once, so earlier lines are already out if the
 * run stops abruptly. The audio wrapper traces each call before forwarding it.
 */
#include "engine/platform/headless/trace.h"

#include <cstdio>

namespace engine {

void Trace::event(std::string_view kind, std::string_view detail) {
    // Read once, so number and time agree; multiplying by the step avoids the drift of a running
    // sum.
    const long frame = frame_();
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", static_cast<double>(frame) * static_cast<double>(step_));
    out_ << frame << ' ' << time << ' ' << kind;
    if (!detail.empty()) out_ << ' ' << detail;
    out_ << '\n';
    out_.flush();
}

void TracingAudio::playMusic(const std::string& path) {
    trace_.event("music", "\"" + path + "\" loop");
    inner_.playMusic(path);
}

unsigned TracingAudio::playEffect(const std::string& path, const EffectDef& def) {
    trace_.event("effect", "\"" + path + "\" " + (def.loop ? "loop" : "once"));
    return inner_.playEffect(path, def);
}

void TracingAudio::stopAllEffects() {
    trace_.event("stop-effects", "");
    inner_.stopAllEffects();
}

}  // namespace engine
