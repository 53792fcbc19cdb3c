// engine_fixture.h — what the engine tests share: a fresh scene runner per test, tiny PNG assets made on
// the spot, a renderer that remembers what it was asked to draw, and a log that can be read back.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/render/png_codec.h"
#include "engine/runner/scene_runner.h"

namespace engine::testing {

// A fresh runner before and after every test, so nothing one test leaves behind reaches the next.
class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override { SceneRunner::instance().reset(); }
    void TearDown() override { SceneRunner::instance().reset(); }

    SceneRunner& runner() { return SceneRunner::instance(); }

    // A scene that is already running (one frame stepped), ready for nodes and actions.
    Scene& startScene() {
        auto scene = make<Scene>();
        Scene* raw = scene.get();
        runner().runWithScene(std::move(scene));
        runner().step(kFixedStep);
        return *raw;
    }

    void frames(int n, float dt = kFixedStep) {
        for (int i = 0; i < n; ++i) runner().step(dt);
    }
};

// A folder of made-up pictures, used as the asset root while it lives.
class TempAssets {
public:
    TempAssets() {
        static int counter = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("frosty-engine-tests-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(dir_);
        previousRoot_ = Files::assetRoot();
        Files::setAssetRoot(dir_.string());
    }
    ~TempAssets() {
        Files::setAssetRoot(previousRoot_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    // An opaque picture of one colour.
    void picture(const std::string& path, int width, int height) {
        Image image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 4), 200)};
        const auto bytes = encodePng(image);
        ASSERT_TRUE(bytes);
        file(path, *bytes);
    }
    void file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        const auto full = dir_ / path;
        std::filesystem::create_directories(full.parent_path());
        ASSERT_TRUE(Files::writeAtomically(full.string(), bytes));
    }
    void folder(const std::string& path) { std::filesystem::create_directories(dir_ / path); }
    const std::filesystem::path& dir() const { return dir_; }

private:
    std::filesystem::path dir_;
    std::string previousRoot_;
};

// Every line logged while it lives.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string tag;
        std::string message;
    };
    LogCapture()
        : sink_([this](LogLevel level, std::string_view tag, std::string_view message) {
              lines_.push_back({level, std::string(tag), std::string(message)});
          }) {}
    const std::vector<Line>& lines() const { return lines_; }
    int countContaining(const std::string& text) const {
        int n = 0;
        for (const Line& l : lines_) n += l.message.find(text) != std::string::npos;
        return n;
    }

private:
    std::vector<Line> lines_;
    ScopedLogSink sink_;
};

// Keeps every quad of the frames it is asked to draw, and knows nothing of pixels.
class RecordingRenderer final : public Renderer {
public:
    std::unique_ptr<Texture> createTexture(int width, int height, const std::uint8_t*) override {
        return std::make_unique<Texture>(width, height);
    }
    void beginFrame(int, int) override {
        quads.clear();
        ++frames;
    }
    void endFrame() override {}
    void drawQuad(const Quad& quad) override { quads.push_back(quad); }
    void pushClip(const Rect&) override {}
    void popClip() override {}
    std::unique_ptr<RenderSurface> createSurface(int width, int height) override {
        return NullRenderer().createSurface(width, height);
    }
    void beginSurface(RenderSurface&) override {}
    void endSurface() override {}
    void clearSurface(RenderSurface&, Color4) override {}
    std::vector<std::uint8_t> readPixels(RenderSurface&) override { return {}; }
    std::vector<std::uint8_t> readFrame(int& width, int& height) override {
        width = height = 0;
        return {};
    }
    bool hasPixels() const override { return false; }
    bool needsPixels() const override { return decodes; }

    std::vector<Quad> quads;  // of the last frame
    int frames = 0;
    bool decodes = true;  // false: the cache only checks files and reads sizes, as for the null renderer
};

// A listener that writes down what it hears, under a name.
struct Ear {
    Ear(std::vector<std::string>* heard, std::string who, bool claimsTouches = true)
        : log(heard), name(std::move(who)), claims(claimsTouches) {}
    Ear(const Ear&) = delete;  // its listeners point at it
    Ear& operator=(const Ear&) = delete;

    std::vector<std::string>* log;
    std::string name;
    bool claims;
    Vec2 lastLocation;

    std::unique_ptr<TouchListener> listener(bool swallow) {
        auto l = std::make_unique<TouchListener>();
        l->swallowTouches = swallow;
        l->onBegan = [this](const Touch& t) {
            log->push_back(name + " began");
            lastLocation = t.location;
            return claims;
        };
        l->onMoved = [this](const Touch& t) {
            log->push_back(name + " moved");
            lastLocation = t.location;
        };
        l->onEnded = [this](const Touch& t) {
            log->push_back(name + " ended");
            lastLocation = t.location;
        };
        l->onCancelled = [this](const Touch&) { log->push_back(name + " cancelled"); };
        return l;
    }
};

}  // namespace engine::testing
