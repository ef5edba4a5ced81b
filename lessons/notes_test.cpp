// The notes say the same in both languages: the same sections, in the same
// order, each with the same numbers (a decimal comma and a point are the
// same mark) and the same code; and each experiment's prediction, which
// the lessons tests check, in both.

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "notes.h"

namespace {

std::string listed(const std::vector<double>& numbers, std::size_t from, std::size_t to)
{
    std::ostringstream out;
    // Every digit the notes can write, so that two numbers that differ
    // never print the same.
    out.precision(15);
    for (std::size_t i = from; i < std::min(to, numbers.size()); ++i) {
        out << (i > from ? ", " : "") << numbers[i];
    }
    return out.str();
}

// Where two lists of numbers first differ, in words; empty if they agree.
std::string firstDifference(const std::vector<double>& a, const std::vector<double>& b)
{
    const std::size_t common = std::min(a.size(), b.size());
    std::size_t at = 0;
    while (at < common && std::abs(a[at] - b[at]) <= 1e-9 * std::max(1.0, std::abs(a[at]))) {
        ++at;
    }
    if (at == a.size() && at == b.size()) {
        return "";
    }
    const std::size_t from = at >= 3 ? at - 3 : 0;
    std::ostringstream out;
    out << "number " << at + 1 << " differs (" << a.size() << " numbers against " << b.size() << "): \"…"
        << listed(a, from, at + 4) << "…\" against \"…" << listed(b, from, at + 4) << "…\"";
    return out.str();
}

struct Notes {
    notes::Language language;
    std::vector<notes::Section> sections;
};

std::vector<Notes> allNotes()
{
    std::vector<Notes> all;
    for (const notes::Language& language : notes::languages()) {
        all.push_back({language, notes::sections(notes::read(language.path))});
    }
    return all;
}

TEST(Notes, EveryLanguageHasTheSameSectionsWithTheSameNumbersAndCode)
{
    const std::vector<Notes> all = allNotes();
    const Notes& english = all.front();
    for (std::size_t other = 1; other < all.size(); ++other) {
        const Notes& translation = all[other];
        ASSERT_EQ(translation.sections.size(), english.sections.size())
            << translation.language.path << " has " << translation.sections.size() - 1 << " sections; "
            << english.language.path << " has " << english.sections.size() - 1;
        for (std::size_t i = 0; i < english.sections.size(); ++i) {
            const notes::Section& a = english.sections[i];
            const notes::Section& b = translation.sections[i];
            const std::string where = "section " + std::to_string(i) + ", \"" + a.heading + "\" in " +
                                      english.language.path + " and \"" + b.heading + "\" in " +
                                      translation.language.path;
            const std::string numbers =
                firstDifference(notes::numbers(a.heading + "\n" + a.body, english.language.decimal),
                                notes::numbers(b.heading + "\n" + b.body, translation.language.decimal));
            EXPECT_TRUE(numbers.empty()) << where << ": " << numbers;
            EXPECT_EQ(notes::codeBlocks(b.body), notes::codeBlocks(a.body)) << where << ": the code differs";
        }
    }
}

TEST(Notes, EachExperimentHasOnePredictionInEveryLanguageAndTheyAgree)
{
    std::vector<std::string> experiments;
    std::istringstream list(EXPERIMENTS);
    for (std::string name; std::getline(list, name, ',');) {
        experiments.push_back(name);
    }
    ASSERT_FALSE(experiments.empty());
    const std::vector<Notes> all = allNotes();
    for (const std::string& name : experiments) {
        std::vector<std::vector<double>> predictions;
        for (const Notes& notes : all) {
            try {
                predictions.push_back(
                    notes::prediction(notes::experiment(notes.sections, name, notes.language.path), notes.language));
            } catch (const std::exception& error) {
                ADD_FAILURE() << name << ": " << error.what();
            }
        }
        for (std::size_t i = 1; i < predictions.size(); ++i) {
            const std::string difference = firstDifference(predictions.front(), predictions[i]);
            EXPECT_TRUE(difference.empty()) << name << "'s prediction in " << all[i].language.path << " against "
                                            << all.front().language.path << ": " << difference;
        }
    }
}

// How the numbers are read: what a reader would take for one number, and
// nothing else.
TEST(Notes, ReadsTheNumbersAReaderSees)
{
    struct Case {
        const char* text;
        char decimal;
        std::vector<double> numbers;
    };
    for (const Case& each : std::vector<Case>{
             {"at (11.16, 0.67), not (10, 0)", '.', {11.16, 0.67, 10, 0}},
             {"em (11,16; 0,67), e não em (10; 0)", ',', {11.16, 0.67, 10, 0}},
             {"to (10.16, \u221215.53); x \u22125 to 25", '.', {10.16, -15.53, -5, 25}},
             {"$0{,}8660254$ e $-0{,}5$", ',', {0.8660254, -0.5}},
             {"`glVertex2f(x, y)` and 3D, but 450 \u00d7 900", '.', {450, 900}},
             {"from the 31st picture; da 31\u00aa imagem", '.', {31, 31}},
             {"`gluPerspective(45, a, 0.5, 500)` e 0,5", ',', {45, 0.5, 500, 0.5}},
             {"$a-1$ is a subtraction, (2)-1 too", '.', {1, 2, 1}},
             {"before\n```cpp\nglRotatef(30.0f, 0.0f, 0.0f, 1.0f);\n```\nafter 7", '.', {7}},
         }) {
        EXPECT_EQ(notes::numbers(each.text, each.decimal), each.numbers) << each.text;
    }
}

}  // namespace
