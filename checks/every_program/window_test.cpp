// What every program's window must do alike, on its own virtual X server
// with the real toolkit and Mesa: be titled, placed and sized as it asks,
// end on Escape, on the close request and when its X server goes away, and
// leave the toolkit's options alone. Built into each program's window test,
// which runs the row of the program it was built for (PROGRAM_NAME, run
// from PROGRAM_PATH unless the stage names another), so that every stage
// the window tests run on runs these too.

#include <ostream>
#include <string_view>

#include <gtest/gtest.h>

#include "house.h"
#include "program_window.h"
#include "row_of.h"
#include "teapot.h"
#include "window_testing.h"

namespace {

using namespace xstage;

struct Program {
    std::string_view name;
    const char* title;  // as a person reads it
    Geometry placement;
    // Until the program draws, its window holds whatever filled it.
    bool (*drawn)(const Image& picture);
    const char* firstPicture;  // what drawn() waits for, in words

    friend void PrintTo(const Program& program, std::ostream* out) { *out << program.name; }
};

constexpr Program kPrograms[] = {
    {"spinwire", "Animação de um teapot 3D", {5, 5, 450, 450}, teapot::hasFrame, "a frame on the white background"},
    {"gableshift",
     "Diferentes transformações sobre os elementos da casa",
     {5, 5, 450, 450},
     [](const Image& p) { return count(p, house::kRed) > 0; },
     "the house with its red roof"},
};

static_assert(every_program::rowOf(kPrograms, PROGRAM_NAME) != nullptr,
              "every program's window test needs the program's row in kPrograms");

class EveryProgramWindow : public ::testing::TestWithParam<Program> {
protected:
    static void waitForFirstPicture(ProgramWindow& program)
    {
        const Image picture = program.waitForPicture(GetParam().drawn);
        EXPECT_TRUE(GetParam().drawn(picture))
            << "expected " << GetParam().firstPicture << ", saw none in " << kPatience.count() << " ms; "
            << keep(picture, "first") << "; " << program.output();
    }
};

TEST_P(EveryProgramWindow, TitleReadsAsAPersonWouldExpect)
{
    ProgramWindow program{PROGRAM_PATH};
    EXPECT_TRUE(titled(program, GetParam().title));
}

TEST_P(EveryProgramWindow, OpensWhereAndAsLargeAsItAsks)
{
    ProgramWindow program{PROGRAM_PATH};
    EXPECT_TRUE(placedAt(program, GetParam().placement));
}

TEST_P(EveryProgramWindow, EscapeEndsWithStatusZero)
{
    ProgramWindow program{PROGRAM_PATH};
    waitForFirstPicture(program);
    pressEscape(program);
    EXPECT_TRUE(endsWithStatusZero(program, "Escape"));
}

TEST_P(EveryProgramWindow, CloseRequestEndsWithStatusZero)
{
    ProgramWindow program{PROGRAM_PATH};
    waitForFirstPicture(program);
    program.x().requestClose(program.window());
    EXPECT_TRUE(endsWithStatusZero(program, "the window manager's close request"));
}

TEST_P(EveryProgramWindow, EndsWhenItsXServerGoesAway)
{
    ProgramWindow program{PROGRAM_PATH};
    waitForFirstPicture(program);
    program.stopServer();
    EXPECT_TRUE(endsWithFailureStatus(program, "its X server was killed"));
}

TEST_P(EveryProgramWindow, ToolkitOptionsAreIgnored)
{
    ProgramWindow program{PROGRAM_PATH, toolkitOptions()};
    EXPECT_TRUE(placedAt(program, GetParam().placement));
    waitForFirstPicture(program);
}

INSTANTIATE_TEST_SUITE_P(, EveryProgramWindow, ::testing::Values(*every_program::rowOf(kPrograms, PROGRAM_NAME)),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
