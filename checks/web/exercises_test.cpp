// The exercises (exercises.js): each, in each language, checked by
// running the program, and hints and answers only when asked for.
#include "page_fixture.h"

namespace webtest {
namespace {

// Each exercise, in each language, on one page: its answer's numbers,
// typed into the live source, are accepted; each wrong answer it foresees
// is refused with its explanation; and the numbers it starts from (the
// program's own, unless it names others) are refused too, in one
// language: each asks for a change, and a condition that always holds
// would show there.
struct ExerciseTry {
    Json numbers;
    std::string verdict;
    std::string says;  // the explanation expected, or "" for the page's own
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

std::vector<ExerciseInALanguage> exercisesInEachLanguage()
{
    std::ifstream file(EXERCISES_PATH);
    const Json exercises = Json::parse(file).at("exercises");
    std::vector<ExerciseInALanguage> all;
    for (const std::string language : {"en", "pt-BR"}) {
        for (const Json& exercise : exercises) {
            ExerciseInALanguage each{exercise["name"], exercise["program"], language, {}};
            // (Each try's numbers over those the exercise starts with.)
            const Json start = exercise.value("start", Json::object());
            const auto from = [&](const Json& numbers) {
                Json tried = start;
                tried.update(numbers);
                return tried;
            };
            // (Whether the start is refused is the same arithmetic in
            // either language: it is tried in one.)
            if (language == "en") {
                each.tries.push_back({start, "wrong", ""});
            }
            each.tries.push_back({from(exercise["answer"]), "right", ""});
            for (const Json& wrong : exercise["wrong"]) {
                each.tries.push_back({from(wrong["try"]), "wrong", wrong[language]});
            }
            all.push_back(each);
        }
    }
    return all;
}

constexpr int kMomentMs = 250;

class EachExercise : public LiveSourceOnce, public ::testing::WithParamInterface<ExerciseInALanguage> {};

TEST_P(EachExercise, IsCheckedByRunningTheProgram)
{
    const ExerciseInALanguage& each = GetParam();
    open(each.language + "/programs/" + each.program + ".html?exercise=" + each.exercise);
    ASSERT_TRUE(theExerciseHasCome()) << each.exercise;
    for (const ExerciseTry& tried : each.tries) {
        const std::string numbers = tried.numbers.empty() ? "the program's own numbers" : tried.numbers.dump();
        SCOPED_TRACE(each.exercise + " in " + each.language + ", with " + numbers);
        stage.press("#live-reset-all");
        for (const auto& [name, value] : tried.numbers.items()) {
            // Typed as a reader of the language writes a number, with a
            // decimal comma in Portuguese; the source shows C's point.
            const std::string selector = "input.live[data-name=\"" + name + "\"]";
            std::string written = value.dump();
            if (each.language == "pt-BR") {
                std::replace(written.begin(), written.end(), '.', ',');
            }
            stage.ask({{"do", "type"}, {"selector", selector}, {"text", written}});
            EXPECT_EQ(typed(selector), value.dump()) << name << " typed as " << written;
        }
        // A learner's moment between the last key and Check: long enough
        // for a timer set before the change to come round and take its new
        // period, and for the teapot to turn on a little, as it does.
        stage.advance(kMomentMs);
        stage.press("#exercise-check");
        const std::string verdict =
            stage.ask({{"do", "attribute"}, {"selector", "#exercise-result"}, {"name", "data-verdict"}})["value"];
        EXPECT_EQ(verdict, tried.verdict) << "the page says: " << text("#exercise-result");
        if (!tried.says.empty()) {
            EXPECT_EQ(text("#exercise-result"), tried.says);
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

    // Its pixels are a 450 × 450 window's: at another size the page says so.
    resized(900, 450);
    stage.press("#exercise-check");
    EXPECT_TRUE(contains(text("#exercise-result"), "a 450 × 450 window")) << text("#exercise-result");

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
