/*
 * Turns each call the game makes on its host into a HostCall and answers from what the test has
 * set up. The three callStatic methods only pack their arguments and hand them to record, which
 * settles whether the method is left out, shows the call to the observer and keeps it if asked to.
 * What record returns becomes the answer: false for a left-out method, or no value for the boolean
 * one. traceLine is separate and turns one such call into text for an observer to print.
 */
#include "host/recording/recording_host.h"

#include <algorithm>
#include <cstdio>

namespace host {

std::string traceLine(const HostCall& call) {
    std::string line = "host " + call.method;
    if (call.argument) {
        // One call, one trace line: quotes, backslashes and control characters are escaped.
        line += " \"";
        for (const char c : *call.argument) {
            // As unsigned, bytes of UTF-8 characters are 0x80 or more and pass through unescaped;
            // as a signed char they would not be comparable with 0x20.
            const auto byte = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                line += '\\';
                line += c;
            } else if (byte < 0x20 || byte == 0x7F) {
                // Room for a backslash, an x, two hex digits and the terminator: a newline becomes
                // \x0A.
                char escaped[5];
                std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
                line += escaped;
            } else {
                line += c;
            }
        }
        line += '"';
    }
    if (!call.found) line += " (missing)";
    return line;
}

void RecordingHost::setMissing(std::string_view method, bool missing) {
    if (missing) {
        missing_.emplace(method);
    } else if (const auto it = missing_.find(method); it != missing_.end()) {
        missing_.erase(it);
    }
}

int RecordingHost::count(std::string_view method) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const HostCall& call) {
        return call.found && call.method == method;
    }));
}

bool RecordingHost::record(HostCall call) {
    call.found = !missing_.contains(call.method);
    // The observer runs before the call is stored, so calls() does not hold it yet.
    if (observer_) observer_(call);
    const bool found = call.found;
    if (keep_ == Keep::Calls) calls_.push_back(std::move(call));
    return found;
}

bool RecordingHost::callStaticVoid(const std::string& classPath, const std::string& method,
                                   const std::string& signature) {
    return record({.classPath = classPath, .method = method, .signature = signature});
}

bool RecordingHost::callStaticVoidWithString(const std::string& classPath, const std::string& method,
                                             const std::string& signature, const std::string& utf8) {
    return record({.classPath = classPath, .method = method, .signature = signature, .argument = utf8});
}

std::optional<bool> RecordingHost::callStaticBoolean(const std::string& classPath, const std::string& method,
                                                     const std::string& signature) {
    if (!record({.classPath = classPath, .method = method, .signature = signature})) return std::nullopt;
    return interstitialClosed_;
}

}  // namespace host
