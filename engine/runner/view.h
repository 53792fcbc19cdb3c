// view.h — the window as the game sees it: a title, a frame size in view points, and the design canvas
// stretched onto it.
//
// Only the exact-fit policy exists: the canvas is stretched along each axis to fill the frame, so the
// aspect ratio is not kept and there are no borders and no cropping. The visible size is the design size.
#pragma once

#include <string>

#include "engine/base/geometry.h"

namespace engine {

enum class FitPolicy { ExactFit };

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
    Size designResolution() const { return design_; }
    FitPolicy fitPolicy() const { return policy_; }
    Size visibleSize() const { return design_; }

    // A view point (origin top left, y down) on the canvas (origin bottom left, y up).
    Vec2 toCanvas(Vec2 viewPoint) const {
        if (frame_.width <= 0 || frame_.height <= 0) return {};
        return {viewPoint.x * design_.width / frame_.width,
                (frame_.height - viewPoint.y) * design_.height / frame_.height};
    }
    Vec2 toView(Vec2 canvasPoint) const {
        if (design_.width <= 0 || design_.height <= 0) return {};
        return {canvasPoint.x * frame_.width / design_.width,
                frame_.height - canvasPoint.y * frame_.height / design_.height};
    }

private:
    std::string title_;
    Size frame_;
    Size design_{960, 640};
    FitPolicy policy_ = FitPolicy::ExactFit;
};

}  // namespace engine
