/*
 * Turns the course notes into data the tests can compare: sections, links, code stripped of
 * comments, and lists of numbers. File names come from the notes' folders, while sections and
 * links come from a JSON outline that is parsed on first use and then shared. An experiment's
 * expected numbers take the path allSections, experiment, prediction, numbers, numbersIn. Problems
 * such as an unreadable file, a file not in the outline or a prediction that is not unique are
 * thrown as runtime_error with the place in the message.
 */
#include "notes.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace notes {

const std::vector<Language>& languages()
{
    // NOTES_DIR has to be a string literal, since it is joined to the text after it. The
    // prediction openings are compared byte for byte with the paragraphs, asterisks and colon
    // included.
    static const std::vector<Language> all = {
        {"en", NOTES_DIR "/en", '.', "**What you should see:**"},
        {"pt-BR", NOTES_DIR "/pt-BR", ',', "**O que você deve ver:**"},
    };
    return all;
}

std::string read(const std::string& path)
{
    std::ifstream file(path);
    if (!file) {
        throw std::runtime_error("cannot read " + path);
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> files(const Language& language)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(language.folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".md" && name != "README.md") {
            names.push_back(name);
        }
    }
    // A directory is iterated in no set order, hence the sort. README.md was held back above
    // because by its bytes it would sort after names that begin with a digit; it is put first
    // whether or not the folder has it.
    std::sort(names.begin(), names.end());
    names.insert(names.begin(), "README.md");
    return names;
}

namespace {

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The outline of the notes, read once: every language's files and their
// sections, as notes-outline.mjs writes them.
const nlohmann::json& outline()
{
    static const nlohmann::json read = nlohmann::json::parse(notes::read(NOTES_OUTLINE));
    return read;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isNamePart(char c)
{
    // isalnum is undefined for a negative char, which a byte of UTF-8 text can be, hence the cast.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

const std::string kMinus = "\u2212";  // −

}  // namespace

namespace {

// The reference points into the shared outline, so it stays valid after the call.
const nlohmann::json& outlineOf(const Language& language, const std::string& file)
{
    for (const nlohmann::json& each : outline().at(language.name)) {
        if (each.at("file") == file) {
            return each;
        }
    }
    // Reached, for instance, when a chapter was added to the folder after the outline was written:
    // files() lists it, but the outline does not have it yet.
    throw std::runtime_error("docs/" + language.name + "/" + file +
                             " is not in the notes' outline (" NOTES_OUTLINE "): build again");
}

}  // namespace

std::vector<Section> sections(const Language& language, const std::string& file)
{
    const std::string where = "docs/" + language.name + "/" + file;
    std::vector<Section> found;
    for (const nlohmann::json& section : outlineOf(language, file).at("sections")) {
        // The values are given in the order of Section's fields, so a reordering there must be
        // followed here. A missing key makes at() throw.
        found.push_back({section.at("heading"), section.at("body"), section.at("prose"), section.at("code"),
                         section.at("paragraphs"), section.at("anchor"), where});
    }
    return found;
}

std::vector<std::string> links(const Language& language, const std::string& file)
{
    return outlineOf(language, file).at("links");
}

std::vector<Section> allSections(const Language& language)
{
    std::vector<Section> all;
    for (const std::string& file : files(language)) {
        const std::vector<Section> more = sections(language, file);
        all.insert(all.end(), more.begin(), more.end());
    }
    return all;
}

std::string withoutComments(const std::string& block)
{
    const std::vector<std::string> lines = linesOf(block);
    if (lines.empty() || (lines.front() != "```cpp" && lines.front() != "```sh")) {
        return block;
    }
    const bool shell = lines.front() == "```sh";
    std::string kept = lines.front() + "\n";
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        std::size_t comment = std::string::npos;
        bool inString = false;
        for (std::size_t at = 0; at < line.size() && comment == std::string::npos; ++at) {
            // In the shell a # inside a word, as in a#b, opens no comment.
            const bool opensComment =
                shell ? line[at] == '#' && (at == 0 || line[at - 1] == ' ') : line.compare(at, 2, "//") == 0;
            // A quote after a backslash does not end the string, and inside a string nothing opens
            // a comment: printf("// %6.3f\n") is kept whole.
            if (line[at] == '"' && (at == 0 || line[at - 1] != '\\')) {
                inString = !inString;
            } else if (!inString && opensComment) {
                comment = at;
            }
        }
        std::string code = line.substr(0, comment);
        // On a line of spaces find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
        // line is erased.
        code.erase(code.find_last_not_of(' ') + 1);
        // A line that was blank from the start stays, so blank lines still count when two blocks
        // are compared.
        if (comment != std::string::npos && code.empty()) {
            continue;
        }
        kept += code + "\n";
    }
    return kept;
}

namespace {

// The numbers of a text with no code blocks, read with a decimal mark.
std::vector<double> numbersIn(const std::string& seen, char decimal)
{
    std::vector<double> found;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // A digit after a letter, digit, underscore or decimal mark starts no number: the 2 of
        // glVertex2f is passed over, and 1.2.3 read with a point gives 1.2 alone.
        if (!isDigit(seen[i]) || (i > 0 && (isNamePart(seen[i - 1]) || seen[i - 1] == decimal))) {
            continue;
        }
        std::size_t end = i;
        while (end < seen.size() && isDigit(seen[end])) {
            ++end;
        }
        // The mark belongs to the number when a digit follows it, so "10." at the end of a
        // sentence is 10.
        if (end + 1 < seen.size() && seen[end] == decimal && isDigit(seen[end + 1])) {
            ++end;
            while (end < seen.size() && isDigit(seen[end])) {
                ++end;
            }
        }
        // Letters right after digits make them part of a name (2f, 3D), but
        // for an English ordinal's (31st, 32nd, 3rd, 4th).
        const std::initializer_list<const char*> suffixes = {"st", "nd", "rd", "th"};
        // end may equal the text's length here; compare then sees an empty piece and matches no
        // suffix. "4th" is an ordinal, "4thing" is not.
        const bool ordinal = std::any_of(suffixes.begin(), suffixes.end(), [&](const char* suffix) {
            return seen.compare(end, 2, suffix) == 0 && (end + 2 == seen.size() || !isNamePart(seen[end + 2]));
        });
        if (end < seen.size() && (std::isalpha(static_cast<unsigned char>(seen[end])) != 0 || seen[end] == '_') &&
            !ordinal) {
            i = end;
            continue;
        }
        std::string digits = seen.substr(i, end - i);
        // strtod expects a point in the default C locale, so "11,16" becomes "11.16" first.
        if (decimal != '.') {
            for (char& c : digits) {
                c = c == decimal ? '.' : c;
            }
        }
        double value = std::strtod(digits.c_str(), nullptr);
        // A sign right before it, where that is not a subtraction.
        std::size_t sign = std::string::npos;
        // The minus sign is several bytes long in UTF-8, so it is compared as a string, not as one
        // char.
        if (i >= kMinus.size() && seen.compare(i - kMinus.size(), kMinus.size(), kMinus) == 0) {
            sign = i - kMinus.size();
        } else if (i >= 1 && seen[i - 1] == '-') {
            sign = i - 1;
        }
        // What stands before the sign decides: in "x −5" it is a space, giving -5, while in "a-1"
        // and "(2)-1" it is an operand, giving 1.
        if (sign != std::string::npos && (sign == 0 || (!isNamePart(seen[sign - 1]) && seen[sign - 1] != ')'))) {
            value = -value;
        }
        found.push_back(value);
        // The loop's own increment then lands on the first character after the number.
        i = end - 1;
    }
    return found;
}

}  // namespace

