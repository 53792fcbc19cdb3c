// frame_bench — what one frame of the busiest station costs, against other ways of drawing its pictures.
//
// 1. Every station is played with its script from tests/e2e on offscreen GL (Mesa's llvmpipe here, so
//    the GPU's work is done by the CPU and shows in the times), timing each of its frames: the step
//    (actions, timed methods) plus the drawing plus glFinish. The busiest station is the one whose
//    median frame is longest.
// 2. At that station's frame with the most pictures, the sprite list the scene graph handed the renderer
//    is kept, and the frames that follow are timed live (update + draw). The same list is then drawn
//      - by our GL renderer alone (draw only),
//      - by SDL_Renderer on its OpenGL backend (SDL_RenderCopyExF per quad: a turned, mirrored
//        rectangle, with colour and alpha mods; its batching on), checked to make the same picture,
//      - by a bare GL loop: every picture in one atlas texture, one draw call, no clips.
//    Each way ends its frame with glFinish, so the rasteriser's work is in every figure, and the four
//    take turns frame by frame, so load from other work on the machine falls on all of them alike.
//
//   frame_bench [--frames N]
#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/base/log.h"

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
        Picture& p = pictures_[t.get()];
        p.width = w;
        p.height = h;
        if (rgba) p.rgba.assign(rgba, rgba + static_cast<std::size_t>(w) * h * 4);
        else p.rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
        return t;
    }
    void beginFrame(int w, int h) override {
        frame_.clear();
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
    GlRenderer& gl_;
    std::map<const Texture*, Picture> pictures_;
    std::map<const Texture*, RenderSurface*> surfaceOf_;
    std::vector<Item> frame_;
    int surfaces_ = 0;
};

// Pixels a frame's quads cover, counting overlaps: how much the rasteriser fills.
double coveredPixels(const std::vector<Item>& items) {
    double area = 0;
    for (const Item& i : items) {
        if (i.kind != Item::Draw) continue;
        const Vec2* c = i.quad.corners;
        double a = 0;
        for (int k = 0; k < 4; ++k) {
            const Vec2& p = c[k];
            const Vec2& q = c[(k + 1) % 4];
            a += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
        }
        area += std::abs(a) / 2;
    }
    return area;
}

// --- SDL_Renderer ------------------------------------------------------------------------------------------

