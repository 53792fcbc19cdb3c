// scroll_list.h — a vertical list that scrolls its content inside a clipped frame.
//
// The frame is the node's content size, positioned by its bottom-left corner. The content is a child
// node of its own size, positioned by its bottom-left too, and starts with its bottom on the frame's
// bottom. A vertical drag that begins inside the frame scrolls it; past either end it gives way
// (bounce) and springs back when released. The list hears touches without ever swallowing them, so
// the screen's own handlers see every touch too.
//
// The scroll grip: a bar along the frame's right edge, gripWidth wide (a child's finger), with a thumb
// whose length is the visible share of the content. A drag that begins on the grip moves the thumb
// with the finger, the content the other way, and never bounces. Screens keep their items' boxes
// out of the grip, so a touch there only ever scrolls.
#pragma once

#include "engine/scene/node.h"

namespace engine {

struct ScrollListDef {
    Size frameSize;
    Size contentSize;
    bool bounce = true;
    bool scrollBar = true;  // the grip; without it nothing is drawn and all of the frame drags
    bool touchEnabled = true;
    float gripWidth = 44;  // a child's fingertip
};

class ScrollList : public Node {
public:
    explicit ScrollList(const ScrollListDef& def);

    // The scrolled content: add the list's items here.
    Node* content() const { return content_; }
    void setInnerSize(Size s);
    // The content's bottom-left corner in frame coordinates; 0 is the start, negative scrolls up.
    float offset() const;
    void setOffset(float y);
    // Lowest offset: the content's top on the frame's top (0 when the content is not taller).
    float minOffset() const;

    // The grip and its thumb in frame coordinates; empty when the list has no grip or nothing to
    // scroll (the content is no taller than the frame).
    Rect gripBox() const;
    Rect thumbBox() const;

    void visit(DrawContext& ctx, const Affine& parentToCanvas) override;
    void onEnter() override;

private:
    void tick(float dt);
    bool scrolls() const;
    void moveThumbTo(float fingerY);

    Node* content_;
    ScrollListDef def_;
    bool dragging_ = false;
    bool onGrip_ = false;    // the drag began on the grip: the thumb follows the finger
    float thumbGrab_ = 0;    // where along the thumb the finger holds it
    float velocity_ = 0;     // design points per second, after a release
};

}  // namespace engine
