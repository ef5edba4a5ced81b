// How heavy each program's page is, and the whole site; how soon each
// program shows its first frame: on the desktop, and in each browser
// engine, on its own page and at the head of its chapter of the notes,
// measured in the same run; and on a slow link (400 ms each way,
// 400 kbit/s), how soon the page says it is loading, and how soon the
// program draws; what the browser keeps of the course offline, and the
// first frame on the first visit (while it keeps it), once it is kept, and
// with the server stopped. A benchmark, not a test: it reports figures and
// checks none.
//
//     build/checks/web/web_benchmark
//
// The pages are those the web tests run (ctest -R web.scripts.serve.fresh-copy,
// or cmake --preset web -B build/checks/web/pages-build and cmake --build there).
//
// Desktop: from starting the program to its first frame, as seen in its
// window on a virtual X server already running (so with the time the
// harness takes to notice). Browser: from the page's navigation to the
// program's first draw call, as the page's own clock tells it, with the
// browser already running. The loading note shows at the page's first
// paint with content (the Paint Timing API, where the engine has it).

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include "browser_stage.h"
#include "child_process.h"
#include "kept_offline.h"
#include "teapot.h"
#include "virtual_display.h"
#include "x_client.h"

namespace {

using Clock = std::chrono::steady_clock;
using browser::Json;

// One stage for each engine, for the whole run.
browser::Stage& stageFor(const std::string& engine)
{
    static std::map<std::string, std::unique_ptr<browser::Stage>> stages;
    auto& stage = stages[engine];
    if (!stage) {
        stage = std::make_unique<browser::Stage>(SITE_PATH, engine);
    }
    return *stage;
}

void DesktopFirstFrame(benchmark::State& state, const char* programPath)
{
    while (state.KeepRunning()) {
        xstage::VirtualDisplay display;
        xstage::XClient client(display.name());
        const auto started = Clock::now();
        xstage::ChildProcess program(programPath, {{}, {"DISPLAY=" + display.name()}, -1});
        const xstage::WindowId window = client.waitForWindow(std::chrono::seconds(15));
        client.waitForPicture(
            window, [](const xstage::Image& p) { return teapot::hasFrame(p); }, std::chrono::seconds(15));
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - started).count());
    }
}

// The page's timeline once every program on it has drawn its first frame.
Json drawn(browser::Stage& stage)
{
    Json seen = stage.ask({{"do", "timeline"}});
    for (int tries = 0; seen["allDrawnMs"].is_null() && tries < 6000; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        seen = stage.ask({{"do", "timeline"}});
    }
    return seen;
}

void BrowserFirstFrame(benchmark::State& state, const char* engine, const char* page)
{
    browser::Stage& stage = stageFor(engine);
    while (state.KeepRunning()) {
        stage.open(page, {}, {{"clock", "running"}});
        state.SetIterationTime(drawn(stage)["allDrawnMs"].get<double>() / 1000.0);
    }
}

// On a slow link: the first frame's time, and the loading note's.
void SlowLink(benchmark::State& state, const char* engine, const char* page)
{
    browser::Stage& stage = stageFor(engine);
    double note = 0;
    while (state.KeepRunning()) {
        stage.open(page, {}, {{"clock", "running"}, {"network", {{"latencyMs", 400}, {"kbps", 400}}}});
        const Json seen = drawn(stage);
        state.SetIterationTime(seen["allDrawnMs"].get<double>() / 1000.0);
        note = seen["firstPaintMs"].is_null() ? -1 : seen["firstPaintMs"].get<double>();
    }
    state.counters["loading_note_ms"] = note;
}

