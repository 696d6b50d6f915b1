#pragma once
// The table linter: every cross-reference of the shipped balance tables, the login rewards and
// the text table, checked before a designer's change reaches a player. Reads the files as they
// lie (no loader, no engine), so a broken copy can be judged without starting the game.
#include <string>
#include <vector>

namespace tables {

struct LintProblem {
    std::string file;      // as found under the folder given
    int line = 0;          // the line the row starts on (0: the file as a whole)
    std::string attribute; // "" when the problem is the row or the file
    std::string message;
};

// "file:line:attribute: message", the form editors and CI logs jump to.
std::string to_string(const LintProblem& p);

struct LintFolders {
    std::string tables; // holds the XML tables ("Xml/…") and the login rewards ("Json/…"), or the
                        // XML files themselves
    std::string assets; // where templates the tables name are looked for
};

std::vector<LintProblem> lint_tables(const LintFolders& where);

} // namespace tables
