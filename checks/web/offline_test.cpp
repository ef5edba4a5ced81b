// The course kept offline (offline.js, with the site's service worker,
// offline-worker.js): after one visit, every kind of page opens and runs
// with the network cut; a newer version is fetched, said, and comes in
// whole; a browser that will not keep it says so once, and the pages go on
// working; and the site is one a browser would install.
#include "page_fixture.h"

#include "child_process.h"
#include "kept_offline.h"

#include <iomanip>
#include <optional>

#include <unistd.h>

namespace webtest {
namespace {

Json wordsOf(const std::string& language)
{
    std::ifstream file(std::string(WORDS_DIR) + "/" + language + ".json");
    return Json::parse(file);
}

// A phrase of the page's up to its first value.
std::string startOf(const std::string& phrase)
{
    return phrase.substr(0, phrase.find('{'));
}

class Offline : public Page {
protected:
    // The server back, serving the site, and nothing kept: the next test's
    // browser (WebKitGTK's is one session for them all) starts with no
    // worker and no cache.
    void TearDown() override
    {
        stage.ask({{"do", "server"}, {"running", true}});
        stage.ask({{"do", "serve"}, {"folder", ""}});
        if (stage.traits().offlineMode) {
            stage.ask({{"do", "network"}, {"offline", false}});
        }
        if (stage.traits().setsQuota) {
            stage.ask({{"do", "quota"}});
        }
        stage.ask({{"do", "forget"}});
    }

    // A page of the site, in the browser of the last one (whose worker it
    // has), as a reader goes on from one page to the next; or the first, in
    // a new one.
    // Waits for its programs to start: the page's own (a program's page),
    // or those of the frames named.
    void visit(const std::string& page, const std::vector<std::string>& frames = {}, bool first = false,
               bool lasting = false)
    {
        opened = stage.open(page, {},
                            {{"serviceWorker", true}, {"clock", "running"}, {"reuse", !first}, {"lasting", lasting}});
        if (contains(page, "/programs/")) {
            stage.title();
        }
        for (const std::string& frame : frames) {
            stage.title(frame);
        }
    }

    // What the page shows, or nothing while it loads again.
    std::string textNow(const std::string& selector, const std::string& frame = "")
    {
        try {
            return text(selector, frame);
        } catch (const std::exception&) {
            return "";
        }
    }

    // The line at the page's foot, once it starts as the phrase does.
    std::string lineOnceItSays(const std::string& phrase)
    {
        return eventually([&] { return Json(textNow("#offline")); },
                          [&](const Json& seen) { return contains(seen.get<std::string>(), startOf(phrase)); })
            .get<std::string>();
    }

    // The first visit, online: the page says once the course is kept.
    void keptOnFirstVisit()
    {
        visit("en/index.html", {}, true);
        const std::string said = lineOnceItSays(wordsOf("en")["offlineReady"]);
        ASSERT_TRUE(contains(said, startOf(wordsOf("en")["offlineReady"]))) << "the index never said the course "
                                                                               "was ready offline; it says: "
                                                                            << said;
        // One cache, this version's, named for the site's place (its root).
        const Json kept = stage.ask({{"do", "caches"}})["names"];
        EXPECT_EQ(kept, Json::array({"course-%2F-" + keptOffline(SITE_PATH)["version"].get<std::string>()}));
    }

    // The program's state once it has started: running, or what it came to.
    std::string stateOnceStarted(const std::string& frame = "")
    {
        return eventually([&] { return stage.state(frame)["state"]; },
                          [](const Json& seen) { return seen != "loading" && seen != "starting"; })
            .get<std::string>();
    }

    std::string versionOf(const std::string& frame = "")
    {
        const Json mark = stage.ask({{"do", "attribute"},
                                     {"selector", "meta[name=\"course-version\"]"},
                                     {"name", "content"},
                                     {"frame", frame}});
        return mark["value"].is_null() ? "(none)" : mark["value"].get<std::string>();
    }

