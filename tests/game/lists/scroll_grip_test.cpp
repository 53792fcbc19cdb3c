// Every scroll list of the game (the fruit list, the two design lists, the five topping lists) picks
// its items when a touch begins on one, so a child scrolls it by its grip: a drag there scrolls the
// list, picks nothing, and brings the top items within reach.
#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/scroll_list.h"
#include "game/scenes/decoration/decoration_scene.h"
#include "game/scenes/machine/preparation_scene.h"
#include "game/scenes/mixing/mixture_scene.h"
#include "tests/game/game_fixture.h"

namespace {

using engine::Vec2;

class ScrollGripTest;

struct ListCase {
    const char* name;
    const char* screen;
    std::function<void(ScrollGripTest&)> open;  // from the station's start to the list on screen
    std::function<engine::ScrollList*(ScrollGripTest&)> list;
    std::function<const std::vector<engine::ImageNode*>&(ScrollGripTest&)> items;
    int* selection;  // what a pick writes
};

void PrintTo(const ListCase& c, std::ostream* os) {
    *os << c.name;
}

class ScrollGripTest : public game::testing::GameFixture, public ::testing::WithParamInterface<ListCase> {
public:
    template <class T>
    T& station() {
        return *screen<T>();
    }
    void tapNode(const engine::Node* n) { tap(centreOf(n)); }
    // The rack opens once the ice and the mixture are in the machine.
    void openDesignList(engine::ImageNode* PreparationScene::*icon) {
        PreparationScene& s = station<PreparationScene>();
        drag(centreOf(s.iceBasket), centreOf(s.machineFrontA), 0.3f);
        runSeconds(10.1f);
        drag(centreOf(s.bowl), centreOf(s.machineOpening), 0.3f);
        runSeconds(3.1f);
        tapNode(s.coneRack);
        tapNode(s.*icon);
    }

    // The grip on the canvas.
    engine::Rect grip() {
        engine::ScrollList* l = GetParam().list(*this);
        return l->nodeToWorldTransform().applyToRect(l->gripBox());
    }
    // A finger put on the grip level with the lowest item, and slid up to the grip's top.
    void dragTheGripUp() {
        const engine::Rect g = grip();
        const float lowestItem = centreOf(GetParam().items(*this).front()).y;
        drag({g.center().x, lowestItem}, {g.center().x, g.maxY() - 4}, 0.4f);
        runSeconds(0.2f);
    }
};

const std::vector<ListCase>& cases() {
    static const std::vector<ListCase> table = [] {
        std::vector<ListCase> t;
        t.push_back({"FruitList", "MixtureScene",
                     [](ScrollGripTest& f) { f.tapNode(f.station<MixtureScene>().flavorBasket); },
                     [](ScrollGripTest& f) { return f.station<MixtureScene>().flavorList; },
                     [](ScrollGripTest& f) -> const std::vector<engine::ImageNode*>& {
                         return f.station<MixtureScene>().gridItems;
                     },
                     &MixtureScene::fruitSelect});
        const auto openDesignList = [](engine::ImageNode* PreparationScene::*icon) {
            return [icon](ScrollGripTest& f) { f.openDesignList(icon); };
        };
        t.push_back({"ConeList", "PreparationScene", openDesignList(&PreparationScene::coneIcon),
                     [](ScrollGripTest& f) { return f.station<PreparationScene>().coneList; },
                     [](ScrollGripTest& f) -> const std::vector<engine::ImageNode*>& {
                         return f.station<PreparationScene>().coneItems;
                     },
                     &PreparationScene::coneSelect});
        t.push_back({"CupList", "PreparationScene", openDesignList(&PreparationScene::cupIcon),
                     [](ScrollGripTest& f) { return f.station<PreparationScene>().cupList; },
                     [](ScrollGripTest& f) -> const std::vector<engine::ImageNode*>& {
                         return f.station<PreparationScene>().cupItems;
                     },
                     &PreparationScene::cupSelect});
        for (const auto& c : DecorationScene::kCategories) {
            t.push_back({c.folder, "DecorationScene",
                         [&c](ScrollGripTest& f) { f.tapNode(f.station<DecorationScene>().*c.tab); },
                         [&c](ScrollGripTest& f) { return f.station<DecorationScene>().*c.list; },
                         [&c](ScrollGripTest& f) -> const std::vector<engine::ImageNode*>& {
                             return f.station<DecorationScene>().*c.thumbnails;
                         },
                         c.selection});
        }
        return t;
    }();
    return table;
}

TEST_P(ScrollGripTest, TheGripScrollsPicksNothingAndReachesTheTopItems) {
    const ListCase& c = GetParam();
    PreparationScene::cupclick = true;  // the decoration station builds a treat to put toppings on
    start(c.screen);
    c.open(*this);
    runSeconds(0.2f);
    engine::ScrollList* list = c.list(*this);
    ASSERT_TRUE(list->isVisibleOnScreen());
    ASSERT_GE(grip().size.width, 44);
    for (const engine::ImageNode* item : c.items(*this)) {
        const engine::Rect box = item->parent()->nodeToWorldTransform().applyToRect(item->boundingBox());
        EXPECT_LT(box.maxX(), grip().minX()) << "an item's box reaches into the grip, where touches pick it";
    }

    // The grip's highest items, one after the other; the topping lists close on a pick.
    const int count = static_cast<int>(c.items(*this).size());
    for (int item = 4; item <= count; ++item) {
        SCOPED_TRACE(item);
        if (!list->isVisibleOnScreen()) c.open(*this);
        const int before = *c.selection;
        clearEvents();
        dragTheGripUp();
        EXPECT_EQ(list->offset(), list->minOffset()) << "the grip did not scroll the list to its top";
        EXPECT_EQ(*c.selection, before) << "the drag on the grip picked an item";
        EXPECT_TRUE(eventsOf("state").empty());
        EXPECT_TRUE(list->isVisibleOnScreen()) << "the drag on the grip closed the list";
        const Vec2 at = centreOf(c.items(*this)[static_cast<std::size_t>(item - 1)]);
        ASSERT_TRUE(list->nodeToWorldTransform().applyToRect({{0, 0}, list->contentSize()}).contains(at))
            << "item " << item << " is not in view";
        tap(at);
        runSeconds(0.2f);
        EXPECT_EQ(*c.selection, item);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryList, ScrollGripTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<ListCase>& p) {
                             std::string name = p.param.name;
                             std::erase(name, ' ');
                             return name;
                         });

}  // namespace
