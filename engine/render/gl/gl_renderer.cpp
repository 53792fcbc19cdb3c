#include "engine/render/gl/gl_renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <sstream>
#include <string>
#include <unordered_set>

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/render/trim.h"

namespace engine {
namespace {

constexpr std::string_view kTag = "gl";

// Quads uploaded together: 16-bit indices reach 65536 vertices, and the static index buffer holds
// indices for this many quads, so each run draws straight from its slice of it.
constexpr int kMaxQuadsPerBatch = 16384;

struct Vertex {
    float x, y;
    float u, v;
    std::uint8_t r, g, b, a;
};
static_assert(sizeof(Vertex) == 20);

enum Attribute : GLuint { kPosition = 0, kTexCoord = 1, kColor = 2 };

constexpr const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform vec4 u_projection;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";

// Texture coordinates of a 2048-pixel picture need more than mediump's 10 bits to land on the right texel.
constexpr const char* kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

// What the driver holds for us right now, across every renderer of the process.
GlLiveObjects heldByDriver;

// What a render target keeps to be drawn again before it is folded into a copy of its pixels: a bite
// is one quad, so this is four thousand bites, and a busy scene drawn whole into a target stays under it.
constexpr std::size_t kLongestKeptHistory = 4096;

std::int64_t textureBytes(int width, int height) {
    return static_cast<std::int64_t>(width) * height * 4;
}

class GlTexture;
class GlSurface;

// What a renderer shares with the textures and surfaces it made, which may outlive it: whether the
// context is lost (then no object touches GL), and every live object, to make them again when it returns.
struct Registry {
    bool lost = false;
    std::unordered_set<GlTexture*> textures;  // surfaces' pictures included
    std::vector<GlSurface*> surfaces;         // in the order they were made, the order they are redrawn
};

// The GL name lives behind the object and changes when the context is made again: nodes keep the
// object, never the name.
class GlTexture final : public Texture {
  public:
    enum class Kind {
        Kept,     // the renderer keeps a copy of the pixels to upload again
        Cached,   // its owner refills it
        Surface,  // a render target's picture: premultiplied texels, rows bottom-up
    };
    GlTexture(std::shared_ptr<Registry> registry, int width, int height, Kind kind)
        : Texture(width, height), registry_(std::move(registry)), kind_(kind) {
        registry_->textures.insert(this);
    }
    ~GlTexture() override;

    GLuint id() const { return id_; }
    // A name of the current context (0: none), counted as held by the driver. A new name samples linearly.
    void setId(GLuint id) {
        markChanged();
        sampledNearest = false;
        if (id_ != 0) {
            --heldByDriver.textures;
            heldByDriver.textureBytes -= textureBytes(width(), height());
        }
        id_ = id;
        if (id_ != 0) {
            ++heldByDriver.textures;
            heldByDriver.textureBytes += textureBytes(width(), height());
        }
    }
    void deleteName() {
        if (id_ != 0 && !registry_->lost) glDeleteTextures(1, &id_);
        setId(0);
    }
    Kind kind() const { return kind_; }
    bool premultiplied() const { return kind_ == Kind::Surface; }

    std::vector<std::uint8_t> kept;  // Kind::Kept: straight alpha, rows top-down
    // Every texel fully opaque (known from the pixels uploaded): drawn at full opacity, it needs no blending.
    bool opaque = false;
    bool sampledNearest = false;  // the filter the name is set to now

  private:
    std::shared_ptr<Registry> registry_;
    Kind kind_;
    GLuint id_ = 0;
};

// Render targets lose their pixels with the context, and the eating table's bitten treat cannot be made
// again from pictures. So each target keeps what was drawn into it since its last clear and draws it
// again when the context returns: nothing is read back per frame or per bite. A long history is folded
// into a copy of the pixels now and then, so it never grows without bound.
struct Drawn {
    enum class Kind { Quad, PushClip, PopClip } kind;
    Quad quad;
    Rect clip;
};

class GlSurface final : public RenderSurface {
  public:
    GlSurface(std::shared_ptr<Registry> registry, int width, int height)
        : texture_(registry, width, height, GlTexture::Kind::Surface), registry_(std::move(registry)) {
        registry_->surfaces.push_back(this);
    }
    ~GlSurface() override {
        std::erase(registry_->surfaces, this);
        setFramebuffer(0, !registry_->lost);
    }
    int width() const override { return texture_.width(); }
    int height() const override { return texture_.height(); }
    const Texture* texture() const override { return &texture_; }

    GlTexture& glTexture() { return texture_; }
    const GlTexture& glTexture() const { return texture_; }
    GLuint framebuffer() const { return framebuffer_; }
    // Replaces the framebuffer name, deleting the old one when it belongs to the current context.
    void setFramebuffer(GLuint framebuffer, bool deleteOld) {
        if (framebuffer_ != 0) {
            if (deleteOld) glDeleteFramebuffers(1, &framebuffer_);
            --heldByDriver.framebuffers;
        }
        framebuffer_ = framebuffer;
        if (framebuffer_ != 0) ++heldByDriver.framebuffers;
    }
    // False when the driver refused the target (too large, or an incomplete framebuffer): drawing into
    // it does nothing, reading gives transparent. While the context is lost a usable target has no
    // framebuffer but still keeps what is drawn into it.
    bool usable() const { return !refused_; }
    void refuse() { refused_ = true; }

