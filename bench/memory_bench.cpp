// memory_bench — the game's peak resident memory over a whole treat (the desktop program, headless with
// offscreen GL, playing bench/whole_treat.txt) against what it cannot do without: the pictures it holds
// as textures at their most (counted by a renderer that keeps sizes, playing the same treat) plus a bare
// SDL process with a GL context that drew the title picture (bench/tools/bare_title.cpp). And the
// textures held at their most against what the largest screen needs, by the texture cache's own count
// (TextureCache::stats) and, apart, by that renderer: uploads held against what each screen draws.
// With Mesa's llvmpipe, textures live in the process's own memory, so they count in its resident set.
//
//   memory_bench [--runs N]
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "tools/scratch/scratch_dir.h"
#include "engine/base/log.h"

namespace {

// Keeps sizes like the null renderer and counts the bytes of every texture and render target the
// driver would hold: a picture of the texture cache from its upload until it is let go.
class CountingRenderer final : public engine::Renderer {
  public:
    class Counted final : public engine::Texture {
      public:
        Counted(CountingRenderer& owner, int w, int h, bool resident) : Texture(w, h), owner_(owner) {
            hold(resident);
        }
        ~Counted() override { hold(false); }
        long bytes() const { return static_cast<long>(width()) * height() * 4; }
        void hold(bool resident) {
            if (resident != resident_) owner_.add(resident ? bytes() : -bytes());
            resident_ = resident;
        }
        bool resident() const { return resident_; }

      private:
        CountingRenderer& owner_;
        bool resident_ = false;
    };
    class Surface final : public engine::RenderSurface {
      public:
        Surface(CountingRenderer& owner, int w, int h) : texture_(owner, w, h, true) {}
        int width() const override { return texture_.width(); }
        int height() const override { return texture_.height(); }
        const engine::Texture* texture() const override { return &texture_; }

      private:
        Counted texture_;
    };

    std::unique_ptr<engine::Texture> createTexture(int w, int h, const std::uint8_t*) override {
        return std::make_unique<Counted>(*this, w, h, true);
    }
    std::unique_ptr<engine::Texture> createCachedTexture(int w, int h, const std::uint8_t* rgba) override {
        return std::make_unique<Counted>(*this, w, h, rgba != nullptr);
    }
    void refillTexture(engine::Texture& t, const std::uint8_t*) override { static_cast<Counted&>(t).hold(true); }
    void releaseTexture(engine::Texture& t) override { static_cast<Counted&>(t).hold(false); }
    bool isTextureResident(const engine::Texture& t) const override {
        return static_cast<const Counted&>(t).resident();
    }
    void beginFrame(int, int) override {}
    void endFrame() override {}
    // What the running screen draws is what it needs; the frames of a change of screen draw two.
    void drawQuad(const engine::Quad& q) override {
        const engine::SceneRunner& runner = engine::SceneRunner::instance();
        if (!q.texture || runner.isInTransition() || !runner.runningScene()) return;
        Need& need = needs_[runner.runningScene()->name()];
        if (need.drawn.insert(q.texture).second)
            need.bytes += static_cast<long>(q.texture->width()) * q.texture->height() * 4;
    }
    void pushClip(const engine::Rect&) override {}
    void popClip() override {}
    std::unique_ptr<engine::RenderSurface> createSurface(int w, int h) override {
        return std::make_unique<Surface>(*this, w, h);
    }
    void beginSurface(engine::RenderSurface&) override {}
    void endSurface() override {}
    void clearSurface(engine::RenderSurface&, engine::Color4) override {}
    std::vector<std::uint8_t> readPixels(engine::RenderSurface& s) override {
        return std::vector<std::uint8_t>(static_cast<std::size_t>(s.width()) * s.height() * 4, 0);
    }
    std::vector<std::uint8_t> readFrame(int& w, int& h) override {
        w = h = 0;
        return {};
    }
    bool hasPixels() const override { return true; }  // so the game makes every picture it would with GL

    long peakBytes() const { return peak_; }
    struct Need {
        std::set<const engine::Texture*> drawn;
        long bytes = 0;
    };
    // Each screen: the textures it drew while it ran, over all its visits (a texture freed and made
    // again at the same address counts once).
    const std::map<std::string, Need>& needs() const { return needs_; }

  private:
    std::map<std::string, Need> needs_;
    void add(long bytes) {
        live_ += bytes;
        peak_ = std::max(peak_, live_);
    }
    long live_ = 0, peak_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    // Each run plays a whole treat with GL: about a minute here; peak memory varies little.
    const int runs = bench::runsFrom(argc, argv, 3);
    const tools::ScratchDir scratch("frosty-memory");
    if (!scratch.ok()) return 1;
    const std::string folder = scratch.path();

