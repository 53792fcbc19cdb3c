// render_bench — one sprite list drawn three ways in one run, and how they compare:
//   ours:         GlRenderer, the quads the scene graph would hand it, batched by texture and blend;
//   sdl_renderer: SDL_Renderer on its OpenGL backend, one SDL_RenderCopyExF per sprite;
//   bare_gl:      the floor: the same sprites from one atlas texture in a single draw call.
// Each frame clears, draws 2000 turned, stretched, partly mirrored sprites from four pictures, and waits
// for the GPU (glFinish), so the time is the whole frame. Two sprite orders: "grouped" (runs of one
// picture, as a scene mostly draws) and "mixed" (the picture changes on every sprite, the worst case for
// batching). The ways take turns frame by frame. Runs on SDL's offscreen driver unless
// FROSTY_BENCH_VIDEO=window; with --save FOLDER, writes one frame of each way there as
// bench_<way>_<order>.png to look at.
//
//   render_bench [--rounds N] [--save FOLDER]
#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/png_codec.h"

namespace {

using namespace engine;

constexpr int kWidth = 960;
constexpr int kHeight = 640;
constexpr int kSprites = 2000;
// The colour table in makePicture has one row per picture, and the atlas of bare_gl is laid out as
// 2 × 2, so a different count means changing both.
constexpr int kPictures = 4;
constexpr int kPictureSize = 48;

struct Sprite {
    int picture;
    // The sprite turns and scales about this point, which is the middle of the picture and not a
    // corner.
    Vec2 centre;  // canvas, y up
    float scaleX, scaleY, degrees;
    bool flipX;
};

// A round treat with a soft edge, a stripe so turning shows, in one of four colours.
Image makePicture(int which) {
    static const std::uint8_t colours[kPictures][3] = {
        {250, 120, 160}, {120, 200, 250}, {250, 220, 90}, {140, 230, 120}};
    Image image{kPictureSize, kPictureSize, std::vector<std::uint8_t>(kPictureSize * kPictureSize * 4)};
    for (int y = 0; y < kPictureSize; ++y) {
        for (int x = 0; x < kPictureSize; ++x) {
            // Half a pixel is added so that distances run from pixel centres, which keeps the disc
            // symmetric in an even-sized picture.
            const float dx = x + 0.5f - kPictureSize / 2.0f, dy = y + 0.5f - kPictureSize / 2.0f;
            // How far the pixel lies inside a circle of radius 24, negative outside. Clamped to
            // 0..1 it becomes alpha, a ramp one pixel wide: pixel (24, 0) is 23.505 from the
            // middle, so edge is 0.495 and alpha 126, while the corner (0, 0) gives about -9.2 and
            // alpha 0.
            const float edge = kPictureSize / 2.0f - std::sqrt(dx * dx + dy * dy);
            std::uint8_t* p = image.rgba.data() + (y * kPictureSize + x) * 4;
            // Columns 33 to 47 are darkened. The stripe sits on one side only, so a mirrored
            // sprite can be told from a plain one too.
            const bool stripe = x > kPictureSize * 2 / 3;
            for (int c = 0; c < 3; ++c)
                p[c] = stripe ? static_cast<std::uint8_t>(colours[which][c] / 2) : colours[which][c];
            // Colour is not multiplied by alpha, so the pictures need source-alpha blending, as
            // drawBare and the SDL textures set it.
            p[3] = static_cast<std::uint8_t>(std::clamp(edge, 0.0f, 1.0f) * 255);
        }
    }
    return image;
}

std::vector<Sprite> makeSprites(bool grouped) {
    // The fixed seed makes every run draw the same scene. Choosing the picture takes no random
    // number, so sprite i has the same place, size, angle and mirroring in both orders, and the
    // two differ in nothing but the picture sequence.
    std::mt19937 random(20240601);
    std::uniform_real_distribution<float> x(0, kWidth), y(0, kHeight), scale(0.5f, 1.5f), angle(0, 360);
    std::vector<Sprite> sprites(kSprites);
    for (int i = 0; i < kSprites; ++i) {
        // Grouped gives four runs of 500: i = 499 gives 1996 / 2000 = 0 and i = 500 gives 1. Mixed
        // cycles 0, 1, 2, 3. The braces evaluate their items left to right, so the random numbers
        // are taken in a fixed order.
        sprites[i] = {grouped ? i * kPictures / kSprites : i % kPictures,
                      {x(random), y(random)},
                      scale(random),
                      scale(random),
                      angle(random),
                      (random() & 1) != 0};
    }
    return sprites;
}

// Maps picture coordinates (0..48) to the canvas, reading from right to left: move the picture's
// middle to the origin, stretch, turn, then move to the sprite's centre. Stretching after turning
// would skew the sprite. drawOurs and drawBare both use it, so their corners agree.
Affine placement(const Sprite& s) {
    return Affine::translation(s.centre) * Affine::rotationDegrees(s.degrees) *
           Affine::scaling(s.scaleX, s.scaleY) *
           Affine::translation({-kPictureSize / 2.0f, -kPictureSize / 2.0f});
}

// ---------------------------------------------------------------------------------------------------------

struct Bench {
    std::unique_ptr<SdlWindow> window;  // our ES 2 context, shared by ours and bare_gl
    std::unique_ptr<GlRenderer> renderer;
    std::vector<std::unique_ptr<Texture>> textures;

