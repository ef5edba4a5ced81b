// Runs the browser tests (page_fixture.h says where each feature's are) in
// one engine: --engine=chromium, firefox or webkit; CTest runs the program
// once for each.
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "page_fixture.h"

namespace webtest {

std::string engineName = "chromium";

namespace {

std::unique_ptr<browser::Stage> sharedStage;

class EndTheStage : public ::testing::Environment {
public:
    void TearDown() override { sharedStage.reset(); }
};

}  // namespace

browser::Stage& theStage()
{
    if (!sharedStage) {
        sharedStage = std::make_unique<browser::Stage>(SITE_PATH, engineName);
    }
    return *sharedStage;
}

}  // namespace webtest

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--engine=", 9) == 0) {
            webtest::engineName = argv[i] + 9;
        }
    }
    std::cout << "The pages in " << webtest::engineName << ".\n";
    ::testing::AddGlobalTestEnvironment(new webtest::EndTheStage);
    return RUN_ALL_TESTS();
}
