#include "game/app/screen_pictures.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "engine/base/files.h"
#include "engine/runner/scene_runner.h"
#include "game/app/order_state.h"
#include "game/app/scene_frame.h"
#include "game/app/screens.h"
#include "game/scenes/loading/loading_scene.h"

namespace game {
namespace {

// A folder ("mixture scene/": every picture under it), a picture, or a numbered picture chosen by the
// treat so far ("decoration scene/jellys/%d.png" with the order variable that picks it).
struct Listed {
    std::string_view path;
    const char* chosenBy = nullptr;
};

struct ScreenList {
    std::string_view screen;
    std::vector<Listed> atOnce;
    std::vector<Listed> later;
};

// The pieces every station shares (scene_frame.cpp): the next button and the pointing hand; and the
// stars of the finishing effect (sounds/complete.plist).
#define STATION_PIECES {"mixture scene/next.png"}, {"mixture scene/pouring/indication-hand.png"}, {"sounds/star.png"}

// The treat as the decoration station and the eating table build it from the earlier choices.
#define TREAT_SO_FAR                                                                                    \
    {"prepration scene/cup n cones/cone/%d.png", "coneSelect"},                                         \
        {"prepration scene/cup n cones/cup/%d.png", "cupSelect"},                                       \
        {"prepration scene/material/cream/%d.png", "fruitSelect"},                                      \
        {"prepration scene/material/cupcream/%d.png", "fruitSelect"}

const std::vector<ScreenList>& lists() {
    static const std::vector<ScreenList> table = {
        {"MainScene", {{"main scene/"}}, {{"loading scene/popup/"}}},
        {"LoadingScene", {{"loading scene/bg/"}, {"loading scene/bar/"}, {"loading scene/loading.png"}}, {}},
        {"MixtureScene", {{"mixture scene/"}}, {}},
        {"FreezJuiceScene", {{"freeze scene/"}, STATION_PIECES}, {}},
        {"PreparationScene", {{"prepration scene/"}, {"freeze scene/bowl/"}, STATION_PIECES}, {}},
        {"DecorationScene", {{"decoration scene/"}, TREAT_SO_FAR, STATION_PIECES}, {}},
        {"EatingScene",
         {{"eating scene/"},
          TREAT_SO_FAR,
          {"decoration scene/conefront/%d.png", "coneSelect"},
          {"decoration scene/cupfront/%d-front.png", "cupSelect"},
          {"decoration scene/biscuits/%d.png", "biscuitSelect"},
          {"decoration scene/dry fruits/%d.png", "dryfruitSelect"},
          {"decoration scene/bunties/%d.png", "buntySelect"},
          {"decoration scene/jellys/%d.png", "jellySelect"},
          {"decoration scene/expressions/%d.png", "expressionSelect"}},
         {}},
    };
    return table;
}

#undef STATION_PIECES
#undef TREAT_SO_FAR

// Every picture under a folder of the asset tree, found once: the tree does not change while the game runs.
const std::vector<std::string>& picturesUnder(std::string_view folder) {
    static std::map<std::string, std::vector<std::string>, std::less<>> found;
    if (const auto it = found.find(folder); it != found.end()) return it->second;
    std::vector<std::string>& pictures = found[std::string(folder)];
    const std::filesystem::path root = engine::Files::assetRoot();
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(root / folder, error), end; !error && it != end;
         it.increment(error)) {
        if (it->path().extension() == ".png" && it->is_regular_file(error))
            pictures.push_back(it->path().lexically_relative(root).generic_string());
    }
    std::sort(pictures.begin(), pictures.end());
    return pictures;
}

int orderValue(const char* name) {
    for (const OrderVariable& v : orderVariables())
        if (std::string_view(v.name) == name && v.type == OrderVariable::Type::Int) return *static_cast<int*>(v.address);
    return 1;
}

void expand(const std::vector<Listed>& listed, std::vector<std::string>& out) {
    for (const Listed& l : listed) {
        if (l.path.ends_with('/')) {
            const auto& under = picturesUnder(l.path);
            out.insert(out.end(), under.begin(), under.end());
        } else {
            out.push_back(l.chosenBy ? numbered(l.path, orderValue(l.chosenBy)) : std::string(l.path));
        }
    }
}

std::string_view runningScreen() {
    if (engine::Scene* scene = engine::SceneRunner::instance().runningScene()) return scene->name();
    return startScreenName();
}

}  // namespace

std::string_view nextScreenAfter(std::string_view screen) {
    if (screen == "MainScene") return "LoadingScene";
    if (screen == "LoadingScene") return LoadingScene::sceneNum == 2 ? "DecorationScene" : "MixtureScene";
    if (screen == "MixtureScene") return "FreezJuiceScene";
    if (screen == "FreezJuiceScene") return "PreparationScene";
    if (screen == "PreparationScene") return "LoadingScene";
    if (screen == "DecorationScene") return "EatingScene";
    return "MainScene";  // from the eating table: home (again and the replay come less often)
}

ScreenPictures picturesOf(std::string_view screen) {
    ScreenPictures pictures;
    for (const ScreenList& list : lists()) {
        if (list.screen != screen) continue;
        expand(list.atOnce, pictures.atOnce);
        expand(list.later, pictures.later);
    }
    return pictures;
}

engine::PicturePlan picturePlan() {
    const std::string_view running = runningScreen();
    ScreenPictures now = picturesOf(running);
    ScreenPictures next = picturesOf(nextScreenAfter(running));
    engine::PicturePlan plan{std::move(now.atOnce), std::move(now.later), std::move(next.atOnce), {}};
    plan.mayFollow = std::move(next.later);
    // The eating table's other ways out: the replay and the table again.
    if (running == "EatingScene") {
        for (std::string_view other : {"MixtureScene", "EatingScene"}) {
            ScreenPictures p = picturesOf(other);
            plan.mayFollow.insert(plan.mayFollow.end(), p.atOnce.begin(), p.atOnce.end());
        }
    }
    return plan;
}

}  // namespace game