    // --- what it holds, to draw again ---
    void cleared(Color4 color) {
        texture_.markChanged();
        clearedTo_ = color;
        snapshot_.clear();
        drawn_.clear();
    }
    void keep(const Drawn& drawn) {
        texture_.markChanged();
        if (keepsHistory_) drawn_.push_back(drawn);
    }
    void keepNoHistory() {
        keepsHistory_ = false;
        drawn_.clear();
    }
    // Pixels as the framebuffer holds them (premultiplied, rows bottom-up) stand for all drawn so far.
    void fold(std::vector<std::uint8_t> raw) {
        snapshot_ = std::move(raw);
        drawn_.clear();
    }
    // A picture that goes away cannot be drawn again: what it drew is dropped (targets drawn from other
    // targets are the transitions' and the screenshot's, drawn afresh each time anyway).
    void forget(const Texture* texture) {
        std::erase_if(drawn_, [texture](const Drawn& d) { return d.quad.texture == texture; });
    }
    Color4 clearedTo() const { return clearedTo_; }
    const std::vector<std::uint8_t>& snapshot() const { return snapshot_; }
    const std::vector<Drawn>& drawn() const { return drawn_; }

  private:
    GlTexture texture_;
    std::shared_ptr<Registry> registry_;
    GLuint framebuffer_ = 0;
    bool refused_ = false;
    Color4 clearedTo_{0, 0, 0, 0};
    bool keepsHistory_ = true;
    std::vector<std::uint8_t> snapshot_;
    std::vector<Drawn> drawn_;
};

GlTexture::~GlTexture() {
    deleteName();
    registry_->textures.erase(this);
    for (GlSurface* surface : registry_->surfaces) surface->forget(this);
}

struct PixelBox {
    int x0, y0, x1, y1;  // half-open, bottom-left origin
};

PixelBox intersect(const PixelBox& a, const PixelBox& b) {
    PixelBox r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    r.x1 = std::max(r.x1, r.x0);
    r.y1 = std::max(r.y1, r.y0);
    return r;
}

std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

GLuint compileShader(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        std::array<char, 1024> info{};
        glGetShaderInfoLog(shader, static_cast<GLsizei>(info.size()), nullptr, info.data());
        log(LogLevel::Error, kTag, joined("shader does not compile: ", info.data()));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

class GlRenderer::Impl {
  public:
    struct Target {
        GLuint framebuffer = 0;
        int width = 0;  // pixels
        int height = 0;
        PixelBox area{0, 0, 0, 0};  // where the canvas is drawn: all of it, or the frame inside the bars
        float toPixelX = 1;         // canvas unit → pixel along each axis
        float toPixelY = 1;
        float projection[4] = {1, 1, 0, 0};
        GlSurface* surface = nullptr;  // null for the frame
        bool discard = false;                // a target we could not bind: draw nothing
        std::vector<PixelBox> clips;
    };

    explicit Impl(const GlRendererDef& def) : canvas_(def.canvas) {}

    ~Impl() {
        deleteProgramAndBuffers();
        white_.reset();
    }

    bool init() {
        if (!makeProgramAndBuffers()) return false;
        const std::uint8_t white[4] = {255, 255, 255, 255};
        white_ = createTexture(1, 1, white, GlTexture::Kind::Kept);
        targets_.push_back(frameTarget(0, 0, {}));
        applyState();
        return glGetError() == GL_NO_ERROR;
    }

    // --- a lost context -------------------------------------------------------------------------------

    bool lost() const { return registry_->lost; }

    // The names of the old context went with it: forget them without a GL call, keep every object.
    void loseContext() {
        if (lost()) return;
        runs_.clear();
        vertices_.clear();
        registry_->lost = true;
        for (GlTexture* texture : registry_->textures) texture->deleteName();
        for (GlSurface* surface : registry_->surfaces) surface->setFramebuffer(0, false);
        program_ = vertexBuffer_ = indexBuffer_ = 0;
        boundTexture_ = 0;
        lastTexture_ = nullptr;
        lastGlTexture_ = nullptr;
    }

    // With a fresh context current: programs, buffers, kept pictures and empty targets again. Pictures
    // of the texture cache wait for refillTexture; the targets' pixels for redrawSurfaces.
    bool restoreContext() {
        if (!lost()) return true;
        registry_->lost = false;
        if (!makeProgramAndBuffers()) {
            deleteProgramAndBuffers();
            loseContext();
            return false;
        }
        for (GlTexture* texture : registry_->textures) {
            if (texture->kind() == GlTexture::Kind::Kept)
                texture->setId(upload(texture->width(), texture->height(),
                                      texture->kept.empty() ? nullptr : texture->kept.data()));
        }
        for (GlSurface* surface : registry_->surfaces)
            if (surface->usable() && surface->width() > 0 && surface->height() > 0) makeStorage(*surface);
        if (targets_.size() > 1) log(LogLevel::Error, kTag, "context restored inside a render target: it is ended");
        targets_.assign(1, frameTarget(0, 0, {}));
        frameDrawn_ = false;
        applyState();
        bindTarget(targets_.back());
        if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
            log(LogLevel::Error, kTag, joined("the fresh context failed while the renderer was made again (GL error ",
                                              error, ")"));
            loseContext();
            return false;
        }
        return true;
    }

    // Each target as it was: its clear colour or its kept pixels, then what was drawn into it since.
    void redrawSurfaces() {
        if (lost()) return;
        replaying_ = true;
        for (GlSurface* surface : registry_->surfaces) {
            if (surface->framebuffer() == 0) continue;
            flush();
            if (!surface->snapshot().empty()) {
                glBindTexture(GL_TEXTURE_2D, surface->glTexture().id());
                boundTexture_ = surface->glTexture().id();
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, surface->width(), surface->height(), GL_RGBA,
                                GL_UNSIGNED_BYTE, surface->snapshot().data());
            } else {
                clearFramebuffer(surface->framebuffer(), surface->clearedTo());
            }
            beginSurface(*surface);
            for (const Drawn& d : surface->drawn()) {
                switch (d.kind) {
                    case Drawn::Kind::Quad: drawQuad(d.quad); break;
                    case Drawn::Kind::PushClip: pushClip(d.clip); break;
                    case Drawn::Kind::PopClip: popClip(); break;
                }
            }
            endSurface();
        }
        replaying_ = false;
    }