    // Every kind of page, opened and used as a reader would, with the
    // network cut as the caller has cut it.
    void everyKindOfPageWorks(const std::string& cut)
    {
        SCOPED_TRACE(cut);
        visit("en/index.html");
        EXPECT_TRUE(contains(text("h1"), wordsOf("en")["siteTitle"].get<std::string>())) << text("h1");
        stage.ask({{"do", "reload"}});
        EXPECT_TRUE(contains(text("h1"), wordsOf("en")["siteTitle"].get<std::string>()))
            << "the index, reloaded, shows: " << text("h1");

        // A chapter with its program, which runs and draws.
        const std::string frame = "programs/spinwire.html";
        visit("pt-BR/spinwire-a-camera-looking-at-a-rotating-teapot.html", {frame});
        const Image teapot = stage.picture(frame);
        EXPECT_GT(count(teapot, xstage::kBlack), 1000u) << keep(teapot, "offline-chapter-" + engineName);
        EXPECT_EQ(stateOnceStarted(frame), "running");

        // An experiment, beside the program it changes.
        visit("en/turn-first.html", {"programs/gableshift.html", "programs/turn-first.html"});
        EXPECT_EQ(stateOnceStarted("programs/turn-first.html"), "running");

        // An exercise, whose script comes once the page has.
        visit("en/programs/gableshift.html?exercise=door-about-its-own-centre");
        const Json controls = eventually(
            [&] {
                return stage.ask({{"do", "count"}, {"selector", "#exercise-controls:not([hidden])"}})["count"];
            },
            [](const Json& seen) { return seen == 1; });
        EXPECT_EQ(controls, 1) << "the exercise's controls never came offline";

        // The view from outside, whose script comes when it is opened.
        visit("en/programs/spinwire.html");
        stage.press("#outside > summary");
        const Json drawn =
            eventually([&] { return probe(stage, "outsideDrawn"); }, [](const Json& seen) { return seen == true; });
        EXPECT_EQ(drawn, true) << "the view from outside drew nothing offline";

        // Nothing of it came from the server: in the browser's offline mode
        // too, where the server still runs, every file came from what the
        // browser kept.
        // (All but the worker's own question whether the site is still
        // there, which Chromium's offline mode does not stop.)
        Json sent = Json::array();
        for (const Json& file : stage.ask({{"do", "weight"}})["files"]) {
            if (file["path"] != "sw.js") {
                sent.push_back(file);
            }
        }
        EXPECT_EQ(sent, Json::array()) << "files sent by the server, " << cut;

        // And Escape still ends the program, as on the desktop.
        stage.press("#escape");
        const Json ended =
            eventually([&] { return stage.state()["exitStatus"]; }, [](const Json& seen) { return seen == "0"; });
        EXPECT_EQ(ended, "0") << "Escape did not end the program with status 0 offline";
        expectNoPageErrors();
    }
};

TEST_F(Offline, AfterOneVisitEveryKindOfPageWorksWithTheServerStopped)
{
    keptOnFirstVisit();
    // As the site's worker lists it, so the page says: what it keeps.
    std::uint64_t bytes = 0;
    const Json kept = keptOffline(SITE_PATH);
    for (const Json& file : kept["files"]) {
        bytes += file["bytes"].get<std::uint64_t>();
    }
    std::ostringstream size;
    size << std::setprecision(2) << static_cast<double>(bytes) / 1e6;
    EXPECT_TRUE(contains(text("#offline"), "(" + size.str() + " MB)"))
        << "the worker keeps " << bytes << " bytes; the page says: " << text("#offline");

    stage.ask({{"do", "server"}, {"running", false}});
    everyKindOfPageWorks("the server stopped");
    stage.ask({{"do", "server"}, {"running", true}});
}

TEST_F(Offline, AfterOneVisitEveryKindOfPageWorksInTheBrowsersOfflineMode)
{
    if (!stage.traits().offlineMode) {
        GTEST_SKIP() << "this engine has no offline mode that a test can set: the server stopped stands for it";
    }
    keptOnFirstVisit();
    stage.ask({{"do", "network"}, {"offline", true}});
    everyKindOfPageWorks("the browser's own offline mode");
    stage.ask({{"do", "network"}, {"offline", false}});
}

// A newer version, sent by the server once the older one is kept: a site
// rebuilt with the opening's title and the words under spinwire's window
// changed. The older worker goes on answering the older pages, whole,
// until the reader asks for the newer one or a page loads; then every page
// is the newer one's.
class OfflineUpdate : public Offline {
protected:
    std::filesystem::path newer;
    std::string older;
    std::string newest;

