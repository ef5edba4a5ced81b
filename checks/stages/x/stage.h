// Where and how a window test runs the program under test. By default it is
// the program as built, on a bare X server with the system's toolkit. CTest
// runs the same tests again on other stages (see checks/other_platforms/), named in
// the environment:
//
//   XSTAGE_WINDOW_MANAGER   a window manager to start on the server first
//   XSTAGE_RUNNER           a command that runs the program (wine, say)
//   XSTAGE_PROGRAM          the program to run instead of the one built here
//   XSTAGE_TOOLKIT_LIBRARY  a file that the running program must have loaded,
//                            to show which toolkit build it runs with
#pragma once

#include <string>

namespace xstage {

struct Stage {
    std::string windowManager;
    std::string runner;
    std::string program;
    std::string toolkitLibrary;

    // The stage this test run was given.
    static const Stage& current();

    bool managed() const { return !windowManager.empty(); }
    // Whether the program talks to X through a toolkit of its own platform's,
    // which places and names its window by that platform's rules.
    bool native() const { return runner.empty(); }
    std::string describe() const;
};

}  // namespace xstage
