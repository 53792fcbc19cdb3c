// The scripts that drive headless runs, demos and bug reports: what each line means, what a bad line
// is told, and that waiting counts in whole frames of game time.
#include <string>
#include <vector>

#include "engine/platform/headless/script.h"
#include "engine_fixture.h"

namespace engine {
namespace {

using Kind = ScriptCommand::Kind;
using testing::RunnerTest;

// Each line is parsed as a whole script, so one row checks the command word, how the arguments
// split between numbers and words, and the line number. Arguments that are numbers land in
// `numbers` as floats and text lands in `words`; a command without arguments leaves both empty.
// The last rows show that runs of spaces, tabs, a trailing comment and a carriage return do not
// change the result.
TEST(ScriptTest, GoodLines) {
    struct Case {
        const char* line;
        Kind kind;
        std::vector<float> numbers;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"wait 1.5", Kind::Wait, {1.5f}, {}},
        {"wait 0", Kind::Wait, {0}, {}},
        {"down 480 320", Kind::Down, {480, 320}, {}},
        {"move 481.5 300", Kind::Move, {481.5f, 300}, {}},
        {"up 0 0", Kind::Up, {0, 0}, {}},
        {"cancel -10 700", Kind::Cancel, {-10, 700}, {}},
        {"tap 878.873 68", Kind::Tap, {878.873f, 68}, {}},
        {"drag 100 200 300 400 0.5", Kind::Drag, {100, 200, 300, 400, 0.5f}, {}},
        {"key 6", Kind::Key, {6}, {}},
        {"background", Kind::Background, {}, {}},
        {"foreground", Kind::Foreground, {}, {}},
        {"host isInterstialClosed true", Kind::Host, {}, {"isInterstialClosed", "true"}},
        {"host openURL missing", Kind::Host, {}, {"openURL", "missing"}},
        {"shot shots/table.png", Kind::Shot, {}, {"shots/table.png"}},
        {"shot shots/..table/a..b.png", Kind::Shot, {}, {"shots/..table/a..b.png"}},
        {"quit", Kind::Quit, {}, {}},
        {"   tap   1   2   # spaces and a comment", Kind::Tap, {1, 2}, {}},
        {"\ttap\t1\t2", Kind::Tap, {1, 2}, {}},
        {"tap 1 2\r", Kind::Tap, {1, 2}, {}},  // a script saved with Windows line ends
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ParsedScript parsed = parseScript(c.line);
        // Both assertions stop the test before `commands[0]` is read, and the parser's own message
        // is printed when a line is refused.
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        ASSERT_EQ(parsed.commands.size(), 1u);
        const ScriptCommand& command = parsed.commands[0];
        EXPECT_EQ(command.kind, c.kind);
        EXPECT_EQ(command.numbers, c.numbers);
        EXPECT_EQ(command.words, c.words);
        // Lines count from 1, and a line without a newline at its end still counts as one.
        EXPECT_EQ(command.line, 1);
    }
}

TEST(ScriptTest, BadLinesSayWhichLineAndWhy) {
    struct Case {
        // A std::string, not a C string, because one row holds a NUL byte: its nine bytes are
        // passed with an explicit length, and a plain literal would end at the "x".
        std::string script;
        const char* error;
    };
    const Case cases[] = {
        {"fly 1 2", "line 1: unknown command \"fly\""},
        {"Tap 1 2", "line 1: unknown command \"Tap\""},
        {"wait", "line 1: \"wait\" takes 1 argument(s)"},
        {"tap 1", "line 1: \"tap\" takes 2 argument(s)"},
        {"tap 1 2 3", "line 1: \"tap\" takes 2 argument(s)"},
        {"drag 1 2 3 4", "line 1: \"drag\" takes 5 argument(s)"},
        {"quit now", "line 1: \"quit\" takes 0 argument(s)"},
        {"host openURL", "line 1: \"host\" takes 2 argument(s)"},
        {"shot", "line 1: \"shot\" takes 1 argument(s)"},
        {"tap 1 x", "line 1: \"x\" is not a number"},
        {"tap 1,5 2", "line 1: \"1,5\" is not a number"},
        {"tap 12abc 2", "line 1: \"12abc\" is not a number"},
        {"wait nan", "line 1: \"nan\" is not a number"},
        {"wait inf", "line 1: \"inf\" is not a number"},
        {"wait 1e999", "line 1: \"1e999\" is not a number"},
        {"wait -1", "line 1: a time cannot be negative"},
        {"drag 0 0 1 1 -0.5", "line 1: a time cannot be negative"},
        {"wait 1e15", "line 1: a time cannot be longer than a day"},
        {"drag 0 0 1 1 86401", "line 1: a time cannot be longer than a day"},
        {"key 6.5", "line 1: a key code is a whole number"},
        {"key 3e9", "line 1: a key code must fit an int"},
        {"# a comment\n\n   \ntap 1 2\nwait x", "line 5: \"x\" is not a number"},
        {"tap 1 2\nfly\ntap 3 4", "line 2: unknown command \"fly\""},
        // A line's bytes are quoted escaped: a NUL does not cut the message, an escape sequence does
        // not reach the terminal, a quote does not end the quotation.
        {std::string("tap 1 x\0y", 9), "line 1: \"x\\x00y\" is not a number"},
        {"f\x1b[2Jly 1 2", "line 1: unknown command \"f\\x1b[2Jly\""},
        {"tap 1 \"2\\", "line 1: \"\\\"2\\\\\" is not a number"},
        {"fl\x7f\x01y", "line 1: unknown command \"fl\\x7f\\x01y\""},
        // A shot lands under the run's own folder.
        {"shot /etc/table.png", "line 1: a shot's file is a path under the run's folder, not \"/etc/table.png\""},
        {"shot ../table.png", "line 1: a shot's file stays under the run's folder: no \"..\" in \"../table.png\""},
        {"shot shots/../../table.png",
         "line 1: a shot's file stays under the run's folder: no \"..\" in \"shots/../../table.png\""},
        {"shot shots/..", "line 1: a shot's file stays under the run's folder: no \"..\" in \"shots/..\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const ParsedScript parsed = parseScript(c.script);
        // One bad line makes the whole script not ok, even when the lines around it are good, as
        // with "fly" between two taps.
        EXPECT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.error, c.error);
    }
}

TEST(ScriptTest, CommandsKeepTheirLineNumbers) {
    const ParsedScript parsed = parseScript("# open the menu\ntap 60 580\n\nwait 0.7 # the slide\ntap 107 478\n");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    ASSERT_EQ(parsed.commands.size(), 3u);
    EXPECT_EQ(parsed.commands[0].line, 2);
    EXPECT_EQ(parsed.commands[1].line, 4);
    EXPECT_EQ(parsed.commands[2].line, 5);
}

class HeadlessRunTest : public RunnerTest {};

// Runs a parsed script through the headless platform, and checks that a wait becomes a number of
// fixed frames and that nothing after "quit" is played.
TEST_F(HeadlessRunTest, WaitCountsWholeFramesAndQuitStops) {
    startScene();
    HeadlessPlatform platform;
    // The last wait would add 300 frames at 60 per second, so a run that ignored "quit" could not
    // end at the frame count expected below.
    const ParsedScript parsed = parseScript("wait 1\nwait 0.7\nquit\nwait 5");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    platform.run(parsed.commands);
    EXPECT_EQ(platform.frame(), 102);  // 60 + 42 frames of 0.016666668 s
    // The time is the frames' sum, not the sum of the waits: 102 * 0.016666668 is slightly above
    // 1.7, hence the tolerance.
    EXPECT_NEAR(platform.time(), 1.7, 1e-5);
    EXPECT_TRUE(platform.stopped());
}

}  // namespace
}  // namespace engine