    // --- program and buffers --------------------------------------------------------------------------

    void deleteProgramAndBuffers() {
        if (lost()) return;
        if (program_ != 0) glDeleteProgram(program_);
        if (vertexBuffer_ != 0) glDeleteBuffers(1, &vertexBuffer_);
        if (indexBuffer_ != 0) glDeleteBuffers(1, &indexBuffer_);
        program_ = vertexBuffer_ = indexBuffer_ = 0;
    }

    bool makeProgramAndBuffers() {
        GLint boundFramebuffer = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &boundFramebuffer);
        frameFramebuffer_ = static_cast<GLuint>(boundFramebuffer);
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);

        const GLuint vs = compileShader(GL_VERTEX_SHADER, kVertexShader);
        const GLuint fs = compileShader(GL_FRAGMENT_SHADER, kFragmentShader);
        if (vs == 0 || fs == 0) {
            if (vs != 0) glDeleteShader(vs);
            if (fs != 0) glDeleteShader(fs);
            return false;
        }
        program_ = glCreateProgram();
        glAttachShader(program_, vs);
        glAttachShader(program_, fs);
        glBindAttribLocation(program_, kPosition, "a_position");
        glBindAttribLocation(program_, kTexCoord, "a_texCoord");
        glBindAttribLocation(program_, kColor, "a_color");
        glLinkProgram(program_);
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint linked = GL_FALSE;
        glGetProgramiv(program_, GL_LINK_STATUS, &linked);
        if (linked != GL_TRUE) {
            std::array<char, 1024> info{};
            glGetProgramInfoLog(program_, static_cast<GLsizei>(info.size()), nullptr, info.data());
            log(LogLevel::Error, kTag, joined("shader program does not link: ", info.data()));
            return false;
        }
        projectionUniform_ = glGetUniformLocation(program_, "u_projection");
        glUseProgram(program_);
        glUniform1i(glGetUniformLocation(program_, "u_texture"), 0);

