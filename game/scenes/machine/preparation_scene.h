// preparation_scene.h — the machine station: ice and mix into the machine, a cone or a cup chosen
// from a list, and two pulls of the handle to fill it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/scene/button.h"
#include "engine/scene/image_node.h"
#include "engine/scene/scroll_list.h"
#include "game/app/scene_frame.h"

class PreparationScene : public game::SceneFrame {
  public:
    static std::unique_ptr<engine::Scene> createScene();
    static std::unique_ptr<PreparationScene> create();

    // The chosen cone and cup designs (1 to 4), and which of the two the treat is served in. Only a
    // design tap at this station writes them; the later stations build the treat from them.
    static int coneSelect;
    static int cupSelect;
    static bool coneclick;
    static bool cupclick;

    static constexpr int kFruits = 4;
    static constexpr int kDesigns = 4;

    bool init() override;
    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void menuNextBack(engine::Node* sender);

    // --- members ------------------------------------------------------------------------------
    engine::ImageNode* background = nullptr;
    engine::ImageNode* machine = nullptr;
    engine::ImageNode* coneRack = nullptr;
    engine::ImageNode* machineOverlay = nullptr;
    engine::ImageNode* handle = nullptr;
    engine::ImageNode* machineFrontA = nullptr;
    engine::ImageNode* machineFrontB = nullptr;
    engine::ImageNode* iceBasket = nullptr;
    engine::ImageNode* iceCube1 = nullptr;
    engine::ImageNode* iceCube2 = nullptr;
    engine::ImageNode* iceBasketFront = nullptr;
    engine::ImageNode* bowl = nullptr;
    engine::ImageNode* pouringBowl = nullptr;
    engine::ImageNode* pouringBowlFront = nullptr;
    // Apple, cherry, banana, orange: index fruit number − 1.
    std::array<engine::ImageNode*, kFruits> fruitPaste{};
    std::array<engine::ImageNode*, kFruits> fruitMachineFrame{};
    engine::ImageNode* indicationHand = nullptr;
    engine::ImageNode* choicePanel = nullptr;
    engine::ImageNode* coneIcon = nullptr;
    engine::ImageNode* cupIcon = nullptr;
    engine::ImageNode* itemsFrame = nullptr;
    engine::ScrollList* coneList = nullptr;
    engine::ScrollList* cupList = nullptr;
    // The list items in design order: index i stands for design i + 1.
    std::vector<engine::ImageNode*> coneItems;
    std::vector<engine::ImageNode*> cupItems;
    engine::ImageNode* coneBase = nullptr;
    engine::ImageNode* coneCream = nullptr;
    engine::ImageNode* cupBase = nullptr;
    engine::ImageNode* cupCream = nullptr;
    engine::ImageNode* creamDrop = nullptr;
    engine::ImageNode* creamStream = nullptr;
    engine::Button* nextButton = nullptr;
    engine::ImageNode* machineOpening = nullptr;

    // --- state --------------------------------------------------------------------------------
    bool iceHeld = false;
    bool iceLocked = false;  // the basket is free from the start
    bool bowlHeld = false;
    bool bowlLocked = true;
    bool rackLocked = true;
    bool coneIconOffered = false;
    bool coneIconLocked = true;
    bool cupIconOffered = false;
    bool cupIconLocked = true;
    bool handleLocked = true;
    // Which handle pull comes next: 1 starts the filling, 2 stops it.
    int cCount = 1;

  private:
    // Builds the four items of one design list and keeps them in `items`.
    engine::ScrollList* addDesignList(float extraContentHeight, const char* itemFolder,
                                      std::vector<engine::ImageNode*>& items);
    // A design hit in an open list: the container under the nozzle, the order state, the handle.
    void chooseCone(int design);
    void chooseCup(int design);
    void pointAtHandle();
    void pullHandle();

    // The ends of the timed steps.
    void dropIceCubes();
    void hideIceCubes();
    void iceDone();
    void showPour(int fruit);
    void pourDone(int fruit);
    void fillingDone();
};
