// frame_bench — every frame of a whole treat as a child plays it, and what the busiest one costs against
// other ways of drawing its pictures.
//
// 1. bench/whole_treat.txt played from a new process's state on offscreen GL (Mesa's llvmpipe here, so
//    the GPU's work is done by the CPU and shows in the times), every frame timed as the window's loop
//    runs it: the touch handlers since the last frame (a tap that builds the next screen, the
//    screenshot's), the step, the drawing, glFinish. Changes of screen and first visits count like any
//    other frame. Printed: each screen's steady median, each change of screen against the steady
//    frames of the two screens it joins, the worst frame and the frames over 16.7 ms.
// 2. First visits: the frame that builds each screen, cold as played, against the same frame of a
//    run in which every picture the cache held after that frame was loaded before it; three of each,
//    in turn, each frame's median counted.
// 3. At the steady frame with the most pictures (and at the slowest screen's), the sprite list the scene
//    graph handed the renderer is kept, and the frames that follow are timed live (update + draw). The
//    same list is then drawn
//      - by our GL renderer alone (draw only), and so again with no picture's transparent border trimmed,
//      - by SDL_Renderer on its OpenGL backend (SDL_RenderCopyExF per quad: a turned, mirrored
//        rectangle, with colour and alpha mods; its batching on), sampling linearly and nearest, each
//        checked against our picture; the faster counts,
//      - by a bare GL loop: every picture in one atlas texture, one draw call, no clips.
//    Each way ends its frame with glFinish, so the rasteriser's work is in every figure, and the ways
//    take turns frame by frame, so load from other work on the machine falls on all of them alike.
// The goals' rows (goal | ...) are printed for bench/goals.sh.
//
// `--frame N` (repeatable) compares the frame of that index too, the same four ways.
//
//   frame_bench [--frames N] [--cores N] [--frame N]...
#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_support.h"
#include "engine/base/log.h"
#include "engine/render/trim.h"

namespace {

using bench::seconds;
using namespace engine;

constexpr int kWidth = 960;
constexpr int kHeight = 640;

// --- a renderer that keeps what it is given ---------------------------------------------------------------

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

struct Item {
    enum Kind { Draw, PushClip, PopClip } kind;
    Quad quad;
    Rect clip;
};

class KeepingRenderer final : public Renderer {
  public:
    explicit KeepingRenderer(GlRenderer& gl) : gl_(gl) {}

    std::unique_ptr<Texture> createTexture(int w, int h, const std::uint8_t* rgba) override {
        auto t = gl_.createTexture(w, h, rgba);
        keep(*t, rgba);
        return t;
    }
    // The texture cache's pictures: made without pixels, filled when decoded, let go under its budget.
    std::unique_ptr<Texture> createCachedTexture(int w, int h, const std::uint8_t* rgba) override {
        auto t = gl_.createCachedTexture(w, h, rgba);
        keep(*t, rgba);
        return t;
    }
    void refillTexture(Texture& t, const std::uint8_t* rgba) override {
        gl_.refillTexture(t, rgba);
        keep(t, rgba);
    }
    void releaseTexture(Texture& t) override { gl_.releaseTexture(t); }
    bool isTextureResident(const Texture& t) const override { return gl_.isTextureResident(t); }
    bool needsPixels() const override { return gl_.needsPixels(); }
    void beginFrame(int w, int h) override {
        frame_.clear();
        gl_.setPictureSupplier(pictureSupplier());  // the cache asks us; the drawing is gl_'s
        gl_.beginFrame(w, h);
    }
    void endFrame() override { gl_.endFrame(); }
    void drawQuad(const Quad& q) override {
        if (surfaces_ == 0) frame_.push_back({Item::Draw, q, {}});
        gl_.drawQuad(q);
    }
    void pushClip(const Rect& r) override {
        if (surfaces_ == 0) frame_.push_back({Item::PushClip, {}, r});
        gl_.pushClip(r);
    }
    void popClip() override {
        if (surfaces_ == 0) frame_.push_back({Item::PopClip, {}, {}});
        gl_.popClip();
    }
    std::unique_ptr<RenderSurface> createSurface(int w, int h) override {
        auto surface = gl_.createSurface(w, h);
        surfaceOf_[surface->texture()] = surface.get();
        return surface;
    }
    void beginSurface(RenderSurface& s) override {
        ++surfaces_;
        gl_.beginSurface(s);
    }
    void endSurface() override {
        --surfaces_;
        gl_.endSurface();
    }
    void clearSurface(RenderSurface& s, Color4 c) override { gl_.clearSurface(s, c); }
    std::vector<std::uint8_t> readPixels(RenderSurface& s) override { return gl_.readPixels(s); }
    ReadBack readBack(RenderSurface& s) override { return gl_.readBack(s); }
    std::vector<std::uint8_t> readFrame(int& w, int& h) override { return gl_.readFrame(w, h); }
    bool hasPixels() const override { return true; }

