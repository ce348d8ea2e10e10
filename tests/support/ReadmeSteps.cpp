/*
 * Turns a numbered list in the README into steps that tests can follow. readmeSteps first gathers
 * each step's text and code lines, and only then scans the joined text, so a menu path or command
 * broken over two lines is read whole. Menu paths are looked up in the installation's English
 * language file, and a failed lookup is reported as a test failure. outline reduces the result to
 * one comparable line a step.
 */
#include "support/ReadmeSteps.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <sstream>

namespace tovotest {

namespace {

// The English texts of the menu (language text = menu id + 100000) and of the administration
// page's entries (text = action id 8401 to 8429).
struct MenuTexts {
    // Multimaps, because one text can belong to several ids; resolveMenu chooses among the menu
    // ones.
    std::multimap<std::string, int> menu, admin;
};

MenuTexts menuTexts()
{
    MenuTexts texts;
    std::istringstream lines(readFile(std::string(TOVO_SOURCE_DIR) + "/install/lingo/English.xls"));
    for (std::string line; std::getline(lines, line);) {
        // Removes the carriage return of a CRLF line, which would otherwise stay at the end of a
        // two-column line's text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const int id = std::atoi(line.substr(0, tab).c_str());
        std::string text = line.substr(tab + 1);
        text = text.substr(0, text.find('\t'));
        // Number 102013, for instance, becomes menu id 2013, while 8401 goes to the administration
        // texts unchanged; 8410 and 8420 are left out as multiples of ten.
        if (id > 100000 && id < 200000) texts.menu.insert({text, id - 100000});
        else if (id > 8400 && id < 8430 && id % 10 != 0) texts.admin.insert({text, id});
    }
    return texts;
}

std::vector<std::string> split(const std::string& text, const std::string& by)
{
    // Empty parts are kept, and a text without the separator comes back as one part, so path[0]
    // exists in any case.
    std::vector<std::string> parts;
    size_t at = 0;
    for (size_t next; (next = text.find(by, at)) != std::string::npos; at = next + by.size())
        parts.push_back(text.substr(at, next - at));
    parts.push_back(text.substr(at));
    return parts;
}

// "Group > Entry" or "Group > Entry > Administration page entry" to its menu ids.
void resolveMenu(const MenuTexts& texts, ReadmeAction& action)
{
    const std::vector<std::string> path = split(action.text, " > ");
    int group = 0;
    // A menu id divisible by ten is a group and the others are entries, hence the opposite test
    // further down.
    for (auto [it, end] = texts.menu.equal_range(path[0]); it != end; ++it)
        if (it->second % 10 == 0) group = it->second;
    if (path.size() >= 2) {
        // An entry's text may stand in several groups: the one of the group's thousand.
        int found = 0, candidates = 0;
        for (auto [it, end] = texts.menu.equal_range(path[1]); it != end; ++it) {
            if (it->second % 10 == 0) continue;
            ++candidates;
            // The first candidate is the fallback, and one in the group's thousand replaces it:
            // for group 2010, candidates 3012 and then 2013 give 2013.
            if (candidates == 1 || it->second / 1000 == group / 1000) found = it->second;
        }
        action.menuId = found;
    }
    if (path.size() == 3) {
        auto it = texts.admin.find(path[2]);
        action.adminId = it == texts.admin.end() ? 0 : it->second;
    }
    EXPECT_TRUE(group != 0 && action.menuId != 0 && (path.size() == 2 || action.adminId != 0) && path.size() <= 3)
        << "no menu entry \"" << action.text << "\"";
}

ReadmeAction command(const std::string& text)
{
    ReadmeAction action;
    action.kind = ReadmeAction::Kind::Command;
    action.text = text;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        // "KAVLOM_ROOT=/tmp/a ./tovo x" gives the root /tmp/a and the words ./tovo and x. Words
        // are split at blanks only, so quotes in a command do not hold words together.
        if (word.rfind("KAVLOM_ROOT=", 0) == 0) action.root = word.substr(12);
        else action.words.push_back(word);
    }
    return action;
}

bool isCommand(const std::string& text)
{
    return text.rfind("./tovo", 0) == 0 || text.rfind("KAVLOM_ROOT=", 0) == 0;
}

// The actions and quotes of a step, in the order they stand in it.
void readStep(const MenuTexts& texts, ReadmeStep& step)
{
    const std::string& t = step.text;
    for (size_t at = 0; at < t.size(); ++at) {
        const char mark = t[at];
        if (mark != '*' && mark != '`' && mark != '"') continue;
        const size_t end = t.find(mark, at + 1);
        // A mark without its partner ends the scan, and what follows it in the step is not read.
        if (end == std::string::npos) break;
        const std::string inside = t.substr(at + 1, end - at - 1);
        if (mark == '*' && inside.find(" > ") != std::string::npos) {
            ReadmeAction menu;
            menu.kind = ReadmeAction::Kind::Menu;
            menu.text = inside;
            resolveMenu(texts, menu);
            step.actions.push_back(menu);
        } else if (mark == '`' && isCommand(inside)) {
            step.actions.push_back(command(inside));
        } else if (mark == '"') {
            step.quoted.push_back(inside);
        }
        // Goes on behind the closing mark, so a double quote inside a command is not taken for the
        // start of a quoted text.
        at = end;
    }
}

} // namespace

std::vector<ReadmeStep> readmeSteps(const std::string& heading)
{
    const std::string readme = readFile(std::string(TOVO_SOURCE_DIR) + "/README.md");
    const size_t start = readme.find("\n" + heading + "\n");
    EXPECT_NE(start, std::string::npos) << heading;
    if (start == std::string::npos) return {};
    const MenuTexts texts = menuTexts();
    std::vector<ReadmeStep> steps;
    std::istringstream lines(readme.substr(start + heading.size() + 2));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("## ", 0) == 0) break;
        size_t digits = 0;
        while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits]))) ++digits;
        // For "12. Ice rink" digits is 2, and the text starts at position 4.
        if (digits > 0 && line.compare(digits, 2, ". ") == 0) {
            ReadmeStep step;
            step.number = std::atoi(line.c_str());
            step.text = line.substr(digits + 2);
            steps.push_back(step);
        } else if (!steps.empty() && line.rfind("       ", 0) == 0 && line.find_first_not_of(' ') != std::string::npos) {
            // The seven blanks are tested before the three, since a code line would pass the
            // shorter test too and be joined to the text.
            steps.back().code.push_back(line.substr(line.find_first_not_of(' ')));
        } else if (!steps.empty() && line.rfind("   ", 0) == 0 && line.find_first_not_of(' ') != std::string::npos &&
                   steps.back().text.size() > 0) {
            steps.back().text += " " + line.substr(line.find_first_not_of(' '));
        } else if (!steps.empty() && !line.empty()) {
            // A paragraph after the list ends it.
            if (steps.back().number > 0 && line.find_first_not_of(' ') == 0) break;
        }
    }
    for (ReadmeStep& step : steps) {
        // Without a comma or colon the whole text is the place.
        step.place = step.text.substr(0, step.text.find_first_of(",:"));
        readStep(texts, step);
    }
    return steps;
}

std::vector<std::string> outline(const std::vector<ReadmeStep>& steps)
{
    std::vector<std::string> out;
    for (const ReadmeStep& step : steps) {
        std::string line = step.place + ":";
        for (size_t i = 0; i < step.actions.size(); ++i)
            line += (i ? " | " : " ") + step.actions[i].text;
        out.push_back(line);
    }
    return out;
}

} // namespace tovotest
