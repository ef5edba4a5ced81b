// The matrix after a call (matrix-panel.js): the desktop's under Mesa, each
// number as GL holds it, and what GL and GLU do with numbers they cannot
// use, and with a branch that did not run.
#include "page_fixture.h"

namespace webtest {
namespace {

// A camera GLU cannot make is said as GLU makes it: with its center on
// its eye, GLU's normalize leaves the line of sight a zero vector, and
// the matrix takes every point to the eye, every line shrunk to a point
// that fails the near plane; with its up vector along the line of sight,
// the matrix keeps only the line of sight.
TEST_F(LiveSource, ACameraGluCannotMakeIsSaidAsGluMakesIt)
{
    open(std::string(kSpinwire.page) + "?gluLookAt.centerY=60&gluLookAt.centerZ=150");
    stage.press("button.call[data-call=\"gluLookAt\"]");
    EXPECT_TRUE(contains(text("#live-matrix-caption"), "GLU finds no line of sight"))
        << "the page says: " << text("#live-matrix-caption");
    stage.press("#outside > summary");
    const Json said = eventually(
        [&] {
            stage.advance(kFrameMs);
            return Json(text("#outside-description"));
        },
        [](const Json& seen) { return contains(seen.get<std::string>(), "% of the lines"); });
    EXPECT_TRUE(contains(said.get<std::string>(), "100% of the lines")) << said;

    open(std::string(kSpinwire.page) + "?gluLookAt.eyeY=160&gluLookAt.eyeZ=0");
    stage.press("button.call[data-call=\"gluLookAt\"]");
    EXPECT_TRUE(contains(text("#live-matrix-caption"), "Its up vector lies along the line of sight"))
        << "the page says: " << text("#live-matrix-caption");
    expectNoPageErrors();
}

// The matrix after a call, as the desktop program has it under Mesa: the
// first such call's, from the lines matrices_after_calls prints into the
// program's output ("after NAME MODE DEPTH m0 ... m15").
struct MatrixAfter {
    std::string mode;
    int depth = 0;
    std::vector<double> columns;  // as GL keeps it, column by column
};

struct DesktopMatrices {
    std::map<std::string, MatrixAfter> first;  // by the call's name
    std::string output;                        // all the program printed
};

DesktopMatrices desktopMatricesAfter(const std::string& program)
{
    xstage::ProgramWindow desktop{program, {}, {"LD_PRELOAD=" MATRICES_AFTER_CALLS_PATH}};
    // The display callback's last call: the first frame's calls are all in.
    std::string output = desktop.output();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!contains(output, "after glPopMatrix modelview 1") && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        output = desktop.output();
    }
    std::map<std::string, MatrixAfter> first;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string after, name;
        MatrixAfter matrix;
        words >> after >> name >> matrix.mode >> matrix.depth;
        double element = 0;
        while (words >> element) {
            matrix.columns.push_back(element);
        }
        if (after == "after" && matrix.columns.size() == 16 && first.count(name) == 0) {
            first[name] = matrix;
        }
    }
    return {first, output};
}

struct MatricesOfOneProgram {
    const char* page;     // with the address's values, if any
    const char* desktop;  // the desktop program with the same arguments
    std::vector<std::string> calls;
    friend void PrintTo(const MatricesOfOneProgram& each, std::ostream* out) { *out << each.page; }
};

class LiveMatrices : public LiveSourceOnce, public ::testing::WithParamInterface<MatricesOfOneProgram> {};

// Selecting a call shows the matrix after it, the one its mode chooses, and
// the depth of that matrix's stack: for the same arguments, the numbers the
// desktop program has under Mesa, to the digits the page prints.
// The numbers the page shows come from JavaScript alone, Emscripten's GL
// emulation's and the page's, whose arithmetic no engine changes: they
// are compared once, in the engine that runs the checks for all. (Each
// engine shows the panels and follows the choices in the tests above and
// below.)

