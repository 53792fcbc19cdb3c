// Where nodes are: bounding boxes and canvas points through anchors, scales, rotations and parents,
// mirroring that flips only the picture, and the order children are drawn in.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/image_node.h"
#include "engine/scene/scroll_list.h"
#include "engine_fixture.h"

namespace engine {
namespace {

using testing::RecordingRenderer;
using testing::RunnerTest;
using testing::TempAssets;

// Both overloads use EXPECT, so one mismatch still lets the remaining numbers be reported. The
// default tolerance leaves room for float rounding in sines and scales; passing 0 demands equal
// coordinates.
void expectNear(Vec2 actual, Vec2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

void expectNear(const Rect& actual, const Rect& expected, float tolerance = 1e-3f) {
    expectNear(actual.origin, expected.origin, tolerance);
    EXPECT_NEAR(actual.size.width, expected.size.width, tolerance);
    EXPECT_NEAR(actual.size.height, expected.size.height, tolerance);
}

class NodeGeometryTest : public RunnerTest {};

// A 100 × 50 picture at (200, 100), seen from its parent.
TEST_F(NodeGeometryTest, BoundingBoxAndPointConversion) {
    // canvasPoint and localPoint name the same spot in two coordinate systems, so each row is
    // checked in both directions. The box is in the coordinates of the parent, which here is the
    // canvas, as the node has no parent.
    struct Case {
        const char* name;
        std::function<void(Node&)> arrange;
        Rect box;
        Vec2 canvasPoint, localPoint;
    };
    // The expected numbers are worked out by hand with y pointing up. For 45 degrees, half the box
    // is (50 + 25) × 0.70711 = 53.033 on either axis. The top-right corner lies (50, 25) from the
    // centre and turns to (53.033, -17.678), which puts it at (253.033, 82.322).
    const Case cases[] = {
        {"centre anchor", [](Node&) {}, {{150, 75}, {100, 50}}, {150, 75}, {0, 0}},
        {"bottom-left anchor", [](Node& n) { n.setAnchorPoint({0, 0}); }, {{200, 100}, {100, 50}}, {210, 110},
         {10, 10}},
        {"left-middle anchor, grown by its horizontal scale",
         [](Node& n) {
             // The anchor stays at (200, 100) while the picture shrinks towards it: the width
             // becomes 100 × 0.5 = 50 and the left edge stays at 200. Going back divides by the
             // scale, so canvas x 225 is local (225 - 200) / 0.5 = 50.
             n.setAnchorPoint({0, 0.5f});
             n.setScaleX(0.5f);
         },
         {{200, 75}, {50, 50}}, {225, 100}, {50, 25}},
        {"scale 0.8 around the centre", [](Node& n) { n.setScale(0.8f); }, {{160, 80}, {80, 40}}, {160, 80}, {0, 0}},
        {"rotated 90 degrees clockwise: the bottom-left corner goes to the top left",
         [](Node& n) { n.setRotation(90); }, {{175, 50}, {50, 100}}, {175, 150}, {0, 0}},
        {"rotated 45 degrees clockwise",
         [](Node& n) { n.setRotation(45); },
         {{200 - 53.033f, 100 - 53.033f}, {106.066f, 106.066f}}, {253.033f, 82.322f}, {100, 50}},
        {"per-axis scale, then turned a quarter: scaled along the picture's own axes",
         [](Node& n) {
             // Scaling comes first and gives 200 × 25; the turn then makes the box 25 × 200.
             // Turning before scaling would stretch the wrong side and give 100 × 100.
             n.setScale(2, 0.5f);
             n.setRotation(90);
         },
         {{187.5f, 0}, {25, 200}}, {187.5f, 200}, {0, 0}},
        {"mirrored: the box stays", [](Node& n) { n.setFlippedX(true); }, {{150, 75}, {100, 50}}, {150, 75}, {0, 0}},
        {"hidden: the box stays", [](Node& n) { n.setVisible(false); }, {{150, 75}, {100, 50}}, {150, 75}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a fresh node, so no anchor, scale or rotation carries over from the row
        // before.
        Node node;
        node.setContentSize({100, 50});
        node.setPosition(200, 100);
        c.arrange(node);
        expectNear(node.boundingBox(), c.box);
        expectNear(node.convertToNodeSpace(c.canvasPoint), c.localPoint);
        expectNear(node.nodeToWorldTransform().apply(c.localPoint), c.canvasPoint);
    }
}

// A child's position is measured from its parent picture's bottom-left corner, through every ancestor.
TEST_F(NodeGeometryTest, ChildrenArePlacedFromTheirParentsBottomLeftCorner) {
    // Without scale or rotation the parent's bottom-left corner is at (500 - 100, 350 - 50) =
    // (400, 300), and the layer's offset brings it to (380, 270) on the canvas. Turned 90 degrees,
    // the corner (200, 0) lies (100, -50) from the centre, goes to (-50, -100), and so ends at
    // (430, 220).
    struct Case {
        const char* name;
        std::function<void(Node& parent)> arrange;
        Vec2 childPosition;
        Vec2 childAnchorOnCanvas;
    };
    const Case cases[] = {
        {"at the parent's corner", [](Node&) {}, {0, 0}, {380, 270}},
        {"below a menu toggle at scale 0.8", [](Node& p) { p.setScale(0.8f); }, {49.84755f, -48.88347f},
         {400 + 0.8f * 49.84755f, 280 - 0.8f * 48.88347f}},
        {"at the bottom-right corner of a parent turned 90 degrees", [](Node& p) { p.setRotation(90); }, {200, 0},
         {430, 220}},
        {"in a parent stretched on one axis", [](Node& p) { p.setScale(1, 2); }, {50, 25}, {430, 270}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node layer;  // a layer moved off the origin, as the scroll list's content is
        layer.setAnchorPoint({0, 0});
        layer.setPosition(-20, -30);
        // addChild takes over the node and hands back a plain pointer, which is good only as long
        // as the layer keeps the node.
        Node* parent = layer.addChild(make<Node>());
        parent->setContentSize({200, 100});
        parent->setPosition(500, 350);
        c.arrange(*parent);
        // Taken after the row's changes but before the child is added, so the comparison at the
        // end shows the effect of the child alone.
        const Rect parentBox = parent->boundingBox();
        Node* child = parent->addChild(make<Node>());
        child->setContentSize({20, 20});
        child->setPosition(c.childPosition);
        // The centre of the 20 × 20 child, which is its default anchor and therefore the point
        // that lands on its position.
        const Vec2 anchorLocal{10, 10};
        expectNear(child->nodeToWorldTransform().apply(anchorLocal), c.childAnchorOnCanvas);
        expectNear(child->convertToNodeSpace(c.childAnchorOnCanvas), anchorLocal);
        // The box is in the parent's coordinates, and a parent's box ignores its children.
        expectNear(child->boundingBox(), {c.childPosition - Vec2{10, 10}, {20, 20}});
        EXPECT_EQ(parent->boundingBox(), parentBox);
    }
}

// The offset is added to the content's y: the item's centre starts at (100 + 150, 50 + 100) =
// (250, 150), and an offset of -100 lowers it to y 50. Converting back must take the same offset
// into account, or a touch would be matched against the place the item has left.
TEST_F(NodeGeometryTest, ScrollOffsetMovesTheContentsCanvasPoints) {
    ScrollList list({.frameSize = {300, 200}, .contentSize = {300, 600}});
    list.setPosition(100, 50);
    Node* item = list.content()->addChild(make<Node>());
    item->setContentSize({40, 40});
    item->setPosition(150, 100);
    expectNear(item->nodeToWorldTransform().apply({20, 20}), {250, 150});
    list.setOffset(-100);
    expectNear(item->nodeToWorldTransform().apply({20, 20}), {250, 50});
    expectNear(item->convertToNodeSpace({250, 50}), {20, 20});
}

class NodeDrawTest : public RunnerTest {
protected:
    void SetUp() override {
        RunnerTest::SetUp();
        // The runner is given only the address of the renderer, which is why the renderer belongs
        // to the fixture and not to this function.
        runner().setServices({.renderer = &renderer});
        assets.picture("treat.png", 40, 20);
    }
    RecordingRenderer renderer;
    TempAssets assets;
};

TEST_F(NodeDrawTest, MirroringFlipsOnlyThePicture) {
    Scene& scene = startScene();
    auto* treat = scene.addChild(make<ImageNode>("treat.png"));
    treat->setPosition(300, 200);
    auto* topping = treat->addChild(make<ImageNode>("treat.png"));
    topping->setPosition(10, 15);
    runner().drawFrame(960, 640);
    ASSERT_EQ(renderer.quads.size(), 2u);
    // A copy, because the renderer's list holds the quads of one frame and the next drawFrame
    // replaces them. The parent's quad comes first and its child's second.
    const std::vector<Quad> before = renderer.quads;
    const Rect boxBefore = treat->boundingBox();

    treat->setFlippedX(true);
    runner().drawFrame(960, 640);
    ASSERT_EQ(renderer.quads.size(), 2u);
    EXPECT_TRUE(renderer.quads[0].flipX);
    EXPECT_FALSE(renderer.quads[1].flipX);  // the child is not mirrored, nor moved
    // With tolerance 0 the corners must be equal to the last bit: mirroring travels in the quad's
    // flipX flag and not as swapped corners.
    for (std::size_t q = 0; q < 2; ++q)
        for (int i = 0; i < 4; ++i) expectNear(renderer.quads[q].corners[i], before[q].corners[i], 0);
    EXPECT_EQ(treat->boundingBox(), boxBefore);
}

// A node that says when it is drawn.
struct Marker : Node {
    // Only a reference to the list is kept, so the list must still exist whenever the marker is
    // drawn.
    Marker(std::string n, std::vector<std::string>& order) : order_(order) { setName(std::move(n)); }
    void draw(DrawContext&, const Affine&) override { order_.push_back(name()); }
    std::vector<std::string>& order_;
};

TEST_F(NodeDrawTest, ChildrenDrawInZOrderThenArrival) {
    std::vector<std::string> order;
    Scene& scene = startScene();
    auto* table = scene.addChild(make<Marker>("table", order));
    auto* first = table->addChild(make<Marker>("first", order));
    table->addChild(make<Marker>("second", order));
    // A negative z-order puts a child behind its own parent, so "under" is drawn before "table".
    table->addChild(make<Marker>("under", order), -1);
    table->addChild(make<Marker>("top", order), 2);
    table->addChild(make<Marker>("third", order));
    // Its z-order would place it between "third" and "top". Hiding it must also silence its
    // visible child, so neither name may turn up.
    auto* hidden = table->addChild(make<Marker>("hidden", order), 1);
    hidden->addChild(make<Marker>("inside hidden", order));
    hidden->setVisible(false);

    runner().drawFrame(960, 640);
    EXPECT_EQ(order, (std::vector<std::string>{"under", "table", "first", "second", "third", "top"}));

    // Given its z-order again, a node goes above the nodes that already have it.
    first->setLocalZOrder(0);
    // Emptied so that the second frame's names are compared alone.
    order.clear();
    runner().drawFrame(960, 640);
    EXPECT_EQ(order, (std::vector<std::string>{"under", "table", "second", "third", "first", "top"}));
}

}  // namespace
}  // namespace engine
