// eating_scene.h — the eating table: the finished treat, eaten bite by bite, and the end menu.
#pragma once

#include <initializer_list>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/button.h"
#include "engine/scene/image_node.h"
#include "engine/scene/render_target.h"
#include "game/app/scene_frame.h"

class EatingScene : public game::SceneFrame {
public:
    static std::unique_ptr<engine::Scene> createScene();
    static std::unique_ptr<EatingScene> create();
    // The screenshot drawn at the press is read back and handed to the writer as the table goes.
    ~EatingScene() override;
    bool init() override;
    // Only the start of a touch bites; the table always claims it.
    bool onTouchBegan(const engine::Touch& touch) override;
    // The one handler of the four end-menu buttons.
    void menuNextBack(engine::Node* sender);
    void hideMenuChild(float elapsed);

    // --- members ------------------------------------------------------------------------------
    engine::ImageNode* background = nullptr;
    engine::ImageNode* titleText = nullptr;
    engine::Button* menuToggle = nullptr;
    engine::Button* homeButton = nullptr;
    engine::Button* replayButton = nullptr;
    engine::Button* screenshotButton = nullptr;

    // The cone treat: every part drawn once into one picture, which the bites erase.
    engine::ImageNode* coneBase = nullptr;
    engine::ImageNode* coneCream = nullptr;
    engine::ImageNode* coneFront = nullptr;
    engine::ImageNode* biscuitTopping = nullptr;
    engine::ImageNode* buntyTopping = nullptr;
    engine::ImageNode* jellyTopping = nullptr;
    engine::ImageNode* dryFruitTopping = nullptr;
    engine::ImageNode* expressionTopping = nullptr;
    engine::RenderTarget* coneCanvas = nullptr;
    engine::ImageNode* coneBiteStamp = nullptr;

    // The cup treat: the cup and its front stay live around the picture of the cream and toppings.
    engine::ImageNode* cupBase = nullptr;
    engine::ImageNode* cupCream = nullptr;
    engine::ImageNode* cupFront = nullptr;
    engine::RenderTarget* cupCanvas = nullptr;
    engine::ImageNode* cupBiteStamp = nullptr;

    int cupBiteCount = 0;
    int coneBiteCount = 0;

private:
    void buildConeTreat();
    void buildCupTreat();
    engine::RenderTarget* addCanvas(int z, std::initializer_list<const engine::Node*> parts);
    // A node that is only ever drawn into a picture: the screen keeps it, the scene graph never sees it.
    engine::ImageNode* keep(const std::string& picture, float scale);
    void bite(engine::RenderTarget* canvas, engine::ImageNode* stamp, engine::Vec2 p);
    // The table drawn at the screenshot's press, made when the menu first opens.
    engine::RenderTarget& screenshotTarget();
    void takeScreenshot();
    void saveScreenshot();

    std::vector<std::unique_ptr<engine::Node>> keptNodes;
    std::unique_ptr<engine::RenderTarget> screenshotPicture;
    std::string screenshotPath;  // where the picture drawn at the press goes; empty: no press
};
