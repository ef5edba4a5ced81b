// What the site's service worker keeps, as the site's build lists it in
// sw.js (web/pages/offline-copy.mjs): {version, files: [{path, bytes,
// digest}]}. For the offline tests and the web benchmark alike.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace webtest {

inline nlohmann::json keptOffline(const std::filesystem::path& site)
{
    std::ifstream file(site / "sw.js");
    std::string line;
    while (std::getline(file, line) && line.rfind("const course = ", 0) != 0) {
    }
    const auto from = line.find('{');
    return nlohmann::json::parse(line.substr(from, line.rfind('}') - from + 1));
}

}  // namespace webtest
