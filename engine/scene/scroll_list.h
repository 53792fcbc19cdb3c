// scroll_list.h — a vertical list that scrolls its content inside a clipped frame.
//
// The frame is the node's content size, positioned by its bottom-left corner. The content is a child
// node of its own size, positioned by its bottom-left too, and starts with its bottom on the frame's
// bottom. A vertical drag that begins inside the frame scrolls it; past either end it gives way
// (bounce) and springs back when released. A thin scroll bar shows while it moves. The list hears
// touches without ever swallowing them, so the screen's own handlers see every touch too.
#pragma once

#include "engine/scene/node.h"

namespace engine {

struct ScrollListDef {
    Size frameSize;
    Size contentSize;
    bool bounce = true;
    bool scrollBar = true;
    bool touchEnabled = true;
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

    void visit(DrawContext& ctx, const Affine& parentToCanvas) override;
    void onEnter() override;

private:
    void tick(float dt);

    Node* content_;
    ScrollListDef def_;
    bool dragging_ = false;
    float velocity_ = 0;     // design points per second, after a release
    float barVisible_ = 0;   // seconds the scroll bar stays
};

}  // namespace engine
