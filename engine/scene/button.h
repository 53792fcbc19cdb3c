// button.h — pressable pictures, and the group that hears touches for them.
//
// A button shows its selected picture while a touch that began on it is over it, and calls its handler
// (with itself as the sender) when that touch ends on it; a touch dragged off and released elsewhere
// does nothing. Buttons react only when they and all their ancestors are visible. A button group claims
// a touch only when it begins on one of its visible buttons, and then swallows it; otherwise the touch
// passes on to the listeners below.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/image_node.h"

namespace engine {

class Button : public Node {
public:
    using Handler = std::function<void(Node* sender)>;
    Button(const std::string& normalPicture, const std::string& selectedPicture, Handler handler);

    void setSelected(bool s) { selected_ = s; }
    bool isSelected() const { return selected_; }
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    void activate();
    void setNormalTexture(const Texture* t) { normal_ = t; }
    void setSelectedTexture(const Texture* t) { selectedTexture_ = t; }

    void draw(DrawContext& ctx, const Affine& toCanvas) override;
    // Press while it can be pressed: enabled, in a button group (only a group hears touches for it).
    PointerHint pointerHint() const override;

private:
    const Texture* normal_;
    const Texture* selectedTexture_;
    Handler handler_;
    bool selected_ = false;
    bool enabled_ = true;
};

class ButtonGroup : public Node {
public:
    ButtonGroup();
    Button* addButton(std::unique_ptr<Button> button, int zOrder = 0) { return addChild(std::move(button), zOrder); }

private:
    Button* buttonAt(Vec2 canvasPoint) const;
    Button* pressed_ = nullptr;
};

}  // namespace engine
