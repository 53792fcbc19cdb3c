// Touches as a child gives them: which listener hears a touch first and who swallows it, buttons that
// fire only on a release over the button the press began on, a scroll list that scrolls without taking
// touches from the screen beneath, and window points turned into canvas points for any window shape.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/button.h"
#include "engine/scene/scroll_list.h"
#include "engine_fixture.h"

namespace engine {
namespace {

using testing::RecordingRenderer;
using testing::RunnerTest;
using testing::Ear;
using testing::TempAssets;

// Runs a script of touches on the headless platform; the script must parse.
void play(const std::string& script, HeadlessDef def = {}) {
    // A failed parse ends this helper alone: the calling test runs on, without its touches. Each
    // call makes a new platform, while the scene lives on in the shared runner between calls.
    const ParsedScript parsed = parseScript(script);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    HeadlessPlatform platform(std::move(def));
    platform.run(parsed.commands);
}

class TouchDispatchTest : public RunnerTest {};

TEST_F(TouchDispatchTest, TopmostListenerFirstAndSwallowingStopsTheRest) {
    // claims is what the began handler returns; swallows is the listener's flag. They are kept
    // apart because the cases need all the ways of mixing them.
    struct Layer3 {
        bool claims, swallows;
    };
    struct Case {
        const char* name;
        Layer3 bottom, middle, top;
        std::vector<std::string> heard;
    };
    // Two rules give every list below: a touch stops at a listener that both claims and swallows
    // it, and the end goes to those who claimed the beginning. With a swallowing claim in the
    // middle, the top claims without swallowing, the middle claims and stops the touch, and so the
    // bottom hears nothing while the other two hear the end.
    const Case cases[] = {
        {"none swallows: all hear it, topmost first",
         {true, false},
         {true, false},
         {true, false},
         {"top began", "middle began", "bottom began", "top ended", "middle ended", "bottom ended"}},
        {"a swallowing claim stops the touch", {true, false}, {true, false}, {true, true}, {"top began", "top ended"}},
        {"swallowing without claiming lets it pass",
         {true, false},
         {true, false},
         {false, true},
         {"top began", "middle began", "bottom began", "middle ended", "bottom ended"}},
        {"a swallowing claim in the middle",
         {true, false},
         {true, true},
         {true, false},
         {"top began", "middle began", "top ended", "middle ended"}},
        {"only claimers hear the end", {false, false}, {true, false}, {false, false},
         {"top began", "middle began", "bottom began", "middle ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last case's listeners point at ears that died with its turn of the loop, so the old
        // scene must go before another touch is sent.
        runner().reset();
        Scene& scene = startScene();
        std::vector<std::string> heard;
        // The index doubles as the z-order below: 0 is the bottom layer, 2 the top one.
        Ear ears[3] = {{&heard, "bottom", c.bottom.claims}, {&heard, "middle", c.middle.claims},
                       {&heard, "top", c.top.claims}};
        const Layer3 layers[3] = {c.bottom, c.middle, c.top};
        // Added top first with rising z-orders: the z-order, not the order added, decides.
        for (int i = 2; i >= 0; --i) scene.addChild(make<Node>(), i)->addTouchListener(ears[i].listener(layers[i].swallows));
        play("tap 100 100");
        EXPECT_EQ(heard, c.heard);
    }
}

TEST_F(TouchDispatchTest, ListenersAreOfferedInReverseDrawingOrder) {
    std::vector<std::string> heard;
    Ear parentEar{&heard, "parent", true}, underEar{&heard, "under", true}, overEar{&heard, "over", true},
        laterEar{&heard, "later sibling", true};
    // Drawn from back to front, this tree is: the child at -1, the parent itself, the child at 1,
    // then the later sibling. Touches are offered from the other end. The sibling comes before the
    // parent's child at 1 because a z-order counts among siblings and does not lift a child out of
    // its parent's subtree.
    Scene& scene = startScene();
    Node* parent = scene.addChild(make<Node>());
    parent->addTouchListener(parentEar.listener(false));
    parent->addChild(make<Node>(), -1)->addTouchListener(underEar.listener(false));
    parent->addChild(make<Node>(), 1)->addTouchListener(overEar.listener(false));
    scene.addChild(make<Node>())->addTouchListener(laterEar.listener(false));
    play("down 10 10");
    EXPECT_EQ(heard, (std::vector<std::string>{"later sibling began", "over began", "parent began", "under began"}));
}

// A hint that goes away at the first touch removes itself (or another layer) from its touch-began
// handler; the listeners still standing hear the touch as usual. (Meant to run under asan.)
TEST_F(TouchDispatchTest, ListenerMayRemoveNodesWhenATouchBegins) {
    struct Case {
        const char* name;
        bool hintSwallows;
        int removed;  // which layer the hint's handler removes: 0 the hint itself, 1 the middle one
        std::vector<std::string> heard;
    };
    // The hint claims the touch in every case, yet once it has removed itself it hears no end. Its
    // swallowing still counts after the removal, so in the second case the layers beneath hear
    // nothing at all. In the third, the middle layer goes before its turn and misses even the
    // beginning.
    const Case cases[] = {
        {"the hint removes itself and lets the touch pass", false, 0,
         {"hint began", "middle began", "bottom began", "middle ended", "bottom ended"}},
        {"the hint removes itself and swallows", true, 0, {"hint began"}},
        {"the hint removes the layer under it", false, 1, {"hint began", "bottom began", "hint ended", "bottom ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner().reset();
        Scene& scene = startScene();
        std::vector<std::string> heard;
        Ear bottom{&heard, "bottom"}, middle{&heard, "middle"};
        scene.addChild(make<Node>())->addTouchListener(bottom.listener(false));
        Node* middleLayer = scene.addChild(make<Node>());
        middleLayer->addTouchListener(middle.listener(false));
        Node* hint = scene.addChild(make<Node>());
        auto listener = std::make_unique<TouchListener>();
        listener->swallowTouches = c.hintSwallows;
        // The raw pointer stays good until the handler runs, since the scene owns both layers
        // until then.
        Node* doomed = c.removed == 0 ? hint : middleLayer;
        // The order matters: the removal may destroy the very node that owns this handler, so the
        // log entry goes in first and nothing captured is used afterwards.
        listener->onBegan = [&heard, doomed](const Touch&) {
            heard.push_back("hint began");
            doomed->removeFromParent();  // and let it go
            return true;
        };
        listener->onEnded = [&heard](const Touch&) { heard.push_back("hint ended"); };
        hint->addTouchListener(std::move(listener));
        play("tap 100 100");
        EXPECT_EQ(heard, c.heard);
    }
}

// Two buttons in one group, over a layer that writes down what the buttons let through. The runner
// is reset in TearDown, before these members die, so no listener or button callback outlives the
// fixture it points into.
class ButtonTest : public RunnerTest {
protected:
    void SetUp() override {
        RunnerTest::SetUp();
        // The pictures must exist before the buttons are made; their 100 × 60 size gives the
        // buttons their touch area.
        assets.picture("next.png", 100, 60);
        assets.picture("next-down.png", 100, 60);
        Scene& scene = startScene();
        // Added before the buttons, so it is drawn beneath them and offered a touch after them. It
        // hears something just when no button took the press.
        scene.addChild(make<Node>())->addTouchListener(underEar.listener(false));
        holder = scene.addChild(make<Node>());
        holder->setAnchorPoint({0, 0});
        group = holder->addChild(make<ButtonGroup>());
        a = group->addButton(make<Button>("next.png", "next-down.png", [this](Node* sender) { fired.push_back(sender); }));
        a->setPosition(200, 200);  // spans 150–250 × 170–230
        b = group->addButton(make<Button>("next.png", "next-down.png", [this](Node* sender) { fired.push_back(sender); }));
        // Spans 450–550 × 170–230, which leaves a gap from 250 to 450 between the buttons for the
        // touches that must miss both.
        b->setPosition(500, 200);
    }

    TempAssets assets;
    std::vector<std::string> heard;
    Ear underEar{&heard, "under", true};
    // Borrowed pointers: the scene owns these nodes, so they are good until the runner is next
    // reset.
    Node* holder = nullptr;
    ButtonGroup* group = nullptr;
    Button* a = nullptr;
    Button* b = nullptr;
    std::vector<Node*> fired;
};

// Gestures as a child makes them, and what they do to button A (and the screen beneath it).
TEST_F(ButtonTest, FiresOnlyOnReleaseOverTheButtonThePressBeganOn) {
    struct Case {
        const char* name;
        // Runs before the gesture, on buttons just put back to visible, enabled and full size.
        std::function<void()> arrange;
        const char* gesture;
        int firesOfA, firesOfB;
        bool screenBeneathHearsIt;
    };
    auto nothing = [] {};
    // The corner tap at (250, 230) is A's far corner, which still counts as inside. (350, 200)
    // lies in the gap between the buttons. A press taken by A stays with A, so releasing it over B
    // fires neither. A zero scale has no inverse, and a careless hit test could then find any
    // point on the button; that is why those two cases tap far away, at (800, 500).
    const Case cases[] = {
        {"tap on it", nothing, "tap 200 200", 1, 0, false},
        {"tap on its very corner", nothing, "tap 250 230", 1, 0, false},
        {"tap beside it", nothing, "tap 350 200", 0, 0, true},
        {"press, drag off, release", nothing, "down 200 200\nmove 400 400\nup 400 400", 0, 0, false},
        {"press, drag off and back, release", nothing, "down 200 200\nmove 400 400\nmove 210 190\nup 210 190", 1, 0,
         false},
        {"press, release elsewhere without a move", nothing, "down 200 200\nup 400 400", 0, 0, false},
        {"press on one button, release on the other", nothing, "down 200 200\nmove 500 200\nup 500 200", 0, 0, false},
        {"press beside, drag onto it, release", nothing, "down 350 200\nmove 200 200\nup 200 200", 0, 0, true},
        {"hidden button", [this] { a->setVisible(false); }, "tap 200 200", 0, 0, true},
        {"button in a hidden parent", [this] { holder->setVisible(false); }, "tap 200 200", 0, 0, true},
        {"hidden button group", [this] { group->setVisible(false); }, "tap 200 200", 0, 0, true},
        {"disabled button", [this] { a->setEnabled(false); }, "tap 200 200", 0, 0, true},
        {"button shrunk to nothing catches no touch anywhere", [this] { a->setScale(0); },
         "tap 800 500", 0, 0, true},
        {"button flattened on one axis catches no touch anywhere", [this] { a->setScaleX(0); },
         "tap 800 500", 0, 0, true},
        {"cancelled touch", nothing, "down 200 200\ncancel 200 200", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one scene, so whatever the previous arrange hid, disabled or shrank is
        // put back first.
        for (Node* n : {holder, static_cast<Node*>(group), static_cast<Node*>(a)}) n->setVisible(true);
        a->setEnabled(true);
        a->setScale(1);
        fired.clear();
        heard.clear();
        c.arrange();
        play(c.gesture);
        EXPECT_EQ(std::count(fired.begin(), fired.end(), a), c.firesOfA);
        EXPECT_EQ(std::count(fired.begin(), fired.end(), b), c.firesOfB);
        // Any entry at all means the press reached the layer beneath; which events it heard does
        // not matter here.
        EXPECT_EQ(!heard.empty(), c.screenBeneathHearsIt);
        // However the gesture ended, cancelled or released elsewhere, no button may be left
        // looking pressed.
        EXPECT_FALSE(a->isSelected());
        EXPECT_FALSE(b->isSelected());
    }
}

TEST_F(ButtonTest, ShowsItsSelectedPictureOnlyWhileHeldOverIt) {
    RecordingRenderer renderer;
    // Pictures belong to their renderer: this test builds its own button after installing one.
    runner().reset();
    runner().setServices({.renderer = &renderer});
    Scene& scene = startScene();
    auto* g = scene.addChild(make<ButtonGroup>());
    Node* sender = nullptr;
    Button* next = g->addButton(make<Button>("next.png", "next-down.png", [&](Node* s) { sender = s; }));
    next->setPosition(200, 200);
    // The cache hands out one texture per picture, so comparing pointers with the drawn quad tells
    // which picture is showing.
    const Texture* normal = runner().textures().get("next.png");
    const Texture* down = runner().textures().get("next-down.png");
    // Draws a fresh frame and expects the button's quad alone in it. Any other number of quads
    // gives null, which matches neither picture.
    auto shown = [&] {
        runner().drawFrame(960, 640);
        return renderer.quads.size() == 1 ? renderer.quads[0].texture : nullptr;
    };
    // Touches are sent one by one instead of by script, so that a frame can be drawn between them.
    HeadlessPlatform platform;
    EXPECT_EQ(shown(), normal);
    platform.touch(TouchPhase::Began, {200, 200});
    EXPECT_EQ(shown(), down);
    platform.touch(TouchPhase::Moved, {400, 400});
    EXPECT_EQ(shown(), normal);
    // A different point from the press, but still inside the button: coming back anywhere over it
    // selects it again.
    platform.touch(TouchPhase::Moved, {220, 210});
    EXPECT_EQ(shown(), down);
    EXPECT_EQ(sender, nullptr);
    platform.touch(TouchPhase::Ended, {220, 210});
    EXPECT_EQ(shown(), normal);
    EXPECT_EQ(sender, next);
}

TEST_F(ButtonTest, HiddenWhileHeldDoesNotFire) {
    HeadlessPlatform platform;
    platform.touch(TouchPhase::Began, {200, 200});
    platform.runFrames(1);
    // The parent is hidden, not the button, and the finger never moves. The release must therefore
    // look at visibility again, up through the parents, and not rely on what held at the press.
    holder->setVisible(false);
    platform.touch(TouchPhase::Ended, {200, 200});
    EXPECT_TRUE(fired.empty());
    EXPECT_FALSE(a->isSelected());
}

// The desktop pointer turns into a hand where a touch would press something. Button A of a fresh
// scene spans 150–250 × 170–230; "picture" is a plain 60 × 60 node at (350, 200) that only the
// platform's hints name, as the screens test such pictures by hand.
TEST(PointerHintTest, HandOnlyWhereATouchWouldPress) {
    struct Built {
        Scene* scene;
        ButtonGroup* group;
        Button* a;
        Node* picture;
    };
    struct Case {
        const char* name;
        std::function<void(Built&)> arrange;
        Vec2 canvasPoint;
        PointerHint expected;
    };
    // Covers the whole 960 × 640 canvas from its lower left corner and blocks the pointer. The
    // z-order decides whether it lies over the buttons (10) or under them (-1). The card is
    // returned so that a case can put something on it.
    const auto card = [](Built& b, int z) {
        Node* c = b.scene->addChild(make<Node>(), z);
        c->setAnchorPoint({0, 0});
        c->setContentSize({960, 640});
        c->setPointerHint(PointerHint::Block);
        return c;
    };
    // The topmost node with something to say decides: a card at 10 hides button A from the
    // pointer, a card at -1 does not, and a box on the card wins over the card. (200, 260) is just
    // above A's top edge at 230. A button in no group gives no hand, because it is the group that
    // hears touches.
    const Case cases[] = {
        {"over a button", [](Built&) {}, {200, 200}, PointerHint::Press},
        {"beside it", [](Built&) {}, {200, 260}, PointerHint::Pass},
        {"the button hidden", [](Built& b) { b.a->setVisible(false); }, {200, 200}, PointerHint::Pass},
        {"its group hidden", [](Built& b) { b.group->setVisible(false); }, {200, 200}, PointerHint::Pass},
        {"the button disabled", [](Built& b) { b.a->setEnabled(false); }, {200, 200}, PointerHint::Pass},
        {"a button in no group hears no touch",
         [](Built& b) {
             b.scene->addChild(make<Button>("next.png", "next.png", nullptr))->setPosition(600, 200);
         },
         {600, 200},
         PointerHint::Pass},
        {"a picture the platform names", [](Built&) {}, {350, 200}, PointerHint::Press},
        {"that picture hidden",
         [](Built& b) { b.picture->setVisible(false); },
         {350, 200},
         PointerHint::Pass},
        {"a card over the screen", [&](Built& b) { card(b, 10); }, {200, 200}, PointerHint::Block},
        {"a button on that card",
         [&](Built& b) {
             Node* box = card(b, 10)->addChild(make<Node>());
             box->setContentSize({100, 100});
             box->setPosition(700, 500);
             box->setPointerHint(PointerHint::Press);
         },
         {700, 500},
         PointerHint::Press},
        {"a card drawn beneath the buttons", [&](Built& b) { card(b, -1); }, {200, 200}, PointerHint::Press},
        {"during a scene change",
         [](Built&) { SceneRunner::instance().replaceScene(make<Scene>(), {}); },
         {200, 200},
         PointerHint::Pass},
    };
    TempAssets assets;
    assets.picture("next.png", 100, 60);
    // Stands in for the platform's own hints. Pass means it has nothing to say about that node.
    const auto namedPictures = [](const Node& n) {
        return n.name() == "picture" ? PointerHint::Press : PointerHint::Pass;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneRunner& runner = SceneRunner::instance();
        // There is no fixture here, so each case clears the runner itself, and the test does so
        // once more at the end.
        runner.reset();
        auto scene = make<Scene>();
        // The address taken here stays good when the scene is moved into the runner below, since
        // only the ownership moves.
        Built b{scene.get(), nullptr, nullptr, nullptr};
        b.group = b.scene->addChild(make<ButtonGroup>());
        b.a = b.group->addButton(make<Button>("next.png", "next.png", nullptr));
        b.a->setPosition(200, 200);
        b.picture = b.scene->addChild(ImageNode::withRect({{0, 0}, {60, 60}}));
        b.picture->setPosition(350, 200);
        b.picture->setName("picture");
        runner.runWithScene(std::move(scene));
        runner.step(kFixedStep);
        // Comes after the step and with no further one, so in the last case the scene change is
        // still under way when the hint is asked for.
        c.arrange(b);
        // No view: view points are canvas points with y counted from the top.
        EXPECT_EQ(runner.pointerHintAt({c.canvasPoint.x, 640 - c.canvasPoint.y}, namedPictures), c.expected);
    }
    SceneRunner::instance().reset();
}

// The list sits over the screen's own layer; the layer still hears every touch, also while it scrolls.
class ScrollListTest : public RunnerTest {
protected:
    void SetUp() override {
        RunnerTest::SetUp();
        Scene& scene = startScene();
        // This layer swallows, but it lies under the list, so the list gets each touch first. It
        // can hear something only if the list lets the touch through.
        scene.addChild(make<Node>())->addTouchListener(screenEar.listener(true));
        // Content of 600 in a frame of 200 leaves 400 to scroll: the offset runs from 0 at the
        // start to -400 at the end.
        list = scene.addChild(make<ScrollList>(ScrollListDef{.frameSize = {300, 200}, .contentSize = {300, 600}}));
        list->setPosition(100, 50);  // the frame spans 100–400 × 50–250
    }
    std::vector<std::string> heard;
    Ear screenEar{&heard, "screen", true};
    ScrollList* list = nullptr;
};

TEST_F(ScrollListTest, NeverSwallowsTheTouchesItScrollsWith) {
    play("drag 250 200 250 100 0.5");
    // Shows that the list really took the drag. Without it, a list that ignored touches would pass
    // the checks below too.
    EXPECT_LT(list->offset(), -50);
    // A beginning, at least one move and an end; it also keeps front() and back() off an empty
    // list.
    ASSERT_GE(heard.size(), 3u);
    EXPECT_EQ(heard.front(), "screen began");
    EXPECT_EQ(heard.back(), "screen ended");
}

TEST_F(ScrollListTest, VerticalDragScrollsTheContentWithBounce) {
    struct Case {
        const char* name;
        const char* gesture;
        float lowAtRelease, highAtRelease;  // the offset right after the finger lifts
        float lowAtRest, highAtRest;        // and two seconds later
    };
    // A drag of 100 down moves the offset to -100, and it may coast on as far as -400 after the
    // release. 100 up from the start gives way by half, so about 50, then returns to 0. Three
    // drags of 180 ask for 540 where there are 400, so the list is past its end at the release.
    // The last case starts at x 500, beyond the frame's edge at 400.
    const Case cases[] = {
        {"drag down shows the content above", "drag 250 200 250 100 0.5", -100.5f, -99.5f, -400, -100},
        {"drag up past the start gives way by half and springs back", "drag 250 100 250 200 0.5", 45, 55, 0, 0},
        {"drag down past the end gives way and springs back to the end",
         "drag 250 240 250 60 0.5\n"
         "drag 250 240 250 60 0.5\n"
         "drag 250 240 250 60 0.5",
         -560, -401, -400, -400},
        {"sideways drag", "drag 150 100 350 100 0.5", 0, 0, 0, 0},
        {"drag that begins outside the frame", "drag 500 200 500 100 0.5", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case counts from the start of the content, wherever the one before came to rest.
        list->setOffset(0);
        play(c.gesture);
        EXPECT_GE(list->offset(), c.lowAtRelease);
        EXPECT_LE(list->offset(), c.highAtRelease);
        frames(120);
        EXPECT_GE(list->offset(), c.lowAtRest);
        EXPECT_LE(list->offset(), c.highAtRest);
    }
}

// The grip: 44 wide along the frame's right edge (x 356–400 here). Its thumb follows the finger, so the
// content goes the other way, stops at the ends without giving way, and the screen still hears it all.
TEST_F(ScrollListTest, TheGripMovesTheThumbWithTheFinger) {
    // The boxes are in the list's own coordinates: its right edge is 300 here and 400 on the
    // canvas.
    const engine::Rect grip = list->gripBox();
    EXPECT_EQ(grip.size.width, 44);
    EXPECT_EQ(grip.maxX(), 300);
    EXPECT_EQ(grip.size.height, 200);
    const engine::Rect thumb = list->thumbBox();
    EXPECT_TRUE(grip.contains(thumb.origin) && grip.contains({thumb.maxX(), thumb.maxY()}));
    EXPECT_GE(thumb.size.height, 44);

    // The finger travels 180. The track is 184 high and the thumb at least 44, so the thumb has at
    // most 140 to go and must stop at the end.
    play("drag 378 60 378 240 0.5");  // from the thumb at the bottom up past the top
    EXPECT_EQ(list->offset(), list->minOffset());
    frames(120);
    EXPECT_EQ(list->offset(), list->minOffset()) << "a drag on the grip bounced";
    EXPECT_NEAR(list->thumbBox().maxY(), 192, 0.01);  // the thumb at the top, inside the grip
    EXPECT_EQ(heard.back(), "screen ended");

    // Begins at 180 in the list, which is on the thumb: its top is at 192 and it is at least 44
    // high. Going down 190 again exceeds the room there is, so it stops at exactly 0.
    play("drag 378 230 378 40 0.5");
    EXPECT_EQ(list->offset(), 0);

    // Put down beside the thumb, the finger takes it by its middle.
    play("tap 378 200");
    // The track is the frame's height less 8 at each end.
    const float track = 200 - 16, length = list->thumbBox().size.height;
    // The tap is at 150 in the list. With the thumb's middle there, its bottom is half a length
    // lower, and its height above the track's start, over the room left to move, is the share
    // scrolled. A thumb of 60 would have its bottom at 120, so 112 of 124, or an offset near -361.
    EXPECT_NEAR(list->offset(), list->minOffset() * (150 - length / 2 - 8) / (track - length), 0.01);
}

TEST_F(ScrollListTest, ContentThatFitsHasNoGrip) {
    // Exactly the frame's size, the limit at which there is nothing left to scroll.
    list->setInnerSize({300, 200});
    EXPECT_EQ(list->gripBox().size.height, 0);
    play("drag 378 60 378 240 0.5");
    // Time for anything the drag pulled out of place to spring back.
    frames(120);
    EXPECT_EQ(list->offset(), 0);
}

class ViewTest : public RunnerTest {};

// Exact fit: the canvas is stretched along each axis, so even a square or a tall window maps its
// corners onto the canvas corners. Letterboxed, it keeps its shape in the middle of the window, and a
// touch in a bar lands beyond the canvas edge, where nothing can hear it.
TEST_F(ViewTest, TouchesArriveOnTheCanvasForAnyWindowShape) {
    struct Case {
        const char* name;
        Size window;  // 0 × 0: the runner has no view
        Vec2 viewPoint, canvasPoint;
        FitPolicy fit = FitPolicy::ExactFit;
    };
    // Window points count y from the top, canvas points from the bottom. In the square window
    // (200, 600) becomes x 200 × 960 / 800 = 240 and y 640 - 600 × 640 / 800 = 160. Letterboxed,
    // 1280 × 720 has a scale of 1.125 and bars of 100 at the sides, so x 1225 becomes (1225 - 100)
    // / 1.125 = 1000, beyond the canvas edge at 960.
    const Case cases[] = {
        {"no view: a window of the canvas size", {0, 0}, {100, 40}, {100, 600}},
        {"3:2 window, top left", {960, 640}, {0, 0}, {0, 640}},
        {"4:3 window, centre", {1024, 768}, {512, 384}, {480, 320}},
        {"4:3 window, bottom left", {1024, 768}, {0, 768}, {0, 0}},
        {"16:9 window, top right", {1280, 720}, {1280, 0}, {960, 640}},
        {"square window", {800, 800}, {200, 600}, {240, 160}},
        {"tall window", {640, 960}, {160, 240}, {240, 480}},
        {"letterboxed 3:2 window, as exact fit", {1440, 960}, {360, 720}, {240, 160}, FitPolicy::Letterbox},
        {"letterboxed tall window, canvas top edge", {960, 800}, {480, 80}, {480, 640}, FitPolicy::Letterbox},
        {"letterboxed tall window, canvas bottom left", {960, 800}, {0, 720}, {0, 0}, FitPolicy::Letterbox},
        {"letterboxed tall window, bar above", {960, 800}, {480, 40}, {480, 680}, FitPolicy::Letterbox},
        {"letterboxed 16:9 window, centre", {1280, 720}, {640, 360}, {480, 320}, FitPolicy::Letterbox},
        {"letterboxed 16:9 window, canvas bottom left",
         {1280, 720},
         {100, 720},
         {0, 0},
         FitPolicy::Letterbox},
        {"letterboxed 16:9 window, right bar", {1280, 720}, {1225, 360}, {1000, 320}, FitPolicy::Letterbox},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner().reset();
        if (c.window.width > 0) {
            runner().setView(std::make_unique<View>("stand", c.window));
            runner().view()->setFitPolicy(c.fit);
        }
        std::vector<std::string> heard;
        Ear ear{&heard, "screen", true};
        // A listener on the scene itself is not bound to any area, so even a touch in a bar is
        // written down with its place.
        startScene().addTouchListener(ear.listener(false));
        runner().onTouch(TouchPhase::Began, c.viewPoint);
        runner().onTouch(TouchPhase::Ended, c.viewPoint);
        EXPECT_NEAR(ear.lastLocation.x, c.canvasPoint.x, 1e-3f);
        EXPECT_NEAR(ear.lastLocation.y, c.canvasPoint.y, 1e-3f);
    }
}

TEST_F(ViewTest, ResizedWindowMapsTouchesByItsNewSize) {
    runner().setView(std::make_unique<View>("stand", Size{960, 640}));
    std::vector<std::string> heard;
    Ear ear{&heard, "screen", true};
    startScene().addTouchListener(ear.listener(false));
    // Two sizes arrive, and touches go by the first. (960, 270) in 1920 × 1080 is (480, 480) on
    // the canvas; by the second size it would be (240, 560), and by the old one (960, 370).
    runner().onViewResized({1920, 1080}, {3840, 2160});
    runner().onTouch(TouchPhase::Began, {960, 270});
    EXPECT_NEAR(ear.lastLocation.x, 480, 1e-3f);
    EXPECT_NEAR(ear.lastLocation.y, 480, 1e-3f);
}

// Scripts speak design points; whatever the headless window's size, the game hears those same points.
TEST_F(ViewTest, ScriptedTouchesArriveAtTheirDesignPoints) {
    struct Case {
        const char* name;
        Size window;
        bool withView;
        FitPolicy fit = FitPolicy::ExactFit;
    };
    const Case cases[] = {
        {"canvas-sized window with a view", {960, 640}, true},
        {"4:3 window with a view", {1024, 768}, true},
        {"canvas-sized window without a view", {960, 640}, false},
        {"4:3 window without a view", {1024, 768}, false},
        {"letterboxed 16:9 window", {1280, 720}, true, FitPolicy::Letterbox},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner().reset();
        if (c.withView) {
            // The view is given no size here; the window's size is set in the headless definition
            // further down.
            runner().setView(std::make_unique<View>("stand"));
            runner().view()->setFitPolicy(c.fit);
        }
        std::vector<std::string> heard;
        Ear ear{&heard, "screen", true};
        startScene().addTouchListener(ear.listener(false));
        HeadlessDef def;
        def.viewSize = c.window;
        // The point goes out to the window and back. In the 4:3 window (123, 456) becomes about
        // (131.2, 220.8) from the top left, which the view turns back. Without a view the runner
        // takes points as canvas-sized, so the window's size must not be applied on the way out.
        play("tap 123 456", def);
        EXPECT_NEAR(ear.lastLocation.x, 123, 1e-3f);
        EXPECT_NEAR(ear.lastLocation.y, 456, 1e-3f);
    }
}

}  // namespace
}  // namespace engine
