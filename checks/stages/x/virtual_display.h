// A private X server for one test: started on a free display number, with
// nothing else on it, and stopped when the test ends however it ends.
#pragma once

#include <memory>
#include <string>

#include "child_process.h"

namespace xstage {

class VirtualDisplay {
public:
    // A screen large enough for a window at (5, 5) of 900 pixels either way.
    explicit VirtualDisplay(int width = 1280, int height = 1024);
    ~VirtualDisplay();

    const std::string& name() const { return name_; }  // ":N", for DISPLAY
    ChildProcess& server() { return *server_; }

private:
    std::unique_ptr<ChildProcess> server_;
    std::string name_;
};

}  // namespace xstage