    const std::vector<Item>& lastFrame() const { return frame_; }
    const Picture* picture(const Texture* t) const {
        const auto it = pictures_.find(t);
        return it == pictures_.end() ? nullptr : &it->second;
    }
    // The render targets a frame shows (the eating table's treat) become pictures too, read back as
    // they are now, so the other ways draw every quad of the frame.
    void keepSurfacesOf(const std::vector<Item>& items) {
        for (const Item& i : items) {
            if (i.kind != Item::Draw || !i.quad.texture || pictures_.contains(i.quad.texture)) continue;
            const auto found = surfaceOf_.find(i.quad.texture);
            if (found == surfaceOf_.end()) continue;
            Picture& p = pictures_[i.quad.texture];
            p.width = found->second->width();
            p.height = found->second->height();
            p.rgba = gl_.readPixels(*found->second);
        }
    }
    long quadsInLastFrame() const {
        return std::count_if(frame_.begin(), frame_.end(), [](const Item& i) { return i.kind == Item::Draw; });
    }

  private:
    void keep(const Texture& t, const std::uint8_t* rgba) {
        Picture& p = pictures_[&t];
        p.width = t.width();
        p.height = t.height();
        if (rgba) p.rgba.assign(rgba, rgba + static_cast<std::size_t>(p.width) * p.height * 4);
        else if (p.rgba.empty()) p.rgba.assign(static_cast<std::size_t>(p.width) * p.height * 4, 0);
    }

    GlRenderer& gl_;
    std::map<const Texture*, Picture> pictures_;
    std::map<const Texture*, RenderSurface*> surfaceOf_;
    std::vector<Item> frame_;
    int surfaces_ = 0;
};

// Pixels a frame's quads cover, counting overlaps: how much the rasteriser fills. Trimmed: each quad cut to
// its picture's shown box first, as our renderer draws it; whole: as the scene hands it over.
double coveredPixels(const std::vector<Item>& items, bool trimmed) {
    double area = 0;
    for (const Item& i : items) {
        if (i.kind != Item::Draw) continue;
        Quad q = i.quad;
        if (trimmed && !trimToShown(q)) continue;
        area += quadArea(q);
    }
    return area;
}

// --- SDL_Renderer ------------------------------------------------------------------------------------------

struct SdlWay {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    // Each picture twice: sampled linearly, and nearest (which gives our pixels where a quad is neither
    // turned nor scaled and sits on whole pixels).
    std::map<const Texture*, SDL_Texture*> textures[2];
    SDL_BlendMode erase{};

    bool open() {
        SDL_GL_ResetAttributes();
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        window = SDL_CreateWindow("frame bench (SDL_Renderer)", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                  kWidth, kHeight, SDL_WINDOW_OPENGL);
        if (!window) return false;
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer) return false;
        SDL_RendererInfo info;
        SDL_GetRendererInfo(renderer, &info);
        if (std::string(info.name) != "opengl") {
            std::fprintf(stderr, "SDL_Renderer runs on %s, not opengl\n", info.name);
            return false;
        }
        erase = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                           SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ZERO,
                                           SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
        return true;
    }

    void upload(const std::vector<Item>& items, const KeepingRenderer& keeper) {
        for (const Item& i : items) {
            if (i.kind != Item::Draw || !i.quad.texture || textures[0].contains(i.quad.texture)) continue;
            const Picture* p = keeper.picture(i.quad.texture);
            if (!p || p->width == 0) continue;
            for (int nearest = 0; nearest < 2; ++nearest) {
                SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                                   p->width, p->height);
                SDL_UpdateTexture(t, nullptr, p->rgba.data(), p->width * 4);
                SDL_SetTextureScaleMode(t, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
                textures[nearest][i.quad.texture] = t;
            }
        }
    }

