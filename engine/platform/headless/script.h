// script.h — scripted input for headless runs, demos and bug reports: one command a line.
//
//   wait S                       advance S seconds of game time
//   down X Y | move X Y | up X Y | cancel X Y
//   tap X Y                      down, one frame, up
//   drag X1 Y1 X2 Y2 S           down, moves every frame for S seconds, up
//   key CODE                     a key release (the back key is 6)
//   background | foreground      the app leaves / returns
//   host METHOD missing|present  the recording host forgets / regains a method
//   host isInterstialClosed true|false
//   shot FILE                    save what the screen shows (needs a renderer with pixels), under the
//                                run's folder: FILE is relative, without "..", and goes through no link
//   quit
//
// `#` starts a comment. Coordinates are design points (origin bottom left), times seconds of game time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The longest wait or drag one script line may ask for: a day of game time.
inline constexpr float kLongestScriptSeconds = 86400.0f;

struct ScriptCommand {
    enum class Kind { Wait, Down, Move, Up, Cancel, Tap, Drag, Key, Background, Foreground, Host, Shot, Quit };
    Kind kind;
    std::vector<float> numbers;      // coordinates, seconds, key code
    std::vector<std::string> words;  // host: method and answer; shot: file
    int line = 0;
};

struct ParsedScript {
    std::vector<ScriptCommand> commands;
    std::string error;  // empty when every line was understood; otherwise "line N: …", the line's bytes escaped
    bool ok() const { return error.empty(); }
};

ParsedScript parseScript(std::string_view text);

}  // namespace engine
