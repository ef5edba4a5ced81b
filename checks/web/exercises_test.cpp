// The exercises (exercises.js): each, in each language, checked by
// running the program, and hints and answers only when asked for.
#include "page_fixture.h"

namespace webtest {
namespace {

// Each exercise, in each language, on one page, by every kind of answer
// its entry names: its answer and the further right ones it tries (some at
// another window size) are accepted; each wrong answer it foresees is
// refused with its explanation; an answer just outside a tolerance, one
// that changes a number the task does not let change (named in what the
// page says), one that lets the clipper cut what it must not, and one
// with the shape turned the wrong way are refused; where the exercise
// counts in pixels, its answer in a window of another size is not judged.
// The numbers it starts from (the program's own, unless it names others)
// are refused too, in one language: each asks for a change, and a
// condition that always holds would show there. Nothing the page says is
// ever NaN, ∞ or a word left unfilled.
struct ExerciseTry {
    std::string kind;
    Json numbers;
    std::string verdict;
    std::string says;                   // the explanation it starts with, or "" for the page's own
    std::vector<std::string> mentions;  // what else it must name
    std::pair<int, int> size{450, 450};
};

struct ExerciseInALanguage {
    std::string exercise;
    std::string program;
    std::string language;
    std::vector<ExerciseTry> tries;
    friend void PrintTo(const ExerciseInALanguage& each, std::ostream* out)
    {
        *out << each.language << " " << each.exercise;
    }
};

Json words(const std::string& language)
{
    std::ifstream file(std::string(WORDS_DIR) + "/" + language + ".json");
    return Json::parse(file);
}

// A phrase of the page's up to its first value: what any message of it
// starts with.
std::string phraseStart(const std::string& phrase)
{
    return phrase.substr(0, phrase.find('{'));
}

std::vector<ExerciseInALanguage> exercisesInEachLanguage()
{
    std::ifstream file(EXERCISES_PATH);
    const Json exercises = Json::parse(file).at("exercises");
    std::vector<ExerciseInALanguage> all;
    for (const std::string language : {"en", "pt-BR"}) {
        const Json said = words(language);
        for (const Json& exercise : exercises) {
            ExerciseInALanguage each{exercise["name"], exercise["program"], language, {}};
            // (Each try's numbers over those the exercise starts with.)
            const Json start = exercise.value("start", Json::object());
            const auto from = [&](const Json& numbers) {
                Json tried = start;
                tried.update(numbers);
                return tried;
            };
            const auto allowed = [&](const std::string& name) {
                const Json& changes = exercise["changes"];
                return changes == "any" || std::find(changes.begin(), changes.end(), name) != changes.end();
            };
            // (Whether the start is refused is the same arithmetic in
            // either language: it is tried in one.)
            if (language == "en") {
                each.tries.push_back({"start", start, "wrong", "", {}});
            }
            each.tries.push_back({"answer", from(exercise["answer"]), "right", "", {}});
            if (exercise.contains("size")) {
                each.tries.push_back(
                    {"answer in another window", from(exercise["answer"]), "resize", "", {}, {900, 450}});
            }
            for (const Json& wrong : exercise["wrong"]) {
                each.tries.push_back({"foreseen", from(wrong["try"]), "wrong", wrong[language], {}});
            }
            for (const Json& tried : exercise["tried"]) {
                ExerciseTry one{tried["is"], from(tried["try"]), tried["is"] == "right" ? "right" : "wrong", "", {}};
                if (tried.contains("size")) {
                    one.size = {tried["size"][0], tried["size"][1]};
                }
                if (tried["is"] == "changes") {
                    // Each number changed that the task does not let
                    // change, by its label in the source.
                    for (const auto& [name, value] : tried["try"].items()) {
                        if (!allowed(name)) {
                            std::string label = name;
                            std::replace(label.begin(), label.end(), '.', ' ');
                            one.mentions.push_back(label);
                        }
                    }
                    one.mentions.push_back(phraseStart(said["exerciseChangesOnly"]));
                }
                each.tries.push_back(one);
            }
            all.push_back(each);
        }
    }
    return all;
}

constexpr int kMomentMs = 250;

class EachExercise : public LiveSourceOnce, public ::testing::WithParamInterface<ExerciseInALanguage> {};

TEST_P(EachExercise, TakesEveryRightAnswerAndRefusesEachWrongOneSayingWhy)
{
    const ExerciseInALanguage& each = GetParam();
    const Json said = words(each.language);
    open(each.language + "/programs/" + each.program + ".html?exercise=" + each.exercise);
    ASSERT_TRUE(theExerciseHasCome()) << each.exercise;
    std::pair<int, int> size{450, 450};
    for (const ExerciseTry& tried : each.tries) {
        const std::string numbers = tried.numbers.empty() ? "the program's own numbers" : tried.numbers.dump();
        SCOPED_TRACE(each.exercise + " in " + each.language + ", " + tried.kind + ", with " + numbers + " at " +
                     std::to_string(tried.size.first) + " × " + std::to_string(tried.size.second));
        // The order of the calls, where a try gives one, as a link gives
        // it (a learner's moves are tried in live_order_test.cpp); the
        // numbers are typed over it.
        const auto order = std::find_if(tried.numbers.items().begin(), tried.numbers.items().end(),
                                        [](const auto& item) { return item.value().is_string(); });
        if (order != tried.numbers.items().end()) {
            open(each.language + "/programs/" + each.program + ".html?exercise=" + each.exercise + "&" + order.key() +
                 "=" + order.value().get<std::string>());
            ASSERT_TRUE(theExerciseHasCome()) << each.exercise;
            size = {450, 450};
        }
        if (tried.size != size) {
            size = tried.size;
            resized(size.first, size.second);
        }
        if (order == tried.numbers.items().end()) {
            stage.press("#live-reset-all");
        }
        for (const auto& [name, value] : tried.numbers.items()) {
            if (value.is_string()) {
                continue;
            }
            // Typed as a reader of the language writes a number, with a
            // decimal comma in Portuguese; the source shows C's point.
            const std::string selector = "input.live[data-name=\"" + name + "\"]";
            std::string written = value.dump();
            if (each.language == "pt-BR") {
                std::replace(written.begin(), written.end(), '.', ',');
            }
            stage.ask({{"do", "type"}, {"selector", selector}, {"text", written}});
        }
        // A learner's moment between the last key and Check: long enough
        // for a timer set before the change to come round and take its new
        // period, and for the teapot to turn on a little, as it does.
        stage.advance(kMomentMs);
        stage.press("#exercise-check");
        const std::string verdict =
            stage.ask({{"do", "attribute"}, {"selector", "#exercise-result"}, {"name", "data-verdict"}})["value"];
        const std::string result = text("#exercise-result");
        EXPECT_EQ(verdict, tried.verdict) << "the page says: " << result;
        if (!tried.says.empty()) {
            EXPECT_EQ(result.substr(0, tried.says.size()), tried.says);
        }
        for (const std::string& named : tried.mentions) {
            EXPECT_TRUE(contains(result, named)) << "expected it to say “" << named << "”; the page says: " << result;
        }
        if (tried.kind != "changes") {
            // (Refused, where it is, for what it did: not for a number
            // the page thinks was changed.)
            EXPECT_NE(result.rfind(phraseStart(said["exerciseChangesOnly"]), 0), 0u) << "the page says: " << result;
        }
        if (tried.kind == "cut") {
            // The clipper's cut is said, unless the exercise foresees it.
            const bool foreseen = std::any_of(each.tries.begin(), each.tries.end(), [&](const ExerciseTry& other) {
                return !other.says.empty() && result.rfind(other.says, 0) == 0;
            });
            const bool cutSaid = contains(result, phraseStart(said["exerciseCutNothing"])) ||
                                 contains(result, phraseStart(said["exerciseCutOnly"]));
            EXPECT_TRUE(foreseen || cutSaid) << "the cut is not said; the page says: " << result;
        }
        for (const std::string never : {"NaN", "Infinity", "∞", "undefined", "null", "{", "}"}) {
            EXPECT_FALSE(contains(result, never)) << "the page says: " << result;
        }
    }
    expectNoPageErrors();
}

INSTANTIATE_TEST_SUITE_P(Table, EachExercise, ::testing::ValuesIn(exercisesInEachLanguage()), [](const auto& info) {
    std::string name = info.param.language + "_" + info.param.exercise;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
});

// Under the task, the page lists what Check asks for, from the same
// conditions, and in the same words, as what it answers: the window's size
// where the task counts in pixels, the numbers that may change, each
// condition with its tolerance, and where the clipper may cut.
TEST_F(LiveSourceOnce, WhatCheckAsksIsListedUnderTheTask)
{
    open("en/programs/gableshift.html?exercise=house-twice-as-large");
    ASSERT_TRUE(theExerciseHasCome());
    const std::string asks = text("#exercise-asks");
    for (const std::string part :
         {"a window of 450 × 450 pixels", "nothing changed but limite",
          "the point (−15, −15) lands on the window at (168.75, 56.25), give or take 1",
          "the picture cut by the clipper only where, in clip coordinates, it fails x ≤ w (the right plane)"}) {
        EXPECT_TRUE(contains(asks, part)) << "expected “" << part << "”; the page lists: " << asks;
    }
    open("pt-BR/programs/spinwire.html?exercise=wider-lens-same-size");
    ASSERT_TRUE(theExerciseHasCome());
    const std::string pedidos = text("#exercise-asks");
    for (const std::string part :
         {"uma janela de qualquer tamanho", "nada mudado, a não ser gluPerspective fovy e gluLookAt (todos os números)",
          "a altura do volume de visualização, onde ele passa pela origem, é 133,84, com tolerância de 1",
          "o ponto (0; 0; 0) está, nas NDC, em (0; 0), com tolerância de 0,01"}) {
        EXPECT_TRUE(contains(pedidos, part)) << "expected “" << part << "”; the page lists: " << pedidos;
    }
    expectNoPageErrors();
}

// A number the program takes only when it next makes its call is not
// judged before it has: a delay, at the next step of the turn, which the
// last delay given may put far off.
TEST_F(LiveSourceOnce, ANumberTheProgramHasNotTakenYetIsNotJudged)
{
    open("en/programs/spinwire.html?exercise=faster-turn");
    ASSERT_TRUE(theExerciseHasCome());
    type("passoMs", "100000", false);
    stage.advance(kStepMs);  // (the step that arms the timer for 100 s)
    type("passoMs", "30", false);
    stage.advance(kMomentMs);
    stage.press("#exercise-check");
    EXPECT_EQ(stage.ask({{"do", "attribute"}, {"selector", "#exercise-result"}, {"name", "data-verdict"}})["value"],
              "not-ready");
    EXPECT_EQ(text("#exercise-result"),
              "The program has not used the passoMs you gave it yet: it still has 100000, and takes the new one only "
              "when it next makes that call. Check again once it has.");
    // A hundred seconds on, it has.
    stage.advance(100000);
    stage.press("#exercise-check");
    EXPECT_EQ(text("#exercise-result"), "Right: the program draws what the exercise asks for.");
}

// A program that has ended is not judged: Check says to start it again.
TEST_F(LiveSource, AnEndedProgramIsNotJudged)
{
    open("en/programs/gableshift.html?exercise=body-in-the-middle&glTranslatef.x=0");
    ASSERT_TRUE(theExerciseHasCome());
    stage.press("#canvas");
    stage.key("Escape");
    ASSERT_TRUE(stage.state()["ended"].get<bool>());
    stage.press("#exercise-check");
    EXPECT_EQ(stage.ask({{"do", "attribute"}, {"selector", "#exercise-result"}, {"name", "data-verdict"}})["value"],
              "ended");
    EXPECT_EQ(text("#exercise-result"),
              "The program has ended, so there is nothing to check: start it again with “Start it again”, then check.");
}

// An exercise the address names but the program has not is said so; the
// hints come one at a time, and the answer only when asked for, with a
// link that opens the program with its numbers.
TEST_F(LiveSource, AnExercisesHintsAndAnswerComeWhenAskedAndAnUnknownOneIsSaid)
{
    open("en/programs/gableshift.html?exercise=no-such-exercise");
    const Json said = eventually([&] { return Json(text("#exercise-result")); },
                                 [](const Json& seen) { return !seen.get<std::string>().empty(); });
    EXPECT_TRUE(contains(said.get<std::string>(), "“no-such-exercise”, which this program does not have")) << said;

    open("en/programs/gableshift.html?exercise=door-upright");
    ASSERT_TRUE(theExerciseHasCome());
    EXPECT_EQ(stage.ask({{"do", "count"}, {"selector", "#exercise-hints li"}})["count"], 0);
    stage.press("#exercise-hint");
    EXPECT_EQ(stage.ask({{"do", "count"}, {"selector", "#exercise-hints li"}})["count"], 1);
    EXPECT_EQ(stage.ask({{"do", "count"}, {"selector", "#exercise-answer:not([hidden])"}})["count"], 0)
        << "the answer is shown before it is asked for";
    stage.press("#exercise-show-answer");
    EXPECT_TRUE(contains(text("#exercise-answer-text"), "An angle of 0")) << text("#exercise-answer-text");
    const std::string link =
        stage.ask({{"do", "attribute"}, {"selector", "#exercise-answer-link"}, {"name", "href"}})["value"];
    ASSERT_EQ(link, "?exercise=door-upright&glRotatef.angle=0");
    open("en/programs/gableshift.html" + link);
    ASSERT_TRUE(theExerciseHasCome());
    stage.press("#exercise-check");
    EXPECT_TRUE(contains(text("#exercise-result"), "Right")) << text("#exercise-result");

    // It counts in no pixels: at another size, the same answer is right.
    resized(900, 450);
    stage.press("#exercise-check");
    EXPECT_TRUE(contains(text("#exercise-result"), "Right")) << text("#exercise-result");

    // A point in what the page says is written as the notes of its
    // language write one: in Portuguese, "(−4; 0)", never "(-4,0)", which
    // reads as a decimal there.
    for (const auto& [language, point] :
         {std::pair<std::string, std::string>{"en", "(−4, −14.5)"}, {"pt-BR", "(−4; −14,5)"}}) {
        open(language + "/programs/gableshift.html?exercise=door-upright");
        ASSERT_TRUE(theExerciseHasCome());
        stage.press("#exercise-check");
        const std::string said = text("#exercise-result");
        EXPECT_TRUE(contains(said, point)) << "in " << language << ", the page says: " << said;
        EXPECT_FALSE(contains(said, "-4,-14.5")) << "in " << language << ", the page says: " << said;
    }
}

}  // namespace
}  // namespace webtest
