// The stage's child processes: what one starts ends with it, and its
// output goes where TMPDIR says.

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "child_process.h"

namespace {

using namespace xstage;

// Whether a process is gone, or is a zombie waiting for its new parent to
// reap it: either way, it runs no more.
bool ended(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    return text.empty() || (close != std::string::npos && text.compare(close + 2, 1, "Z") == 0);
}

TEST(ChildProcess, WhatItStartedEndsWithIt)
{
    pid_t helper = 0;
    {
        // A shell that leaves a helper behind, as Wine's loader does.
        ChildProcess shell("/bin/sh", {{"-c", "sleep 300 & echo $!; wait"}, {}, -1});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (shell.output().empty() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        helper = static_cast<pid_t>(std::strtol(shell.output().c_str(), nullptr, 10));
        ASSERT_GT(helper, 0) << "the shell did not say its helper's process id: \"" << shell.output() << "\"";
        ASSERT_FALSE(ended(helper)) << "the helper did not start";
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!ended(helper) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(ended(helper)) << "process " << helper << ", started by the child, outlived it";
    if (!ended(helper)) {
        kill(helper, SIGKILL);
    }
}

// A process that has ended keeps its number until the test is done with
// it: a number the system has given out again would be another process's,
// and the group kill at the end would end that one. Its wait status is
// told all the same.
TEST(ChildProcess, AnEndedProcessKeepsItsNumberUntilItIsDoneWith)
{
    pid_t pid = 0;
    {
        ChildProcess child("/bin/sh", {{"-c", "exit 3"}, {}, -1});
        pid = child.pid();
        const std::optional<int> status = child.waitForExit(std::chrono::seconds(15));
        ASSERT_TRUE(status.has_value()) << "sh -c 'exit 3' did not end";
        EXPECT_EQ(describeWaitStatus(*status), "exited with status 3");
        EXPECT_FALSE(child.running());
        EXPECT_TRUE(std::ifstream("/proc/" + std::to_string(pid) + "/stat").good())
            << "process " << pid << " was reaped while its ChildProcess still holds the number";
    }
    EXPECT_FALSE(std::ifstream("/proc/" + std::to_string(pid) + "/stat").good())
        << "process " << pid << " was not reaped once its ChildProcess was done with it";
    {
        ChildProcess killed("/bin/sh", {{"-c", "kill -9 $$"}, {}, -1});
        const std::optional<int> status = killed.waitForExit(std::chrono::seconds(15));
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(describeWaitStatus(*status), "killed by signal 9 (Killed)");
    }
}

TEST(ChildProcess, WritesItsOutputWhereTmpdirSays)
{
    char folder[] = "/tmp/child-process-test-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const char* before = std::getenv("TMPDIR");
    const std::string saved = before != nullptr ? before : "";
    setenv("TMPDIR", folder, 1);

    std::size_t files = 0;
    {
        ChildProcess child("/bin/sh", {{"-c", "echo here"}, {}, -1});
        child.waitForExit(std::chrono::seconds(15));
        EXPECT_EQ(child.output(), "here\n");
        DIR* listing = opendir(folder);
        ASSERT_NE(listing, nullptr);
        while (const dirent* entry = readdir(listing)) {
            files += std::string(entry->d_name).rfind("child-output-", 0) == 0 ? 1 : 0;
        }
        closedir(listing);
    }
    if (before != nullptr) {
        setenv("TMPDIR", saved.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
    EXPECT_EQ(files, 1u) << "the child's output file is not in TMPDIR (" << folder << ")";
    rmdir(folder);
}

// A conversation: lines in and out, a line not yet written is nothing yet,
// and a process that has ended says so with what it wrote to its standard
// error.
TEST(ChildProcess, HoldsAConversationALineAtATime)
{
    ChildProcess::Options options;
    options.arguments = {"-c", "while read -r line; do echo \"heard $line\"; done; echo 'no more input' >&2"};
    options.conversation = true;
    ChildProcess shell("/bin/sh", options);

    shell.send("one\ntwo\n");
    EXPECT_EQ(shell.receiveLine(std::chrono::seconds(15)), std::optional<std::string>("heard one"));
    EXPECT_EQ(shell.receiveLine(std::chrono::seconds(15)), std::optional<std::string>("heard two"));
    EXPECT_EQ(shell.receiveLine(std::chrono::milliseconds(200)), std::nullopt) << "a line came that was never sent";

    shell.closeInput();
    try {
        const auto line = shell.receiveLine(std::chrono::seconds(15));
        ADD_FAILURE() << "a line came after the process ended: " << line.value_or("(none, by the patience)");
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("no more input"), std::string::npos)
            << "the error does not carry the process's standard error: " << error.what();
    }
    EXPECT_THROW(shell.send("three\n"), std::runtime_error) << "a process with its input closed took more";
}

}  // namespace