std::vector<double> numbers(const std::string& text, char decimal)
{
    std::string seen = text;
    // A link's address is no number of the text: a live program's, say,
    // "vertex=0,30,0", is the same in every language.
    for (std::size_t at = 0; (at = seen.find("](", at)) != std::string::npos;) {
        const std::size_t end = seen.find(')', at);
        if (end == std::string::npos) {
            break;
        }
        // Erases from the opening parenthesis through the closing one and leaves the bracket, from
        // which the search goes on.
        seen.erase(at + 1, end - at);
        at += 1;
    }
    // A comma in maths is written {,}, so that TeX sets no space after it.
    for (std::size_t at; (at = seen.find("{,}")) != std::string::npos;) {
        // With a decimal comma, "$-0{,}5$" becomes "$-0,5$" and is read as -0.5.
        seen.replace(at, 3, ",");
    }
    // Code in a line is code, in every language: its decimal mark is a point.
    std::vector<double> found;
    std::size_t from = 0;
    bool inCode = false;
    // A backtick as the last character leaves from equal to the size; substr then gives an empty
    // part, which holds no numbers.
    while (from <= seen.size()) {
        const std::size_t tick = seen.find('`', from);
        const std::string part = seen.substr(from, tick == std::string::npos ? std::string::npos : tick - from);
        // In "`gluPerspective(45, a, 0.5, 500)` e 0,5" the first part is code and gives 45, 0.5,
        // 500; the rest is read with the comma and gives 0.5.
        const std::vector<double> more = numbersIn(part, inCode ? '.' : decimal);
        found.insert(found.end(), more.begin(), more.end());
        if (tick == std::string::npos) {
            break;
        }
        inCode = !inCode;
        from = tick + 1;
    }
    return found;
}

const Section& experiment(const std::vector<Section>& sections, const std::string& name, const std::string& where)
{
    // The closing parenthesis ties the match to the end of a link's address. What comes before
    // "experiments/" is left open, so a relative path matches too.
    const std::string link = "experiments/" + name + "/" + name + ".change)";
    const Section* found = nullptr;
    for (const Section& section : sections) {
        if (section.body.find(link) != std::string::npos) {
            if (found != nullptr) {
                throw std::runtime_error(std::string(where)
                                             .append(": both \"")
                                             .append(found->heading)
                                             .append("\" and \"")
                                             .append(section.heading)
                                             .append("\" link ")
                                             .append(link));
            }
            found = &section;
        }
    }
    if (found == nullptr) {
        throw std::runtime_error(where + ": no section links " + link);
    }
    return *found;
}

std::vector<double> prediction(const Section& section, const Language& language)
{
    const std::string* found = nullptr;
    int count = 0;
    for (const std::string& paragraph : section.paragraphs) {
        // rfind from position 0 tries that position alone, so this asks whether the paragraph
        // begins with the words.
        if (paragraph.rfind(language.prediction, 0) == 0) {
            ++count;
            found = &paragraph;
        }
    }
    if (count != 1) {
        throw std::runtime_error(section.where + ", \"" + section.heading + "\": " + std::to_string(count) +
                                 " paragraphs begin \"" + language.prediction + "\"; there must be one");
    }
    // The opening words are cut off first, so the numbers come from what follows them.
    return numbers(found->substr(language.prediction.size()), language.decimal);
}

}  // namespace notes