        std::vector<std::uint16_t> indices(static_cast<std::size_t>(kMaxQuadsPerBatch) * 6);
        for (int q = 0; q < kMaxQuadsPerBatch; ++q) {
            const auto base = static_cast<std::uint16_t>(q * 4);
            const std::uint16_t quad[6] = {
                base, static_cast<std::uint16_t>(base + 1), static_cast<std::uint16_t>(base + 2),
                base, static_cast<std::uint16_t>(base + 2), static_cast<std::uint16_t>(base + 3)};
            std::copy(std::begin(quad), std::end(quad), indices.begin() + q * 6);
        }
        glGenBuffers(1, &indexBuffer_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                     indices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &vertexBuffer_);
        vertices_.reserve(static_cast<std::size_t>(kMaxQuadsPerBatch) * 4);
        return true;
    }

    // --- textures -------------------------------------------------------------------------------------

    std::unique_ptr<GlTexture> createTexture(int width, int height, const std::uint8_t* rgba, GlTexture::Kind kind) {
        width = std::max(width, 0);
        height = std::max(height, 0);
        auto texture = std::make_unique<GlTexture>(registry_, width, height, kind);
        if (!fits(width, height)) return texture;
        if (kind == GlTexture::Kind::Kept && rgba != nullptr)
            texture->kept.assign(rgba, rgba + static_cast<std::size_t>(width) * height * 4);
        texture->opaque = allOpaque(width, height, rgba);
        const bool later = kind == GlTexture::Kind::Cached && rgba == nullptr;  // its owner fills it
        if (!lost() && !later) texture->setId(upload(width, height, rgba));
        return texture;
    }

    // Most pictures with any transparency show it in their first row, so this rarely reads far.
    static bool allOpaque(int width, int height, const std::uint8_t* rgba) {
        if (rgba == nullptr) return false;
        const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
        for (std::size_t i = 3; i < bytes; i += 4)
            if (rgba[i] != 255) return false;
        return true;
    }

    // Whether a picture of this size can be a texture at all; a too large one is named once here.
    bool fits(int width, int height) const {
        if (width <= 0 || height <= 0) return false;
        if (width <= maxTextureSize_ && height <= maxTextureSize_) return true;
        log(LogLevel::Error, kTag,
            joined("picture of ", width, " x ", height, " exceeds the largest texture (", maxTextureSize_,
                   "): drawn as nothing"));
        return false;
    }

    // A texture name holding the pixels (transparent when null), or 0 when it cannot be one.
    GLuint upload(int width, int height, const std::uint8_t* rgba) {
        if (width <= 0 || height <= 0 || width > maxTextureSize_ || height > maxTextureSize_) return 0;
        std::vector<std::uint8_t> zeros;
        if (rgba == nullptr) {
            zeros.assign(static_cast<std::size_t>(width) * height * 4, 0);
            rgba = zeros.data();
        }
        return newTexture(width, height, rgba);
    }

    void refillTexture(Texture& texture, const std::uint8_t* rgba) {
        auto* gl = dynamic_cast<GlTexture*>(&texture);
        if (gl == nullptr || gl->kind() == GlTexture::Kind::Surface || lost()) return;
        if (gl->kind() == GlTexture::Kind::Kept && rgba != nullptr)
            gl->kept.assign(rgba, rgba + static_cast<std::size_t>(gl->width()) * gl->height() * 4);
        if (rgba != nullptr) gl->opaque = allOpaque(gl->width(), gl->height(), rgba);
        if (gl->id() == 0) {
            gl->setId(upload(gl->width(), gl->height(), rgba));
            return;
        }
        if (rgba == nullptr) return;
        flush();
        glBindTexture(GL_TEXTURE_2D, gl->id());
        boundTexture_ = gl->id();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, gl->width(), gl->height(), GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        gl->markChanged();
    }

    void releaseTexture(Texture& texture) {
        auto* gl = dynamic_cast<GlTexture*>(&texture);
        if (gl == nullptr || gl->kind() == GlTexture::Kind::Surface || gl->id() == 0) return;
        flush();  // a batched run may still name it
        if (boundTexture_ == gl->id()) boundTexture_ = 0;
        gl->deleteName();
    }

    // A bound texture name holding `rgba` (undefined contents when null), sampled linearly. Edge clamping
    // is what makes a texture rectangle that reaches past the picture repeat its edge; it is also the only
    // wrap mode ES 2 allows for pictures whose sizes are not powers of two.
    GLuint newTexture(int width, int height, const std::uint8_t* rgba) {
        if (lost()) return 0;
        flush();
        GLuint id = 0;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        boundTexture_ = id;
        return id;
    }

    std::unique_ptr<GlSurface> createSurface(int width, int height) {
        width = std::max(width, 0);
        height = std::max(height, 0);
        auto surface = std::make_unique<GlSurface>(registry_, width, height);
        if (width == 0 || height == 0 || width > maxTextureSize_ || height > maxTextureSize_) {
            if (width != 0 && height != 0) {
                log(LogLevel::Error, kTag,
                    joined("render target of ", width, " x ", height, " exceeds the largest texture (",
                           maxTextureSize_, "): it stays empty"));
            }
            surface->refuse();
            return surface;
        }
        if (!lost()) makeStorage(*surface);
        return surface;
    }

    // The target's texture and framebuffer in the current context, fully transparent.
    void makeStorage(GlSurface& surface) {
        const int width = surface.width(), height = surface.height();
        surface.glTexture().setId(newTexture(width, height, nullptr));
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, surface.glTexture().id(), 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            log(LogLevel::Error, kTag,
                joined("render target of ", width, " x ", height, " refused by the driver: it stays empty"));
            glDeleteFramebuffers(1, &framebuffer);
            surface.refuse();
        } else {
            surface.setFramebuffer(framebuffer, true);
            // A new texture's contents are undefined in ES 2; a render target starts fully transparent.
            clearFramebuffer(framebuffer, {0, 0, 0, 0});
        }
        bindTarget(targets_.back());
    }

    // Targets hold premultiplied colour.
    static void clearFramebuffer(GLuint framebuffer, Color4 color) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glDisable(GL_SCISSOR_TEST);
        const float a = std::clamp(color.a, 0.0f, 1.0f);
        glClearColor(color.r * a, color.g * a, color.b * a, a);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // --- frame and targets ----------------------------------------------------------------------------

    void beginFrame(int drawableWidth, int drawableHeight, const Rect& canvasArea) {
        if (lost()) return;
        flush();
        if (targets_.size() > 1) {
            log(LogLevel::Error, kTag, "frame begun inside a render target: the target is ended first");
            targets_.resize(1);
        }
        targets_.front() = frameTarget(drawableWidth, drawableHeight, canvasArea);
        applyState();
        bindTarget(targets_.front());
        glDisable(GL_SCISSOR_TEST);
        // Opaque black, so a saved frame is opaque and the window never shows last frame's leftovers;
        // the viewport does not limit a clear, so this also paints the letterbox bars.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        frameDrawn_ = true;
    }

    void endFrame() {
        if (lost()) return;
        flush();
        // A frame nobody presents (a headless run draws offscreen and never swaps) must still be
        // handed to the driver, or it keeps every frame's commands and vertex store until its own limit.
        glFlush();
        if (targets_.size() > 1) {
            log(LogLevel::Error, kTag, "frame ended inside a render target: the target is ended first");
            targets_.resize(1);
            bindTarget(targets_.front());
        }
        // The frame's work goes to the GPU now. A window's swap would do this too, but a headless run
        // never swaps: without it a software rasteriser keeps every frame's commands queued until the
        // next read-back (over a gigabyte in a whole treat, and a read-back that renders them all).
        glFlush();
    }

    void beginSurface(RenderSurface& surface) {
        flush();
        auto* gl = dynamic_cast<GlSurface*>(&surface);
        Target target;
        target.width = surface.width();
        target.height = surface.height();
        target.area = {0, 0, target.width, target.height};
        setProjection(target, static_cast<float>(target.width), static_cast<float>(target.height));
        if (gl == nullptr) {
            log(LogLevel::Error, kTag, "render target from another renderer: drawing into it does nothing");
            target.discard = true;
        } else {
            target.surface = gl;
            target.framebuffer = gl->framebuffer();
            target.discard = !gl->usable();
            for (const Target& open : targets_) {
                if (open.surface == gl) {
                    log(LogLevel::Error, kTag,
                        "render target begun while already open: the inner drawing is dropped");
                    target.discard = true;
                }
            }
        }
        targets_.push_back(std::move(target));
        if (lost()) return;
        applyState();
        bindTarget(targets_.back());
    }

    void endSurface() {
        flush();
        if (targets_.size() <= 1) {
            log(LogLevel::Error, kTag, "render target ended that was never begun");
            return;
        }
        // Between passes, so a pass is never split: a long history becomes a copy of the pixels.
        if (GlSurface* surface = targets_.back().surface;
            surface != nullptr && surface->drawn().size() >= kLongestKeptHistory && !lost() && !replaying_) {
            surface->fold(readRaw(*surface));
        }
        targets_.pop_back();
        if (!lost()) bindTarget(targets_.back());
    }

    void clearSurface(RenderSurface& surface, Color4 color) {
        auto* gl = dynamic_cast<GlSurface*>(&surface);
        if (gl == nullptr || !gl->usable()) return;
        gl->cleared(color);
        if (lost()) return;
        flush();
        clearFramebuffer(gl->framebuffer(), color);
        bindTarget(targets_.back());
    }

    ReadBack readBack(RenderSurface& surface) {
        const std::size_t bytes = static_cast<std::size_t>(surface.width()) * surface.height() * 4;
        auto* gl = dynamic_cast<GlSurface*>(&surface);
        if (gl == nullptr || !gl->usable() || lost())
            return {surface.width(), surface.height(), std::vector<std::uint8_t>(bytes, 0), false};
        return {surface.width(), surface.height(), readRaw(*gl), true};
    }

    // As the framebuffer holds it: premultiplied, rows bottom-up.
    std::vector<std::uint8_t> readRaw(const GlSurface& surface) {
        flush();
        glBindFramebuffer(GL_FRAMEBUFFER, surface.framebuffer());
        std::vector<std::uint8_t> raw(static_cast<std::size_t>(surface.width()) * surface.height() * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, surface.width(), surface.height(), GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        bindTarget(targets_.back());
        return raw;
    }

    std::vector<std::uint8_t> readFrame(int& width, int& height) {
        const Target& frame = targets_.front();
        width = frameDrawn_ ? frame.width : 0;
        height = frameDrawn_ ? frame.height : 0;
        if (width == 0 || height == 0 || lost()) {
            width = height = 0;
            return {};
        }
        flush();
        glBindFramebuffer(GL_FRAMEBUFFER, frameFramebuffer_);
        std::vector<std::uint8_t> raw(static_cast<std::size_t>(width) * height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        bindTarget(targets_.back());
        return straightTopDown({width, height, std::move(raw), true});
    }

    // --- clips ----------------------------------------------------------------------------------------

    void pushClip(const Rect& rect) {
        flush();
        Target& target = targets_.back();
        // Rounding both edges (not the size) keeps neighbouring clips free of gaps and overlaps.
        const int x = target.area.x0, y = target.area.y0;
        PixelBox box{x + static_cast<int>(std::lround(rect.minX() * target.toPixelX)),
                     y + static_cast<int>(std::lround(rect.minY() * target.toPixelY)),
                     x + static_cast<int>(std::lround(rect.maxX() * target.toPixelX)),
                     y + static_cast<int>(std::lround(rect.maxY() * target.toPixelY))};
        if (box.x1 < box.x0) std::swap(box.x0, box.x1);
        if (box.y1 < box.y0) std::swap(box.y0, box.y1);
        if (!target.clips.empty()) box = intersect(box, target.clips.back());
        target.clips.push_back(box);
        keepDrawn(target, {Drawn::Kind::PushClip, {}, rect});
        if (!lost()) applyScissor(target);
    }

    void popClip() {
        flush();
        Target& target = targets_.back();
        if (target.clips.empty()) {
            log(LogLevel::Error, kTag, "clip popped that was never pushed");
            return;
        }
        target.clips.pop_back();
        keepDrawn(target, {Drawn::Kind::PopClip, {}, {}});
        if (!lost()) applyScissor(target);
    }

    // --- quads ----------------------------------------------------------------------------------------

    void drawQuad(const Quad& quad) {
        const Target& target = targets_.back();
        if (target.discard) return;
        const GlTexture* texture = white_.get();
        if (quad.texture != nullptr) {
            if (quad.texture != lastTexture_) {
                lastTexture_ = quad.texture;
                lastGlTexture_ = dynamic_cast<const GlTexture*>(quad.texture);
                if (lastGlTexture_ == nullptr)
                    log(LogLevel::Error, kTag, "texture from another renderer: not drawn");
            }
            texture = lastGlTexture_;
            if (texture == nullptr) return;
            if (target.surface != nullptr && texture == &target.surface->glTexture()) {
                log(LogLevel::Error, kTag, "render target drawn into itself: not drawn");
                return;
            }
        }
        keepDrawn(target, {Drawn::Kind::Quad, quad, {}});
        if (lost()) return;
        if (texture->id() == 0 && texture->kind() == GlTexture::Kind::Cached && *supplier_ != nullptr &&
            texture->width() > 0 && texture->height() > 0) {
            // Not decoded yet, or let go: the frame waits for this picture alone.
            (*supplier_)->supply(const_cast<GlTexture&>(*texture));
        }
        if (texture->id() == 0) return;  // an empty picture, or one that cannot be had
        // With the source fully opaque the plain blend leaves exactly the source, colour and alpha.
        const bool opaque = quad.blend == BlendMode::Alpha && quad.color.a >= 1 &&
                            (quad.texture == nullptr || texture->opaque);
        // Judged on the whole quad: trimming moves its corners by whole texels, so it stays on whole pixels.
        const bool nearest = quad.texture != nullptr && texelPerPixel(target, quad);
        Quad trimmed = quad;
        if (!texture->premultiplied() && !trimToShown(trimmed)) {
            ++stats_.trimmedQuads;
            return;  // fully transparent wherever it lies
        }
        if (!(trimmed.textureRect == quad.textureRect)) ++stats_.trimmedQuads;
        // A change of picture or blend starts a new run; the vertices of all runs go up together at the
        // next flush, so a scene that changes pictures often still uploads once per frame.
        if (vertices_.size() >= static_cast<std::size_t>(kMaxQuadsPerBatch) * 4) flush();
        if (runs_.empty() || texture != runs_.back().texture || quad.blend != runs_.back().blend ||
            opaque != runs_.back().opaque || nearest != runs_.back().nearest) {
            runs_.push_back({texture, quad.blend, texture->premultiplied(), opaque, nearest,
                             static_cast<int>(vertices_.size() / 4), 0});
            batchPremultiplied_ = texture->premultiplied();
        }
        ++runs_.back().quads;
        stats_.opaqueQuads += opaque ? 1 : 0;
        stats_.nearestQuads += nearest ? 1 : 0;

        float u0 = 0.5f, u1 = 0.5f, vTop = 0.5f, vBottom = 0.5f;
        if (quad.texture != nullptr) {
            const auto w = static_cast<float>(texture->width());
            const auto h = static_cast<float>(texture->height());
            u0 = trimmed.textureRect.minX() / w;
            u1 = trimmed.textureRect.maxX() / w;
            // The rectangle is measured from the picture's top. Uploaded rows start at the top too; a render
            // target's rows start at the bottom (GL's order), so its picture is read from the other end.
            vTop = trimmed.textureRect.minY() / h;
            vBottom = trimmed.textureRect.maxY() / h;
            if (texture->premultiplied()) {
                vTop = 1 - vTop;
                vBottom = 1 - vBottom;
            }
            if (quad.flipX) std::swap(u0, u1);
        }

        // Scenes draw long runs in one colour (mostly opaque white): convert only when it changes.
        if (!(quad.color == lastColor_) || batchPremultiplied_ != lastColorPremultiplied_) {
            lastColor_ = quad.color;
            lastColorPremultiplied_ = batchPremultiplied_;
            const float a = std::clamp(quad.color.a, 0.0f, 1.0f);
            // A premultiplied picture needs its tint and opacity on all four channels.
            const float k = batchPremultiplied_ ? a : 1.0f;
            lastBytes_[0] = toByte(quad.color.r * k);
            lastBytes_[1] = toByte(quad.color.g * k);
            lastBytes_[2] = toByte(quad.color.b * k);
            lastBytes_[3] = toByte(a);
        }
        const std::uint8_t r = lastBytes_[0], g = lastBytes_[1], b = lastBytes_[2], alpha = lastBytes_[3];
        const Vec2* c = trimmed.corners;
        vertices_.push_back({c[0].x, c[0].y, u0, vBottom, r, g, b, alpha});
        vertices_.push_back({c[1].x, c[1].y, u1, vBottom, r, g, b, alpha});
        vertices_.push_back({c[2].x, c[2].y, u1, vTop, r, g, b, alpha});
        vertices_.push_back({c[3].x, c[3].y, u0, vTop, r, g, b, alpha});
        ++stats_.quads;
    }

    // Whether the quad puts each texel of its rectangle on exactly one whole pixel of the target: neither
    // turned nor scaled, its corners and its rectangle on whole numbers. Sampling then lands on texel
    // centres, where the nearest texel is exactly what linear filtering gives.
    static bool texelPerPixel(const Target& target, const Quad& quad) {
        const auto whole = [](float v) { return std::abs(v - std::round(v)) < 1e-4f; };
        Vec2 p[4];
        for (int i = 0; i < 4; ++i)
            p[i] = {target.area.x0 + quad.corners[i].x * target.toPixelX,
                    target.area.y0 + quad.corners[i].y * target.toPixelY};
        const Rect& r = quad.textureRect;
        return whole(p[0].x) && whole(p[0].y) && whole(p[2].x) && whole(p[2].y) && p[0].y == p[1].y &&
               p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x && whole(r.minX()) &&
               whole(r.minY()) && std::abs(std::abs(p[1].x - p[0].x) - r.size.width) < 1e-4f &&
               std::abs(std::abs(p[3].y - p[0].y) - r.size.height) < 1e-4f;
    }

    // A target keeps what is drawn into it, to be drawn again after a lost context.
    void keepDrawn(const Target& target, const Drawn& drawn) {
        if (target.surface == nullptr || target.discard || replaying_) return;
        target.surface->keep(drawn);
    }

    void flush() {
        if (runs_.empty() || lost()) {
            runs_.clear();
            vertices_.clear();
            return;
        }
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        // Replacing the whole store each time lets the driver hand out fresh memory instead of waiting
        // for the previous frame's draws to finish reading it.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                     vertices_.data(), GL_STREAM_DRAW);
        for (const Run& run : runs_) {
            if (boundTexture_ != run.texture->id()) {
                glBindTexture(GL_TEXTURE_2D, run.texture->id());
                boundTexture_ = run.texture->id();
            }
            if (run.texture->sampledNearest != run.nearest) {
                auto* texture = const_cast<GlTexture*>(run.texture);
                texture->sampledNearest = run.nearest;
                const GLint filter = run.nearest ? GL_NEAREST : GL_LINEAR;
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            }
            if (run.opaque != blendingOff_) {
                blendingOff_ = run.opaque;
                if (run.opaque)
                    glDisable(GL_BLEND);
                else
                    glEnable(GL_BLEND);
            }
            applyBlend(run.blend, run.premultiplied);
            // The run's own slice of the index buffer: no attribute changes between runs, which a
            // driver would otherwise revalidate on every draw.
            glDrawElements(GL_TRIANGLES, run.quads * 6, GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(static_cast<std::size_t>(run.firstQuad) * 6 *
                                                         sizeof(std::uint16_t)));
            ++stats_.drawCalls;
        }
        runs_.clear();
        vertices_.clear();
    }

    GlRendererStats stats_;

  private:
    // `area` is rounded to whole pixels, so the bars on each side differ by a pixel at most.
    Target frameTarget(int width, int height, const Rect& area) const {
        Target t;
        t.framebuffer = frameFramebuffer_;
        t.width = width;
        t.height = height;
        t.area = {static_cast<int>(std::lround(area.minX())), static_cast<int>(std::lround(area.minY())),
                  static_cast<int>(std::lround(area.maxX())), static_cast<int>(std::lround(area.maxY()))};
        const int areaWidth = t.area.x1 - t.area.x0, areaHeight = t.area.y1 - t.area.y0;
        t.toPixelX = canvas_.width > 0 ? static_cast<float>(areaWidth) / canvas_.width : 1;
        t.toPixelY = canvas_.height > 0 ? static_cast<float>(areaHeight) / canvas_.height : 1;
        setProjection(t, canvas_.width, canvas_.height);
        return t;
    }

    static void setProjection(Target& t, float width, float height) {
        t.projection[0] = width > 0 ? 2.0f / width : 0;
        t.projection[1] = height > 0 ? 2.0f / height : 0;
        t.projection[2] = -1;
        t.projection[3] = -1;
    }

    void bindTarget(const Target& t) {
        glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
        glViewport(t.area.x0, t.area.y0, t.area.x1 - t.area.x0, t.area.y1 - t.area.y0);
        glUniform4fv(projectionUniform_, 1, t.projection);
        applyScissor(t);
    }

    static void applyScissor(const Target& t) {
        if (t.clips.empty()) {
            glDisable(GL_SCISSOR_TEST);
            return;
        }
        const PixelBox& b = t.clips.back();
        glEnable(GL_SCISSOR_TEST);
        glScissor(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
    }

    // Someone else may have used the context (a text or video library): set everything we rely on.
    void applyState() {
        if (lost()) return;
        glUseProgram(program_);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DITHER);
        glEnable(GL_BLEND);
        blendingOff_ = false;
        glActiveTexture(GL_TEXTURE0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        glEnableVertexAttribArray(kPosition);
        glEnableVertexAttribArray(kTexCoord);
        glEnableVertexAttribArray(kColor);
        pointAttributes(0);
        boundTexture_ = 0;
        glBindTexture(GL_TEXTURE_2D, 0);
        appliedBlend_ = -1;
    }

    static void pointAttributes(std::size_t offset) {
        const auto at = [offset](std::size_t field) { return reinterpret_cast<const void*>(offset + field); };
        glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, x)));
        glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, u)));
        glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), at(offsetof(Vertex, r)));
    }

    void applyBlend(BlendMode mode, bool premultiplied) {
        const int key = static_cast<int>(mode) * 2 + (premultiplied ? 1 : 0);
        if (key == appliedBlend_) return;
        appliedBlend_ = key;
        // Colour factors differ for premultiplied pictures (the colour already carries its alpha);
        // the alpha factors are the ones renderer.h fixes.
        switch (mode) {
            case BlendMode::Alpha:
                glBlendFuncSeparate(premultiplied ? GL_ONE : GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                    GL_ONE_MINUS_SRC_ALPHA);
                break;
            case BlendMode::Erase:
                glBlendFuncSeparate(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
                break;
            case BlendMode::Additive:
                glBlendFuncSeparate(premultiplied ? GL_ONE : GL_SRC_ALPHA, GL_ONE, GL_ONE,
                                    GL_ONE_MINUS_SRC_ALPHA);
                break;
        }
    }

    Size canvas_;
    std::shared_ptr<Registry> registry_ = std::make_shared<Registry>();
    bool replaying_ = false;  // drawing a target again: nothing is kept twice

  public:
    PictureSupplier* const* supplier_ = nullptr;  // the renderer's own slot

  private:
    GLuint program_ = 0;
    GLint projectionUniform_ = -1;
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    GLuint frameFramebuffer_ = 0;
    GLint maxTextureSize_ = 2048;
    std::unique_ptr<GlTexture> white_;

    std::vector<Target> targets_;  // front: the frame; back: where quads go now
    bool frameDrawn_ = false;

    struct Run {
        const GlTexture* texture;
        BlendMode blend;
        bool premultiplied;
        bool opaque;   // drawn without blending: the same pixels, no reading of what lies beneath
        bool nearest;  // each texel on one whole pixel: the nearest texel is what linear sampling gives
        int firstQuad;
        int quads;
    };
    std::vector<Vertex> vertices_;
    std::vector<Run> runs_;
    bool batchPremultiplied_ = false;  // of the run being filled
    GLuint boundTexture_ = 0;
    int appliedBlend_ = -1;
    bool blendingOff_ = false;

    // The scene draws runs of the same picture: remember the last lookup instead of casting per quad.
    const Texture* lastTexture_ = nullptr;
    const GlTexture* lastGlTexture_ = nullptr;
    Color4 lastColor_{1, 1, 1, 1};
    bool lastColorPremultiplied_ = false;
    std::uint8_t lastBytes_[4] = {255, 255, 255, 255};
};

