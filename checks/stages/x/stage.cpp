#include "stage.h"

#include <cstdlib>

namespace xstage {
namespace {

std::string variable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace

const Stage& Stage::current()
{
    static const Stage stage{variable("XSTAGE_WINDOW_MANAGER"), variable("XSTAGE_RUNNER"), variable("XSTAGE_PROGRAM"),
                             variable("XSTAGE_TOOLKIT_LIBRARY")};
    return stage;
}

std::string Stage::describe() const
{
    std::string words = managed() ? "under " + windowManager : "on a bare X server";
    if (!runner.empty()) {
        words += ", run through " + runner;
    }
    if (!toolkitLibrary.empty()) {
        words += ", with " + toolkitLibrary;
    }
    return words;
}

}  // namespace xstage