    void SetUp() override
    {
        namespace fs = std::filesystem;
        newer = fs::temp_directory_path() / ("offline-newer-" + engineName + "-" + std::to_string(getpid()));
        fs::remove_all(newer);
        fs::copy(SITE_PATH, newer, fs::copy_options::recursive);
        // (Whether the page had what is changed.)
        const auto change = [&](const std::string& page, const std::string& from, const std::string& to) {
            std::ifstream in(newer / page);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const auto at = text.find(from);
            if (at == std::string::npos) {
                return false;
            }
            text.replace(at, from.size(), to);
            std::ofstream(newer / page) << text;
            return true;
        };
        const std::string title = wordsOf("en")["siteTitle"];
        ASSERT_TRUE(change("en/index.html", "<h1>" + title, "<h1>" + title + " (newer)")) << "no title to change";
        ASSERT_TRUE(change("en/programs/spinwire.html", "id=\"description\" data-while-running>",
                           "id=\"description\" data-while-running>Newer. "))
            << "no words under spinwire's window to change";
        // The newer version named, and its worker's list written, as the
        // site's build does.
        xstage::ChildProcess copy(NODE_EXECUTABLE, {{OFFLINE_COPY_PATH, newer.string()}, {}, -1});
        const std::optional<int> status = copy.waitForExit(std::chrono::seconds(60));
        ASSERT_TRUE(status.has_value() && xstage::describeWaitStatus(*status) == "exited with status 0")
            << "offline-copy.mjs on the newer site: "
            << (status ? xstage::describeWaitStatus(*status) : "still running") << "\n"
            << copy.output();
        older = keptOffline(SITE_PATH)["version"].get<std::string>();
        newest = keptOffline(newer)["version"].get<std::string>();
        ASSERT_NE(older, newest);
        keptOnFirstVisit();
        stage.ask({{"do", "serve"}, {"folder", newer.string()}});
    }

    void TearDown() override
    {
        Offline::TearDown();
        std::filesystem::remove_all(newer);
    }

    // The page as it loads again, once it shows the title as the version
    // does.
    std::string headingOnceItHas(const std::string& part)
    {
        return eventually([&] { return Json(textNow("h1")); },
                          [&](const Json& seen) { return contains(seen.get<std::string>(), part); })
            .get<std::string>();
    }

