// What every program's start-up must do alike with its title: hand the
// toolkit the bytes that the loaded freeglut shows as the title. Built into
// each program's call test, which runs the row of the program it was built
// for (PROGRAM_NAME).

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "recording_gl.h"
#include "row_of.h"

namespace {

namespace rec = recording_gl;

// The title's bytes as the log writes them, in each encoding.
struct Program {
    std::string_view name;
    const char* latin1;
    const char* utf8;
};

constexpr Program kPrograms[] = {
    {"spinwire", R"(Anima\xE7\xE3o de um teapot 3D)", R"(Anima\xC3\xA7\xC3\xA3o de um teapot 3D)"},
    {"gableshift", R"(Diferentes transforma\xE7\xF5es sobre os elementos da casa)",
     R"(Diferentes transforma\xC3\xA7\xC3\xB5es sobre os elementos da casa)"},
};

static_assert(every_program::rowOf(kPrograms, PROGRAM_NAME) != nullptr,
              "every program's call test needs the program's row in kPrograms");

struct TitleCase {
    int toolkitVersion;
    std::string bytes;  // as the log writes them

    friend void PrintTo(const TitleCase& c, std::ostream* out) { *out << "freeglut " << c.toolkitVersion; }
};

// Latin-1 up to 3.6, where X reads the bytes as Latin-1; UTF-8 from 3.8,
// where window managers read them as UTF-8.
std::vector<TitleCase> titleCases()
{
    const Program& program = *every_program::rowOf(kPrograms, PROGRAM_NAME);
    return {
        {rec::kFreeglut3_4, program.latin1},
        {rec::kFreeglut3_6, program.latin1},
        {rec::kFreeglut3_8 - 1, program.latin1},
        {rec::kFreeglut3_8, program.utf8},
        {31000, program.utf8},
    };
}

class Title : public ::testing::TestWithParam<TitleCase> {};

TEST_P(Title, IsInTheEncodingTheLoadedToolkitShows)
{
    ASSERT_TRUE(rec::startProgram(GetParam().toolkitVersion));
    EXPECT_EQ(rec::windowTitle(), GetParam().bytes) << "with freeglut " << GetParam().toolkitVersion;
}

INSTANTIATE_TEST_SUITE_P(FreeglutOnX11, Title, ::testing::ValuesIn(titleCases()),
                         [](const auto& info) { return "freeglut" + std::to_string(info.param.toolkitVersion); });

}  // namespace
