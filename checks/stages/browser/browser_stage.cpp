#include "browser_stage.h"

#include <png.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <utility>
#include <vector>

namespace browser {

Stage::Stage(const std::string& siteFolder, const std::string& engine)
    : engine_(engine), picturePath_(xstage::makeTemporaryFile("browser-picture"))
{
    xstage::ChildProcess::Options options;
    options.arguments = {BROWSER_STAGE_PATH, siteFolder, engine};
    options.conversation = true;
    process_ = std::make_unique<xstage::ChildProcess>(NODE_PROGRAM, options);
}

Stage::~Stage()
{
    // The end of its input tells the stage to end its browsers at once,
    // which run in process groups of their own; a stage that does not end
    // soon after is ended with its whole group.
    process_->closeInput();
    process_->waitForExit(std::chrono::seconds(20));
    process_.reset();
    std::error_code ignored;
    std::filesystem::remove(picturePath_, ignored);
}

std::string Stage::errors() const
{
    const std::string text = process_->output();
    return text.empty() ? "the stage wrote nothing to its standard error" : "the stage's standard error:\n" + text;
}

Json Stage::ask(const Json& request, std::chrono::milliseconds patience)
{
    Json sent = request;
    const long id = nextId_++;
    sent["id"] = id;
    if (!sent.contains("patienceMs")) {
        sent["patienceMs"] = patience.count();
    }
    const std::string line = request.dump();
    try {
        process_->send(sent.dump() + "\n");
    } catch (const std::exception& error) {
        throw std::runtime_error("the " + engine_ + " stage took no request " + line + ": " + error.what());
    }
    const auto deadline = std::chrono::steady_clock::now() + patience + kGrace;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        std::optional<std::string> answerText;
        try {
            answerText = process_->receiveLine(std::max(left, std::chrono::milliseconds(0)));
        } catch (const std::exception& error) {
            throw std::runtime_error("the " + engine_ + " stage ended without answering " + line + ": " + error.what());
        }
        if (!answerText) {
            throw std::runtime_error("no answer to " + line + " within " + std::to_string((patience + kGrace).count()) +
                                     " ms from the " + engine_ + " stage; " + errors());
        }
        Json answer = Json::parse(*answerText);
        // An answer to a request given up on before: not this one's.
        if (answer.value("id", Json()) != Json(id)) {
            ++dropped_;
            continue;
        }
        answer.erase("id");
        if (answer.contains("error")) {
            throw std::runtime_error("the " + engine_ + " stage could not do " + line + ": " +
                                     answer["error"].get<std::string>());
        }
        return answer;
    }
}

Opened Stage::open(const std::string& page, const View& view, Json extra)
{
    extra["do"] = "open";
    extra["page"] = page;
    extra["view"] = {{"width", view.width}, {"height", view.height}, {"touch", view.touch}};
    const Json answer = ask(extra);
    const Json& made = answer["view"];
    return {{made["width"], made["height"], made["touch"]}, answer["can"]["touch"], answer["can"]["pen"]};
}

const Traits& Stage::traits()
{
    if (!traits_) {
        const Json said = ask({{"do", "traits"}})["traits"];
        traits_ = std::make_unique<Traits>(
            Traits{said.at("needsDisplay"), said.at("touch"), said.at("pen"), said.at("losesReleases"),
                   said.at("checksForAll"), said.at("offlineMode"), said.at("tellsInstallable"), said.at("setsQuota")});
    }
    return *traits_;
}

void Stage::advance(int milliseconds)
{
    ask({{"do", "advance"}, {"ms", milliseconds}});
}

std::string Stage::title(const std::string& frame)
{
    return ask({{"do", "title"}, {"frame", frame}})["title"].get<std::string>();
}

xstage::Image Stage::picture(const std::string& frame)
{
    const Json answer = ask({{"do", "picture"}, {"path", picturePath_}, {"frame", frame}});
    const Json& box = answer["canvas"];
    const Json& size = answer["size"];
    const auto whole = [](const Json& value) { return value.is_number_integer(); };
    if (!whole(box["x"]) || !whole(box["y"]) || box["width"] != size["width"] || box["height"] != size["height"]) {
        throw std::runtime_error("the canvas, " + size.dump() + ", is not shown one pixel for one: " + box.dump());
    }
    return crop(loadPng(picturePath_), box["x"].get<int>(), box["y"].get<int>(), box["width"].get<int>(),
                box["height"].get<int>());
}

Json Stage::resize(int width, int height, const std::string& by, const std::string& frame)
{
    return ask({{"do", "resize"}, {"width", width}, {"height", height}, {"by", by}, {"frame", frame}});
}

void Stage::key(const std::string& key)
{
    ask({{"do", "key"}, {"key", key}});
}

void Stage::press(const std::string& selector, const std::string& by, const std::string& frame)
{
    ask({{"do", "press"}, {"selector", selector}, {"by", by}, {"frame", frame}});
}

Json Stage::state(const std::string& frame)
{
    return ask({{"do", "state"}, {"frame", frame}});
}

Json Stage::focused()
{
    return ask({{"do", "focused"}});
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

xstage::Image crop(const xstage::Image& image, int left, int top, int width, int height)
{
    if (left < 0 || top < 0 || width < 0 || height < 0 || left + width > image.width || top + height > image.height) {
        throw std::runtime_error("the box " + std::to_string(width) + " x " + std::to_string(height) + " at (" +
                                 std::to_string(left) + ", " + std::to_string(top) + ") is not inside the " +
                                 std::to_string(image.width) + " x " + std::to_string(image.height) + " picture");
    }
    xstage::Image part;
    part.width = width;
    part.height = height;
    part.pixels.reserve(static_cast<std::size_t>(width) * height);
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            part.pixels.push_back(image.at(x, y));
        }
    }
    return part;
}

}  // namespace browser