    // Every page the newer version's, frames too, and kept: with the server
    // stopped, still the newer.
    void allOfItIsTheNewest()
    {
        visit("en/spinwire-a-camera-looking-at-a-rotating-teapot.html", {"programs/spinwire.html"});
        EXPECT_EQ(versionOf(), newest);
        EXPECT_EQ(versionOf("programs/spinwire.html"), newest);
        EXPECT_TRUE(contains(text("#description", "programs/spinwire.html"), "Newer."));
        const std::string ready = lineOnceItSays(wordsOf("en")["offlineReady"]);
        EXPECT_TRUE(contains(ready, startOf(wordsOf("en")["offlineReady"]))) << ready;
        stage.ask({{"do", "server"}, {"running", false}});
        visit("en/index.html");
        EXPECT_TRUE(contains(text("h1"), "(newer)")) << text("h1");
    }
};

TEST_F(OfflineUpdate, UntilAskedThePagesAndTheirProgramsAreTheOlderVersionsThenAllTheNewer)
{
    // The first page after the server has the newer version is the older
    // one's, whole: its program and the words under it.
    visit("en/programs/spinwire.html");
    EXPECT_EQ(versionOf(), older);
    EXPECT_FALSE(contains(text("#description"), "Newer.")) << "the newer page came before it was asked for";
    EXPECT_EQ(stateOnceStarted(), "running");
    const std::string said = lineOnceItSays(wordsOf("en")["offlineNewer"]);
    EXPECT_TRUE(contains(said, wordsOf("en")["offlineNewer"].get<std::string>())) << said;

    // Asked: the page loads again as the newer one's.
    stage.press("#offline button");
    const Json description = eventually([&] { return Json(textNow("#description")); },
                                        [](const Json& seen) { return contains(seen.get<std::string>(), "Newer."); });
    EXPECT_TRUE(contains(description.get<std::string>(), "Newer.")) << "after Use it now: " << description;
    EXPECT_EQ(versionOf(), newest);
    // (Its program runs, and the page has loaded, before the next is opened.)
    EXPECT_EQ(stateOnceStarted(), "running") << "the newer version's program did not start";
    allOfItIsTheNewest();
}

TEST_F(OfflineUpdate, AReloadOnceTheNewerVersionIsKeptShowsItWhole)
{
    stage.ask({{"do", "reload"}});
    lineOnceItSays(wordsOf("en")["offlineNewer"]);
    EXPECT_FALSE(contains(text("h1"), "(newer)")) << "the newer page came before it was kept";
    stage.ask({{"do", "reload"}});
    const std::string heading = headingOnceItHas("(newer)");
    EXPECT_TRUE(contains(heading, "(newer)")) << "reloaded, the index shows " << heading;
    EXPECT_EQ(versionOf(), newest);
    allOfItIsTheNewest();
}

// A file the browser cannot fetch (as from a server or a cache that will
// not send it): nothing is kept, the page says so once in the visit, and
// the course goes on working online.
TEST_F(Offline, ACopyThatCannotBeKeptIsSaidOnceAndThePagesWorkOnline)
{
    const Json conditions = {{"serviceWorker", true}, {"clock", "running"}, {"missing", {"assets/icon-512.png"}}};
    opened = stage.open("en/programs/spinwire.html", {}, conditions);
    const std::string refusal = wordsOf("en")["offlineUnfetched"];
    const std::string said = lineOnceItSays(refusal);
    EXPECT_EQ(said, refusal);
    EXPECT_EQ(stateOnceStarted(), "running");
    // No part of the course is left kept.
    EXPECT_EQ(stage.ask({{"do", "caches"}})["names"], Json::array()) << "a cache left by the failed copy";
    Json again = conditions;
    again["reuse"] = true;
    stage.open("en/spinwire-a-camera-looking-at-a-rotating-teapot.html", {}, again);
    stage.title("programs/spinwire.html");
    EXPECT_EQ(stateOnceStarted("programs/spinwire.html"), "running");
    // The next page's browser fails to keep the course too, and says
    // nothing of it.
    const Json refusedAgain = eventually(
        [&] {
            return stage.ask({{"do", "count"}, {"selector", "#offline[data-state=\"refused\"]"}})["count"];
        },
        [](const Json& seen) { return seen == 1; });
    EXPECT_EQ(refusedAgain, 1) << "the next page never heard that the course could not be kept";
    EXPECT_EQ(text("#offline"), "") << "said a second time in the visit";
}

// A browser with no room for the course (a phone nearly full): nothing
// is kept, the page says so, and the program runs online.
TEST_F(Offline, ABrowserWithNoRoomSaysSoAndThePagesWorkOnline)
{
    if (!stage.traits().setsQuota) {
        GTEST_SKIP() << "this engine has no storage quota that a test can set";
    }
    // A page first, of the site's origin, for the room to be set on; then
    // the page that would keep the course, with a megabyte for it.
    opened = stage.open("en/index.html", {}, {{"clock", "running"}});
    stage.ask({{"do", "quota"}, {"bytes", 1000000}});
    stage.open("en/programs/spinwire.html", {}, {{"serviceWorker", true}, {"clock", "running"}, {"reuse", true}});
    const std::string full = wordsOf("en")["offlineFull"];
    EXPECT_EQ(lineOnceItSays(full), full);
    EXPECT_EQ(stateOnceStarted(), "running");
    EXPECT_EQ(stage.ask({{"do", "caches"}})["names"], Json::array()) << "a cache left by the copy with no room";
    stage.ask({{"do", "quota"}});
}

// Where the site's worker is gone from the server (a course taken down,
// another site served at the address), the browser keeps nothing of it.
TEST_F(Offline, WhereTheSiteIsGoneTheBrowserKeepsNothingOfIt)
{
    keptOnFirstVisit();
    stage.open("en/index.html", {},
               {{"serviceWorker", true}, {"clock", "running"}, {"reuse", true}, {"missing", {"sw.js"}}});
    const Json kept = eventually(
        [&] {
            return stage.ask({{"do", "caches"}})["names"];
        },
        [](const Json& seen) { return seen.empty(); });
    EXPECT_EQ(kept, Json::array()) << "the browser still keeps the course of a site whose worker is gone";
}

TEST_F(Offline, TheBrowserWouldInstallTheSite)
{
    if (!stage.traits().tellsInstallable) {
        GTEST_SKIP() << "this engine does not say whether it would install a site";
    }
    for (const std::string language : {"en", "pt-BR"}) {
        SCOPED_TRACE(language);
        visit(language + "/index.html", {}, true, true);
        lineOnceItSays(wordsOf(language)["offlineReady"]);
        const Json errors = stage.ask({{"do", "installable"}})["errors"];
        EXPECT_TRUE(errors.empty()) << "the browser would not install the site: " << errors.dump();
    }
}

}  // namespace
}  // namespace webtest
