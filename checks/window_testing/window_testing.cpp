#include "window_testing.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include <sys/wait.h>

#include <X11/keysym.h>

namespace xstage {

std::string keep(const Image& picture, const std::string& label)
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : "picture";
    for (char& c : name) {
        if (c == '/') {
            c = '_';
        }
    }
    const std::filesystem::path directory = XSTAGE_PICTURE_DIR;
    std::filesystem::create_directories(directory);
    const auto path = directory / (name + "-" + label + ".png");
    savePng(picture, path.string());
    return "picture saved as " + path.string();
}

::testing::AssertionResult titled(ProgramWindow& program, const std::string& title)
{
    // Where a window manager runs, what it says it shows; elsewhere, what
    // one would show.
    XClient& x = program.x();
    const bool managed = Stage::current().managed();
    const std::string seen = managed ? x.shownTitle(program.window()) : x.title(program.window());
    const std::string icon = managed ? x.shownIconTitle(program.window()) : x.iconTitle(program.window());
    if (seen != title || icon != title) {
        return ::testing::AssertionFailure()
               << "expected the title \"" << title << "\", saw \"" << seen << "\" and the icon title \"" << icon << "\""
               << (managed ? " as the window manager shows them" : "") << ", " << Stage::current().describe();
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult placedAt(ProgramWindow& program, const Geometry& asked)
{
    const Geometry seen = program.x().geometry(program.window());
    if (!Stage::current().native()) {
        // Another platform's toolkit places the window by that platform's
        // measure (Windows counts its own borders and caption), which X
        // cannot see: only the client area's size is the program's.
        if (seen.width != asked.width || seen.height != asked.height) {
            return ::testing::AssertionFailure()
                   << "expected a " << asked.width << " x " << asked.height << " client area, saw " << describe(seen)
                   << ", " << Stage::current().describe();
        }
        return ::testing::AssertionSuccess();
    }
    if (Stage::current().managed()) {
        // A window manager honours a user-set place by putting its frame's
        // outer corner there, and the window inside the frame.
        const auto frame = program.x().frameExtents(program.window());
        const Geometry outer{seen.x - static_cast<int>(frame.left), seen.y - static_cast<int>(frame.top), seen.width,
                             seen.height};
        if (!(outer == asked)) {
            return ::testing::AssertionFailure()
                   << "expected the frame's corner at (" << asked.x << ", " << asked.y << ") around a " << asked.width
                   << " x " << asked.height << " window; saw the window " << describe(seen) << " in a frame reaching "
                   << frame.left << " left and " << frame.top << " up, " << Stage::current().describe();
        }
        return ::testing::AssertionSuccess();
    }
    if (!(seen == asked) || !program.x().viewable(program.window())) {
        return ::testing::AssertionFailure()
               << "expected the window shown, " << describe(asked) << "; saw " << describe(seen)
               << (program.x().viewable(program.window()) ? ", shown" : ", not shown");
    }
    // What a window manager would go by when it places the window.
    const PlacementHints hints = program.x().placementHints(program.window());
    if (!hints.userPosition || hints.x != asked.x || hints.y != asked.y || !hints.userSize ||
        hints.width != asked.width || hints.height != asked.height || hints.startsIconic) {
        return ::testing::AssertionFailure()
               << "expected hints for a user-set place (" << asked.x << ", " << asked.y << ") and size " << asked.width
               << " x " << asked.height << ", not iconic; saw place " << (hints.userPosition ? "user-set " : "unset ")
               << "(" << hints.x << ", " << hints.y << "), size " << (hints.userSize ? "user-set " : "unset ")
               << hints.width << " x " << hints.height << (hints.startsIconic ? ", iconic" : "");
    }
    return ::testing::AssertionSuccess();
}

const std::vector<std::string>& toolkitOptions()
{
    static const std::vector<std::string> options = {
        "-display", ":987", "-geometry", "120x80+300+200", "-iconic", "-direct", "-gldebug", "-sync",
    };
    return options;
}

const std::vector<unsigned long>& keysOtherThanEscape()
{
    static const std::vector<unsigned long> keys = {
        XK_a,         XK_q,      XK_x,    XK_Q,     XK_0,  XK_9,    XK_space,   XK_plus, XK_minus, XK_Return, XK_Tab,
        XK_BackSpace, XK_Delete, XK_Left, XK_Right, XK_Up, XK_Down, XK_Page_Up, XK_Home, XK_F1,    XK_F4,     XK_F10,
    };
    return keys;
}

void pressEscape(ProgramWindow& program)
{
    program.x().pressKey(program.window(), XK_Escape);
}

void pressOtherKeysAndClick(ProgramWindow& program)
{
    for (const unsigned long key : keysOtherThanEscape()) {
        program.x().pressKey(program.window(), key);
    }
    const Geometry size = program.x().geometry(program.window());
    for (unsigned int button = 1; button <= 5; ++button) {
        program.x().click(program.window(), size.width / 2, size.height / 2, button);
        program.x().click(program.window(), 3, 3, button);
    }
}

namespace {
constexpr std::size_t kStormExtremes = 8;
}  // namespace

std::vector<std::pair<int, int>> stormSizes()
{
    std::vector<std::pair<int, int>> sizes = {
        {1, 1}, {3000, 1}, {1, 3000}, {3000, 2400}, {2, 2}, {450, 1}, {1, 450}, {1, 1},
    };
    // A linear congruential generator: the same walk on every run.
    unsigned long state = 12345;
    auto next = [&state](int limit) {
        state = (state * 1103515245UL + 12345UL) % 2147483648UL;
        return 1 + static_cast<int>(state % static_cast<unsigned long>(limit));
    };
    for (int i = 0; i < 60; ++i) {
        sizes.emplace_back(next(3000), next(2400));
    }
    return sizes;
}

void resizeStorm(ProgramWindow& program)
{
    const auto sizes = stormSizes();
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        program.x().resize(program.window(), sizes[i].first, sizes[i].second);
        // Time to draw a frame or two at each extreme; none in the walk.
        if (i < kStormExtremes) {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
    }
}

void keyFlood(ProgramWindow& program, int presses)
{
    const auto& keys = keysOtherThanEscape();
    for (int i = 0; i < presses; ++i) {
        program.x().pressKey(program.window(), keys[static_cast<std::size_t>(i) % keys.size()]);
    }
}

::testing::AssertionResult endsWithFailureStatus(ProgramWindow& program, const std::string& after)
{
    const auto status = program.process().waitForExit(kPatience);
    if (!status) {
        return ::testing::AssertionFailure() << "the program was still running " << kPatience.count() << " ms after "
                                             << after << "; " << program.output();
    }
    if (!WIFEXITED(*status) || WEXITSTATUS(*status) == 0) {
        return ::testing::AssertionFailure()
               << "after " << after << " the program " << describeWaitStatus(*status)
               << ", expected to exit by itself with a non-zero status; " << program.output();
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult endsWithStatusZero(ProgramWindow& program, const std::string& after)
{
    const auto status = program.process().waitForExit(kPatience);
    if (!status) {
        return ::testing::AssertionFailure() << "the program was still running " << kPatience.count() << " ms after "
                                             << after << "; " << program.output();
    }
    if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
        return ::testing::AssertionFailure() << "after " << after << " the program " << describeWaitStatus(*status)
                                             << ", expected to exit with status 0; " << program.output();
    }
    return ::testing::AssertionSuccess();
}

}  // namespace xstage
