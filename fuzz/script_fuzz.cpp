// Scripts (headless runs, demos, bug reports): the bytes are a script's text. Whatever the parser
// accepts must be what the headless platform's run loop relies on without checking again: the right
// number of arguments for each command, finite numbers, no negative times, key codes that are whole
// numbers an int can hold, shots under the run's folder, line numbers in order, and an error message
// free of the script's raw control bytes.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "engine/platform/headless/script.h"
#include "fuzz/fuzz_common.h"

namespace {

using Kind = engine::ScriptCommand::Kind;

void checkCommand(const engine::ScriptCommand& c) {
    std::size_t numbers = 0, words = 0;
    switch (c.kind) {
        case Kind::Wait:
        case Kind::Key:
            numbers = 1;
            break;
        case Kind::Down:
        case Kind::Move:
        case Kind::Up:
        case Kind::Cancel:
        case Kind::Tap:
            numbers = 2;
            break;
        case Kind::Drag:
            numbers = 5;
            break;
        case Kind::Host:
            words = 2;
            break;
        case Kind::Shot:
            words = 1;
            break;
        case Kind::Background:
        case Kind::Foreground:
        case Kind::Quit:
            break;
    }
    FUZZ_CHECK(c.numbers.size() == numbers && c.words.size() == words);
    for (const float v : c.numbers) FUZZ_CHECK(std::isfinite(v));
    for (const auto& w : c.words) FUZZ_CHECK(!w.empty());
    if (c.kind == Kind::Wait || c.kind == Kind::Drag)
        FUZZ_CHECK(c.numbers.back() >= 0 && c.numbers.back() <= engine::kLongestScriptSeconds);
    if (c.kind == Kind::Shot) {
        // A shot stays under the run's folder: relative, no ".." part.
        const std::string& file = c.words[0];
        FUZZ_CHECK(file.front() != '/');
        FUZZ_CHECK(file != ".." && !file.starts_with("../") && !file.ends_with("/..") &&
                   file.find("/../") == std::string::npos);
    }
    if (c.kind == Kind::Key) {
        const float code = c.numbers[0];
        FUZZ_CHECK(code == std::floor(code));
        FUZZ_CHECK(code >= static_cast<float>(std::numeric_limits<int>::min()) &&
                   code < -static_cast<float>(std::numeric_limits<int>::min()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::ParsedScript script = engine::parseScript(text);
    int previousLine = 0;
    for (const auto& c : script.commands) {
        checkCommand(c);
        FUZZ_CHECK(c.line > previousLine);
        previousLine = c.line;
    }
    FUZZ_CHECK(script.ok() || script.error.starts_with("line "));
    // The message quotes the script's bytes escaped: nothing in it can cut it short or reach a terminal.
    for (const char ch : script.error) FUZZ_CHECK(static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7f);
    return 0;
}
