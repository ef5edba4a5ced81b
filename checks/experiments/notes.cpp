/*
 * Reads Markdown notes and reduces them to parts that can be compared between languages: headed
 * sections, fenced code, and lists of numbers. Text is cut into lines first, and a flag flipped at
 * each fence line tells code from prose. Numbers come from prose alone, after link addresses and
 * TeX commas are dealt with, and are returned as plain doubles whatever decimal mark the language
 * uses. A prediction is found by first picking the section that links the experiment's change,
 * then the paragraph with the language's opening words. Files that cannot be read and ambiguous or
 * absent matches end in a std::runtime_error.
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

namespace notes {

const std::vector<Language>& languages()
{
    // Built once, on the first call, so references to the list and its entries stay valid while
    // the tests run. The order matters: the comparison of languages takes the first entry as the
    // English one.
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
    std::sort(names.begin(), names.end());
    // A directory is walked in no set order, hence the sort. README.md is kept out of it and put
    // in front unconditionally, so if the folder has none, the failure comes later, when read()
    // throws.
    names.insert(names.begin(), "README.md");
    return names;
}

namespace {

bool isFence(const std::string& line)
{
    // Only a fence at the very start of a line counts; an indented one is ordinary text to every
    // function here.
    return line.rfind("```", 0) == 0;
}

std::vector<std::string> linesOf(const std::string& text)
{
    // A last line without a newline is still a line, and a final newline adds no empty one.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The text with its fenced code blocks left out.
std::string prose(const std::string& text)
{
    std::string kept;
    bool inCode = false;
    for (const std::string& line : linesOf(text)) {
        if (isFence(line)) {
            inCode = !inCode;
        } else if (!inCode) {
            kept += line + "\n";
        }
    }
    return kept;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isNamePart(char c)
{
    // The cast is needed because isalnum is undefined for negative values, which the bytes of
    // accented letters can be where char is signed.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// This is three bytes in UTF-8, so it is matched as a string and never as one char.
const std::string kMinus = "\u2212";  // −

}  // namespace

std::vector<Section> sections(const std::string& markdown, const std::string& where)
{
    // The unnamed section is there from the start, so back() below is valid and the result is
    // never empty, even for empty text.
    std::vector<Section> found = {{"", "", where}};
    bool inCode = false;
    for (const std::string& line : linesOf(markdown)) {
        if (isFence(line)) {
            inCode = !inCode;
        }
        // Inside a code block "# " starts a shell comment, not a heading. Deeper headings, from
        // ####, stay in the body.
        if (!inCode && (line.rfind("# ", 0) == 0 || line.rfind("## ", 0) == 0 || line.rfind("### ", 0) == 0)) {
            found.push_back({line.substr(line.find(' ') + 1), "", where});
        } else {
            found.back().body += line + "\n";
        }
    }
    return found;
}

std::vector<Section> allSections(const Language& language)
{
    std::vector<Section> all;
    for (const std::string& file : files(language)) {
        const std::vector<Section> more =
            sections(read(language.folder + "/" + file), "docs/" + language.name + "/" + file);
        all.insert(all.end(), more.begin(), more.end());
    }
    return all;
}

std::vector<std::string> codeBlocks(const std::string& text)
{
    std::vector<std::string> blocks;
    bool inCode = false;
    for (const std::string& line : linesOf(text)) {
        // The opening fence is kept, since its tag tells withoutComments() the language; the
        // closing one is dropped.
        if (isFence(line) && !inCode) {
            blocks.push_back(line + "\n");
            inCode = true;
        } else if (isFence(line)) {
            inCode = false;
        } else if (inCode) {
            blocks.back() += line + "\n";
        }
    }
    return blocks;
}

std::string withoutComments(const std::string& block)
{
    const std::vector<std::string> lines = linesOf(block);
    // The tag must match exactly; a block with any other first line comes back unchanged.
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
            const bool opensComment =
                shell ? line[at] == '#' && (at == 0 || line[at - 1] == ' ') : line.compare(at, 2, "//") == 0;
            // Quotes are tracked so that a // or # in a string stays code: printf("// %6.3f\n",
            // m[0]) keeps its whole format. A quote after a backslash does not end the string.
            if (line[at] == '"' && (at == 0 || line[at - 1] != '\\')) {
                inString = !inString;
            } else if (!inString && opensComment) {
                comment = at;
            }
        }
        std::string code = line.substr(0, comment);
        // When nothing but spaces is left, find_last_not_of gives npos, and npos + 1 wraps to 0,
        // so the whole line is erased.
        code.erase(code.find_last_not_of(' ') + 1);
        // A line that was blank already has no comment and is kept, so blank lines still count in
        // the comparison.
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
        // A number cannot start inside a name or right after a decimal mark: the 2 of glVertex2f
        // is passed over, and 1.2.3 gives 1.2 alone.
        if (!isDigit(seen[i]) || (i > 0 && (isNamePart(seen[i - 1]) || seen[i - 1] == decimal))) {
            continue;
        }
        std::size_t end = i;
        while (end < seen.size() && isDigit(seen[end])) {
            ++end;
        }
        // The mark belongs to the number only if a digit follows. With a decimal comma, "11,16" is
        // one number, but "10, 0" is two, and a full stop after a number is left out.
        if (end + 1 < seen.size() && seen[end] == decimal && isDigit(seen[end + 1])) {
            ++end;
            while (end < seen.size() && isDigit(seen[end])) {
                ++end;
            }
        }
        // Letters right after digits make them part of a name (2f, 3D), but
        // for an English ordinal's (31st, 32nd, 3rd, 4th).
        const std::initializer_list<const char*> suffixes = {"st", "nd", "rd", "th"};
        const bool ordinal = std::any_of(suffixes.begin(), suffixes.end(), [&](const char* suffix) {
            return seen.compare(end, 2, suffix) == 0 && (end + 2 == seen.size() || !isNamePart(seen[end + 2]));
        });
        if (end < seen.size() && (std::isalpha(static_cast<unsigned char>(seen[end])) != 0 || seen[end] == '_') &&
            !ordinal) {
            i = end;
            continue;
        }
        std::string digits = seen.substr(i, end - i);
        // strtod expects a point in the C locale, so "11,16" is turned into "11.16" first.
        if (decimal != '.') {
            for (char& c : digits) {
                c = c == decimal ? '.' : c;
            }
        }
        double value = std::strtod(digits.c_str(), nullptr);
        // A sign right before it, where that is not a subtraction.
        std::size_t sign = std::string::npos;
        if (i >= kMinus.size() && seen.compare(i - kMinus.size(), kMinus.size(), kMinus) == 0) {
            sign = i - kMinus.size();
        } else if (i >= 1 && seen[i - 1] == '-') {
            sign = i - 1;
        }
        // After a name, a digit or a closing parenthesis the sign is a subtraction: "a-1" gives 1,
        // while "(10.16, -15.53)" gives 10.16 and -15.53.
        if (sign != std::string::npos && (sign == 0 || (!isNamePart(seen[sign - 1]) && seen[sign - 1] != ')'))) {
            value = -value;
        }
        found.push_back(value);
        // The loop's own increment then moves on to the first character after the number.
        i = end - 1;
    }
    return found;
}

}  // namespace

std::vector<double> numbers(const std::string& text, char decimal)
{
    std::string seen = prose(text);
    // A link's address is no number of the text: a live program's, say,
    // "vertex=0,30,0", is the same in every language.
    for (std::size_t at = 0; (at = seen.find("](", at)) != std::string::npos;) {
        const std::size_t end = seen.find(')', at);
        if (end == std::string::npos) {
            break;
        }
        // This removes both parentheses and what is between them: "[a](b) 7" becomes "[a] 7".
        seen.erase(at + 1, end - at);
        at += 1;
    }
    // A comma in maths is written {,}, so that TeX sets no space after it.
    for (std::size_t at; (at = seen.find("{,}")) != std::string::npos;) {
        seen.replace(at, 3, ",");
    }
    // Code in a line is code, in every language: its decimal mark is a point.
    std::vector<double> found;
    std::size_t from = 0;
    bool inCode = false;
    // The bound includes size() because a text ending in a backtick leaves from there; substr then
    // gives an empty part and the loop ends.
    while (from <= seen.size()) {
        const std::size_t tick = seen.find('`', from);
        const std::string part = seen.substr(from, tick == std::string::npos ? std::string::npos : tick - from);
        // The parts between backticks alternate between prose and code. With a decimal comma,
        // "`f(0.5, 500)` e 0,5" gives 0.5 and 500 from the code, then 0.5 from the prose.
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
    // The slashes and the closing parenthesis make the whole name match, so an experiment whose
    // name begins another's is not taken for it. Whatever precedes "experiments/" in the address
    // is ignored.
    const std::string link = "experiments/" + name + "/" + name + ".change)";
    const Section* found = nullptr;
    for (const Section& section : sections) {
        if (section.body.find(link) != std::string::npos) {
            // Sections are counted here, not links: one section may link the change several times.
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
    std::string paragraph;
    int count = 0;
    bool inParagraph = false;
    for (const std::string& line : linesOf(prose(section.body))) {
        // Each opening restarts the paragraph and raises the count, so a second one is reported
        // below instead of being merged with the first.
        if (line.rfind(language.prediction, 0) == 0) {
            ++count;
            inParagraph = true;
            paragraph.clear();
        }
        // A line that is empty or only spaces ends the paragraph. Code blocks are already gone, so
        // one set between two lines without blank lines does not split it.
        if (inParagraph && line.find_first_not_of(' ') == std::string::npos) {
            inParagraph = false;
        }
        if (inParagraph) {
            // The opening words are cut off, and only the text after them is read for numbers.
            paragraph += line.substr(line.rfind(language.prediction, 0) == 0 ? language.prediction.size() : 0) + "\n";
        }
    }
    if (count != 1) {
        throw std::runtime_error(section.where + ", \"" + section.heading + "\": " + std::to_string(count) +
                                 " paragraphs begin \"" + language.prediction + "\"; there must be one");
    }
    return numbers(paragraph, language.decimal);
}

}  // namespace notes