    static Uint8 byte(float f) { return static_cast<Uint8>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); }

    SDL_BlendMode blendOf(BlendMode m) const {
        switch (m) {
            case BlendMode::Alpha: return SDL_BLENDMODE_BLEND;
            case BlendMode::Additive: return SDL_BLENDMODE_ADD;
            case BlendMode::Erase: return erase;
        }
        return SDL_BLENDMODE_BLEND;
    }

    void draw(const std::vector<Item>& items, bool nearest) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_RenderClear(renderer);
        std::vector<Rect> clips;
        for (const Item& i : items) {
            if (i.kind == Item::PushClip || i.kind == Item::PopClip) {
                if (i.kind == Item::PushClip) clips.push_back(i.clip);
                else if (!clips.empty()) clips.pop_back();
                if (clips.empty()) {
                    SDL_RenderSetClipRect(renderer, nullptr);
                } else {
                    const Rect& r = clips.back();
                    const SDL_Rect box{static_cast<int>(std::lround(r.minX())),
                                       static_cast<int>(std::lround(kHeight - r.maxY())),
                                       static_cast<int>(std::lround(r.size.width)),
                                       static_cast<int>(std::lround(r.size.height))};
                    SDL_RenderSetClipRect(renderer, &box);
                }
                continue;
            }
            const Quad& q = i.quad;
            const auto c = q.corners;
            if (!q.texture) {  // a plain colour: the scenes draw these axis-aligned
                SDL_SetRenderDrawBlendMode(renderer, blendOf(q.blend));
                SDL_SetRenderDrawColor(renderer, byte(q.color.r), byte(q.color.g), byte(q.color.b), byte(q.color.a));
                const float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
                const float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
                const SDL_FRect box{x0, kHeight - y1, x1 - x0, y1 - y0};
                SDL_RenderFillRectF(renderer, &box);
                continue;
            }
            const auto found = textures[nearest].find(q.texture);
            if (found == textures[nearest].end()) continue;
            SDL_Texture* t = found->second;
            // The quad as SDL_RenderCopyExF takes it: a rectangle about its centre, turned and mirrored.
            const Vec2 across = c[1] - c[0], up = c[3] - c[0];
            const float w = std::hypot(across.x, across.y), h = std::hypot(up.x, up.y);
            const float cx = (c[0].x + c[2].x) / 2, cy = (c[0].y + c[2].y) / 2;
            const double degrees = -std::atan2(across.y, across.x) * 180 / M_PI;  // SDL turns clockwise, y down
            const bool mirrored = across.x * up.y - across.y * up.x < 0;
            int flip = (q.flipX ? SDL_FLIP_HORIZONTAL : 0) | (mirrored ? SDL_FLIP_VERTICAL : 0);
            const SDL_FRect dst{cx - w / 2, kHeight - cy - h / 2, w, h};
            const SDL_Rect src{static_cast<int>(std::lround(q.textureRect.minX())),
                               static_cast<int>(std::lround(q.textureRect.minY())),
                               static_cast<int>(std::lround(q.textureRect.size.width)),
                               static_cast<int>(std::lround(q.textureRect.size.height))};
            SDL_SetTextureBlendMode(t, blendOf(q.blend));
            SDL_SetTextureColorMod(t, byte(q.color.r), byte(q.color.g), byte(q.color.b));
            SDL_SetTextureAlphaMod(t, byte(q.color.a));
            SDL_RenderCopyExF(renderer, t, &src, &dst, degrees, nullptr, static_cast<SDL_RendererFlip>(flip));
        }
        SDL_RenderFlush(renderer);
        glFinish();
    }
};

// --- the bare single-batch loop ----------------------------------------------------------------------------

GLuint compile(GLenum kind, const char* source) {
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    return s;
}

struct BareWay {
    GLuint program = 0, atlas = 0, vertices = 0, indices = 0;
    GLint projection = -1;
    int atlasWidth = 0, atlasHeight = 0;
    std::map<const Texture*, std::pair<int, int>> place;  // atlas pixel of each picture's top-left corner
    struct Vertex {
        float x, y, u, v;
        std::uint8_t r, g, b, a;
    };
    std::vector<Vertex> buffer;

    // Shelf packing, rows of pictures left to right, tallest first.
    bool build(const std::vector<Item>& items, const KeepingRenderer& keeper) {
        std::vector<std::pair<const Texture*, const Picture*>> pictures;
        for (const Item& i : items) {
            if (i.kind != Item::Draw || !i.quad.texture || place.contains(i.quad.texture)) continue;
            const Picture* p = keeper.picture(i.quad.texture);
            if (!p || p->width == 0) continue;
            place[i.quad.texture] = {0, 0};
            pictures.emplace_back(i.quad.texture, p);
        }
        std::sort(pictures.begin(), pictures.end(),
                  [](const auto& a, const auto& b) { return a.second->height > b.second->height; });
        GLint maxSize = 2048;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
        atlasWidth = std::min(4096, static_cast<int>(maxSize));
        int x = 0, y = 0, shelf = 0;
        for (auto& [t, p] : pictures) {
            if (x + p->width + 2 > atlasWidth) {
                x = 0;
                y += shelf + 2;
                shelf = 0;
            }
            place[t] = {x + 1, y + 1};
            x += p->width + 2;
            shelf = std::max(shelf, p->height);
        }
        atlasHeight = y + shelf + 2;
        if (atlasHeight > maxSize) return false;
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(atlasWidth) * atlasHeight * 4, 0);
        for (auto& [t, p] : pictures) {
            const auto [px, py] = place[t];
            for (int row = 0; row < p->height; ++row)
                std::memcpy(pixels.data() + (static_cast<std::size_t>(py + row) * atlasWidth + px) * 4,
                            p->rgba.data() + static_cast<std::size_t>(row) * p->width * 4,
                            static_cast<std::size_t>(p->width) * 4);
        }
        glGenTextures(1, &atlas);
        glBindTexture(GL_TEXTURE_2D, atlas);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, atlasWidth, atlasHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