    SDL_Window* sdlWindow = nullptr;
    SDL_Renderer* sdlRenderer = nullptr;
    std::vector<SDL_Texture*> sdlTextures;

    GLuint bareProgram = 0, bareTexture = 0, bareVertices = 0, bareIndices = 0;
    GLint bareProjection = -1;

    // Keyed by "grouped". Both lists are built once here, outside the timed part.
    std::map<bool, std::vector<Sprite>> sprites{{true, makeSprites(true)}, {false, makeSprites(false)}};
    bool ready = false;
};

// Set by setUp. The drawing functions use it without a check, so they may run only after setUp has
// returned true.
Bench* bench = nullptr;

// Needs a current GL context, so setUp calls it while the ES 2 context is still the current one.
GLuint compile(GLenum kind, const char* source) {
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    return s;
}

// Builds all three ways in an order that matters: the textures, program and buffers of ours and
// bare_gl go into the ES 2 context first, because creating the SDL_Renderer later makes another
// context current. Returns false at the first step found to have failed.
bool setUp() {
    bench = new Bench;
    const char* video = std::getenv("FROSTY_BENCH_VIDEO");
    const bool inWindow = video != nullptr && std::string(video) == "window";
    bench->window = SdlWindow::create({.title = "render bench",
                                       .width = kWidth,
                                       .height = kHeight,
                                       .resizable = false,
                                       .vsync = false,
                                       .video = inWindow ? SdlVideoMode::Window : SdlVideoMode::Offscreen});
    if (!bench->window) return false;
    bench->renderer = GlRenderer::create({});
    if (!bench->renderer) return false;
    std::vector<Image> pictures;
    for (int i = 0; i < kPictures; ++i) {
        // The pictures are kept after this upload, since the atlas and the SDL textures are filled
        // from the same pixels.
        pictures.push_back(makePicture(i));
        bench->textures.push_back(
            bench->renderer->createTexture(kPictureSize, kPictureSize, pictures.back().rgba.data()));
    }

    // bare_gl: a 2 × 2 atlas of the same pictures, a minimal shader, a static index buffer.
    std::vector<std::uint8_t> atlas(kPictureSize * 2 * kPictureSize * 2 * 4);
    for (int i = 0; i < kPictures; ++i) {
        for (int y = 0; y < kPictureSize; ++y) {
            // Copies one picture row into its atlas cell, column i % 2 and row i / 2. For picture
            // 3, y = 0, the target is pixel row 48, column 48: (48 * 96 + 48) * 4 = byte 18624.
            std::copy_n(pictures[i].rgba.data() + y * kPictureSize * 4, kPictureSize * 4,
                        atlas.data() +
                            (((i / 2) * kPictureSize + y) * kPictureSize * 2 + (i % 2) * kPictureSize) * 4);
        }
    }
    glGenTextures(1, &bench->bareTexture);
    glBindTexture(GL_TEXTURE_2D, bench->bareTexture);
    // The default minifying filter expects mipmaps. With only level 0 uploaded the texture would
    // be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The atlas is 96 pixels wide and high, not a power of two, and ES 2 samples such textures
    // only with clamped edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kPictureSize * 2, kPictureSize * 2, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 atlas.data());
    bench->bareProgram = glCreateProgram();
    glAttachShader(bench->bareProgram, compile(GL_VERTEX_SHADER, R"(
        attribute vec2 a_position; attribute vec2 a_texCoord; uniform vec4 u_projection; varying vec2 v_texCoord;
        void main() { gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0); v_texCoord = a_texCoord; })"));
    glAttachShader(bench->bareProgram, compile(GL_FRAGMENT_SHADER, R"(
        precision mediump float; varying vec2 v_texCoord; uniform sampler2D u_texture;
        void main() { gl_FragColor = texture2D(u_texture, v_texCoord); })"));
    // Attribute locations take effect at the next link, so they are bound before glLinkProgram.
    // drawBare relies on 0 and 1.
    glBindAttribLocation(bench->bareProgram, 0, "a_position");
    glBindAttribLocation(bench->bareProgram, 1, "a_texCoord");
    glLinkProgram(bench->bareProgram);
    // Uniform locations exist only after linking. The sampler is left at its initial value 0,
    // which matches the texture unit drawBare binds to.
    bench->bareProjection = glGetUniformLocation(bench->bareProgram, "u_projection");
    std::vector<std::uint16_t> indices(kSprites * 6);
    for (int q = 0; q < kSprites; ++q) {
        const int b = q * 4;
        // Two triangles sharing the diagonal from corner b to b + 2; sprite 1 gives 4, 5, 6 and 4,
        // 6, 7. The corners must be pushed in order around the quad, as drawBare does.
        const int quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
        // The largest index is 1999 * 4 + 3 = 7999. Sixteen bits reach as far as 16384 sprites;
        // beyond that the indices would wrap.
        for (int k = 0; k < 6; ++k) indices[q * 6 + k] = static_cast<std::uint16_t>(quad[k]);
    }
    glGenBuffers(1, &bench->bareIndices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, bench->bareIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2), indices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &bench->bareVertices);

    // sdl_renderer: its own window and desktop GL context, with its command batching on (it is off by
    // default once a driver is named).
    SDL_GL_ResetAttributes();
    // Hints are read when the renderer and its textures are created, so they must be set before
    // both.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    bench->sdlWindow =
        SDL_CreateWindow("render bench (SDL_Renderer)", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                         kWidth, kHeight, SDL_WINDOW_OPENGL | (inWindow ? 0 : SDL_WINDOW_HIDDEN));
    if (bench->sdlWindow == nullptr) return false;
    bench->sdlRenderer = SDL_CreateRenderer(bench->sdlWindow, -1, SDL_RENDERER_ACCELERATED);
    if (bench->sdlRenderer == nullptr) {
        std::fprintf(stderr, "no SDL_Renderer: %s\n", SDL_GetError());
        return false;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(bench->sdlRenderer, &info);
    // The driver hint is only a preference and SDL may fall back to another backend, which would
    // make the comparison a different one.
    if (std::string(info.name) != "opengl") {
        std::fprintf(stderr, "SDL_Renderer runs on %s, not opengl\n", info.name);
        return false;
    }
    for (const Image& picture : pictures) {
        // ABGR8888 names a packed 32-bit value; on a little-endian machine its bytes lie in memory
        // as R, G, B, A, the layout makePicture writes.
        SDL_Texture* t = SDL_CreateTexture(bench->sdlRenderer, SDL_PIXELFORMAT_ABGR8888,
                                           SDL_TEXTUREACCESS_STATIC, kPictureSize, kPictureSize);
        SDL_UpdateTexture(t, nullptr, picture.rgba.data(), kPictureSize * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        bench->sdlTextures.push_back(t);
    }
    bench->ready = true;
    return true;
}

// --- the three ways --------------------------------------------------------------------------------------

void drawOurs(const std::vector<Sprite>& sprites) {
    GlRenderer& r = *bench->renderer;
    r.beginFrame(kWidth, kHeight);
    const Rect whole{{0, 0}, {kPictureSize, kPictureSize}};
    for (const Sprite& s : sprites) {
        const Affine m = placement(s);
        Quad q;
        q.texture = bench->textures[s.picture].get();
        // Corners go round from the bottom left, counter-clockwise in the y-up canvas. Mirroring
        // is left to flipX, so the corners stay the same for a mirrored sprite.
        q.corners[0] = m.apply({0, 0});
        q.corners[1] = m.apply({kPictureSize, 0});
        q.corners[2] = m.apply({kPictureSize, kPictureSize});
        q.corners[3] = m.apply({0, kPictureSize});
        q.textureRect = whole;
        q.flipX = s.flipX;
        r.drawQuad(q);
    }
    r.endFrame();
}

void drawSdl(const std::vector<Sprite>& sprites) {
    SDL_SetRenderDrawColor(bench->sdlRenderer, 0, 0, 0, 255);
    SDL_RenderClear(bench->sdlRenderer);
    for (const Sprite& s : sprites) {
        // SDL wants the top left corner of the unturned rectangle, with y down. A centre at y =
        // 600 and h = 48 gives 640 - 600 - 24 = 16.
        const float w = kPictureSize * s.scaleX, h = kPictureSize * s.scaleY;
        // SDL counts y downwards and turns clockwise on screen, as the canvas does.
        const SDL_FRect dst{s.centre.x - w / 2, kHeight - s.centre.y - h / 2, w, h};
        // The null point means turning about the middle of dst, the same pivot placement uses.
        SDL_RenderCopyExF(bench->sdlRenderer, bench->sdlTextures[s.picture], nullptr, &dst, s.degrees,
                          nullptr, s.flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    }
    // With batching on, SDL only queues the commands. Without this flush the glFinish in drawFrame
    // would wait for work not yet handed to GL.
    SDL_RenderFlush(bench->sdlRenderer);
}

struct BareVertex {
    // Four tightly packed floats: u starts at byte 8, the offset drawBare gives for attribute 1.
    float x, y, u, v;
};

void drawBare(const std::vector<Sprite>& sprites) {
    // Static so that its memory is reused and later frames do not measure allocation.
    static std::vector<BareVertex> vertices;
    vertices.clear();
    for (const Sprite& s : sprites) {
        const Affine m = placement(s);
        // Picks the picture's quarter of the atlas: picture 3 covers u and v from 0.5 to 1.
        // Mirroring swaps u alone.
        float u0 = (s.picture % 2) * 0.5f, u1 = u0 + 0.5f;
        const float v0 = (s.picture / 2) * 0.5f, v1 = v0 + 0.5f;
        if (s.flipX) std::swap(u0, u1);
        const Vec2 c[4] = {m.apply({0, 0}), m.apply({kPictureSize, 0}), m.apply({kPictureSize, kPictureSize}),
                           m.apply({0, kPictureSize})};
        // The picture's top row was uploaded first and so lies at the smaller v, while the canvas
        // counts y upwards; the bottom corners therefore take v1.
        vertices.push_back({c[0].x, c[0].y, u0, v1});
        vertices.push_back({c[1].x, c[1].y, u1, v1});
        vertices.push_back({c[2].x, c[2].y, u1, v0});
        vertices.push_back({c[3].x, c[3].y, u0, v0});
    }
    // The context is shared with GlRenderer, so the state this draw depends on is set again each
    // frame instead of being taken as left.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kWidth, kHeight);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(bench->bareProgram);
    // Scale in xy, offset in zw: x = 0 goes to -1 and x = 960 to 960 * 2 / 960 - 1 = 1.
    glUniform4f(bench->bareProjection, 2.0f / kWidth, 2.0f / kHeight, -1, -1);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, bench->bareTexture);
    glBindBuffer(GL_ARRAY_BUFFER, bench->bareVertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(BareVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, bench->bareIndices);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    // The bare program reads attributes 0 and 1 only; an array left enabled at 2 would have no
    // business in this draw.
    glDisableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(BareVertex), nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(BareVertex), reinterpret_cast<const void*>(8));
    // The index buffer holds kSprites * 6 entries, so a longer list must not be passed. With one
    // atlas texture both sprite orders take this single call.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sprites.size() * 6), GL_UNSIGNED_SHORT, nullptr);
}

// The values index kWayNames and the first dimension of the arrays in Figures and measure, so
// their order and numbering must stay in step.
enum Way { kOurs, kSdl, kBare };
const char* const kWayNames[] = {"ours", "sdl_renderer", "bare_gl"};

void drawFrame(Way way, bool grouped) {
    const auto& sprites = bench->sprites[grouped];
    switch (way) {
        case kOurs:
            // SDL's context may be current from the frame before, since the ways alternate.
            bench->window->makeCurrent();
            drawOurs(sprites);
            break;
        case kSdl:
            drawSdl(sprites);  // SDL makes its own context current
            break;
        case kBare:
            bench->window->makeCurrent();
            drawBare(sprites);
            break;
    }
    // Waits for the rasteriser, so a frame is measured whole, not just handed over.
    glFinish();
}

// Draws each frame anew and reads it back before anything else is drawn or shown, while the right
// context is still current.
void saveFrames(const std::string& folder) {
    for (bool grouped : {true, false}) {
        for (Way way : {kOurs, kSdl, kBare}) {
            drawFrame(way, grouped);
            Image image{kWidth, kHeight, {}};
            if (way == kSdl) {
                image.rgba.resize(kWidth * kHeight * 4);
                SDL_RenderReadPixels(bench->sdlRenderer, nullptr, SDL_PIXELFORMAT_ABGR8888, image.rgba.data(),
                                     kWidth * 4);
            } else if (way == kOurs) {
                image.rgba = bench->renderer->readFrame(image.width, image.height);
            } else {
                std::vector<std::uint8_t> raw(kWidth * kHeight * 4);
                glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
                image.rgba.resize(raw.size());
                // glReadPixels returns the bottom row first and a PNG starts at the top, so output
                // row 0 comes from raw row 639.
                for (int y = 0; y < kHeight; ++y)
                    std::copy_n(raw.data() + (kHeight - 1 - y) * kWidth * 4, kWidth * 4,
                                image.rgba.data() + y * kWidth * 4);
            }
            savePng(image, folder + "/bench_" + kWayNames[way] + (grouped ? "_grouped" : "_mixed") + ".png");
        }
    }
}

// The ways take turns frame by frame, each round starting with the next way, so drift in the machine's
// other load (llvmpipe shares the CPU with it) falls on every way alike.
struct Figures {
    // The second index is the bool itself: 0 is mixed, 1 is grouped.
    double ms[3][2] = {};  // way, grouped: the median frame
    double drawsPerFrame[2] = {};
};

// Needs at least one round, or the median would index an empty list and the mean would divide by
// zero; main clamps the count.
Figures measure(int rounds) {
    std::vector<double> times[3][2];
    long draws[2] = {};
    for (int r = 0; r < rounds; ++r) {
        for (const bool grouped : {true, false}) {
            for (int k = 0; k < 3; ++k) {
                // Round 0 goes ours, SDL, bare; round 1 goes SDL, bare, ours.
                const auto way = static_cast<Way>((r + k) % 3);
                // Done before the clock starts, so that the count covers this one frame and
                // resetting is not timed.
                if (way == kOurs) bench->renderer->resetStats();
                const auto began = std::chrono::steady_clock::now();
                drawFrame(way, grouped);
                times[way][grouped].push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
                if (way == kOurs) draws[grouped] += bench->renderer->stats().drawCalls;
            }
        }
    }
    Figures f;
    for (int way = 0; way < 3; ++way)
        for (int grouped = 0; grouped < 2; ++grouped) {
            auto& t = times[way][grouped];
            std::sort(t.begin(), t.end());
            // For an even count this is the upper of the two middle values: of 300 times, the
            // 151st. A median keeps a few disturbed frames from moving the result.
            f.ms[way][grouped] = t[t.size() / 2];
        }
    for (int grouped = 0; grouped < 2; ++grouped) f.drawsPerFrame[grouped] = static_cast<double>(draws[grouped]) / rounds;
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 300;
    std::string saveTo;
    // Stops one short of the end, so an option without a value is ignored.
    for (int i = 1; i + 1 < argc; ++i) {
        // Text that is not a number reads as 0 and becomes 1 round.
        if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--save") == 0) saveTo = argv[i + 1];
    }
    if (!setUp()) {
        std::fprintf(stderr, "render bench: no GL context, nothing measured\n");
        return 1;
    }
    // Untimed frames first, so that work done only on first use does not count.
    for (int warm = 0; warm < 3; ++warm)
        for (const bool grouped : {true, false})
            for (const Way way : {kOurs, kSdl, kBare}) drawFrame(way, grouped);
    const Figures f = measure(rounds);
    std::printf("render: %d sprites a frame from %d pictures, three ways in turn, median of %d frames each (ms), "
                "load %.1f\n",
                kSprites, kPictures, rounds, [] {
                    double load[1] = {0};
                    return getloadavg(load, 1) == 1 ? load[0] : 0.0;
                }());
    for (const bool grouped : {true, false}) {
        const double ours = f.ms[kOurs][grouped], sdl = f.ms[kSdl][grouped], bare = f.ms[kBare][grouped];
        // A ratio above 1 means ours took longer than the other way.
        std::printf("  %-8s ours %.3f (%.0f draws)  sdl_renderer %.3f  bare_gl %.3f   ours/sdl_renderer %.2f  "
                    "ours/bare_gl %.2f\n",
                    grouped ? "grouped" : "mixed", ours, f.drawsPerFrame[grouped], sdl, bare, ours / sdl, ours / bare);
    }
    // Saved after the measuring, so reading back and writing files cannot disturb the times.
    if (!saveTo.empty()) saveFrames(saveTo);
    return 0;
}
