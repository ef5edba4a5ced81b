// How heavy each program's page is, and how soon each shows its first
// frame, in the browser and on the desktop, measured in the same run. A
// benchmark, not a test: it reports figures and checks none.
//
//     build/web/tests/web_benchmark
//
// The pages are those the web tests build (ctest -R web.pages.build).
//
// Desktop: from starting the program to its first frame, as seen in its
// window on a virtual X server already running (so with the time the
// harness takes to notice). Browser: from the page's navigation to the
// program's first draw call, as the page's own clock tells it, with the
// browser already running.

#include <chrono>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "browser_stage.h"
#include "child_process.h"
#include "teapot.h"
#include "virtual_display.h"
#include "x_client.h"

namespace {

using Clock = std::chrono::steady_clock;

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

void BrowserFirstFrame(benchmark::State& state, const char* page)
{
    browser::Stage stage(SITE_PATH, CHROMIUM_PATH);
    while (state.KeepRunning()) {
        stage.open(page, false);
        browser::Json seen = stage.state();
        while (seen["firstFrameAt"].isNull()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            seen = stage.state();
        }
        state.SetIterationTime(seen["firstFrameAt"].number() / 1000.0);
    }
}

// The page's files as the browser fetched them, gzipped: HTML, CSS, the
// page's JavaScript, the program's JavaScript and WebAssembly.
void PageWeight(benchmark::State& state, const char* page)
{
    browser::Stage stage(SITE_PATH, CHROMIUM_PATH);
    double gzipped = 0, bytes = 0;
    while (state.KeepRunning()) {
        stage.open(page, false);
        stage.title();
        gzipped = bytes = 0;
        for (const browser::Json& file : stage.ask(R"({"do": "weight"})")["files"].array()) {
            gzipped += file["gzipped"].number();
            bytes += file["bytes"].number();
        }
    }
    state.counters["gzipped_KB"] = gzipped / 1000;
    state.counters["uncompressed_KB"] = bytes / 1000;
}

}  // namespace

BENCHMARK_CAPTURE(PageWeight, spinwire, "spinwire.html")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PageWeight, gableshift, "gableshift.html")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DesktopFirstFrame, spinwire, SPINWIRE_PATH)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BrowserFirstFrame, spinwire, "spinwire.html")
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DesktopFirstFrame, gableshift, GABLESHIFT_PATH)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BrowserFirstFrame, gableshift, "gableshift.html")
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
