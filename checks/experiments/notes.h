// The course notes (docs/LANGUAGE/, a file a chapter, with the same names
// in every language) as the tests read them: their sections, and in each
// the numbers a reader sees, the code blocks, and an experiment's
// prediction, the paragraph that says what you should see.
#pragma once

#include <string>
#include <vector>

namespace notes {

struct Language {
    std::string name;        // "en", "pt-BR"
    std::string folder;      // the notes' folder
    char decimal;            // the decimal mark in prose: '.' or ','
    std::string prediction;  // how a prediction's paragraph begins
};

// The notes in each language, English first.
const std::vector<Language>& languages();

std::string read(const std::string& path);  // throws if it cannot

// The files of a language's notes, by name: its opening and contents,
// README.md, then its chapters in their order (their names begin with it:
// 01-how-a-glut-program-runs.md).
std::vector<std::string> files(const Language& language);

struct Section {
    std::string heading;                  // as written, without its #s
    std::string body;                     // up to the next heading
    std::string prose;                    // the body without its code blocks
    std::vector<std::string> code;        // its code blocks, each with its opening line ("```cpp")
    std::vector<std::string> paragraphs;  // as written
    std::string anchor;                   // as GitHub makes it in its file ("" for the section "")
    std::string where;                    // "docs/en/07-projection.md", for messages
};

// The sections of a file of a language's notes (its name, as files()
// gives it), split at its #, ## and ### headings, the text before the
// first the section "": as the site's own Markdown parser reads them
// (checks/experiments/notes-outline.mjs, at build time).
std::vector<Section> sections(const Language& language, const std::string& file);

// The links of a file of a language's notes, each as written (its
// letters beyond ASCII as letters).
std::vector<std::string> links(const Language& language, const std::string& file);

// The sections of every file of a language's notes, in order.
std::vector<Section> allSections(const Language& language);

// A code block with its comments left out, which each language's notes
// write in their own words: in C++, from // to the end of the line; in the
// shell, from a # that starts a word. A line that held only a comment goes
// too, and what is left of each line is kept to its last visible
// character. What a program prints (```text) is kept as it is.
std::string withoutComments(const std::string& block);

// The numbers a reader sees in a text with no code blocks (a section's
// prose), in order: inline code and maths included, digits inside a name
// (glVertex2f) not.
// A minus sign (− or -) right before a number is its sign. The decimal mark
// is the language's; in maths, {,} stands for a comma.
std::vector<double> numbers(const std::string& text, char decimal);

// The section of the experiment that links its change,
// experiments/NAME/NAME.change, among the sections given (which must
// outlive it); throws, naming the experiment and the notes, if there is not
// exactly one.
const Section& experiment(const std::vector<Section>& sections, const std::string& name, const std::string& where);

// The numbers of the one paragraph of a section that begins as the
// language's predictions do; throws if there is not exactly one.
std::vector<double> prediction(const Section& section, const Language& language);

}  // namespace notes
