#include "browser_stage.h"

#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "child_process.h"

namespace browser {

// --- JSON ---------------------------------------------------------------------

bool Json::boolean() const
{
    if (kind_ != Kind::boolean) {
        throw std::runtime_error("not true or false: " + text);
    }
    return boolean_;
}

double Json::number() const
{
    if (kind_ != Kind::number) {
        throw std::runtime_error("not a number: " + text);
    }
    return number_;
}

const std::string& Json::string() const
{
    if (kind_ != Kind::string) {
        throw std::runtime_error("not a string: " + text);
    }
    return string_;
}

const std::vector<Json>& Json::array() const
{
    if (kind_ != Kind::array) {
        throw std::runtime_error("not an array: " + text);
    }
    return array_;
}

bool Json::has(const std::string& key) const
{
    return kind_ == Kind::object && object_.count(key) > 0;
}

const Json& Json::operator[](const std::string& key) const
{
    if (!has(key)) {
        throw std::runtime_error("no \"" + key + "\" in " + text);
    }
    return object_.at(key);
}

class JsonParser {
public:
    explicit JsonParser(const std::string& text) : text_(text) {}

    Json document()
    {
        Json value = parseValue();
        skipSpace();
        if (at_ != text_.size()) {
            fail("text after the value");
        }
        return value;
    }

private:
    const std::string& text_;
    std::size_t at_ = 0;

    [[noreturn]] void fail(const std::string& what) const
    {
        throw std::runtime_error("bad JSON (" + what + ") at " + std::to_string(at_) + " of: " + text_);
    }

    void skipSpace()
    {
        while (at_ < text_.size() && std::strchr(" \t\r\n", text_[at_]) != nullptr) {
            ++at_;
        }
    }

    bool take(const char* word)
    {
        const std::size_t length = std::strlen(word);
        if (text_.compare(at_, length, word) == 0) {
            at_ += length;
            return true;
        }
        return false;
    }

    // Recursive as JSON is; the stage's answers nest a few levels deep.
    Json parseValue()  // NOLINT(misc-no-recursion)
    {
        skipSpace();
        const std::size_t start = at_;
        Json value;
        if (at_ >= text_.size()) {
            fail("end of text");
        }
        const char c = text_[at_];
        if (c == '{') {
            value.kind_ = Json::Kind::object;
            ++at_;
            skipSpace();
            if (!take("}")) {
                do {
                    skipSpace();
                    const std::string key = parseString();
                    skipSpace();
                    if (!take(":")) {
                        fail("no colon");
                    }
                    value.object_[key] = parseValue();
                    skipSpace();
                } while (take(","));
                if (!take("}")) {
                    fail("no closing brace");
                }
            }
        } else if (c == '[') {
            value.kind_ = Json::Kind::array;
            ++at_;
            skipSpace();
            if (!take("]")) {
                do {
                    value.array_.push_back(parseValue());
                    skipSpace();
                } while (take(","));
                if (!take("]")) {
                    fail("no closing bracket");
                }
            }
        } else if (c == '"') {
            value.kind_ = Json::Kind::string;
            value.string_ = parseString();
        } else if (take("true") || take("false")) {
            value.kind_ = Json::Kind::boolean;
            value.boolean_ = text_[start] == 't';
        } else if (take("null")) {
            value.kind_ = Json::Kind::null;
        } else {
            char* end = nullptr;
            value.number_ = std::strtod(text_.c_str() + at_, &end);
            if (end == text_.c_str() + at_) {
                fail("not a value");
            }
            value.kind_ = Json::Kind::number;
            at_ = static_cast<std::size_t>(end - text_.c_str());
        }
        value.text = text_.substr(start, at_ - start);
        return value;
    }

    std::string parseString()
    {
        if (!take("\"")) {
            fail("no string");
        }
        std::string out;
        while (at_ < text_.size() && text_[at_] != '"') {
            char c = text_[at_++];
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) {
                fail("escape at the end");
            }
            c = text_[at_++];
            switch (c) {
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'u': {
                    if (at_ + 4 > text_.size()) {
                        fail("short \\u escape");
                    }
                    const unsigned long code = std::strtoul(text_.substr(at_, 4).c_str(), nullptr, 16);
                    at_ += 4;
                    // The stage writes non-ASCII letters as they are; an escape is
                    // a control character or one in the Basic Multilingual Plane.
                    if (code < 0x80) {
                        out += static_cast<char>(code);
                    } else if (code < 0x800) {
                        out += static_cast<char>(0xC0 | (code >> 6));
                        out += static_cast<char>(0x80 | (code & 0x3F));
                    } else {
                        out += static_cast<char>(0xE0 | (code >> 12));
                        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                        out += static_cast<char>(0x80 | (code & 0x3F));
                    }
                    break;
                }
                default:
                    out += c;
                    break;  // \" \\ \/
            }
        }
        if (!take("\"")) {
            fail("unterminated string");
        }
        return out;
    }
};

Json Json::parse(const std::string& text)
{
    return JsonParser(text).document();
}