        program = glCreateProgram();
        glAttachShader(program, compile(GL_VERTEX_SHADER, R"(
            attribute vec2 a_position; attribute vec2 a_texCoord; attribute vec4 a_color;
            uniform vec4 u_projection; varying vec2 v_texCoord; varying vec4 v_color;
            void main() { gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
                          v_texCoord = a_texCoord; v_color = a_color; })"));
        glAttachShader(program, compile(GL_FRAGMENT_SHADER, R"(
            precision mediump float; varying vec2 v_texCoord; varying vec4 v_color; uniform sampler2D u_texture;
            void main() { gl_FragColor = texture2D(u_texture, v_texCoord) * v_color; })"));
        glBindAttribLocation(program, 0, "a_position");
        glBindAttribLocation(program, 1, "a_texCoord");
        glBindAttribLocation(program, 2, "a_color");
        glLinkProgram(program);
        projection = glGetUniformLocation(program, "u_projection");

        std::vector<std::uint16_t> index;
        for (int q = 0; q < 16000; ++q) {
            const int b = q * 4;
            for (int k : {b, b + 1, b + 2, b, b + 2, b + 3}) index.push_back(static_cast<std::uint16_t>(k));
        }
        glGenBuffers(1, &indices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(index.size() * 2), index.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &vertices);
        return true;
    }

    void draw(const std::vector<Item>& items) {
        buffer.clear();
        const Picture white{1, 1, {}};
        for (const Item& i : items) {
            if (i.kind != Item::Draw) continue;
            const Quad& q = i.quad;
            float u0 = 0, u1 = 0, v0 = 0, v1 = 0;
            if (q.texture) {
                const auto found = place.find(q.texture);
                if (found == place.end()) continue;
                const auto [px, py] = found->second;
                u0 = (px + q.textureRect.minX()) / static_cast<float>(atlasWidth);
                u1 = (px + q.textureRect.maxX()) / static_cast<float>(atlasWidth);
                v0 = (py + q.textureRect.minY()) / static_cast<float>(atlasHeight);
                v1 = (py + q.textureRect.maxY()) / static_cast<float>(atlasHeight);
                if (q.flipX) std::swap(u0, u1);
            }
            const auto byte = [](float f) { return static_cast<std::uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); };
            const std::uint8_t r = byte(q.color.r), g = byte(q.color.g), b = byte(q.color.b), a = byte(q.color.a);
            const float us[4] = {u0, u1, u1, u0}, vs[4] = {v1, v1, v0, v0};
            for (int k = 0; k < 4; ++k) buffer.push_back({q.corners[k].x, q.corners[k].y, us[k], vs[k], r, g, b, a});
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kWidth, kHeight);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program);
        glUniform4f(projection, 2.0f / kWidth, 2.0f / kHeight, -1, -1);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, atlas);
        glBindBuffer(GL_ARRAY_BUFFER, vertices);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(buffer.size() * sizeof(Vertex)), buffer.data(),
                     GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
        for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(8));
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<const void*>(16));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(buffer.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
        glFinish();
    }
};

// --- the whole treat, frame by frame ---------------------------------------------------------------------

using FrameTime = bench::Game::FrameTime;

std::string runningName() {
    const Scene* scene = SceneRunner::instance().runningScene();
    return scene ? scene->name() : std::string("(none)");
}


struct Played {
    FrameTime time;
    std::string screen;      // the running screen (during a change, the incoming one)
    std::string from;        // during a change: the screen it leaves
    long quads = 0;
    bool steady() const { return !time.transition && !time.switchBegan; }
    std::string what() const {
        if (time.switchBegan) return "builds " + screen;
        if (time.transition) return "change " + from + " > " + screen;
        return time.inputSeconds > 0.5e-3 ? "a touch on " + screen : "steady on " + screen;
    }
};

