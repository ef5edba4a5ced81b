// One vertex through the pipeline (vertex-panel.js): the notes' worked
// points, stage by stage, and a vertex chosen in the source followed
// through each of its calls.
#include "page_fixture.h"

namespace webtest {
namespace {

// The notes' worked points (chapter "Worked examples"), followed live with
// the notes' arguments: the same numbers, stage by stage, in each language.
TEST_F(LiveSourceOnce, TheNotesWorkedPointsShowTheNotesNumbersAndFollowAChangedArgument)
{
    open("en/programs/spinwire.html?vertex=0,30,0");
    std::string table = text("#live-vertex-table");
    EXPECT_TRUE(sameFigures(vertexRow(table, "eye coordinates"), {0, 27.85430, -150.41322, 1}));
    EXPECT_TRUE(sameFigures(vertexRow(table, "clip coordinates"), {0, 67.24623, 149.71335, 150.41322}));
    EXPECT_TRUE(sameFigures(vertexRow(table, "normalized device coordinates"), {0, 0.447077, 0.995347}));
    EXPECT_TRUE(sameFigures(vertexRow(table, "window coordinates"), {225, 325.592, 0.9976735}));
    // Each number as the float GL holds, to the digits that give it back
    // (the notes round them: 0.995347).
    EXPECT_TRUE(contains(table, "0.99534696\t") && contains(table, "0.9976735\t"))
        << "the NDC z or the window z is not written as the float GL holds:\n"
        << table;
    EXPECT_EQ(text("#live-vertex-clip"), "Inside the view volume: −w ≤ x, y, z ≤ w.");

    // The near plane at 160 is beyond the point's depth of 150.41322.
    type("gluPerspective zNear", "160");
    EXPECT_EQ(text("#live-vertex-clip"), "Outside the view volume, and clipped: it fails z ≥ −w (the near plane).");

    open("pt-BR/programs/gableshift.html?vertex=13,-1");
    table = text("#live-vertex-table");
    EXPECT_TRUE(sameFigures(vertexRow(table, "depois de glRotatef"), {21.758330, 5.633975, 0, 1})) << table;
    EXPECT_TRUE(sameFigures(vertexRow(table, "coordenadas de recorte"), {0.543958, 0.140849, 0, 1})) << table;
    EXPECT_TRUE(sameFigures(vertexRow(table, "coordenadas de janela"), {347.391, 256.691, 0.5})) << table;

    // Shifted two units further, 2 × 5.625 pixels further right.
    type("glTranslatef x", "12");
    table = text("#live-vertex-table");
    EXPECT_TRUE(sameFigures(vertexRow(table, "coordenadas de janela"), {358.641, 256.691, 0.5})) << table;
    EXPECT_EQ(address(), "pt-BR/programs/gableshift.html?glTranslatef.x=12&vertex=13,-1");
    expectNoPageErrors();
}

// A vertex is chosen in the source by its call, and the table then stands
// under that line, naming each modelview call that it went through.
TEST_F(LiveSource, AVertexChosenInTheSourceIsFollowedThroughEachOfItsCalls)
{
    open(kGableshift.page);
    stage.press("button.vertex[data-line=\"57\"]");
    // A drawing call makes no matrix: the matrix panel does not take it
    // up, where it could only say that a call made in every frame was not.
    EXPECT_FALSE(contains(text("#live-matrix-caption"), "glVertex2f"))
        << "the matrix panel says: " << text("#live-matrix-caption");
    const std::string table = text("#live-vertex-table");
    std::istringstream lines(table);
    std::string line;
    std::vector<std::string> stages;
    while (std::getline(lines, line)) {
        stages.push_back(line.substr(0, line.find('\t')));
    }
    const std::vector<std::string> expected = {"Stage",
                                               "object coordinates",
                                               "after glLoadIdentity, line 26",
                                               "after glPushMatrix, line 30",
                                               "after glTranslatef, line 31",
                                               "after glPushMatrix, line 45",
                                               "after glRotatef, line 46",
                                               "eye coordinates",
                                               "clip coordinates",
                                               "normalized device coordinates (NDC)",
                                               "window coordinates: pixels from the lower left, and the depth"};
    EXPECT_EQ(stages, expected) << table;
    EXPECT_EQ(address(), "en/programs/gableshift.html?vertex=7,-1");

    // The roof is drawn after the last pop: its vertices went through the
    // identity alone, and the same corner as the body's, (-15, 5), is the
    // second of that name.
    stage.press("button.vertex[data-line=\"81\"]");
    EXPECT_EQ(address(), "en/programs/gableshift.html?vertex=-15,5@2");
    const std::string roof = text("#live-vertex-table");
    EXPECT_TRUE(contains(roof, "after glLoadIdentity, line 26") && !contains(roof, "after glTranslatef"))
        << "the roof's corner went through the body's shift:\n"
        << roof;
    open("en/programs/gableshift.html?vertex=-15,5@2");
    EXPECT_EQ(
        stage.ask(
            {{"do", "attribute"}, {"selector", "button.vertex[data-line=\"81\"]"}, {"name", "aria-expanded"}})["value"],
        "true")
        << "the address did not choose the roof's corner again";

    // A click on the picture near a vertex follows that one: the window
    // element's top corner lands at (347.391, 256.691) from the lower left.
    stage.ask({{"do", "click"}, {"x", 349}, {"y", 450 - 256 + 2}});
    EXPECT_EQ(address(), "en/programs/gableshift.html?vertex=13,-1");
    EXPECT_TRUE(contains(text("#live-vertex-caption"), "The vertex (13, -1, 0) of line 58"))
        << "the page says: " << text("#live-vertex-caption");
    // And one far from every vertex changes nothing.
    stage.ask({{"do", "click"}, {"x", 20}, {"y", 20}});
    EXPECT_EQ(address(), "en/programs/gableshift.html?vertex=13,-1");
}

}  // namespace
}  // namespace webtest
