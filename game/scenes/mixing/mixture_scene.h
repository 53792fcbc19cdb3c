// mixture_scene.h — the mixing station: fruit, sugar, eggs and milk into the juicer, then the run and
// the pour into the bowl.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "engine/scene/button.h"
#include "engine/scene/image_node.h"
#include "engine/scene/scroll_list.h"
#include "game/app/scene_frame.h"

// Holds the mixing station's whole state in one object: raw pointers to its pictures, and the
// flags and counters that say how far the child has got. Touch handlers and the ends of timed
// sequences are separate entry points, so they share progress through these members. Most sequence
// ends take no argument; eggFinished takes a number because one method serves three eggs. The
// chosen fruit is static, so it outlives the scene, while the step flags start afresh with each
// new one.
class MixtureScene : public game::SceneFrame {
public:
    static std::unique_ptr<engine::Scene> createScene();
    static std::unique_ptr<MixtureScene> create();

    // The chosen fruit: 1 apple, 2 cherry, 3 banana, 4 orange.
    static int fruitSelect;

    bool init() override;
    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void menuNextBack(engine::Node* sender);

    // The ends of the station's timed sequences.
    void fruitLanded();
    void scissorsOpen();
    void packetCut();
    void sugarPours();
    void sugarPoured();
    void eggFinished(int egg);
    void milkPoured();
    void juicerRunning();
    void pourStart();
    void pourEnd();

    // What one fruit runs in the juicer and the bowl.
    struct FruitParts {
        // These pointers only borrow nodes; copying or dropping a FruitParts neither copies nor
        // frees a picture.
        engine::ImageNode* mixture;
        engine::ImageNode* splash;
        engine::ImageNode* pour;
        float stopAngle;  // where the stop press turns the dial
    };
    // The chosen fruit's parts.
    const FruitParts& chosenFruit() const;

    // --- members: the station's nodes (the scene graph owns them) ---------------------------------
    engine::ImageNode* background = nullptr;
    // Raw pointers are not cleared when the scene graph drops a node, so a node removed for good
    // must not be used through its member afterwards.
    engine::ImageNode* juicer = nullptr;
    engine::ImageNode* juicerFront = nullptr;
    engine::ImageNode* juicerButton = nullptr;
    engine::ImageNode* juicerNeedle = nullptr;
    engine::ImageNode* juicerLid = nullptr;
    engine::ImageNode* flavorBasket = nullptr;
    engine::ImageNode* flavorBasketFront = nullptr;
    engine::ImageNode* flavorItem = nullptr;
    engine::ImageNode* flavorGrid = nullptr;
    engine::ScrollList* flavorList = nullptr;
    // Clearing this vector forgets the pointers but frees no node.
    std::vector<engine::ImageNode*> gridItems;
    engine::ImageNode* juicerOpening = nullptr;
    engine::ImageNode* sugarPacket = nullptr;
    engine::ImageNode* scissors = nullptr;
    engine::ImageNode* sugarStream = nullptr;
    engine::ImageNode* eggBasket = nullptr;
    engine::ImageNode* eggBasketFront = nullptr;
    engine::ImageNode* egg1 = nullptr;
    engine::ImageNode* egg2 = nullptr;
    engine::ImageNode* egg3 = nullptr;
    engine::ImageNode* eggInJuicer1 = nullptr;
    engine::ImageNode* eggInJuicer2 = nullptr;
    engine::ImageNode* eggInJuicer3 = nullptr;
    engine::ImageNode* sugarInJuicer = nullptr;
    engine::ImageNode* milkPack = nullptr;
    engine::ImageNode* milkLid = nullptr;
    engine::ImageNode* milkStream = nullptr;
    engine::ImageNode* milkInJuicer = nullptr;
    engine::ImageNode* orangeMixture = nullptr;
    engine::ImageNode* cherryMixture = nullptr;
    engine::ImageNode* bananaMixture = nullptr;
    engine::ImageNode* appleMixture = nullptr;
    engine::ImageNode* bowl = nullptr;
    engine::ImageNode* bowlFront = nullptr;
    engine::ImageNode* appleSplash = nullptr;
    engine::ImageNode* bananaSplash = nullptr;
    engine::ImageNode* cherrySplash = nullptr;
    engine::ImageNode* orangeSplash = nullptr;
    engine::ImageNode* orangePour = nullptr;
    engine::ImageNode* bananaPour = nullptr;
    engine::ImageNode* cherryPour = nullptr;
    engine::ImageNode* applePour = nullptr;
    engine::ImageNode* indicationHand = nullptr;
    engine::Button* nextButton = nullptr;

    // --- members: the steps' flags and counters ---------------------------------------------------
    bool gridOpened = false;
    int cCount = 1;
    bool flavorHeld = false;
    // A step starts both locked and not held. The two flags are separate, so code that changes one
    // must see to the other itself.
    bool flavorLocked = true;
    bool sugarHeld = false;
    bool sugarLocked = true;
    bool scissorsHeld = false;
    bool scissorsLocked = true;
    // The sense is reversed here: false means the eggs are still closed to the child, where the
    // other steps say so with a true Locked flag.
    bool eggsUnlocked = false;
    bool egg1Held = false;
    bool egg2Held = false;
    bool egg3Held = false;
    bool egg1Done = false;
    bool egg2Done = false;
    bool egg3Done = false;
    // One flag for all three eggs, unlike the held and done flags, which are kept per egg.
    bool eggCracking = false;
    bool milkHeld = false;
    bool milkLocked = true;
    bool buttonLocked = true;
    int mCount = 1;
    bool juicerHeld = false;
    bool juicerLocked = true;

private:
    struct Egg {
        engine::ImageNode* node;
        engine::ImageNode* inJuicer;
        // Pointers rather than values, so a write through an Egg returned by copy reaches the flag
        // it points to and not a temporary.
        bool* held;
        bool* done;
        engine::Vec2 home;
    };
    Egg egg(int k);
    void crackEgg(int k);

    // Both questions are const, so asking them cannot change a step flag or counter.
    bool intoJuicer(const engine::Node* node) const;
    bool flavorIntoJuicer() const;
    void lidAside();
    void lidBack(float seconds);
    void handTo(const engine::Node* target, float dy);
    void click();
    void stopEffects();
    void layerRuns(float wait, std::function<void()> then);

    // Four slots, empty (null nodes, angle 0) until filled. Fruit numbers run from 1 to 4 but
    // indices from 0 to 3, so fruit 4 used unshifted would read past the end.
    std::array<FruitParts, 4> fruits{};
};