// One whole treat from the title. `beforeFrame` may prepare a frame outside its time.
std::vector<Played> playWholeTreat(bench::Game& game, const KeepingRenderer& keeper,
                                   std::function<void(long)> beforeFrame = {},
                                   std::function<void(const Played&)> after = {}) {
    std::vector<Played> played;
    std::string lastSteady;
    game.start("MainScene");
    lastSteady = runningName();
    game.beforeFrame = std::move(beforeFrame);
    game.onFrame = [&](const FrameTime& t) {
        Played p{t, runningName(), {}, keeper.quadsInLastFrame()};
        if (t.transition) p.from = lastSteady;
        else if (!SceneRunner::instance().isSwitchPending()) lastSteady = p.screen;
        played.push_back(p);
        if (after) after(played.back());
    };
    game.play(bench::wholeTreat());
    game.onFrame = nullptr;
    game.beforeFrame = nullptr;
    return played;
}


}  // namespace

int main(int argc, char** argv) {
    const int cores = bench::useCoresFrom(argc, argv, 0);
    int frames = 120;
    std::vector<long> alsoCompared;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(5, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--frame") == 0) alsoCompared.push_back(std::atol(argv[i + 1]));
    }
    ScopedLogSink quiet([](LogLevel, std::string_view, std::string_view) {});

    bench::Game game({.gl = true});
    if (!game.ready()) {
        std::fprintf(stderr, "frame_bench: no GL context, nothing measured\n");
        return 1;
    }
    // SDL_Renderer's window and context come right after ours, before any drawing.
    SdlWay sdl;
    const bool sdlReady = sdl.open();
    if (!sdlReady) std::fprintf(stderr, "frame_bench: no SDL_Renderer on opengl: %s\n", SDL_GetError());
    game.window()->makeCurrent();
    KeepingRenderer keeper(*game.gl());
    game.useRenderer(&keeper);
    const std::string machine = cores > 0 ? bench::text("%d cores, llvmpipe with %d threads", cores, cores)
                                          : std::string("all cores");
    constexpr double ms = 1e3, budget = 1.0 / 60;

    // --- 1. the whole treat, cold: as a child plays it in a new process
    const auto pictures = bench::allPictures();
    std::map<std::string, long> firstVisit;         // screen: the frame that built it on its first visit
    std::map<long, std::vector<std::string>> held;  // that frame: the pictures the cache held just after
    long switchAt = -1;
    std::string switchFrom, lastScreen;
    const auto cold = playWholeTreat(game, keeper, {}, [&](const Played& p) {
        if (p.time.switchBegan) {
            switchAt = p.time.index;
            switchFrom = lastScreen;
        }
        if (switchAt >= 0 && p.screen != switchFrom) {
            if (!firstVisit.contains(p.screen)) {
                firstVisit[p.screen] = switchAt;
                auto& pictureList = held[switchAt];
                for (const std::string& path : pictures)
                    if (SceneRunner::instance().textures().isLoaded(path)) pictureList.push_back(path);
            }
            switchAt = -1;
        }
        if (switchAt < 0 && !p.time.transition) lastScreen = p.screen;
    });
    firstVisit.erase("MainScene");  // the title is built at start-up, before any frame (start_bench)

    std::printf("frame: a whole treat (bench/whole_treat.txt) from a new process's state, offscreen GL on %s "
                "(GPU work is CPU work here), every frame timed: its input's handlers, step, draw, glFinish; "
                "load %.1f\n",
                machine.c_str(), bench::loadAverage());
    // Per screen, steady frames only.
    std::map<std::string, std::vector<double>> steadyOf;
    std::vector<double> steadyAll, changeAll;
    for (const Played& p : cold) {
        if (p.steady()) steadyOf[p.screen].push_back(p.time.seconds), steadyAll.push_back(p.time.seconds);
        if (p.time.transition) changeAll.push_back(p.time.seconds);
    }
    std::printf("  %-20s %7s %10s %10s\n", "screen (steady)", "frames", "median ms", "worst ms");
    for (const auto& [screen, t] : steadyOf)
        std::printf("  %-20s %7zu %10.2f %10.2f\n", screen.c_str(), t.size(), bench::median(t) * ms,
                    *std::max_element(t.begin(), t.end()) * ms);
    // Per change of screen: its frames against the steady frames of the two screens it joins.
    struct Change {
        std::vector<double> frames;
        double worst = 0;
    };
    std::map<std::pair<std::string, std::string>, Change> changes;
    for (const Played& p : cold)
        if (p.time.transition) {
            Change& c = changes[{p.from, p.screen}];
            c.frames.push_back(p.time.seconds);
            c.worst = std::max(c.worst, p.time.seconds);
        }
    std::printf("  %-40s %7s %10s %14s %7s %9s\n", "change of screen", "frames", "median ms", "steady of both",
                "ratio", "worst ms");
    double worstChangeRatio = 0;
    std::string worstChange;
    for (const auto& [pair, c] : changes) {
        std::vector<double> both = steadyOf[pair.first];
        both.insert(both.end(), steadyOf[pair.second].begin(), steadyOf[pair.second].end());
        const double ratio = bench::median(c.frames) / bench::median(both);
        const std::string name = pair.first + " > " + pair.second;
        if (ratio > worstChangeRatio) worstChangeRatio = ratio, worstChange = bench::text(
            "%s: %.2f ms against %.2f ms", name.c_str(), bench::median(c.frames) * ms, bench::median(both) * ms);
        std::printf("  %-40s %7zu %10.2f %14.2f %7.2f %9.2f\n", name.c_str(), c.frames.size(),
                    bench::median(c.frames) * ms, bench::median(both) * ms, ratio, c.worst * ms);
    }
    const auto worst = std::max_element(cold.begin(), cold.end(), [](const Played& a, const Played& b) {
        return a.time.seconds < b.time.seconds;
    });
    const long over = std::count_if(cold.begin(), cold.end(), [&](const Played& p) { return p.time.seconds > budget; });
    const double steadyMedian = bench::median(steadyAll), changeMedian = bench::median(changeAll);
    std::printf("  whole treat: %zu frames; steady median %.2f ms, change-of-screen median %.2f ms (%zu frames), "
                "worst %.2f ms (frame %ld, %s, %.2f ms of it input), over 16.7 ms: %ld\n",
                cold.size(), steadyMedian * ms, changeMedian * ms, changeAll.size(), worst->time.seconds * ms,
                worst->time.index, worst->what().c_str(), worst->time.inputSeconds * ms, over);
    std::printf("  frames over 16.7 ms:");
    for (const Played& p : cold)
        if (p.time.seconds > budget) std::printf(" %ld (%.1f ms, %s)", p.time.index, p.time.seconds * ms, p.what().c_str());
    std::printf("\n");

    // --- 2. first visits: the frame that builds each screen, cold against warm (every picture it
    // finds in the cache loaded before that frame, outside its time)
    // One frame a screen is one sample: the cold and the warm treat are played in turn a few times, and
    // each frame's median counts.
    constexpr int kVisitRounds = 3;
    std::map<long, std::vector<double>> coldFrames, warmFrames;
    for (const auto& [screen, index] : firstVisit)
        coldFrames[index].push_back(cold[static_cast<std::size_t>(index)].time.seconds);
    for (int round = 0; round < kVisitRounds; ++round) {
        if (round > 0)
            playWholeTreat(game, keeper, {}, [&](const Played& p) {
                if (coldFrames.contains(p.time.index)) coldFrames[p.time.index].push_back(p.time.seconds);
            });
        playWholeTreat(
            game, keeper,
            [&](long index) {
                const auto found = held.find(index);
                if (found == held.end()) return;
                // Known and with its pixels uploaded now, as if long decoded ahead.
                TextureCache& cache = SceneRunner::instance().textures();
                for (const std::string& path : found->second) cache.supply(const_cast<Texture&>(*cache.get(path)));
                glFinish();
            },
            [&](const Played& p) {
                if (held.contains(p.time.index)) warmFrames[p.time.index].push_back(p.time.seconds);
            });
    }
    std::printf("  %-20s %7s %10s %10s %7s  (medians of %d cold and %d warm treats, in turn)\n", "first visit", "frame",
                "cold ms", "warm ms", "ratio", kVisitRounds, kVisitRounds);
    double worstVisitRatio = 0;
    std::string worstVisit;
    for (const auto& [screen, index] : firstVisit) {
        const double c = bench::median(coldFrames[index]), w = bench::median(warmFrames[index]);
        const double ratio = w > 0 ? c / w : 0;
        std::printf("  %-20s %7ld %10.2f %10.2f %7.2f\n", screen.c_str(), index, c * ms, w * ms, ratio);
        if (ratio > worstVisitRatio)
            worstVisitRatio = ratio, worstVisit = bench::text("%s: %.2f ms cold, %.2f ms warm", screen.c_str(), c * ms, w * ms);
    }

    bench::printGoal("change", "Change-of-screen frames: median / steady median of the same two screens (the worst change)",
                     bench::text("whole treat on %s, %zu change frames; worst %s", machine.c_str(), changeAll.size(),
                                 worstChange.c_str()),
                     worstChangeRatio, 1.3);
    bench::printGoal("worst", "Whole treat, every frame: worst frame / steady median",
                     bench::text("%zu frames on %s; steady median %.2f ms, worst %.2f ms (frame %ld, %s)", cold.size(),
                                 machine.c_str(), steadyMedian * ms, worst->time.seconds * ms, worst->time.index,
                                 worst->what().c_str()),
                     worst->time.seconds / steadyMedian, 2);
    bench::printGoal("over", "Whole treat, every frame: frames over 16.7 ms",
                     bench::text("%zu frames on %s, first visits and the screenshot included", cold.size(), machine.c_str()),
                     static_cast<double>(over), 0);
    bench::printGoal("first-visit", "First visit to a screen, the tap's frame: cold / warm (the worst screen)",
                     bench::text("%zu screens, medians of %d cold and %d warm treats in turn; worst %s", firstVisit.size(),
                                 kVisitRounds, kVisitRounds, worstVisit.c_str()),
                     worstVisitRatio, 1.2);

    // --- 3. the busiest steady frame, four ways
    long busiest = -1, mostQuads = 0;
    std::string slowestScreen;
    double slowestMedian = 0;
    for (const auto& [screen, t] : steadyOf)
        if (bench::median(t) > slowestMedian) slowestMedian = bench::median(t), slowestScreen = screen;
    long slowestBusiest = -1, slowestQuads = 0;
    for (const Played& p : cold) {
        if (!p.steady()) continue;
        if (p.quads > mostQuads) mostQuads = p.quads, busiest = p.time.index;
        if (p.screen == slowestScreen && p.quads > slowestQuads) slowestQuads = p.quads, slowestBusiest = p.time.index;
    }

    auto compare = [&](long at, const char* why) {
        std::vector<Item> list;
        std::vector<double> liveT, oursT, wholeT, bareT, sdlT[2];
        long drawCalls = 0;
        bool measured = false, bareReady = false;
        double pictureDifference[2] = {-1, -1};
        std::string screen;
        BareWay bare;
        GlRenderer& gl = *game.gl();
        auto drawOurs = [&] {
            game.window()->makeCurrent();
            gl.beginFrame(kWidth, kHeight);
            for (const Item& i : list) {
                if (i.kind == Item::Draw) gl.drawQuad(i.quad);
                else if (i.kind == Item::PushClip) gl.pushClip(i.clip);
                else gl.popClip();
            }
            gl.endFrame();
            glFinish();
        };
        // The same list with every picture drawn whole, its transparent border filled too: what trimming
        // saves. The boxes belong to the texture cache's pictures, which are not const; they are put back.
        std::vector<std::pair<Texture*, std::optional<TexelBox>>> boxes;
        auto drawWhole = [&] {
            for (auto& [texture, box] : boxes) texture->setShownBox(std::nullopt);
            drawOurs();
            for (auto& [texture, box] : boxes) texture->setShownBox(box);
        };
        auto timed = [](std::vector<double>& into, const auto& draw) {
            const double began = seconds();
            draw();
            into.push_back(seconds() - began);
        };
        const auto stillThere = [&] {
            return runningName() == screen && !SceneRunner::instance().isInTransition() &&
                   !SceneRunner::instance().isSwitchPending();
        };
        game.start("MainScene");
        game.onFrame = [&](const FrameTime& t) {
            if (measured || t.index != at) return;
            measured = true;
            screen = runningName();
            list = keeper.lastFrame();
            keeper.keepSurfacesOf(list);
            std::set<const Texture*> seen;
            for (const Item& i : list)
                if (i.kind == Item::Draw && i.quad.texture && i.quad.texture->shownBox() && seen.insert(i.quad.texture).second)
                    boxes.emplace_back(const_cast<Texture*>(i.quad.texture), i.quad.texture->shownBox());
            gl.resetStats();
            drawOurs();
            drawCalls = gl.stats().drawCalls;
            bareReady = bare.build(list, keeper);
            if (sdlReady) sdl.upload(list, keeper);
            // The ways take turns frame by frame, so the machine's other work weighs on each alike.
            for (int i = 0; i < frames && stillThere(); ++i) {
                game.window()->makeCurrent();
                timed(liveT, [&] { game.frame(); });
                timed(oursT, drawOurs);
                timed(wholeT, drawWhole);
                if (bareReady) timed(bareT, [&] {
                    game.window()->makeCurrent();
                    bare.draw(list);
                });
                if (sdlReady)
                    for (int nearest = 0; nearest < 2; ++nearest) timed(sdlT[nearest], [&] { sdl.draw(list, nearest); });
            }
            game.window()->makeCurrent();
            // The same list must make the same picture both ways, or the comparison means nothing.
            if (sdlReady) {
                drawOurs();
                int w = 0, h = 0;
                const auto ours = gl.readFrame(w, h);
                for (int nearest = 0; nearest < 2; ++nearest) {
                    sdl.draw(list, nearest);
                    std::vector<std::uint8_t> theirs(static_cast<std::size_t>(kWidth) * kHeight * 4);
                    SDL_RenderReadPixels(sdl.renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, theirs.data(), kWidth * 4);
                    double diff = 0;
                    for (std::size_t k = 0; k < theirs.size() && k < ours.size(); ++k)
                        if (k % 4 != 3) diff += std::abs(int{ours[k]} - int{theirs[k]});
                    pictureDifference[nearest] = diff / (static_cast<double>(theirs.size()) * 0.75);
                }
                game.window()->makeCurrent();
            }
            game.stop();
        };
        game.play(bench::wholeTreat());
        game.onFrame = nullptr;
        game.window()->makeCurrent();
        if (list.empty()) {
            std::fprintf(stderr, "frame_bench: frame %ld of the whole treat did not come again\n", at);
            return;
        }
        const double live = bench::median(liveT), oursDraw = bench::median(oursT), bareDraw = bench::median(bareT);
        const double wholeDraw = bench::median(wholeT);
        const double sdlLinear = bench::median(sdlT[0]), sdlNearest = bench::median(sdlT[1]);
        const bool nearestFaster = sdlNearest > 0 && sdlNearest < sdlLinear;
        const double sdlDraw = nearestFaster ? sdlNearest : sdlLinear;

        const long quads = std::count_if(list.begin(), list.end(), [](const Item& i) { return i.kind == Item::Draw; });
        const double overdraw = coveredPixels(list, true) / (kWidth * kHeight);
        const double covered = coveredPixels(list, false) / (kWidth * kHeight);
        std::printf("\n%s: frame %ld of the whole treat, on %s (%ld quads, %ld draw calls, %.2f screens of pixels "
                    "filled, %.2f covered before the pictures' transparent borders are trimmed), medians of %zu "
                    "frames each, the ways in turn\n",
                    why, at, screen.c_str(), quads, drawCalls, overdraw, covered, liveT.size());
        std::printf("  ours, update + draw (live)        %7.2f ms\n", live * ms);
        std::printf("  ours, draw only (the same list)   %7.2f ms\n", oursDraw * ms);
        std::printf("  ours, draw only, borders filled   %7.2f ms  (no picture trimmed)\n", wholeDraw * ms);
        std::printf("  SDL_Renderer (opengl), linear     %7.2f ms  (its picture differs from ours by %.2f a channel)\n",
                    sdlLinear * ms, pictureDifference[0]);
        std::printf("  SDL_Renderer (opengl), nearest    %7.2f ms  (its picture differs from ours by %.2f a channel)\n",
                    sdlNearest * ms, pictureDifference[1]);
        std::printf("  bare GL, one atlas, one draw      %7.2f ms%s\n", bareDraw * ms, bareReady ? "" : " (no atlas)");
        if (sdlDraw > 0) std::printf("  ratio  ours (update + draw) / SDL_Renderer (the faster mode)   %.2f\n", live / sdlDraw);
        if (bareDraw > 0) std::printf("  ratio  ours (update + draw) / bare GL                         %.2f\n", live / bareDraw);
        if (at != busiest) return;
        const std::string where = bench::text("frame %ld (%s, %ld quads in %ld draws, %.1f screens filled) on %s, %zu frames each in turn",
                                              at, screen.c_str(), quads, drawCalls, overdraw, machine.c_str(), liveT.size());
        if (sdlDraw > 0)
            bench::printGoal("vs-sdl", "Busiest frame: ours (update + draw) / SDL_Renderer, the faster of its linear and nearest modes",
                             where + bench::text("; ours %.2f ms, SDL_Renderer %s %.2f ms (its picture %.2f a channel from ours)",
                                                 live * ms, nearestFaster ? "nearest" : "linear", sdlDraw * ms,
                                                 pictureDifference[nearestFaster ? 1 : 0]),
                             live / sdlDraw, 0.7);
        if (bareDraw > 0)
            bench::printGoal("vs-bare", "Busiest frame: ours (update + draw) / the bare one-draw loop",
                             where + bench::text("; ours %.2f ms, bare %.2f ms", live * ms, bareDraw * ms),
                             live / bareDraw, 0.8);
    };
    if (busiest >= 0) compare(busiest, "the steady frame with the most pictures");
    if (slowestBusiest >= 0 && slowestBusiest != busiest)
        compare(slowestBusiest, "the screen with the slowest steady median, its frame with the most pictures");
    for (const long at : alsoCompared)
        if (at != busiest && at != slowestBusiest) compare(at, "a frame asked for (--frame)");
    return 0;
}
