/*
 * Ties each order variable's name to the address of a screen's static member, so values can be set
 * from text, checked and printed back. A chosen start goes through setStartOrder, which checks the
 * screen name, hands each NAME=VALUE to setOrderVariable and then has orderStartProblem judge the
 * combination. Accepted settings are stored at once, so those before a refused one stay in effect.
 * The observer hears only what passes through noteOrderStateWrite; setOrderVariable writes
 * straight to the address and is not traced.
 */
#include "game/app/order_state.h"

#include <array>
#include <charconv>
#include <cmath>

#include "engine/base/parse.h"
#include "game/app/screens.h"
#include "game/scenes/decoration/decoration_scene.h"
#include "game/scenes/loading/loading_scene.h"
#include "game/scenes/machine/preparation_scene.h"
#include "game/scenes/mixing/mixture_scene.h"

namespace game {
namespace {

// Built on the first call, so it is ready whatever order the files' statics are initialised in. It
// starts empty, which noteOrderStateWrite takes as nobody listening.
OrderStateObserver& observer() {
    static OrderStateObserver o;
    return o;
}

using Type = OrderVariable::Type;

// A row's type must match the real type of the member, because the void pointer is cast by that
// type alone. Int bounds are inclusive; the Bool and Float rows leave them at 0 and they are not
// consulted.
const std::array<OrderVariable, 12> kVariables{{
    {"fruitSelect", Type::Int, &MixtureScene::fruitSelect, 1, 4},
    {"coneSelect", Type::Int, &PreparationScene::coneSelect, 1, 4},
    {"cupSelect", Type::Int, &PreparationScene::cupSelect, 1, 4},
    {"coneclick", Type::Bool, &PreparationScene::coneclick},
    {"cupclick", Type::Bool, &PreparationScene::cupclick},
    {"biscuitSelect", Type::Int, &DecorationScene::biscuitSelect, 1, 5},
    {"jellySelect", Type::Int, &DecorationScene::jellySelect, 1, 5},
    {"dryfruitSelect", Type::Int, &DecorationScene::dryfruitSelect, 1, 5},
    {"buntySelect", Type::Int, &DecorationScene::buntySelect, 1, 5},
    {"expressionSelect", Type::Int, &DecorationScene::expressionSelect, 1, 5},
    {"sceneNum", Type::Int, &LoadingScene::sceneNum, 1, 2},
    {"currentTime", Type::Float, &LoadingScene::currentTime},
}};

}  // namespace

// Replaces the earlier observer; an empty function turns the trace off.
void setOrderStateObserver(OrderStateObserver o) {
    observer() = std::move(o);
}

// The observer runs inside the write, after the variable has its new value. Its views may point
// into a temporary string, so an observer that keeps the text must copy it.
void noteOrderStateWrite(std::string_view name, std::string_view value) {
    if (observer()) observer()(name, value);
}

std::span<const OrderVariable> orderVariables() {
    return kVariables;
}

std::string orderVariableValue(const OrderVariable& v) {
    switch (v.type) {
        case Type::Int:
            return std::to_string(*static_cast<int*>(v.address));
        case Type::Bool:
            return *static_cast<bool*>(v.address) ? "true" : "false";
        case Type::Float:
            return std::to_string(*static_cast<float*>(v.address));
    }
    return {};
}

// The variable is written only once the whole value has passed, so a refused value leaves the old
// one in place. On success `error` is not touched.
bool setOrderVariable(std::string_view name, std::string_view value, std::string& error) {
    for (const OrderVariable& v : kVariables) {
        if (name != v.name) continue;
        const char* first = value.data();
        const char* last = value.data() + value.size();
        switch (v.type) {
            case Type::Bool:
                if (value != "true" && value != "false") {
                    error = std::string(name) + " is true or false, not \"" + std::string(value) + "\"";
                    return false;
                }
                *static_cast<bool*>(v.address) = value == "true";
                return true;
            case Type::Int: {
                int n = 0;
                const auto [ptr, ec] = std::from_chars(first, last, n);
                // Stopping before `last` means trailing text: "3x" yields 3 but is refused. Empty
                // text and numbers too large for an int arrive as an error code. For fruitSelect
                // "4" passes and "5" does not.
                if (ec != std::errc() || ptr != last || n < v.min || n > v.max) {
                    error = std::string(name) + " is a whole number from " + std::to_string(v.min) + " to " +
                            std::to_string(v.max) + ", not \"" + std::string(value) + "\"";
                    return false;
                }
                *static_cast<int*>(v.address) = n;
                return true;
            }
            case Type::Float: {
                float f = 0;
                if (!engine::parseFloat(value, f) || !std::isfinite(f)) {
                    error = std::string(name) + " is a number, not \"" + std::string(value) + "\"";
                    return false;
                }
                *static_cast<float*>(v.address) = f;
                return true;
            }
        }
    }
    error = "there is no order-state variable \"" + std::string(name) + "\"";
    return false;
}

// Judges the flags as they stand at the call, so settings have to be applied first.
std::string orderStartProblem(std::string_view screen) {
    const bool cone = PreparationScene::coneclick, cup = PreparationScene::cupclick;
    // The eating table would draw the cup over the cone: the machine station lets a child pick one.
    if (cone && cup) return "coneclick and cupclick are both true: a treat is in a cone or in a cup";
    // The loading screen counts only when sceneNum is 2; with 1 it leads to the mixing station,
    // where no container has been chosen yet.
    const bool pastTheMachine = screen == "DecorationScene" || screen == "EatingScene" ||
                                (screen == "LoadingScene" && LoadingScene::sceneNum == 2);
    if (pastTheMachine && !cone && !cup)
        return std::string(screen) + (screen == "LoadingScene" ? " on its way to DecorationScene" : "") +
               " comes after the machine station, where the treat gets its container: set coneclick=true "
               "or cupclick=true";
    return {};
}

bool setStartOrder(std::string_view screen, std::span<const std::string> settings, std::string& error) {
    if (!isScreenName(screen)) {
        error = "there is no screen \"" + std::string(screen) + "\"; the screens are:";
        for (auto n : screenNames()) error += " " + std::string(n);
        return false;
    }
    for (const std::string& s : settings) {
        // The first '=' splits the setting: "fruitSelect=3" gives "fruitSelect" and "3", and a
        // further '=' would stay in the value.
        const auto eq = s.find('=');
        if (eq == std::string::npos)
            error = "\"" + s + "\" is not NAME=VALUE";
        else if (s.substr(0, eq) == "currentTime")
            error = "currentTime is the loading screen's own countdown";
        else
            setOrderVariable(s.substr(0, eq), s.substr(eq + 1), error);
        // The text in `error` is the failure signal for all three branches, so it must be empty
        // when setStartOrder is called.
        if (!error.empty()) return false;
    }
    // Checked after the last setting because the two containers are judged as a pair, whatever
    // order they were given in.
    error = orderStartProblem(screen);
    return error.empty();
}

}  // namespace game