struct SdlWay {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::map<const Texture*, SDL_Texture*> textures;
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
            if (i.kind != Item::Draw || !i.quad.texture || textures.contains(i.quad.texture)) continue;
            const Picture* p = keeper.picture(i.quad.texture);
            if (!p || p->width == 0) continue;
            SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                               p->width, p->height);
            SDL_UpdateTexture(t, nullptr, p->rgba.data(), p->width * 4);
            textures[i.quad.texture] = t;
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

    void draw(const std::vector<Item>& items) {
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
            const auto found = textures.find(q.texture);
            if (found == textures.end()) continue;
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

// --- stations -------------------------------------------------------------------------------------------------

struct Station {
    const char* screen;
    std::vector<std::string> settings;
    const char* script;  // under tests/e2e
};

const Station kStations[] = {
    {"MixtureScene", {"fruitSelect=2"}, "mixing_station.txt"},
    {"FreezJuiceScene", {"fruitSelect=3"}, "freezing_walk.txt"},
    {"PreparationScene", {"fruitSelect=3"}, "machine_cone.txt"},
    {"DecorationScene", {"fruitSelect=3", "coneclick=true", "cupclick=false", "coneSelect=2"}, "decoration_cone.txt"},
    {"EatingScene", {"coneclick=true", "coneSelect=2", "fruitSelect=3"}, "eating_cone.txt"},
};

bool atStation(const char* screen) {
    SceneRunner& runner = SceneRunner::instance();
    return runner.runningScene() && runner.runningScene()->name() == screen && !runner.isInTransition() &&
           !runner.isSwitchPending();
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 120;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(5, std::atoi(argv[i + 1]));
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

    // --- 1. every station, every frame
    struct Survey {
        double median = 0, slowest = 0;
        long frames = 0, mostQuads = 0, busiestFrame = -1;
    };
    std::vector<Survey> surveys;
    std::printf("frame: each station played with its script, offscreen GL (llvmpipe: GPU work is CPU work)\n");
    std::printf("  %-18s %7s %10s %10s %8s\n", "station", "frames", "median ms", "slowest ms", "quads");
    for (const Station& s : kStations) {
        game.start(s.screen, s.settings);
        Survey survey;
        std::vector<double> times;
        long index = 0;
        game.onFrame = [&](double took) {
            ++index;
            if (!atStation(s.screen)) return;
            times.push_back(took);
            if (keeper.quadsInLastFrame() > survey.mostQuads) {
                survey.mostQuads = keeper.quadsInLastFrame();
                survey.busiestFrame = index;
            }
        };
        game.play(bench::loadScript(bench::sourceDir() + "/tests/e2e/" + s.script));
        game.onFrame = nullptr;
        survey.median = bench::median(times);
        survey.slowest = times.empty() ? 0 : *std::max_element(times.begin(), times.end());
        survey.frames = static_cast<long>(times.size());
        surveys.push_back(survey);
        std::printf("  %-18s %7ld %10.2f %10.2f %8ld\n", s.screen, survey.frames, survey.median * 1e3,
                    survey.slowest * 1e3, survey.mostQuads);
    }
    std::size_t slowest = 0, mostPictures = 0;
    for (std::size_t i = 1; i < surveys.size(); ++i) {
        if (surveys[i].median > surveys[slowest].median) slowest = i;
        if (surveys[i].mostQuads > surveys[mostPictures].mostQuads) mostPictures = i;
    }

    // --- 2. the busiest moment of a station, four ways
    auto compare = [&](std::size_t which, const char* why) {
        const Station& station = kStations[which];
        game.start(station.screen, station.settings);
        std::vector<Item> list;
        std::vector<double> liveT, oursT, bareT, sdlT;
        long index = 0, drawCalls = 0;
        bool measured = false, bareReady = false;
        double pictureDifference = -1;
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
        auto timed = [](std::vector<double>& into, const auto& draw) {
            const double began = seconds();
            draw();
            into.push_back(seconds() - began);
        };
        game.onFrame = [&](double) {
            if (measured || ++index != surveys[which].busiestFrame) return;
            measured = true;
            list = keeper.lastFrame();
            keeper.keepSurfacesOf(list);
            gl.resetStats();
            drawOurs();
            drawCalls = gl.stats().drawCalls;
            bareReady = bare.build(list, keeper);
            if (sdlReady) sdl.upload(list, keeper);
            // The four ways take turns frame by frame, so the machine's other work weighs on each alike.
            for (int i = 0; i < frames && atStation(station.screen); ++i) {
                game.window()->makeCurrent();
                timed(liveT, [&] { game.frame(); });
                timed(oursT, drawOurs);
                if (bareReady) timed(bareT, [&] {
                    game.window()->makeCurrent();
                    bare.draw(list);
                });
                if (sdlReady) timed(sdlT, [&] { sdl.draw(list); });
            }
            game.window()->makeCurrent();
            // The same list must make the same picture both ways, or the comparison means nothing.
            if (sdlReady) {
                drawOurs();
                int w = 0, h = 0;
                const auto ours = gl.readFrame(w, h);
                sdl.draw(list);
                std::vector<std::uint8_t> theirs(static_cast<std::size_t>(kWidth) * kHeight * 4);
                SDL_RenderReadPixels(sdl.renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, theirs.data(), kWidth * 4);
                game.window()->makeCurrent();
                double diff = 0;
                for (std::size_t k = 0; k < theirs.size() && k < ours.size(); ++k)
                    if (k % 4 != 3) diff += std::abs(int{ours[k]} - int{theirs[k]});
                pictureDifference = diff / (static_cast<double>(theirs.size()) * 0.75);
            }
            game.stop();
        };
        game.play(bench::loadScript(bench::sourceDir() + "/tests/e2e/" + station.script));
        game.onFrame = nullptr;
        game.window()->makeCurrent();
        if (list.empty()) {
            std::fprintf(stderr, "frame_bench: the busiest frame of %s did not come again\n", station.screen);
            return;
        }
        const double live = bench::median(liveT), oursDraw = bench::median(oursT);
        const double bareDraw = bench::median(bareT), sdlDraw = bench::median(sdlT);

        const long quads =
            std::count_if(list.begin(), list.end(), [](const Item& i) { return i.kind == Item::Draw; });
        const double overdraw = coveredPixels(list) / (kWidth * kHeight);
        std::printf("\n%s: %s, at its frame with the most pictures (%ld quads, %ld draw calls, "
                    "%.1f screens of pixels filled), medians of %zu frames each, the ways in turn\n",
                    why, station.screen, quads, drawCalls, overdraw, liveT.size());
        std::printf("  ours, update + draw (live)        %7.2f ms\n", live * 1e3);
        std::printf("  ours, draw only (the same list)   %7.2f ms\n", oursDraw * 1e3);
        std::printf("  SDL_Renderer (opengl)             %7.2f ms  (its picture differs from ours by %.2f a channel)\n",
                    sdlDraw * 1e3, pictureDifference);
        std::printf("  bare GL, one atlas, one draw      %7.2f ms%s\n", bareDraw * 1e3, bareReady ? "" : " (no atlas)");
        if (sdlDraw > 0) std::printf("  ratio  ours (update + draw) / SDL_Renderer   %.2f\n", live / sdlDraw);
        if (bareDraw > 0) std::printf("  ratio  ours (update + draw) / bare GL        %.2f\n", live / bareDraw);
    };
    compare(mostPictures, "the station with the most pictures");
    if (slowest != mostPictures) compare(slowest, "the station with the slowest median frame");
    return 0;
}