std::unique_ptr<GlRenderer> GlRenderer::create(const GlRendererDef& def) {
    auto impl = std::make_unique<Impl>(def);
    if (!impl->init()) {
        log(LogLevel::Error, kTag, "no GL renderer: the context cannot run the quad shaders");
        return nullptr;
    }
    return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(impl)));
}

GlRenderer::GlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
    impl_->supplier_ = &supplier_;
}
GlRenderer::~GlRenderer() = default;

std::unique_ptr<Texture> GlRenderer::createTexture(int width, int height, const std::uint8_t* rgba) {
    return impl_->createTexture(width, height, rgba, GlTexture::Kind::Kept);
}
std::unique_ptr<Texture> GlRenderer::createCachedTexture(int width, int height, const std::uint8_t* rgba) {
    return impl_->createTexture(width, height, rgba, GlTexture::Kind::Cached);
}
void GlRenderer::refillTexture(Texture& texture, const std::uint8_t* rgba) {
    impl_->refillTexture(texture, rgba);
}
void GlRenderer::releaseTexture(Texture& texture) {
    impl_->releaseTexture(texture);
}
bool GlRenderer::isTextureResident(const Texture& texture) const {
    const auto* gl = dynamic_cast<const GlTexture*>(&texture);
    return gl != nullptr && gl->id() != 0;
}
void GlRenderer::loseContext() {
    impl_->loseContext();
}
bool GlRenderer::restoreContext() {
    return impl_->restoreContext();
}
void GlRenderer::redrawSurfaces() {
    impl_->redrawSurfaces();
}
void GlRenderer::beginFrame(int drawableWidth, int drawableHeight) {
    const Size drawable{static_cast<float>(drawableWidth), static_cast<float>(drawableHeight)};
    impl_->beginFrame(drawableWidth, drawableHeight, {{0, 0}, drawable});
}
void GlRenderer::beginLetterboxedFrame(int drawableWidth, int drawableHeight, const Rect& canvasArea) {
    impl_->beginFrame(drawableWidth, drawableHeight, canvasArea);
}
void GlRenderer::endFrame() {
    impl_->endFrame();
}
void GlRenderer::drawQuad(const Quad& quad) {
    impl_->drawQuad(quad);
}
void GlRenderer::pushClip(const Rect& rect) {
    impl_->pushClip(rect);
}
void GlRenderer::popClip() {
    impl_->popClip();
}
void GlRenderer::keepNoHistory(RenderSurface& surface) {
    if (auto* gl = dynamic_cast<GlSurface*>(&surface)) gl->keepNoHistory();
}
std::unique_ptr<RenderSurface> GlRenderer::createSurface(int width, int height) {
    return impl_->createSurface(width, height);
}
void GlRenderer::beginSurface(RenderSurface& surface) {
    impl_->beginSurface(surface);
}
void GlRenderer::endSurface() {
    impl_->endSurface();
}
void GlRenderer::clearSurface(RenderSurface& surface, Color4 color) {
    impl_->clearSurface(surface, color);
}
std::vector<std::uint8_t> GlRenderer::readPixels(RenderSurface& surface) {
    return straightTopDown(impl_->readBack(surface));
}
ReadBack GlRenderer::readBack(RenderSurface& surface) {
    return impl_->readBack(surface);
}
std::vector<std::uint8_t> GlRenderer::readFrame(int& width, int& height) {
    return impl_->readFrame(width, height);
}
void GlRenderer::flush() {
    impl_->flush();
}
GlLiveObjects GlRenderer::liveObjects() {
    return heldByDriver;
}

const GlRendererStats& GlRenderer::stats() const {
    return impl_->stats_;
}
void GlRenderer::resetStats() {
    impl_->stats_ = {};
}

}  // namespace engine
