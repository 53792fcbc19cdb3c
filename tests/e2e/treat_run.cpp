/*
 * Runs the game program through the shell in a freshly emptied folder and turns what it leaves
 * there into data a test can compare. play() builds and runs the command, then splits the trace
 * into events; readExpectations() parses the script's own comment lines into what that run should
 * show. readPng() loads a picture from disk. The functions share no state, so the expectations can
 * be read before or after the run.
 */
#include "tests/e2e/treat_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace e2e {
namespace {

// Inside single quotes the shell takes everything literally except the quote itself, so each one
// closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// A file that cannot be opened gives an empty list, the same as an empty file.
std::vector<std::string> readLines(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

}  // namespace

Playthrough play(const std::filesystem::path& script, const std::filesystem::path& folder,
                 const std::string& name, const std::vector<std::string>& flags) {
    Playthrough run;
    run.folder = folder;
    std::error_code ec;
    // Clearing first keeps an earlier run's trace or pictures from passing for this one's. A
    // failed removal is ignored here, but a failed creation on the next line throws.
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder / "out" / "e2e" / name);

    // The devices are named here, not left to whoever runs the test: no display, no sound card.
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on a C string added in front.
    std::string command = "cd ";
    // The script path is used after the cd, so a relative one would be looked up inside the run's
    // folder.
    for (const std::string& piece :
         {quoted(folder.string()), std::string(" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "),
          quoted(FROSTY_GAME_PROGRAM), std::string(" --headless --trace --script "), quoted(script.string()),
          std::string(" --data-dir "), quoted((std::filesystem::path("out/e2e") / name).string())})
        command += piece;
    for (const std::string& f : flags) command += ' ' + quoted(f);
    command += " > trace.txt 2> stderr.txt";
    const int raw = std::system(command.c_str());
    // A program killed by a signal may come back as the shell's status above 128 or as -1, but not
    // as 0.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;

    run.traceLines = readLines(folder / "trace.txt");
    run.stderrLines = readLines(folder / "stderr.txt");
    for (const std::string& line : run.traceLines) {
        // <frame> <time> <kind> <detail>
        std::istringstream in(line);
        Event e;
        in >> e.frame >> e.time >> e.kind;
        // The detail is the rest of the line with its inner spaces; it stays empty when nothing
        // follows the kind.
        std::getline(in >> std::ws, e.detail);
        e.line = line;
        run.events.push_back(std::move(e));
    }
    return run;
}

std::optional<Expectations> readExpectations(const std::filesystem::path& script, std::string& error) {
    Expectations x;
    for (const std::string& line : readLines(script)) {
        const auto w = words(line);
        if (w.size() >= 2 && w[0] == "shot") x.shots.push_back(w[1]);
        if (w.size() < 3 || w[0] != "#" || w[1] != "expect") continue;
        const std::string& what = w[2];
        if (what == "scenes") {
            // A second scenes line replaces the first, while states, loadings and treats add up.
            x.scenes.assign(w.begin() + 3, w.end());
        } else if (what == "state" && w.size() == 5) {
            x.states.push_back(w[3] + " " + w[4]);
        } else if (what == "loading" && w.size() == 4) {
            x.loadings.push_back(w[3]);
        } else if (what == "treat" && w.size() > 4) {
            Treat t;
            // Word 3 is not read; the key=value pairs start at word 4.
            for (std::size_t i = 4; i < w.size(); ++i) {
                const auto eq = w[i].find('=');
                if (eq == std::string::npos) continue;
                const std::string key = w[i].substr(0, eq), value = w[i].substr(eq + 1);
                // Tested before the plain keys, since the last branch takes whatever is left:
                // biscuitAt=120,300 sets movedTo["biscuit"] to {120, 300}.
                if (key.ends_with("At")) {
                    const auto comma = value.find(',');
                    t.movedTo[key.substr(0, key.size() - 2)] = {std::stof(value.substr(0, comma)),
                                                                std::stof(value.substr(comma + 1))};
                } else if (key == "fruit") {
                    t.fruit = std::stoi(value);
                } else if (key == "cone" || key == "cup") {
                    // One pair sets both fields: cup=2 means cone false and design 2.
                    t.cone = key == "cone";
                    t.design = std::stoi(value);
                } else if (key == "bites") {
                    t.bites = std::stoi(value);
                } else {
                    t.toppings[key] = std::stoi(value);
                }
            }
            x.treats.push_back(std::move(t));
        } else {
            error = "a line the test does not know: " + line;
            return std::nullopt;
        }
    }
    // A script that could not be read also ends here, as it yields no lines.
    if (x.scenes.empty() || x.treats.empty()) {
        error = script.string() + " has no `# expect scenes` or `# expect treat` line";
        return std::nullopt;
    }
    return x;
}

std::optional<engine::Image> readPng(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    return engine::decodePng(bytes);
}

}  // namespace e2e
