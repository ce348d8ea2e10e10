#pragma once
// The numbered steps of a section of the README, as a user reads them, for the tests that
// follow them as written: each step's place (the words before its first comma or colon:
// "Central office", "Ice rink"), and in the order the step names them its menu paths
// (*Group > Entry*, as TovoDesk shows them, with their menu ids), its commands (`./tovo ...`)
// and the texts it quotes as the program's ("...").
#include <string>
#include <vector>

namespace tovotest {

struct ReadmeAction {
    enum class Kind { Menu, Command } kind = Kind::Menu;
    std::string text;
    // A menu path: the menu id of its entry, and of the administration page's entry below it
    // (0 for none). A command: KAVLOM_ROOT's value (empty for none), the program and its
    // arguments.
    int menuId = 0, adminId = 0;
    std::string root;
    std::vector<std::string> words;
};

struct ReadmeStep {
    int number = 0;
    std::string place;
    std::vector<ReadmeAction> actions;
    std::vector<std::string> quoted;
    std::string text;   // the whole step, its lines joined by blanks
    // The lines of the step's code block (indented beyond its text), without their indent:
    // statements a step gives to be run as they stand.
    std::vector<std::string> code;
};

// The steps of the section under the heading (the heading's line as the README has it, "##
// The season change"); a menu path of no menu entry fails the test that reads it.
std::vector<ReadmeStep> readmeSteps(const std::string& heading);

// Each step as "place: action | action" (a menu path as its text, a command as written), to
// compare with the steps a test knows how to follow.
std::vector<std::string> outline(const std::vector<ReadmeStep>& steps);

} // namespace tovotest
