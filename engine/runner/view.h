// view.h — the window as the game sees it: a title, a frame size in view points, and the design canvas
// placed on it by a fit policy.
//
// Fit policies:
//   - ExactFit (the default, and what the game's layout is made for): the canvas is stretched along
//     each axis to fill the frame; the aspect ratio is not kept, there are no bars and no cropping.
//   - Letterbox: the canvas is scaled by one factor, as large as fits, and centred; the rest of the
//     frame is bars (left and right on a wide window, above and below on a tall one).
// Either way the visible size is the design size: screens never see the bars.
// Touches in the bars land outside the canvas (x below 0 or past the width, and so on).
#pragma once

#include <algorithm>
#include <string>

#include "engine/base/geometry.h"

namespace engine {

enum class FitPolicy { ExactFit, Letterbox };

// Bits of the drawing surface, handed over by the application before the surface exists.
struct SurfaceAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

class View {
public:
    explicit View(std::string title, Size frameSize = {960, 640}) : title_(std::move(title)), frame_(frameSize) {}

    static void setSurfaceAttributes(const SurfaceAttributes& a) { attributes() = a; }
    static SurfaceAttributes& attributes() {
        static SurfaceAttributes a;
        return a;
    }

    const std::string& title() const { return title_; }
    void setFrameSize(Size s) { frame_ = s; }
    Size frameSize() const { return frame_; }
    void setDesignResolution(Size design, FitPolicy policy) {
        design_ = design;
        policy_ = policy;
    }
    // The platform's choice (the desktop's --letterbox) over the game's.
    void setFitPolicy(FitPolicy policy) { policy_ = policy; }
    Size designResolution() const { return design_; }
    FitPolicy fitPolicy() const { return policy_; }
    Size visibleSize() const { return design_; }

    // Where the canvas lies in a frame of the given size, in that frame's units (view points for
    // touches, drawable pixels for drawing); the bars are centred, so the box reads the same from the
    // top or from the bottom.
    Rect canvasArea(Size frame) const {
        if (policy_ == FitPolicy::ExactFit || design_.width <= 0 || design_.height <= 0)
            return {{0, 0}, frame};
        const float scale = std::min(frame.width / design_.width, frame.height / design_.height);
        const Size fitted{design_.width * scale, design_.height * scale};
        return {{(frame.width - fitted.width) / 2, (frame.height - fitted.height) / 2}, fitted};
    }

    // A view point (origin top left, y down) on the canvas (origin bottom left, y up).
    Vec2 toCanvas(Vec2 viewPoint) const {
        const Rect area = canvasArea(frame_);
        if (area.size.width <= 0 || area.size.height <= 0) return {};
        return {(viewPoint.x - area.origin.x) * design_.width / area.size.width,
                (frame_.height - area.origin.y - viewPoint.y) * design_.height / area.size.height};
    }
    Vec2 toView(Vec2 canvasPoint) const {
        if (design_.width <= 0 || design_.height <= 0) return {};
        const Rect area = canvasArea(frame_);
        return {area.origin.x + canvasPoint.x * area.size.width / design_.width,
                frame_.height - area.origin.y - canvasPoint.y * area.size.height / design_.height};
    }

private:
    std::string title_;
    Size frame_;
    Size design_{960, 640};
    FitPolicy policy_ = FitPolicy::ExactFit;
};

}  // namespace engine
