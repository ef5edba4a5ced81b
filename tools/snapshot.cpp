// snapshot: runs a program on a private virtual X server, waits, and saves
// its window's picture as a PNG. For looking at the programs on a machine
// with no display of its own.
//
//     snapshot PROGRAM OUTPUT.png [SECONDS]

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "program_window.h"

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::cerr << "usage: snapshot PROGRAM OUTPUT.png [SECONDS]\n";
        return 2;
    }
    const std::string program = argv[1];
    const std::string output = argv[2];
    char* end = nullptr;
    const double seconds = argc == 4 ? std::strtod(argv[3], &end) : 2.0;
    if ((end != nullptr && *end != '\0') || !(seconds >= 0.0 && seconds <= 600.0)) {
        std::cerr << "snapshot: SECONDS must be from 0 to 600\n";
        return 2;
    }

    try {
        xwindow::ProgramWindow running(program);
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        xwindow::savePng(running.picture(), output);
        // End it as a window manager would when the user closes the window.
        running.x().requestClose(running.window());
        running.process().waitForExit(xwindow::kPatience);
    } catch (const std::exception& error) {
        std::cerr << "snapshot: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