std::string jsonString(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            const char* hex = "0123456789abcdef";
            out += "\\u00";
            out += hex[(c >> 4) & 0xF];
            out += hex[c & 0xF];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// --- the stage ----------------------------------------------------------------

Stage::Stage(const std::string& siteFolder, const std::string& chromiumPath)
    : errorPath_(xstage::makeTemporaryFile("browser-stage-errors")),
      picturePath_(xstage::makeTemporaryFile("browser-picture"))
{
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) {
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
    pid_ = fork();
    if (pid_ < 0) {
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    }
    if (pid_ == 0) {
        // A group of its own, so that the browser's processes end with it.
        setpgid(0, 0);
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        const int errors = ::open(errorPath_.c_str(), O_WRONLY | O_TRUNC);
        if (errors >= 0) {
            dup2(errors, STDERR_FILENO);
        }
        for (const int fd : {in[0], in[1], out[0], out[1], errors}) {
            close(fd);
        }
        execl(NODE_PROGRAM, NODE_PROGRAM, BROWSER_STAGE_PATH, siteFolder.c_str(), chromiumPath.c_str(),
              static_cast<char*>(nullptr));
        const std::string failure = std::string("cannot run ") + NODE_PROGRAM + ": " + std::strerror(errno) + "\n";
        // The child may only write and exit here; what it wrote is read
        // into the failure message, so a short write loses words, no more.
        [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, failure.data(), failure.size());
        _exit(127);
    }
    setpgid(pid_, pid_);
    close(in[0]);
    close(out[1]);
    toStage_ = in[1];
    fromStage_ = out[0];
    fcntl(toStage_, F_SETFD, FD_CLOEXEC);
    fcntl(fromStage_, F_SETFD, FD_CLOEXEC);
}

Stage::~Stage()
{
    // The end of its input tells the stage to close the browser; a stage
    // that does not end soon after is ended with its whole group.
    close(toStage_);
    close(fromStage_);
    int status = 0;
    for (int waited = 0; waited < 100; ++waited) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            kill(-pid_, SIGKILL);  // anything of the browser's left behind
            removeFiles();
            return;
        }
        usleep(100 * 1000);
    }
    kill(-pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    removeFiles();
}

void Stage::removeFiles() const
{
    std::error_code ignored;
    std::filesystem::remove(errorPath_, ignored);
    std::filesystem::remove(picturePath_, ignored);
}

std::string Stage::errors() const
{
    std::ifstream file(errorPath_);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str().empty() ? "the stage wrote nothing to its standard error"
                              : "the stage's standard error:\n" + text.str();
}

Json Stage::ask(const std::string& request)
{
    const std::string line = request + "\n";
    std::size_t written = 0;
    while (written < line.size()) {
        const ssize_t n = write(toStage_, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            throw std::runtime_error("the stage took no request " + request + "; " + errors());
        }
        written += static_cast<std::size_t>(n);
    }
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    std::size_t end;
    while ((end = pending_.find('\n')) == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            throw std::runtime_error("no answer to " + request + " within " + std::to_string(kPatience.count()) +
                                     " ms; " + errors());
        }
        pollfd ready{fromStage_, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        char buffer[65536];
        const ssize_t n = read(fromStage_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            throw std::runtime_error("the stage ended without answering " + request + "; " + errors());
        }
        pending_.append(buffer, static_cast<std::size_t>(n));
    }
    const std::string answerText = pending_.substr(0, end);
    pending_.erase(0, end + 1);
    Json answer = Json::parse(answerText);
    if (answer.has("error")) {
        throw std::runtime_error("the stage could not do " + request + ": " + answer["error"].string());
    }
    return answer;
}

void Stage::open(const std::string& page, bool clockPaused)
{
    ask(R"({"do": "open", "page": )" + jsonString(page) + R"(, "clock": ")" + (clockPaused ? "paused" : "running") +
        "\"}");
}

void Stage::advance(int milliseconds)
{
    ask(R"({"do": "advance", "ms": )" + std::to_string(milliseconds) + "}");
}

std::string Stage::title()
{
    return ask(R"({"do": "title"})")["title"].string();
}

xstage::Image Stage::picture()
{
    ask(R"({"do": "picture", "path": )" + jsonString(picturePath_) + "}");
    return loadPng(picturePath_);
}

void Stage::resize(int width, int height, const std::string& by)
{
    ask(R"({"do": "resize", "width": )" + std::to_string(width) + R"(, "height": )" + std::to_string(height) +
        R"(, "by": )" + jsonString(by) + "}");
}

void Stage::key(const std::string& key)
{
    ask(R"({"do": "key", "key": )" + jsonString(key) + "}");
}

Json Stage::state()
{
    return ask(R"({"do": "state"})");
}

xstage::Image loadPng(const std::string& path)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        throw std::runtime_error("cannot read the PNG " + path + ": " + png.message);
    }
    png.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr) == 0) {
        png_image_free(&png);
        throw std::runtime_error("cannot read the PNG " + path + ": " + png.message);
    }
    xstage::Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        image.pixels[i] = {bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
    }
    return image;
}

}  // namespace browser
