// The notes' pages, in both languages, around the programs
// (notes-page.js): laid out on a phone with their maths, each program in
// them drawn, and the language switch and the index.
#include "page_fixture.h"

namespace webtest {
namespace {

// --- the site: the notes in both languages, around the programs ------------

// The site's pages, as the build wrote them: the languages, and in each
// language its contents, its chapters, its experiments' pages, and in its
// programs/ a program's page for each program and each experiment. (Their links,
// words and languages, which no engine can change, are checked once, on
// the files: web.site.)
std::vector<std::string> sitePages()
{
    std::vector<std::string> pages = {"index.html"};
    for (const char* language : {"en", "pt-BR"}) {
        std::vector<std::string> found;
        const std::string folder = std::string(SITE_PATH) + "/" + language;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (entry.path().extension() == ".html") {
                found.push_back(language + std::string("/") + entry.path().lexically_relative(folder).string());
            }
        }
        std::sort(found.begin(), found.end());
        pages.insert(pages.end(), found.begin(), found.end());
    }
    return pages;
}

// The engine that runs the checks for all (its traits say which) checks
// every page with axe-core; the others check these pages, one of each
// kind: their markup is the same in every engine, but what each engine
// makes of it for a screen reader may not be.
const std::set<std::string>& axeInEveryEngine()
{
    static const std::set<std::string> pages = {"index.html", "pt-BR/index.html", "en/projection.html",
                                                "pt-BR/wide-lens.html", "en/programs/turn-first.html"};
    return pages;
}

// What the browser said of the page that is an error.
std::vector<std::string> errorsSaid(const Json& messages)
{
    std::vector<std::string> errors;
    for (const Json& message : messages) {
        const std::string said = message;
        for (const char* kind : {"console.error", "page error", "browser error", "CONSOLE JS ERROR"}) {
            if (said.rfind(kind, 0) == 0) {
                errors.push_back(said);
            }
        }
    }
    return errors;
}

class EachSitePage : public Page, public ::testing::WithParamInterface<std::string> {
protected:
    // The program pages already started in this engine: each starts once,
    // wherever it is met first, alone or in a frame of the notes; where
    // it is met again, its program's files are held, and it is laid out
    // as it loads.
    static std::set<std::string> started;
};
std::set<std::string> EachSitePage::started;

TEST_P(EachSitePage, IsLaidOutOnAPhoneWithItsMathsAndNoErrorAndEachOfItsProgramsDraws)
{
    const std::string& page = GetParam();
    const std::string folder = page.substr(0, page.rfind('/') + 1);
    // On a phone's screen, where whatever is too wide for the column shows:
    // the page must still fit, its wide equations scrolling on their own.
    // One browser context for every page of the site.
    stage.open(page, View{390, 844, false}, {{"clock", "running"}, {"holdPrograms", started}, {"reuse", true}});
    const Json checked = stage.ask({{"do", "layout-check"}});
    EXPECT_TRUE(checked["problems"].empty()) << page << ":\n" << checked["problems"].dump(2);

    // A program's page has a state; the notes' pages do not.
    const bool programPage =
        stage.ask({{"do", "attribute"}, {"selector", "body"}, {"name", "data-state"}})["value"].is_string();
    if (programPage && started.insert(page).second) {
        const Json state = stage.ask({{"do", "wait"}, {"for", "running"}, {"frame", ""}});
        EXPECT_EQ(state["state"], "running") << page << ": " << state.dump();
        EXPECT_FALSE(state["firstFrameAt"].is_null()) << page << " drew nothing";
    }
    // Every program in the text that has not run yet draws, once scrolled to.
    for (std::size_t i = 0; i < checked["frames"].size(); ++i) {
        if (!started.insert(folder + checked["frames"][i].get<std::string>()).second) {
            continue;
        }
        const std::string frame = "#" + std::to_string(i);
        stage.ask({{"do", "reveal-frame"}, {"index", i}});
        const Json state = stage.ask({{"do", "wait"}, {"for", "running"}, {"frame", frame}});
        EXPECT_EQ(state["state"], "running") << page << ", frame " << i << ": " << state.dump();
        EXPECT_FALSE(state["firstFrameAt"].is_null()) << page << ", frame " << i << " drew nothing";
    }

    // With its programs drawn and its frames fitted to them: still no wider
    // than the screen, and nothing gone wrong, in the page or its frames.
    const Json after = stage.ask({{"do", "layout-check"}});
    EXPECT_EQ(after["overflow"], 0) << page << " is wider than a phone's screen";
    EXPECT_TRUE(after["errors"].empty()) << page << ": " << after["errors"].dump(2);
    EXPECT_EQ(errorsSaid(after["messages"]), std::vector<std::string>{}) << page;
    if (stage.traits().checksForAll || axeInEveryEngine().count(page) > 0) {
        const Json violations = stage.ask({{"do", "axe"}}, std::chrono::seconds(120))["violations"];
        EXPECT_TRUE(violations.empty()) << page << ": " << violations.dump(2);
    }
}

INSTANTIATE_TEST_SUITE_P(Site, EachSitePage, ::testing::ValuesIn(sitePages()), [](const auto& info) {
    std::string name = info.param.substr(0, info.param.rfind('.'));
    std::replace_if(
        name.begin(), name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) == 0; }, '_');
    return name;
});

// The language switch of a page of the notes leads to the same section in
// the other language.
TEST_F(Page, TheLanguageSwitchKeepsTheReadersSection)
{
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"en/projection.html#orthographic-projection", "pt-BR/projection.html#orthographic-projection"},
             {"pt-BR/the-viewport.html#the-viewport", "en/the-viewport.html#the-viewport"}}) {
        stage.open(from, {}, {{"clock", "running"}, {"reuse", true}});
        const std::string address = stage.ask({{"do", "follow-link"}, {"selector", "a.language"}})["address"];
        EXPECT_TRUE(address.size() >= to.size() && address.compare(address.size() - to.size(), to.size(), to) == 0)
            << "the switch on " << from << " led to " << address << ", not to " << to;
    }
}

// The site's first page offers the reader's own language first, as the
// browser names the reader's languages.
TEST_F(Page, TheIndexOffersTheReadersLanguageFirst)
{
    struct Reader {
        std::vector<std::string> languages;
        std::string first;
    };
    for (const Reader& reader : std::vector<Reader>{{{"pt-BR", "pt", "en"}, "pt-BR"},
                                                    {{"pt"}, "pt-BR"},
                                                    {{"en-GB", "en"}, "en"},
                                                    {{"fr-FR", "pt-PT", "en"}, "pt-BR"},
                                                    {{"de"}, "en"}}) {
        stage.open("index.html", {}, {{"clock", "running"}, {"languages", reader.languages}, {"reuse", true}});
        const Json first =
            stage.ask({{"do", "attribute"}, {"selector", "#languages li"}, {"name", "data-language"}})["value"];
        EXPECT_EQ(first, reader.first) << "for a reader of " << Json(reader.languages).dump();
    }
}

}  // namespace
}  // namespace webtest
