// screenshot_bench — the eating table's screenshot button, with offscreen GL (Mesa's llvmpipe here: GPU
// work is CPU work on this machine).
//
// 1. Handler time: the finger lifts off the screenshot button and the game runs its handler (the picture
//    of the table, the file, the log lines, the next eating table built). A frame lasts 16.7 ms; the
//    handler must fit well inside one, or the screen stalls. Then every frame from the press on for a
//    second (the press's frame carries the handler; the file is encoded and written beside the frames
//    after it; the next table fades in) against the steady frames before the press, and what the
//    parts cost on their own (making the picture's target, drawing into it and reading it back,
//    encoding, writing).
// 2. File size: the saved file against the smallest that any PNG encoder tried here makes of the same
//    pixels at its best setting (libpng at every level, filter and strategy; optipng, pngcrush, zopflipng
//    and advpng when installed).
//
//   screenshot_bench [--runs N] [--cores N]
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/render/png_codec.h"
#include "engine/scene/render_target.h"
#include "game/scenes/eating/eating_scene.h"

namespace {

using bench::seconds;

constexpr engine::Vec2 kMenuToggle{56.6f, 362.8f};
constexpr engine::Vec2 kScreenshotButton{164, 254};

// libpng's full API, so every filter and strategy can be tried.
std::vector<std::uint8_t> encodeWith(const engine::Image& image, int level, int filters, int strategy) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* o = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, level);
    png_set_compression_strategy(png, strategy);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, image.rgba.data() + static_cast<std::size_t>(y) * image.width * 4);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

struct Encoded {
    std::string name;
    std::size_t bytes = 0;
    double seconds = 0;
};

Encoded bestOfLibpng(const engine::Image& image) {
    struct Named {
        const char* name;
        int value;
    };
    const Named filters[] = {{"none", PNG_FILTER_NONE}, {"sub", PNG_FILTER_SUB},     {"up", PNG_FILTER_UP},
                             {"avg", PNG_FILTER_AVG},   {"paeth", PNG_FILTER_PAETH}, {"all", PNG_ALL_FILTERS}};
    const Named strategies[] = {{"default", Z_DEFAULT_STRATEGY}, {"filtered", Z_FILTERED}, {"rle", Z_RLE}};
    Encoded best{"", SIZE_MAX, 0};
    for (const Named& f : filters) {
        for (const Named& s : strategies) {
            const double began = seconds();
            const auto bytes = encodeWith(image, 9, f.value, s.value);
            const double took = seconds() - began;
            if (!bytes.empty() && bytes.size() < best.bytes)
                best = {std::string("libpng level 9, filter ") + f.name + ", strategy " + s.name, bytes.size(), took};
        }
    }
    return best;
}

bool onPath(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (std::size_t at = 0; at <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', at), dirs.size());
        if (std::filesystem::exists(dirs.substr(at, end - at) + "/" + tool)) return true;
        at = end + 1;
    }
    return false;
}

std::string whichPath(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (std::size_t at = 0; at <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', at), dirs.size());
        const std::string candidate = dirs.substr(at, end - at) + "/" + tool;
        if (std::filesystem::exists(candidate)) return candidate;
        at = end + 1;
    }
    return tool;
}

// A command-line optimiser at its strongest lossless setting, on a copy of the file.
Encoded tool(const std::string& name, const std::string& source, const std::string& work,
             const std::vector<std::string>& args, bool writesOutput) {
    if (!onPath(name)) return {name + " (not installed)", 0, 0};
    const std::string in = work + "/" + name + "-in.png", out = work + "/" + name + "-out.png";
    std::filesystem::copy_file(source, in, std::filesystem::copy_options::overwrite_existing);
    std::vector<std::string> argv{whichPath(name)};
    for (const std::string& a : args) argv.push_back(a == "IN" ? in : a == "OUT" ? out : a);
    const bench::ChildRun run = bench::runChild(argv);
    const std::string result = writesOutput ? out : in;
    if (run.status != 0 || !std::filesystem::exists(result)) return {name + " (failed)", 0, run.wallSeconds};
    std::string setting;
    for (const std::string& a : args)
        if (a != "IN" && a != "OUT") setting += " " + a;
    return {name + setting, static_cast<std::size_t>(std::filesystem::file_size(result)), run.wallSeconds};
}

}  // namespace

