#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace xstage {

std::string describeWaitStatus(int status)
{
    if (WIFEXITED(status)) {
        return "exited with status " + std::to_string(WEXITSTATUS(status));
    }
    if (WIFSIGNALED(status)) {
        return "killed by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    }
    return "wait status " + std::to_string(status);
}

std::string makeTemporaryFile(const std::string& name)
{
    const char* folder = std::getenv("TMPDIR");
    std::string path = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/" + name + "-XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0) {
        throw std::runtime_error("cannot make the temporary file " + path + ": " + std::strerror(errno));
    }
    close(fd);
    return path;
}

namespace {

// The C form of a list of strings, as execve takes it.
std::vector<char*> nullTerminated(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (auto& string : strings) {
        pointers.push_back(string.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& path, const Options& options)
{
    outputPath_ = makeTemporaryFile("child-output");
    const int outputFd = open(outputPath_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (outputFd < 0) {
        throw std::runtime_error("cannot open " + outputPath_ + ": " + std::strerror(errno));
    }

    // Everything the child needs is prepared before fork: after it, only
    // async-signal-safe calls are allowed.
    std::vector<std::string> words = {path};
    words.insert(words.end(), options.arguments.begin(), options.arguments.end());
    std::vector<char*> argv = nullTerminated(words);

    // One copy of each variable, ours where we set it: which of two copies
    // a program sees depends on how it reads them (getenv takes the first,
    // shells such as the one running wine take the last).
    std::vector<std::string> environment = options.environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string inherited(*entry);
        const std::string name = inherited.substr(0, inherited.find('=') + 1);
        const bool overridden =
            std::any_of(options.environment.begin(), options.environment.end(),
                        [&](const std::string& ours) { return ours.compare(0, name.size(), name) == 0; });
        if (!overridden) {
            environment.push_back(inherited);
        }
    }
    std::vector<char*> envp = nullTerminated(environment);

    // In a conversation, its input and output: [0] is the end that reads.
    int input[2] = {-1, -1};
    int output[2] = {-1, -1};
    if (options.conversation) {
        // A process that ends mid-conversation must be an error to report,
        // not a SIGPIPE that ends the test without a word.
        if (std::signal(SIGPIPE, SIG_IGN) == SIG_ERR || pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) {
            close(outputFd);
            throw std::runtime_error(std::string("cannot set up the conversation: ") + std::strerror(errno));
        }
    }

    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) {
        close(outputFd);
        throw std::runtime_error(std::string("fork failed: ") + std::strerror(errno));
    }
    if (pid_ == 0) {
        setpgid(0, 0);
        // Die with the test, even if it is killed before it can clean up.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) {
            _exit(127);
        }
        const int nullFd = open("/dev/null", O_RDONLY);
        dup2(options.conversation ? input[0] : nullFd, STDIN_FILENO);
        dup2(options.conversation ? output[1] : outputFd, STDOUT_FILENO);
        dup2(outputFd, STDERR_FILENO);
        const long maxFd = sysconf(_SC_OPEN_MAX);
        for (int fd = 3; fd < maxFd && fd < 1024; ++fd) {
            if (fd != options.inheritedFd) {
                close(fd);
            }
        }
        execve(path.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    // Also here, so that the group exists before anything signals it.
    setpgid(pid_, pid_);
    close(outputFd);
    if (options.conversation) {
        close(input[0]);
        close(output[1]);
        toChild_ = input[1];
        fromChild_ = output[0];
    }
}

ChildProcess::~ChildProcess()
{
    // The whole group, even once the process itself has ended: what it
    // started must not outlive the test. The process is reaped only after
    // that, so that until then its number, and its group's, is no one
    // else's: a number the system has given out again may be another
    // test's browser, or its X server.
    kill(-pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    closeInput();
    if (fromChild_ >= 0) {
        close(fromChild_);
    }
    unlink(outputPath_.c_str());
}

void ChildProcess::closeInput()
{
    if (toChild_ >= 0) {
        close(toChild_);
        toChild_ = -1;
    }
}

void ChildProcess::send(const std::string& text) const
{
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = toChild_ < 0 ? -1 : write(toChild_, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            throw std::runtime_error("the process took no more input; its standard error:\n" + output());
        }
        written += static_cast<std::size_t>(n);
    }
}

std::optional<std::string> ChildProcess::receiveLine(std::chrono::milliseconds patience)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    std::size_t end;
    while ((end = received_.find('\n')) == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return std::nullopt;
        }
        pollfd ready{fromChild_, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        char buffer[65536];
        const ssize_t n = read(fromChild_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            throw std::runtime_error("the process ended its output without a line; its standard error:\n" + output());
        }
        received_.append(buffer, static_cast<std::size_t>(n));
    }
    std::string line = received_.substr(0, end);
    received_.erase(0, end + 1);
    return line;
}

std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (running()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status_;
}

bool ChildProcess::running()
{
    if (status_) {
        return false;
    }
    // Whether it has ended, and how, with the process left unreaped (the
    // destructor reaps it): its wait status made from what waitid says.
    siginfo_t ended{};
    if (waitid(P_PID, static_cast<id_t>(pid_), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == pid_) {
        switch (ended.si_code) {
            case CLD_EXITED:
                status_ = (ended.si_status & 0xff) << 8;
                break;
            case CLD_DUMPED:
                status_ = ended.si_status | 0x80;
                break;
            default:
                status_ = ended.si_status;
                break;
        }
        return false;
    }
    return true;
}

std::string ChildProcess::output() const
{
    std::ifstream file(outputPath_);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

double ChildProcess::cpuSeconds() const
{
    // /proc/PID/stat: the command name is in parentheses and may hold
    // spaces, so fields are counted from the closing one. utime and stime
    // are the 14th and 15th fields, in clock ticks.
    std::ifstream file("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) {
        throw std::runtime_error("cannot read the processor time of process " + std::to_string(pid_));
    }
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    for (int i = 3; i < 14; ++i) {
        fields >> field;
    }
    unsigned long long user = 0, system = 0;
    fields >> user >> system;
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool ChildProcess::asleepWaitingForInput() const
{
    // The state is the field after the command's closing parenthesis.
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos || close + 2 >= text.size() || text[close + 2] != 'S') {
        return false;
    }
    // The system call it sleeps in, by number (its first field).
    std::ifstream call("/proc/" + std::to_string(pid_) + "/syscall");
    long number = -1;
    if (!(call >> number)) {
        return false;
    }
    const long waits[] = {
#ifdef SYS_poll
        SYS_poll,
#endif
#ifdef SYS_select
        SYS_select,
#endif
#ifdef SYS_epoll_wait
        SYS_epoll_wait,
#endif
        SYS_ppoll,      SYS_pselect6, SYS_epoll_pwait,
    };
    return std::find(std::begin(waits), std::end(waits), number) != std::end(waits);
}

long ChildProcess::residentKibibytes() const
{
    std::ifstream file("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    throw std::runtime_error("cannot read the memory use of process " + std::to_string(pid_));
}

void ChildProcess::signal(int number)
{
    if (!status_) {
        kill(pid_, number);
    }
}

}  // namespace xstage
