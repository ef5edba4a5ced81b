// The notes say the same in both languages: the same chapters, each with
// the same sections, in the same order, each with the same numbers (a
// decimal comma and a point are the same mark) and the same code, but for
// its comments, which each language writes in its own words; and each
// experiment's prediction, which the experiments' tests check, in both.
// And every experiment has all it needs: its change, its picture, its
// section and prediction in each language, a row in the table, and its
// place in the lists of them.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "experiments_table.h"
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

// A language's notes: each file's sections, by the file's name.
struct Notes {
    notes::Language language;
    std::vector<std::string> files;
    std::vector<std::vector<notes::Section>> sections;  // a file's each
};

std::vector<Notes> allNotes()
{
    std::vector<Notes> all;
    for (const notes::Language& language : notes::languages()) {
        Notes notes{language, notes::files(language), {}};
        for (const std::string& file : notes.files) {
            notes.sections.push_back(notes::sections(language, file));
        }
        all.push_back(notes);
    }
    return all;
}

TEST(Notes, EveryLanguageHasTheSameChaptersWithTheSameSectionsNumbersAndCode)
{
    const std::vector<Notes> all = allNotes();
    const Notes& english = all.front();
    ASSERT_GT(english.files.size(), 10u) << "the English notes have " << english.files.size() << " files";
    for (std::size_t other = 1; other < all.size(); ++other) {
        const Notes& translation = all[other];
        ASSERT_EQ(translation.files, english.files)
            << "docs/" << translation.language.name << " and docs/en do not have the same chapters";
        for (std::size_t file = 0; file < english.files.size(); ++file) {
            const std::vector<notes::Section>& ours = english.sections[file];
            const std::vector<notes::Section>& theirs = translation.sections[file];
            ASSERT_EQ(theirs.size(), ours.size()) << theirs.front().where << " has " << theirs.size() - 1
                                                  << " sections; " << ours.front().where << " has " << ours.size() - 1;
            for (std::size_t i = 0; i < ours.size(); ++i) {
                const notes::Section& a = ours[i];
                const notes::Section& b = theirs[i];
                const std::string where = "section " + std::to_string(i) + ", \"" + a.heading + "\" in " + a.where +
                                          " and \"" + b.heading + "\" in " + b.where;
                const std::string numbers =
                    firstDifference(notes::numbers(a.heading + "\n" + a.prose, english.language.decimal),
                                    notes::numbers(b.heading + "\n" + b.prose, translation.language.decimal));
                EXPECT_TRUE(numbers.empty()) << where << ": " << numbers;
                const auto code = [](const notes::Section& section) {
                    std::vector<std::string> blocks = section.code;
                    std::transform(blocks.begin(), blocks.end(), blocks.begin(), notes::withoutComments);
                    return blocks;
                };
                EXPECT_EQ(code(b), code(a)) << where << ": the code differs, its comments left out";
            }
        }
    }
}

TEST(Notes, EachExperimentHasOnePredictionInEveryLanguageAndTheyAgree)
{
    for (const experiments::Experiment& experiment : experiments::table()) {
        std::vector<std::vector<double>> predictions;
        std::vector<std::string> where;
        for (const notes::Language& language : notes::languages()) {
            try {
                const std::vector<notes::Section> sections = notes::allSections(language);
                const notes::Section& section = notes::experiment(sections, experiment.name, "docs/" + language.name);
                predictions.push_back(notes::prediction(section, language));
                where.push_back(section.where);
            } catch (const std::exception& error) {
                ADD_FAILURE() << experiment.name << ": " << error.what();
            }
        }
        for (std::size_t i = 1; i < predictions.size(); ++i) {
            const std::string difference = firstDifference(predictions.front(), predictions[i]);
            EXPECT_TRUE(difference.empty()) << experiment.name << "'s prediction in " << where[i] << " against "
                                            << where.front() << ": " << difference;
        }
    }
}

// The links from one file of the notes to another, or to a section of one,
// lead there as the repository shows the files, as well as on the site
// (the anchors as GitHub makes them: the site's github-slugger).
TEST(Notes, EveryLinkBetweenChaptersLeadsToAFileAndItsSection)
{
    for (const notes::Language& language : notes::languages()) {
        for (const std::string& file : notes::files(language)) {
            int links = 0;
            for (const std::string& target : notes::links(language, file)) {
                const std::string path = target.substr(0, target.find('#'));
                if (path.size() < 3 || path.compare(path.size() - 3, 3, ".md") != 0 ||
                    path.find('/') != std::string::npos) {
                    continue;
                }
                ++links;
                const std::string where = std::string("docs/")
                                              .append(language.name)
                                              .append("/")
                                              .append(file)
                                              .append(": the link to ")
                                              .append(target);
                if (!std::filesystem::exists(language.folder + "/" + path)) {
                    ADD_FAILURE() << where << " leads to no file";
                    continue;
                }
                if (target.find('#') == std::string::npos) {
                    continue;
                }
                const std::string anchor = target.substr(target.find('#') + 1);
                bool found = false;
                for (const notes::Section& section : notes::sections(language, path)) {
                    found = found || section.anchor == anchor;
                }
                EXPECT_TRUE(found) << where << " leads to no section of " << path << " with that anchor";
            }
            if (file == "README.md") {
                EXPECT_GT(links, 10) << "docs/" << language.name << "/README.md links to too few chapters";
            }
        }
    }
}

// --- every experiment has all it needs ------------------------------------

bool isPng(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::string signature(8, '\0');
    file.read(signature.data(), 8);
    return file && signature == "\x89PNG\r\n\x1a\n";
}

