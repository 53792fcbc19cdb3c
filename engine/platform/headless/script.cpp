/*
 * Turns script text into a list of commands, at most one per line, and gives up at the first line
 * it cannot accept. A line loses its comment, is split at whitespace and is looked up in shapes(),
 * which fixes its argument count and whether the arguments are numbers or words. Checks particular
 * to a kind come last, once the arguments are known to exist. Commands read before a faulty line
 * stay in the result beside the error.
 */
#include "engine/platform/headless/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

#include "engine/base/parse.h"
#include "engine/base/text.h"

namespace engine {
namespace {

using Kind = ScriptCommand::Kind;

// At most one of the two counts may be non-zero: parseScript adds them for the expected total, and
// reads all arguments as numbers as soon as numbers is above 0.
struct Shape {
    Kind kind;
    int numbers;  // how many numbers follow the command word
    int words;    // how many words follow instead
};

const std::map<std::string, Shape, std::less<>>& shapes() {
    static const std::map<std::string, Shape, std::less<>> table{
        {"wait", {Kind::Wait, 1, 0}},     {"down", {Kind::Down, 2, 0}},   {"move", {Kind::Move, 2, 0}},
        {"up", {Kind::Up, 2, 0}},         {"cancel", {Kind::Cancel, 2, 0}}, {"tap", {Kind::Tap, 2, 0}},
        {"drag", {Kind::Drag, 5, 0}},     {"key", {Kind::Key, 1, 0}},     {"background", {Kind::Background, 0, 0}},
        {"foreground", {Kind::Foreground, 0, 0}}, {"host", {Kind::Host, 0, 2}}, {"shot", {Kind::Shot, 0, 1}},
        {"quit", {Kind::Quit, 0, 0}},
    };
    return table;
}

// parseFloat accepts "inf" and "nan". A NaN compares false with everything, so it would slip past
// the range checks on times if it were let through here.
bool parseNumber(const std::string& word, float& out) {
    return parseFloat(word, out) && std::isfinite(out);
}

// A shot lands under the run's own folder, whatever the script says: scripts come with bug reports.
std::string shotPathProblem(const std::string& file) {
    // front() needs a non-empty string, which holds because the word comes from >>.
    if (file.front() == '/') return "a shot's file is a path under the run's folder, not \"" + printable(file) + "\"";
    for (std::size_t start = 0; start <= file.size();) {
        // The last part has no slash after it, so npos is clamped to the size. Whole parts are
        // compared: "a/../b" is refused, "a..b" is not.
        const std::size_t end = std::min(file.find('/', start), file.size());
        if (file.compare(start, end - start, "..") == 0)
            return "a shot's file stays under the run's folder: no \"..\" in \"" + printable(file) + "\"";
        start = end + 1;
    }
    return "";
}

}  // namespace

ParsedScript parseScript(std::string_view text) {
    ParsedScript result;
    std::istringstream in{std::string(text)};
    std::string raw;
    int lineNumber = 0;
    while (std::getline(in, raw)) {
        ++lineNumber;
        // The cut is made wherever the # stands, so no argument can contain one.
        if (const auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        std::string command;
        // Blank and comment-only lines are skipped but have been counted, so reported numbers
        // match the script as written.
        if (!(words >> command)) continue;
        auto fail = [&](const std::string& why) {
            result.error = "line " + std::to_string(lineNumber) + ": " + why;
            return result;
        };
        const auto shape = shapes().find(command);
        if (shape == shapes().end()) return fail("unknown command \"" + printable(command) + "\"");
        ScriptCommand c{shape->second.kind, {}, {}, lineNumber};
        std::string word;
        std::vector<std::string> rest;
        while (words >> word) rest.push_back(word);
        const std::size_t expected = static_cast<std::size_t>(shape->second.numbers + shape->second.words);
        if (rest.size() != expected)
            return fail("\"" + printable(command) + "\" takes " + std::to_string(expected) + " argument(s)");
        if (shape->second.numbers > 0) {
            for (const std::string& w : rest) {
                float v = 0;
                if (!parseNumber(w, v)) return fail("\"" + printable(w) + "\" is not a number");
                c.numbers.push_back(v);
            }
        } else {
            c.words = rest;
        }
        if (c.kind == Kind::Shot)
            if (const std::string problem = shotPathProblem(c.words[0]); !problem.empty()) return fail(problem);
        if (c.kind == Kind::Wait || c.kind == Kind::Drag) {
            // The duration is the last number of both kinds: the only one of a wait, the fifth of
            // a drag.
            const float seconds = c.numbers.back();
            if (seconds < 0) return fail("a time cannot be negative");
            // A headless run steps through every frame of a wait: a mistyped exponent would keep it
            // busy for ever instead of failing.
            if (seconds > kLongestScriptSeconds) return fail("a time cannot be longer than a day");
        }
        // The code was read as a float, which holds whole numbers exactly only up to 2^24:
        // 16777217 arrives as 16777216.
        if (c.kind == Kind::Key && c.numbers[0] != std::floor(c.numbers[0])) return fail("a key code is a whole number");
        // The run loop hands key codes on as ints: 2^31 and past cannot be converted.
        if (c.kind == Kind::Key && (c.numbers[0] < -2147483648.0f || c.numbers[0] >= 2147483648.0f))
            return fail("a key code must fit an int");
        result.commands.push_back(std::move(c));
    }
    return result;
}

}  // namespace engine