TEST_P(LiveMatrices, TheMatrixAfterACallIsTheDesktopsUnderMesa)
{
    const MatricesOfOneProgram& each = GetParam();
    const DesktopMatrices desktop = desktopMatricesAfter(each.desktop);
    open(each.page);
    for (const std::string& call : each.calls) {
        SCOPED_TRACE("after " + call);
        ASSERT_EQ(desktop.first.count(call), 1u)
            << "the desktop program printed no matrix after " << call << "; " << desktop.output;
        const MatrixAfter& expected = desktop.first.at(call);
        stage.press("button.call[data-call=\"" + call + "\"]");
        const std::string caption = text("#live-matrix-caption");
        EXPECT_TRUE(contains(
            caption, "the " + expected.mode + " matrix, with " + std::to_string(expected.depth) + " on its stack"))
            << "the page says: " << caption;
        std::istringstream shown(text("#live-matrix-table"));
        std::vector<double> rows;
        double element = 0;
        while (shown >> element) {
            rows.push_back(element);
        }
        ASSERT_EQ(rows.size(), 16u) << "the page shows: " << text("#live-matrix-table");
        double largest = 0;
        for (const double element : expected.columns) {
            largest = std::max(largest, std::abs(element));
        }
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                const double mesa = expected.columns[column * 4 + row];
                // Six decimals shown, and a float's seven digits of the
                // largest element: beyond those, Mesa's and the browser's
                // arithmetic may round apart.
                EXPECT_NEAR(rows[row * 4 + column], mesa, 1e-6 + largest * 2e-6)
                    << "element (" << row << ", " << column << ")";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LiveMatrices,
    ::testing::Values(
        MatricesOfOneProgram{
            kSpinwire.page, SPINWIRE_PATH, {"gluPerspective", "gluLookAt", "glPushMatrix", "glRotatef"}},
        MatricesOfOneProgram{
            "en/programs/spinwire.html?gluPerspective.fovy=90", WIDE_LENS_PATH, {"gluPerspective", "gluLookAt"}},
        MatricesOfOneProgram{
            kGableshift.page, GABLESHIFT_PATH, {"gluOrtho2D", "glTranslatef", "glRotatef", "glPushMatrix"}}),
    [](const auto& info) {
        return std::string(info.param.desktop == std::string(WIDE_LENS_PATH)  ? "wide_lens"
                           : info.param.desktop == std::string(SPINWIRE_PATH) ? "spinwire"
                                                                              : "gableshift");
    });

// The matrix's table, as the page writes it: its rows of four cells.
std::vector<std::vector<std::string>> matrixRows(const std::string& table)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(table);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream cells(line);
        std::vector<std::string> row;
        std::string cell;
        while (std::getline(cells, cell, '\t')) {
            if (!cell.empty()) {
                row.push_back(cell);
            }
        }
        if (!row.empty()) {
            rows.push_back(row);
        }
    }
    return rows;
}

// Every number as GL holds it: nothing that is not 0 written 0, however
// much larger the numbers beside it, and a point's w of 1 is 1.
TEST_F(LiveSourceOnce, ANumberBesideAFarLargerOneIsShownAsGlHoldsIt)
{
    open(std::string(kGableshift.page) + "?glTranslatef.x=1000000&vertex=15,-15");
    const std::string table = text("#live-vertex-table");
    EXPECT_TRUE(sameFigures(vertexRow(table, "eye coordinates"), {1000015, -15, 0, 1})) << table;

    open(std::string(kGableshift.page) + "?glTranslatef.x=10000000");
    stage.press(R"(button.call[data-call="glTranslatef"])");
    const auto rows = matrixRows(text("#live-matrix-table"));
    ASSERT_EQ(rows.size(), 4u) << text("#live-matrix-table");
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i].at(i), "1") << "the diagonal's row " << i + 1 << " reads " << rows[i].at(i);
    }
    EXPECT_EQ(rows[0].at(3), "10000000");

    // gluPerspective with fovy 360: its x and y are huge, and z and w of
    // the clip coordinates still their own numbers, not 0.
    open(std::string(kSpinwire.page) + "?gluPerspective.fovy=360&vertex=25,-8,12");
    const std::vector<double> clip = vertexRow(text("#live-vertex-table"), "clip coordinates");
    ASSERT_EQ(clip.size(), 4u) << text("#live-vertex-table");
    EXPECT_NE(clip[2], 0) << text("#live-vertex-table");
    EXPECT_NE(clip[3], 0) << text("#live-vertex-table");
    expectNoPageErrors();
}