    // The textures of a whole treat, at their most.
    long textureBytes = 0;
    engine::TextureCacheStats cache;
    std::string largestScreen;
    long largestNeed = 0;
    std::size_t largestCount = 0;
    {
        engine::ScopedLogSink quiet([](engine::LogLevel, std::string_view, std::string_view) {});
        CountingRenderer counter;
        bench::Game game({.gl = false, .dataDir = folder, .renderer = &counter});
        game.start("MainScene");
        game.run(bench::wholeTreat());
        cache = engine::SceneRunner::instance().textures().stats();
        engine::SceneRunner::instance().reset();
        textureBytes = counter.peakBytes();
        for (const auto& [screen, need] : counter.needs())
            if (need.bytes > largestNeed)
                largestNeed = need.bytes, largestScreen = screen, largestCount = need.drawn.size();
    }

    std::vector<std::string> env{"SDL_AUDIODRIVER=dummy"};
    const char* video = std::getenv("FROSTY_BENCH_VIDEO");
    if (!video || std::string(video) != "window") env.push_back("SDL_VIDEODRIVER=offscreen");
    std::vector<double> gamePeak, barePeak;
    for (int r = 0; r < runs; ++r) {
        const bench::ChildRun g = bench::runChild(
            {FROSTY_GAME, "--headless", "--script", bench::wholeTreatPath(), "--data-dir", folder}, env);
        const bench::ChildRun b = bench::runChild({FROSTY_BARE_TITLE, bench::assetDir() + "/main scene/bg.png"}, env);
        if (g.status != 0 || b.status != 0) {
            std::fprintf(stderr, "memory_bench: the %s failed\n", g.status != 0 ? "game" : "bare program");
            return 1;
        }
        gamePeak.push_back(static_cast<double>(g.peakResidentKiB) * 1024);
        barePeak.push_back(static_cast<double>(b.peakResidentKiB) * 1024);
    }
    const double game = bench::median(gamePeak), bare = bench::median(barePeak);
    const double textures = static_cast<double>(textureBytes);
    std::printf("memory: peak resident set over a whole treat (desktop program, headless, offscreen GL), %d runs, medians\n", runs);
    std::printf("  the game, whole treat             %7.1f MB\n", game / 1e6);
    std::printf("  textures held at their most       %7.1f MB  (uploaded pictures and render targets, 4 bytes a pixel)\n", textures / 1e6);
    std::printf("  bare SDL + GL process             %7.1f MB\n", bare / 1e6);
    std::printf("  ratio  game / (textures + bare)   %7.2f\n", game / (textures + bare));
    std::printf("  textures the largest screen draws %7.1f MB  (%s: the %zu it draws while it runs)\n",
                static_cast<double>(largestNeed) / 1e6, largestScreen.c_str(), largestCount);
    std::printf("  the texture cache's own count     held at most %.1f MB (decoded ahead included), the running "
                "screen's pictures at most %.1f MB; %ld decoded ahead, %ld waited for (%.1f ms in all)\n",
                static_cast<double>(cache.peakBytesHeld) / 1e6, static_cast<double>(cache.peakBytesRunningScreen) / 1e6,
                cache.decodedAhead, cache.waitedFor, cache.secondsWaited * 1e3);
    std::printf("  ratio  held at most / the largest screen's need: by the cache %.2f; by this renderer %.2f\n",
                static_cast<double>(cache.peakBytesHeld) / static_cast<double>(cache.peakBytesRunningScreen),
                textures / static_cast<double>(largestNeed));
    bench::printGoal("textures", "Textures held at the peak of a whole treat / what the largest screen needs",
                     bench::text("the texture cache's count: held at most %.1f MB (decoded ahead included), the "
                                 "running screen's pictures at most %.1f MB; counted apart by a size-keeping "
                                 "renderer: %.1f MB uploaded at most (render targets included) against the %.1f MB "
                                 "%s draws, %.2f",
                                 static_cast<double>(cache.peakBytesHeld) / 1e6,
                                 static_cast<double>(cache.peakBytesRunningScreen) / 1e6, textures / 1e6,
                                 static_cast<double>(largestNeed) / 1e6, largestScreen.c_str(),
                                 textures / static_cast<double>(largestNeed)),
                     static_cast<double>(cache.peakBytesHeld) / static_cast<double>(cache.peakBytesRunningScreen), 2.5);
    return 0;
}
