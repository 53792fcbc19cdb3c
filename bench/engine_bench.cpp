// engine_bench — what a busy station costs the engine, without pixels.
//
// The scene: a few hundred pictures, a third pulsing forever like the pointing hand, a third sliding
// to and fro, a third running sequences of slides, delays and callbacks; a countdown ticking every
// 0.01 s like the loading screen's; a scroll list of toppings and a group of buttons for the touches.
//   BM_SceneUpdate      one frame of game time (actions, timed methods), per frame and per node.
//   BM_HeadlessSeconds  a scripted headless run (update, null drawing, taps and drags): the counter
//                       game_s_per_wall_s says how many seconds of game time run in one of wall time.
// Dependencies: frosty_engine, Google Benchmark. No window, GL or sound device.
#include <benchmark/benchmark.h>

#include "engine/action/action.h"
#include "engine/base/log.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/render/png_codec.h"
#include "engine/scene/button.h"
#include "engine/scene/image_node.h"
#include "engine/scene/scroll_list.h"

namespace {

using namespace engine;

// Builds the station and makes it the running scene.
void runBusyStation(int nodes) {
    SceneRunner& runner = SceneRunner::instance();
    runner.reset();
    const Texture* dot = runner.textures().generated(
        "bench dot", Image{16, 16, std::vector<std::uint8_t>(16 * 16 * 4, 255)});
    auto scene = make<Scene>();
    Layer* layer = scene->addChild(make<Layer>());
    for (int i = 0; i < nodes; ++i) {
        auto picture = ImageNode::withRect({{0, 0}, {16, 16}});
        picture->setTexture(dot);
        picture->setPosition(static_cast<float>(20 + (i * 37) % 920), static_cast<float>(20 + (i * 53) % 600));
        const Vec2 home = picture->position();
        switch (i % 3) {
            case 0: picture->runAction(repeatForever(sequence(scaleTo(1, 0.7f), scaleTo(1, 0.9f)))); break;
            case 1:
                picture->runAction(repeatForever(sequence(easeElasticInOut(moveTo(0.7f, home + Vec2{0, -100}), 0.3f),
                                                          moveTo(0.7f, home))));
                break;
            default:
                picture->runAction(repeatForever(sequence(moveTo(0.5f, home + Vec2{40, 0}), delay(0.2f),
                                                          callback([] {}), rotateTo(0.3f, 90), rotateTo(0.3f, 0),
                                                          moveTo(0.5f, home))));
        }
        layer->addChild(std::move(picture), i % 5);
    }
    float currentTime = 12.0f;
    layer->schedule(
        [currentTime](float) mutable {
            currentTime -= 0.01f;
            if (currentTime < 0) currentTime = 12.0f;
        },
        0.01f, "changeTime");

    auto* list = layer->addChild(make<ScrollList>(ScrollListDef{.frameSize = {200, 400}, .contentSize = {200, 1600}}));
    list->setPosition(700, 100);
    auto* group = list->content()->addChild(make<ButtonGroup>());
    for (int i = 0; i < 16; ++i) {
        auto topping = make<Button>("bench/missing.png", "bench/missing.png", [](Node*) {});
        topping->setContentSize({80, 80});
        topping->setPosition(100, 50 + 100.0f * static_cast<float>(i));
        group->addButton(std::move(topping));
    }
    runner.runWithScene(std::move(scene));
    runner.step(kFixedStep);
}

void BM_SceneUpdate(benchmark::State& state) {
    const int nodes = static_cast<int>(state.range(0));
    {
        ScopedLogSink quiet([](LogLevel, std::string_view, std::string_view) {});
        runBusyStation(nodes);
    }
    SceneRunner& runner = SceneRunner::instance();
    for (auto _ : state) runner.step(kFixedStep);
    state.SetItemsProcessed(state.iterations() * nodes);
    state.counters["nodes"] = nodes;
    runner.reset();
}
BENCHMARK(BM_SceneUpdate)->Arg(100)->Arg(300)->Arg(600);

// One iteration is one second of game time: a drag through the scroll list, a tap, and frames.
void BM_HeadlessSeconds(benchmark::State& state) {
    const int nodes = static_cast<int>(state.range(0));
    {
        ScopedLogSink quiet([](LogLevel, std::string_view, std::string_view) {});
        runBusyStation(nodes);
    }
    HeadlessPlatform platform;
    const long framesBefore = platform.frame();
    for (auto _ : state) {
        platform.drag({800, 450}, {800, 150}, 0.5f);
        platform.tap({800, 150});
        platform.runFrames(29);
    }
    const double gameSeconds = static_cast<double>(platform.frame() - framesBefore) * kFixedStep;
    state.counters["game_s_per_wall_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["nodes"] = nodes;
    SceneRunner::instance().reset();
}
BENCHMARK(BM_HeadlessSeconds)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();  // wall time

}  // namespace
