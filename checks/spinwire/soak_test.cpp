// The teapot viewer left running for more than a minute: it must not grow.

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "program_window.h"
#include "window_testing.h"

namespace {

using namespace xstage;

TEST(SpinwireSoak, MemoryStaysFlatOverAMinuteOfTurning)
{
    ProgramWindow program{PROGRAM_PATH};

    // The first frames allocate the driver's buffers and caches; only what
    // comes after that would be a leak.
    std::this_thread::sleep_for(std::chrono::seconds(10));

    // Over a thousand frames at one every 60 ms, sampled every 5 s.
    std::vector<long> resident;
    for (int i = 0; i < 14; ++i) {
        resident.push_back(program.process().residentKibibytes());
        std::this_thread::sleep_for(std::chrono::seconds(5));
        ASSERT_TRUE(program.process().running()) << program.output();
    }
    std::ostringstream samples;
    for (const long kib : resident) {
        samples << kib << " ";
    }

    // The resident size wobbles by a few pages either way, so the least of
    // the last samples is held against the most of the first ones. Frames
    // 50 s apart: a leak of a third of a kibibyte a frame would show.
    const long early = *std::max_element(resident.begin(), resident.begin() + 3);
    const long late = *std::min_element(resident.end() - 3, resident.end());
    EXPECT_LE(late - early, 256) << "resident KiB, every 5 s after settling: " << samples.str();

    // And it was turning all along, not stuck.
    const Image now = program.picture();
    const Image later = program.waitForPicture([&](const Image& p) { return p != now; });
    EXPECT_NE(later, now) << keep(now, "stuck");
}

}  // namespace