TEST(Experiments, EachHasItsChangeItsPictureAndItsSectionAndPredictionInEveryLanguage)
{
    for (const experiments::Experiment& experiment : experiments::table()) {
        const std::string folder = std::string(EXPERIMENTS_DIR) + "/" + experiment.name;
        const std::string change = folder + "/" + experiment.name + ".change";
        std::ifstream changeFile(change);
        std::string program;
        std::getline(changeFile, program);
        EXPECT_TRUE(changeFile.good()) << experiment.name << " has no change: " << change << " cannot be read";
        EXPECT_EQ(program, experiment.program)
            << change << " changes another program than the one experiments.json gives it";
        // What a program prints is shown as text, in the notes.
        if (experiment.check != "printed") {
            const std::string picture = folder + "/" + experiment.name + ".png";
            EXPECT_TRUE(isPng(picture)) << experiment.name << " has no picture: " << picture
                                        << " is not there, or no PNG (scripts/pictures makes it)";
        }
        for (const notes::Language& language : notes::languages()) {
            try {
                const std::vector<notes::Section> sections = notes::allSections(language);
                const notes::Section& section = notes::experiment(sections, experiment.name, "docs/" + language.name);
                notes::prediction(section, language);
            } catch (const std::exception& error) {
                ADD_FAILURE() << experiment.name << " lacks its section or its prediction in the notes in "
                              << language.name << ": " << error.what();
            }
        }
    }
}

TEST(Experiments, EveryFolderOfExperimentsIsInTheTable)
{
    for (const auto& entry : std::filesystem::directory_iterator(EXPERIMENTS_DIR)) {
        if (!entry.is_directory()) {
            continue;
        }
        const std::string name = entry.path().filename().string();
        const auto& table = experiments::table();
        EXPECT_TRUE(std::any_of(table.begin(), table.end(), [&](const auto& row) { return row.name == name; }))
            << "experiments/" << name << "/ is not in experiments/experiments.json";
    }
}

// The experiments' names in a document's block of shell commands that
// starts "scripts/run NAME    # or NAME, ..." ("# ou" in Portuguese): the
// names after "scripts/run" and in the comments that go on with it.
std::vector<std::string> runList(const std::string& path)
{
    std::istringstream text(notes::read(path));
    std::vector<std::string> names;
    bool inList = false;
    for (std::string line; std::getline(text, line);) {
        const bool starts = line.rfind("scripts/run ", 0) == 0 &&
                            (line.find("# or ") != std::string::npos || line.find("# ou ") != std::string::npos);
        const bool goesOn =
            inList && line.find_first_not_of(' ') != std::string::npos && line[line.find_first_not_of(' ')] == '#';
        inList = starts || goesOn;
        if (!inList) {
            continue;
        }
        std::istringstream words(line);
        for (std::string word; words >> word;) {
            word.erase(std::remove(word.begin(), word.end(), ','), word.end());
            // ("or", "ou": the comment's words between the names.)
            if (!word.empty() && word != "scripts/run" && word != "#" && word != "or" && word != "ou") {
                names.push_back(word);
            }
        }
    }
    return names;
}

TEST(Experiments, TheReadmeAndTheNotesListThemAsTheTableDoes)
{
    std::vector<std::string> table;
    for (const experiments::Experiment& experiment : experiments::table()) {
        table.push_back(experiment.name);
    }
    std::vector<std::string> documents = {PROJECT_DIR "/README.md"};
    for (const notes::Language& language : notes::languages()) {
        documents.push_back(language.folder + "/16-experiments.md");
    }
    for (const std::string& document : documents) {
        EXPECT_EQ(runList(document), table) << document << " lists the experiments otherwise than "
                                            << "experiments/experiments.json";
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
         }) {
        EXPECT_EQ(notes::numbers(each.text, each.decimal), each.numbers) << each.text;
    }
}

// How code is compared: its comments are each language's own words, and
// nothing else is.
TEST(Notes, ComparesCodeWithoutItsCommentsAndNothingElse)
{
    struct Case {
        const char* english;
        const char* translated;
        bool same;
    };
    for (const Case& each : std::vector<Case>{
             {"```cpp\nglRotatef(30.0f, 0.0f, 0.0f, 1.0f);   // new\n",
              "```cpp\nglRotatef(30.0f, 0.0f, 0.0f, 1.0f);   // novo\n", true},
             {"```cpp\n// the camera\ngluLookAt(0, 60, 150,\n",
              "```cpp\n// a câmera,\n// vista de cima\ngluLookAt(0, 60, 150,\n", true},
             {"```cpp\nglRotatef(30.0f, 0.0f, 0.0f, 1.0f);\n", "```cpp\nglRotatef(35.0f, 0.0f, 0.0f, 1.0f);  // 30\n",
              false},
             {"```cpp\nprintf(\"// %6.3f\\n\", m[0]);\n", "```cpp\nprintf(\"// %6.3f\\n\", m[1]);\n", false},
             {"```sh\nscripts/run turn-first    # or wide-lens\n", "```sh\nscripts/run turn-first    # ou wide-lens\n",
              true},
             {"```sh\nscripts/run turn-first\n", "```sh\nscripts/run wide-lens\n", false},
             {"```text\n 1.000  0.000  // printed\n", "```text\n 1.000  0.000  // impresso\n", false},
         }) {
        EXPECT_EQ(notes::withoutComments(each.english) == notes::withoutComments(each.translated), each.same)
            << each.english << "against\n"
            << each.translated;
    }
}

}  // namespace