// The course kept offline: the first visit, while the browser keeps the
// course (the whole site) as the program loads; a visit once it is kept,
// served from what the browser keeps; and one with the server stopped.
// Each with its own browser context, a first visit in a fresh one.
bool keptOffline(browser::Stage& stage)
{
    for (int tries = 0; tries < 3000; ++tries) {
        const Json said = stage.ask({{"do", "text"}, {"selector", "#offline"}});
        if (said["text"].get<std::string>().rfind("Available offline", 0) == 0) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void FirstFrameOfflineCopy(benchmark::State& state, const char* engine, const char* page, const char* how)
{
    browser::Stage& stage = stageFor(engine);
    const std::string visit = how;
    const Json first = {{"clock", "running"}, {"serviceWorker", true}};
    Json again = first;
    again["reuse"] = true;
    if (visit != "first") {
        stage.open("en/index.html", {}, first);
        if (!keptOffline(stage)) {
            state.SkipWithError("the course was never kept offline");
            return;
        }
        if (visit == "offline") {
            stage.ask({{"do", "server"}, {"running", false}});
        }
    }
    double keptMs = 0;
    while (state.KeepRunning()) {
        stage.open(page, {}, visit == "first" ? first : again);
        const auto started = Clock::now();
        state.SetIterationTime(drawn(stage)["allDrawnMs"].get<double>() / 1000.0);
        if (visit == "first") {
            keptOffline(stage);
            keptMs = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
            stage.ask({{"do", "forget"}});
        }
    }
    if (visit == "first") {
        state.counters["then_kept_ms"] = keptMs;
    }
    stage.ask({{"do", "server"}, {"running", true}});
    stage.ask({{"do", "forget"}});
}

// What the browser keeps of the site, as the worker lists it: each
// language's own pages, what both share, and all of it.
void OfflineCopyBytes(benchmark::State& state)
{
    double en = 0;
    double pt = 0;
    double shared = 0;
    while (state.KeepRunning()) {
        const Json course = webtest::keptOffline(SITE_PATH);
        en = pt = shared = 0;
        for (const Json& kept : course["files"]) {
            const std::string path = kept["path"];
            const double bytes = kept["bytes"].get<double>();
            (path.rfind("en/", 0) == 0 ? en : path.rfind("pt-BR/", 0) == 0 ? pt : shared) += bytes;
        }
    }
    state.counters["en_KB"] = en / 1000;
    state.counters["pt_BR_KB"] = pt / 1000;
    state.counters["shared_KB"] = shared / 1000;
    state.counters["all_KB"] = (en + pt + shared) / 1000;
}

// The page's files as the server sent them: gzipped where the browser
// accepts it, as every engine does.
void PageWeight(benchmark::State& state, const char* page)
{
    browser::Stage& stage = stageFor("chromium");
    double bytes = 0;
    while (state.KeepRunning()) {
        stage.open(page, {}, {{"clock", "running"}});
        drawn(stage);
        bytes = 0;
        const Json weight = stage.ask({{"do", "weight"}});
        for (const Json& file : weight["files"]) {
            bytes += file["bytes"].get<double>();
        }
    }
    state.counters["gzipped_KB"] = bytes / 1000;
}

// The bytes of gzip at zlib's default level, as the server compresses.
std::size_t gzipped(const std::string& bytes)
{
    z_stream stream{};
    // 15 bits of window, plus 16 for gzip's header rather than zlib's.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, bytes.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    const std::size_t size = stream.total_out;
    deflateEnd(&stream);
    return size;
}

// Every file of the site as a host would send it: gzipped, but for the
// pictures, which are compressed already.
void SiteWeight(benchmark::State& state)
{
    double bytes = 0;
    double files = 0;
    while (state.KeepRunning()) {
        bytes = 0;
        files = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(SITE_PATH)) {
            if (!entry.is_regular_file()) {
                continue;
            }
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            bytes += static_cast<double>(entry.path().extension() == ".png" ? content.size() : gzipped(content));
            files += 1;
        }
    }
    state.counters["gzipped_KB"] = bytes / 1000;
    state.counters["files"] = files;
}

}  // namespace

BENCHMARK(SiteWeight)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PageWeight, spinwire, "en/programs/spinwire.html")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PageWeight, gableshift, "en/programs/gableshift.html")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DesktopFirstFrame, spinwire, SPINWIRE_PATH)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DesktopFirstFrame, gableshift, GABLESHIFT_PATH)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
// In each engine: Chromium, Firefox, WebKitGTK.
#define EACH_ENGINE(what, name, page, times)                   \
    BENCHMARK_CAPTURE(what, chromium_##name, "chromium", page) \
        ->UseManualTime()                                      \
        ->Iterations(times)                                    \
        ->Unit(benchmark::kMillisecond);                       \
    BENCHMARK_CAPTURE(what, firefox_##name, "firefox", page)   \
        ->UseManualTime()                                      \
        ->Iterations(times)                                    \
        ->Unit(benchmark::kMillisecond);                       \
    BENCHMARK_CAPTURE(what, webkit_##name, "webkit", page)     \
        ->UseManualTime()                                      \
        ->Iterations(times)                                    \
        ->Unit(benchmark::kMillisecond)
EACH_ENGINE(BrowserFirstFrame, spinwire, "en/programs/spinwire.html", 10);
EACH_ENGINE(BrowserFirstFrame, gableshift, "en/programs/gableshift.html", 10);
// The first program of the notes, at the head of its chapter.
EACH_ENGINE(BrowserFirstFrame, spinwire_in_its_chapter, "en/spinwire-a-camera-looking-at-a-rotating-teapot.html", 10);
EACH_ENGINE(SlowLink, spinwire, "en/programs/spinwire.html", 3);
BENCHMARK(OfflineCopyBytes)->Iterations(1)->Unit(benchmark::kMillisecond);
#define EACH_VISIT(engine)                                                                                        \
    BENCHMARK_CAPTURE(FirstFrameOfflineCopy, engine##_first_visit, #engine, "en/programs/spinwire.html", "first") \
        ->UseManualTime()                                                                                         \
        ->Iterations(10)                                                                                          \
        ->Unit(benchmark::kMillisecond);                                                                          \
    BENCHMARK_CAPTURE(FirstFrameOfflineCopy, engine##_kept, #engine, "en/programs/spinwire.html", "kept")         \
        ->UseManualTime()                                                                                         \
        ->Iterations(10)                                                                                          \
        ->Unit(benchmark::kMillisecond);                                                                          \
    BENCHMARK_CAPTURE(FirstFrameOfflineCopy, engine##_offline, #engine, "en/programs/spinwire.html", "offline")   \
        ->UseManualTime()                                                                                         \
        ->Iterations(10)                                                                                          \
        ->Unit(benchmark::kMillisecond)
EACH_VISIT(chromium);
EACH_VISIT(firefox);
EACH_VISIT(webkit);
EACH_ENGINE(SlowLink, turn_first_experiment, "en/turn-first.html", 3);

BENCHMARK_MAIN();