struct DegenerateCall {
    const char* name;
    const char* page;    // with the numbers that make it degenerate
    const char* call;    // whose matrix is shown
    const char* said;    // what the page says of it
    const char* before;  // the call whose matrix it keeps, where GL keeps the one before ("" for none)
    friend void PrintTo(const DegenerateCall& each, std::ostream* out) { *out << each.name; }
};

class DegenerateCalls : public LiveSourceOnce, public ::testing::WithParamInterface<DegenerateCall> {};

// Numbers that GL or GLU cannot use as given: the page says what they do
// with them, and where they make no matrix, the matrix shown is the one
// before the call.
TEST_P(DegenerateCalls, AreSaidAsGlAndGluMeetThem)
{
    const DegenerateCall& each = GetParam();
    open(each.page);
    stage.press(std::string("button.call[data-call=\"") + each.call + "\"]");
    EXPECT_TRUE(contains(text("#live-matrix-caption"), each.said))
        << "expected the page to say \"" << each.said << "\"; it says: " << text("#live-matrix-caption");
    if (*each.before != 0) {
        const std::string after = text("#live-matrix-table");
        stage.press(each.before);
        EXPECT_EQ(after, text("#live-matrix-table")) << "the matrix after " << each.call << " is not the one before it";
    }
    expectNoPageErrors();
}

INSTANTIATE_TEST_SUITE_P(
    Table, DegenerateCalls,
    ::testing::Values(
        DegenerateCall{"rotation_axis_zero", "en/programs/gableshift.html?glRotatef.x=0&glRotatef.y=0&glRotatef.z=0",
                       "glRotatef", "has no direction: OpenGL makes no rotation",
                       R"(button.call[data-call="glPushMatrix"][data-line="45"])"},
        DegenerateCall{"fovy_zero", "en/programs/spinwire.html?gluPerspective.fovy=0", "gluPerspective",
                       "GLU makes no matrix", R"(button.call[data-call="glLoadIdentity"][data-line="31"])"},
        DegenerateCall{"near_equals_far", "en/programs/spinwire.html?gluPerspective.zNear=100&gluPerspective.zFar=100",
                       "gluPerspective", "GLU makes no matrix",
                       R"(button.call[data-call="glLoadIdentity"][data-line="31"])"},
        DegenerateCall{"fovy_180", "en/programs/spinwire.html?gluPerspective.fovy=180", "gluPerspective",
                       "every point lands in the centre of the window", ""},
        DegenerateCall{"fovy_360", "en/programs/spinwire.html?gluPerspective.fovy=360", "gluPerspective",
                       "enlarges the centre of the picture far past any window", ""},
        DegenerateCall{"fovy_over_180", "en/programs/spinwire.html?gluPerspective.fovy=200", "gluPerspective",
                       "turns the picture upside down", ""},
        DegenerateCall{"near_at_eye", "en/programs/spinwire.html?gluPerspective.zNear=0", "gluPerspective",
                       "every point's depth in NDC is 1", ""},
        DegenerateCall{"ortho_no_width", "en/programs/gableshift.html?limite=0", "gluOrtho2D",
                       "OpenGL refused this call with GL_INVALID_VALUE",
                       R"(button.call[data-call="glLoadIdentity"][data-line="100"])"}),
    [](const auto& info) { return std::string(info.param.name); });

// A call in a branch that did not run at its function's last run is said
// so: gableshift's reshape takes one of two gluOrtho2D, by the window's
// shape.
TEST_F(LiveSource, ACallWhoseBranchDidNotRunLastIsSaidSo)
{
    open(std::string(kGableshift.page) + "?limite=20&glTranslatef.x=30");
    resized(900, 450);
    const char* notRun = "was not made the last time AlteraTamanhoJanela ran";
    stage.press(R"(button.call[data-call="gluOrtho2D"][data-line="111"])");
    EXPECT_TRUE(contains(text("#live-matrix-caption"), notRun)) << "line 111 says: " << text("#live-matrix-caption");
    stage.press(R"(button.call[data-call="gluOrtho2D"][data-line="114"])");
    EXPECT_FALSE(contains(text("#live-matrix-caption"), notRun)) << "line 114 says: " << text("#live-matrix-caption");
    resized(450, 450);
    EXPECT_TRUE(contains(text("#live-matrix-caption"), notRun)) << "line 114 says: " << text("#live-matrix-caption");
    expectNoPageErrors();
}

}  // namespace
}  // namespace webtest
