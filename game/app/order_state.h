// order_state.h — the treat being made: twelve class-level variables of the screens, written where the
// child makes a choice and read back by the stations that come later.
//
// The variables themselves are static members of the screen classes (MixtureScene::fruitSelect,
// PreparationScene::coneclick, …); they live for the whole process and nothing resets them. Writes go
// through writeOrderState so a headless run can trace them. The table here names every variable for
// the trace and for starting a run at any screen with chosen values.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace game {

// Told "fruitSelect", "3" after every traced write (all but the loading countdown).
using OrderStateObserver = std::function<void(std::string_view name, std::string_view value)>;
void setOrderStateObserver(OrderStateObserver observer);
void noteOrderStateWrite(std::string_view name, std::string_view value);

inline void writeOrderState(int& variable, int value, std::string_view name) {
    variable = value;
    noteOrderStateWrite(name, std::to_string(value));
}
inline void writeOrderState(bool& variable, bool value, std::string_view name) {
    variable = value;
    noteOrderStateWrite(name, value ? "true" : "false");
}

struct OrderVariable {
    const char* name;
    enum class Type { Int, Bool, Float } type;
    void* address;
    int min = 0, max = 0;  // the range of an Int
};
std::span<const OrderVariable> orderVariables();

// "fruitSelect", "3": checks the name, the type and the range; on failure says why in `error`.
bool setOrderVariable(std::string_view name, std::string_view value, std::string& error);
std::string orderVariableValue(const OrderVariable& v);

// "" when the game itself can be at `screen` with the order as it stands; otherwise why it never is:
// both containers chosen, or none at a station past the machine (the loading screen on its way to the
// decoration station, the decoration station, the eating table).
std::string orderStartProblem(std::string_view screen);
// A run that starts at `screen` with these NAME=VALUE settings (the desktop's --start and --set, the
// page's ?start and ?set): the screen, each setting (the loading screen's countdown is its own), then
// the order as a whole. On failure says why in `error`.
bool setStartOrder(std::string_view screen, std::span<const std::string> settings, std::string& error);

}  // namespace game
