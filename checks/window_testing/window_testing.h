// What the window tests of both programs share: what a user does to a
// program besides looking at it, and how a failure keeps its evidence.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "program_window.h"

namespace xstage {

// Saves a picture beside the test results, named for the running test and
// the label, and returns words for a failure message: "picture saved as ...".
std::string keep(const Image& picture, const std::string& label);

// Whether a window manager would show this title, for the window and for
// its icon.
::testing::AssertionResult titled(ProgramWindow& program, const std::string& title);

// Whether the window is shown where and as large as the program asks, and
// asks a window manager for just that, shown rather than iconic.
::testing::AssertionResult placedAt(ProgramWindow& program, const Geometry& asked);

// Options that the toolkit would act on if it saw them, each with a visible
// effect: another server, another place and size, an iconic start.
const std::vector<std::string>& toolkitOptions();

// Every kind of key but Escape: letters, digits, space, editing and
// function keys, arrows. Keysyms, as <X11/keysym.h> names them.
const std::vector<unsigned long>& keysOtherThanEscape();

void pressEscape(ProgramWindow& program);

// Presses every key of keysOtherThanEscape(), then clicks each mouse button
// (wheel included) at the window's centre and a corner.
void pressOtherKeysAndClick(ProgramWindow& program);

// A storm of resizes, sent one after another without waiting for the
// program to catch up: the extremes (1 x 1, 1 pixel by thousands, thousands
// by 1, thousands both ways), then a fixed pseudo-random walk between them.
std::vector<std::pair<int, int>> stormSizes();
void resizeStorm(ProgramWindow& program);

// Presses keys other than Escape, as fast as the server takes them.
void keyFlood(ProgramWindow& program, int presses);

// Whether the program ends with exit status 0 (within kPatience, a limit
// for giving up only).
::testing::AssertionResult endsWithStatusZero(ProgramWindow& program, const std::string& after);

// Whether the program ends by itself (not by a signal), with a non-zero
// status, once its X server has gone.
::testing::AssertionResult endsWithFailureStatus(ProgramWindow& program, const std::string& after);

}  // namespace xstage
