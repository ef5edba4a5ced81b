// A recording stand-in for the GL, GLU and GLUT functions the programs call.
//
// A program's own source, linked against this instead of the real libraries,
// runs unchanged: every call it makes is appended to a log as readable text,
// and the callbacks it registers are kept so that a test can play the part of
// the toolkit's main loop and call them itself.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

// The program's own main, renamed where its source is built into a test.
int program_main();

namespace recording_gl {

using DisplayCallback = void (*)();
using ReshapeCallback = void (*)(int, int);
using KeyboardCallback = void (*)(unsigned char, int, int);
using TimerCallback = void (*)(int);

struct Timer {
    unsigned int milliseconds;
    TimerCallback callback;
    int value;
};

// What the program has handed to the toolkit so far.
struct Toolkit {
    DisplayCallback display = nullptr;
    ReshapeCallback reshape = nullptr;
    KeyboardCallback keyboard = nullptr;
    std::vector<Timer> timers;  // armed and not yet fired, oldest first
    int version = 0;            // what glutGet(GLUT_VERSION) answers
};

// freeglut's version numbers, as glutGet(GLUT_VERSION) gives them.
inline constexpr int kFreeglut3_4 = 30400;
inline constexpr int kFreeglut3_6 = 30600;
inline constexpr int kFreeglut3_8 = 30800;

// Every call since the last reset, one line each, e.g. "glRotatef(30, 0, 0, 1)".
// Floats are written with 9 significant digits and doubles with 17, so the
// text tells apart any two values of the type the function takes.
const std::vector<std::string>& calls();

Toolkit& toolkit();

// Runs the program's start-up from a clean slate, with an unexpected exit
// made a failure, up to where the main loop (which here returns at once)
// would take over, as the given version of freeglut. Fails unless the
// display, reshape and keyboard callbacks were registered.
::testing::AssertionResult startProgram(int toolkitVersion = kFreeglut3_4);

// Whether the log holds exactly these calls, in this order. On a mismatch
// the message names the first call that differs and lists both sequences.
::testing::AssertionResult recorded(const std::vector<std::string>& expected);

// The title the program created its window with, as the log writes it
// (bytes outside printable ASCII as \xHH), or "no window" if it made none.
std::string windowTitle();

// Forgets the log, the callbacks and the timers.
void reset();

// Forgets the log only.
void clearCalls();

// Fires the oldest armed timer, as the main loop would once it expires, and
// returns what it was armed with.
Timer fireNextTimer();

// The same text the log uses for an argument of each type.
std::string text(float value);
std::string text(double value);

// Fails the test run when the program ends the process where no test expects
// it: an exit(0) would otherwise look like a passing test. A test that
// expects the program to end calls expectExit() in its death-test child.
void failOnUnexpectedExit();
void expectExit();

// What the process writes to standard error, after expectExit(), once its
// exit handlers run: an end through exit() shows it, one through _Exit(),
// quick_exit() or abort() does not.
inline constexpr const char* kExitHandlersRan = "exit handlers ran";

}  // namespace recording_gl
