// decoration_scene.h — the decoration station: the treat from the machine station, five topping tabs,
// the item panel with one scrolling list per category, the toppings on the treat and the way on.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/scene/button.h"
#include "engine/scene/image_node.h"
#include "engine/scene/particle_effect.h"
#include "engine/scene/scroll_list.h"
#include "game/app/scene_frame.h"

class DecorationScene : public game::SceneFrame {
  public:
    static std::unique_ptr<engine::Scene> createScene();
    static std::unique_ptr<DecorationScene> create();

    // The chosen toppings, each 1 to 5: the k-th item of that category's list, counted from the bottom.
    static int biscuitSelect;
    static int jellySelect;
    static int dryfruitSelect;
    static int buntySelect;
    static int expressionSelect;

    bool init() override;
    // Tabs, then picks, then holding, on every touch; the station always claims the touch.
    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    // Only this station's own next button leads on, to the eating table.
    void menuNextBack(engine::Node* sender);

    // One topping category: its tab, list, thumbnails and topping on the treat, its picture folder and
    // the order-state variable a pick writes.
    struct Category {
        const char* folder;  // under "decoration scene/"
        int* selection;
        const char* selectionName;
        engine::ImageNode* DecorationScene::*tab;
        engine::ScrollList* DecorationScene::*list;
        std::vector<engine::ImageNode*> DecorationScene::*thumbnails;
        engine::ImageNode* DecorationScene::*topping;
    };
    // In the order the tabs are built and tested: biscuits, bunties, dried fruits, expressions, jellies.
    static const std::array<Category, 5> kCategories;

    // --- members ------------------------------------------------------------------------------
    engine::ImageNode* background = nullptr;

    // The treat: a cone or a cup with the cream of the chosen fruit, each under its front picture.
    engine::ImageNode* coneBase = nullptr;
    engine::ImageNode* coneCream = nullptr;
    engine::ImageNode* coneFront = nullptr;
    engine::ImageNode* cupBase = nullptr;
    engine::ImageNode* cupCream = nullptr;
    engine::ImageNode* cupFront = nullptr;

    engine::ImageNode* biscuitsTab = nullptr;
    engine::ImageNode* buntiesTab = nullptr;
    engine::ImageNode* dryFruitsTab = nullptr;
    engine::ImageNode* expressionsTab = nullptr;
    engine::ImageNode* jellyTab = nullptr;

    // The panel, and the five lists that lie on the same spot of it; at most one is open.
    engine::ImageNode* itemGrid = nullptr;
    engine::ScrollList* biscuitsList = nullptr;
    engine::ScrollList* buntiesList = nullptr;
    engine::ScrollList* dryFruitsList = nullptr;
    engine::ScrollList* expressionsList = nullptr;
    engine::ScrollList* jellysList = nullptr;
    // Each list's five thumbnails, item 1 first; the pick test walks these.
    std::vector<engine::ImageNode*> biscuitsThumbnails;
    std::vector<engine::ImageNode*> buntiesThumbnails;
    std::vector<engine::ImageNode*> dryFruitsThumbnails;
    std::vector<engine::ImageNode*> expressionsThumbnails;
    std::vector<engine::ImageNode*> jellysThumbnails;

    // One node per category on the treat, hidden until its first pick.
    engine::ImageNode* biscuitTopping = nullptr;
    engine::ImageNode* dryFruitTopping = nullptr;
    engine::ImageNode* buntyTopping = nullptr;
    engine::ImageNode* jellyTopping = nullptr;
    engine::ImageNode* expressionTopping = nullptr;

    engine::Button* nextButton = nullptr;
    engine::ParticleEffect* completeEffect = nullptr;
    // The box above the treat inside which a held topping follows the finger; never drawn.
    engine::ImageNode* dragArea = nullptr;

    // A touch began on the topping; the face has no flag, it is never moved.
    bool biscuitHeld = false;
    bool jellyHeld = false;
    bool dryFruitHeld = false;
    bool buntyHeld = false;

  private:
    void buildTreat();
    void buildItemList(const Category& category);
    void buildToppings();
    void openList(const Category& category);
    void pick(const Category& category, int k);
    bool allToppingsShown() const;
};
