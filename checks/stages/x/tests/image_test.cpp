// The harness's picture checks: a colour matches within one step in each
// channel, and no further, whatever the channel.

#include <gtest/gtest.h>

#include "image.h"

namespace {

using namespace xstage;

struct Case {
    Rgb pixel;
    bool matchesGrey;
};

TEST(Colours, MatchWithinOneStepInEachChannelAndNoFurther)
{
    const Rgb grey{178, 178, 178};
    const Case cases[] = {
        {{178, 178, 178}, true},  {{179, 179, 179}, true},  {{177, 177, 177}, true},  {{179, 177, 178}, true},
        {{180, 178, 178}, false}, {{178, 176, 178}, false}, {{178, 178, 180}, false}, {{0, 0, 255}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matches(c.pixel, grey), c.matchesGrey) << describe(c.pixel) << " against " << describe(grey);
    }
}

TEST(Colours, CountAndBoundsTakePixelsWithinOneStep)
{
    // A 3 x 2 picture: two greys as renderers round 0.7, one grey too far
    // off, and white.
    const Image picture{
        3, 2, {{178, 178, 178}, {179, 179, 179}, {255, 255, 255}, {255, 255, 255}, {180, 180, 180}, {255, 255, 255}}};
    const Rgb grey{178, 178, 178};
    EXPECT_EQ(count(picture, grey), 2u);
    const Box box = boundsOf(picture, grey);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 1);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.bottom, 0) << "the (180, 180, 180) pixel below is another colour";
}

}  // namespace
