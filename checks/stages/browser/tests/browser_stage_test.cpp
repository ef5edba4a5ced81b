// The browser stage itself (browser-stage.mjs, with the test's side in
// browser_stage.*): an answer that comes after the test gave up on it is
// not taken for the next request's; a request that does not finish in its
// time closes the browsers, and the next one starts afresh; and nothing
// the stage started outlives it, in each engine, each started its own way.
//
//     browser_stage_test ENGINE...      the engines installed here

#include <sys/types.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "browser_stage.h"

namespace {

using browser::Json;
using namespace std::chrono_literals;

std::vector<std::string> engines;

// A page whose program never starts: its fetch is held until "release".
const char* const kPage = "en/programs/gableshift.html";
const Json kHeld = {{"holdPrograms", {kPage}}};

// Whether the process that the stage reported (its number and start time)
// has ended: gone, or a zombie, or its number taken by another process.
bool ended(const Json& process)
{
    std::ifstream file("/proc/" + std::to_string(process["pid"].get<int>()) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (stat.empty()) {
        return true;
    }
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::vector<std::string> field((std::istream_iterator<std::string>(fields)), std::istream_iterator<std::string>());
    return field.size() < 20 || field[0] == "Z" || field[19] != process["start"].get<std::string>();
}

// The processes of those given that still run, after a short while to end
// in: a limit for giving up, never a measurement.
std::vector<Json> stillRunning(const Json& processes)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    std::vector<Json> running;
    do {
        running.clear();
        for (const Json& process : processes) {
            if (!ended(process)) {
                running.push_back(process);
            }
        }
        std::this_thread::sleep_for(100ms);
    } while (!running.empty() && std::chrono::steady_clock::now() < deadline);
    return running;
}

TEST(Stage, AnAnswerThatComesAfterTheTestGaveUpIsNotTakenForTheNextOnes)
{
    browser::Stage stage(SITE_PATH, "chromium");
    stage.open(kPage, {}, kHeld);
    // The stage may take 8 s; the test gives up after 0.5 s and its grace.
    EXPECT_THROW(stage.ask({{"do", "wait"}, {"for", "running"}, {"patienceMs", 8000}}, 500ms), std::runtime_error);
    // The late answer, an error, comes before this one's: it is dropped.
    const Json answer = stage.ask({{"do", "engine"}});
    EXPECT_EQ(answer["name"], "chromium") << answer.dump();
    EXPECT_EQ(stage.droppedAnswers(), 1);
}

TEST(Stage, ARequestThatDoesNotFinishInItsTimeClosesTheBrowsersAndTheNextStartsAfresh)
{
    browser::Stage stage(SITE_PATH, "chromium");
    const Json before = stage.ask({{"do", "engine"}})["processes"];
    ASSERT_FALSE(before.empty()) << "the stage reported no process of its browser";
    stage.open(kPage, {}, kHeld);
    try {
        // The wait itself would go on for a minute: the request is overdue first.
        stage.ask({{"do", "wait"}, {"for", "running"}, {"withinMs", 60000}}, 1000ms);
        ADD_FAILURE() << "a program that never starts was seen running";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("did not finish within 1000 ms"), std::string::npos) << error.what();
    }
    EXPECT_EQ(stillRunning(before), std::vector<Json>{}) << "these browser processes outlived the request";
    stage.open(kPage);
    EXPECT_EQ(stage.title(), "Diferentes transformações sobre os elementos da casa");
}

class EachEngine : public ::testing::TestWithParam<std::string> {};

TEST_P(EachEngine, NothingTheStageStartedOutlivesIt)
{
    Json processes;
    {
        browser::Stage stage(SITE_PATH, GetParam());
        stage.open(kPage);
        stage.title();
        processes = stage.ask({{"do", "engine"}})["processes"];
        ASSERT_FALSE(processes.empty()) << "the stage reported no process of its browser";
    }
    EXPECT_EQ(stillRunning(processes), std::vector<Json>{})
        << "these processes outlived the " << GetParam() << " stage";
}

INSTANTIATE_TEST_SUITE_P(Engines, EachEngine, ::testing::ValuesIn(engines),
                         [](const auto& info) { return info.param; });

}  // namespace

int main(int argc, char** argv)
{
    // The engines come before GoogleTest reads its own options, as the
    // instantiation above reads them.
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] != '-') {
            engines.emplace_back(argv[i]);
        }
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