int main(int argc, char** argv) {
    const int cores = bench::useCoresFrom(argc, argv, 0);
    const int runs = bench::runsFrom(argc, argv, 9);
    engine::ScopedLogSink quiet([](engine::LogLevel, std::string_view, std::string_view) {});

    bench::Game game({.gl = true});
    if (!game.ready()) {
        std::fprintf(stderr, "screenshot_bench: no GL context, nothing measured\n");
        return 1;
    }
    const std::string file = game.dataDir() + "/screenshot.png";
    game.start("EatingScene", {"coneclick=true", "coneSelect=2", "fruitSelect=3"});
    bench::Game& p = game;
    p.runSeconds(1);
    for (engine::Vec2 bite : {engine::Vec2{489, 250}, engine::Vec2{480, 280}, engine::Vec2{500, 230}}) {
        p.tap(bite);
        p.runSeconds(0.3f);
    }

    // --- 1. the handler, and the frames from the press on: the handler runs in the press's frame (as in
    // the window's loop), the writer thread beside the frames after it, the next table fades in
    constexpr int kFramesAfter = 60;  // a second: the file is written well inside it
    std::vector<double> handler, steady, pressFrame, afterMedian, afterWorst, laterWorst;
    long over = 0, framesAfter = 0;
    std::vector<double>* recording = nullptr;
    game.onFrame = [&](const bench::Game::FrameTime& t) {
        if (recording) recording->push_back(t.seconds);
    };
    for (int r = 0; r < runs; ++r) {
        p.tap(kMenuToggle);
        p.runSeconds(1);
        std::vector<double> before, after;
        recording = &before;
        p.runFrames(30);
        p.touch(engine::TouchPhase::Began, kScreenshotButton);
        p.runFrames(1);
        recording = &after;
        const double began = seconds();
        p.touch(engine::TouchPhase::Ended, kScreenshotButton);  // the handler runs here, in the next frame's time
        handler.push_back(seconds() - began);
        p.runFrames(kFramesAfter);
        recording = nullptr;
        steady.push_back(bench::median(before));
        pressFrame.push_back(after.front());
        afterMedian.push_back(bench::median(after));
        afterWorst.push_back(*std::max_element(after.begin(), after.end()));
        laterWorst.push_back(*std::max_element(after.begin() + 1, after.end()));
        over += std::count_if(after.begin(), after.end(), [](double t) { return t > 1.0 / 60; });
        framesAfter += static_cast<long>(after.size());
        p.runSeconds(0.5f);
        if (!game.screen<EatingScene>()) {
            std::fprintf(stderr, "screenshot_bench: the eating table is gone\n");
            return 1;
        }
    }
    game.onFrame = nullptr;
    // A handler that hands work to another thread may still be writing: wait for the file to settle.
    p.runSeconds(1);
    const auto saved = engine::Files::read(file, engine::kPictureCap).bytes;
    const auto pixels = saved ? engine::decodePng(*saved) : std::nullopt;
    if (!pixels) {
        std::fprintf(stderr, "screenshot_bench: no readable screenshot at %s\n", file.c_str());
        return 1;
    }

    // --- the parts alone, as the game does them: a target made when the menu opens, the table drawn
    // into it in the press's frame and read back as the table goes (llvmpipe draws at the read), the
    // read pixels put into straight alpha and encoded on the writer's thread
    std::vector<double> make, drawRead, encode, write, build;
    for (int r = 0; r < runs; ++r) {
        double t0 = seconds();
        engine::RenderTarget picture(960, 640);
        make.push_back(seconds() - t0);
        t0 = seconds();
        picture.begin();
        picture.drawScene(*engine::SceneRunner::instance().runningScene());
        picture.end();
        engine::ReadBack read = picture.readBack();
        drawRead.push_back(seconds() - t0);
        t0 = seconds();
        const auto png = engine::encodePng({read.width, read.height, engine::straightTopDown(std::move(read))});
        encode.push_back(seconds() - t0);
        t0 = seconds();
        engine::Files::writeAtomically(game.dataDir() + "/part.png", *png, ".tmp");
        write.push_back(seconds() - t0);
        t0 = seconds();
        { auto next = EatingScene::createScene(); }
        build.push_back(seconds() - t0);
    }

    const double ms = 1e3;
    std::printf("screenshot: the eating table's screenshot button, offscreen GL (llvmpipe: GPU work is CPU work) on %s, "
                "%d runs, medians; load %.1f\n",
                cores > 0 ? bench::text("%d cores", cores).c_str() : "all cores", runs, bench::loadAverage());
    std::printf("  handler (finger up to handler return)   %7.2f ms   (a frame is 16.67 ms)\n", bench::median(handler) * ms);
    std::printf("  steady frame before the press           %7.2f ms\n", bench::median(steady) * ms);
    std::printf("  the press's frame (handler included)    %7.2f ms\n", bench::median(pressFrame) * ms);
    std::printf("  the %d frames from the press on           median %.2f ms, worst %.2f ms (median of the runs' worst), "
                "%ld of %ld over 16.7 ms\n",
                kFramesAfter, bench::median(afterMedian) * ms, bench::median(afterWorst) * ms, over, framesAfter);
    std::printf("  the %d after the press's frame (the old table goes in one: its picture read back) worst %.2f ms\n",
                kFramesAfter - 1, bench::median(laterWorst) * ms);
    std::printf("  parts alone: the target made (menu opening) %.2f ms; draw (the press) + read back (the table's end) "
                "%.2f ms; next table built %.2f ms; on the writer: straight alpha + encode %.2f ms, write %.2f ms\n",
                bench::median(make) * ms, bench::median(drawRead) * ms, bench::median(build) * ms,
                bench::median(encode) * ms, bench::median(write) * ms);
    std::printf("  ratio  handler / frame                   %7.2f\n", bench::median(handler) * ms / 16.667);
    std::printf("  ratio  worst frame from the press on / steady frame   %.2f\n",
                bench::median(afterWorst) / bench::median(steady));

    // --- 2. the file's size against the encoders
    const std::string work = game.dataDir() + "/encoders";
    std::filesystem::create_directories(work);
    std::vector<Encoded> tried;
    tried.push_back(bestOfLibpng(*pixels));
    tried.push_back(tool("optipng", file, work, {"-quiet", "-o7", "-zm1-9", "-out", "OUT", "IN"}, true));
    tried.push_back(tool("pngcrush", file, work, {"-q", "-brute", "IN", "OUT"}, true));
    tried.push_back(tool("zopflipng", file, work, {"-y", "-m", "--lossy_transparent=false", "IN", "OUT"}, true));
    tried.push_back(tool("advpng", file, work, {"-q", "-z", "-4", "IN"}, false));
    const Encoded* smallest = nullptr;
    std::printf("  the saved file                           %8zu bytes\n", saved->size());
    for (const Encoded& e : tried) {
        if (e.bytes == 0) {
            std::printf("  %-40s  -\n", e.name.c_str());
            continue;
        }
        std::printf("  %-40s %8zu bytes  (%.0f ms)\n", e.name.c_str(), e.bytes, e.seconds * ms);
        if (!smallest || e.bytes < smallest->bytes) smallest = &e;
    }
    if (smallest)
        std::printf("  ratio  file size / smallest (%s)  %.2f\n", smallest->name.c_str(),
                    static_cast<double>(saved->size()) / static_cast<double>(smallest->bytes));
    return 0;
}
