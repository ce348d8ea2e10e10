#pragma once
// A small engine that stands in for the two report engines around the template scanner: the
// class words, loop classes, sort words, options, macros and rules of each engine, with
// field tables of a few names and lists whose length a test chooses. Fields print which
// element of their class is current ("Dist2", "Pers-" outside its loop), so that output
// shows what ran where. Shared by the scanner's tests and its fuzz target.
#include "files/TovoTemplateScanner.h"

#include <array>
#include <string>
#include <vector>

namespace tovotest {

enum class Engine { Competition, Global };

// ---- the competition engine's words ----
inline const char* const compVarCode[] = {"%", "Comp", "Dist", "Cptr", "Pair", "Clsf", "Plcd",
                                          "Time", "Lap", "Grp", "DrwGrp", ""};
inline const char* const compLoopClasses[] = {"Dist", "Cptr", "Pair", "Clsf", "Plcd",
                                              "Time", "Lap", "Grp", "DrwGrp", ""};
inline const char* const sortOptCptr[] = {"global", "NatRef", "Time", "TimeR", "EurTime",
                                          "EurTimeR", "NatTime", "NatTimeR", ""};
inline const char* const sortOptRitten[] = {"2Pair", "1Rit", "1Time", "2Sprint", ""};
inline const char* const sortOptClsf[] = {"Clsf", "Limited", "Dist", "Club", "IceRink",
                                          "Point", "Country", ""};
inline const char* const* const compSorts[] = {nullptr, sortOptCptr, sortOptRitten, sortOptClsf, nullptr,
                                        nullptr, nullptr, nullptr, nullptr};
inline const char* const compOptions[] = {"Final", "SimpleInfo", ""};
inline const char* const compMacros[] = {"laps", "clubTitles", "clubPoints", "clubTotals",
                                         "rinkTitles", "rinkPoints", "rinkTotals", ""};

// ---- the global engine's words ----
inline const char* const globVarCode[] = {"%", "Rink", "Comp", "Pers", "Area", "Club", "Cat",
                                          "Sel", "Record", ""};
inline const char* const globLoopClasses[] = {"Comp", "Pers", "Area", "Club", "Cat", "Sel",
                                              "Record", ""};
inline const char* const sortOptPers[] = {"Name", "Refno", "Licno", "Cat", "Time",
                                          "TimeIncomplete", ""};
inline const char* const sortOptRecTime[] = {"Track", "World", "National", ""};
inline const char* const* const globSorts[] = {nullptr, sortOptPers, nullptr, nullptr, nullptr, nullptr,
                                        sortOptRecTime};
inline const char* const noWords[] = {""};

// Field names of every class of the stand-in (the real tables are longer; the scanner only
// matches names).
inline const char* const driverFields[] = {"Name", "NatRef", "Sort", "Opts", "Long", "Zero",
                                           "Bin", "Empty", "Fail", "Twenty5", ""};
enum DriverField { F_NAME, F_NATREF, F_SORT, F_OPTS, F_LONG, F_ZERO, F_BIN, F_EMPTY, F_FAIL,
                   F_TWENTY5 };
inline const char* const* const compFieldTables[] = {driverFields, driverFields, driverFields,
                                                     driverFields, driverFields, driverFields,
                                                     driverFields, driverFields, driverFields,
                                                     nullptr};   // DrwGrp has no fields
inline const char* const* const globFieldTables[] = {driverFields, driverFields, driverFields,
                                                     driverFields, driverFields, driverFields,
                                                     driverFields, driverFields};

inline const TovoTemplateLanguage competitionLanguage{
    compVarCode, compFieldTables, compLoopClasses, compSorts, compOptions, compMacros,
    false, TOVO_ERR_LOOP_START, 0};
// The person list exists once per engine (list kind 1).
inline const TovoTemplateLanguage globalLanguage{
    globVarCode, globFieldTables, globLoopClasses, globSorts, nullptr, noWords,
    true, TOVO_ERR_LOOP_TERMINATION, 1u << 1};

inline const TovoTemplateLanguage& languageOf(Engine e)
{
    return e == Engine::Competition ? competitionLanguage : globalLanguage;
}

// Value of a field of 25,000 bytes, over the longest field text.
inline std::string longValue()
{
    std::string s(25000, ' ');
    for (size_t i = 0; i < s.size(); ++i) s[i] = (char)('a' + i % 26);
    return s;
}

class TemplateDriver : public TovoTemplateEngine {
public:
    explicit TemplateDriver(Engine engine) : engine_(engine) { counts.fill(2); }

    // Per list kind: the number of elements, a list that cannot be built (its code), the
    // element index that cannot be loaded (-1 none).
    std::array<int, 10> counts;
    std::array<int, 10> listErrors{};
    std::array<int, 10> badElement{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    // Group keys of the elements of grouping lists (by element index); kinds 1 and 6 of
    // the global engine group, as persons and records do there.
    std::vector<std::string> keys;
    // What options and macros did, in order.
    std::string effects;

    int processField(int classIndex, int field, std::string& text) override
    {
        const char* word = languageOf(engine_).varCode[classIndex + 1];
        int kind = classIndex - 1;   // the loop kind of a class word, in both engines
        switch (field) {
        case F_NAME:
            text = std::string(word) + (kind >= 0 && current_[kind] >= 0
                                            ? std::to_string(current_[kind] + 1) : "-");
            break;
        case F_NATREF: text = "NL-0001"; break;
        case F_SORT: text = kind >= 0 ? std::to_string(sort_[kind]) : "-"; break;
        case F_OPTS: text = effects; break;
        case F_LONG: text = longValue(); break;
        case F_ZERO: text.assign("ab\0cd", 5); break;
        case F_BIN: text = "\xFF\x01\xE9"; break;
        case F_EMPTY: break;
        case F_FAIL: return 5;
        case F_TWENTY5: text = "ABCDEFGHIJKLMNOPQRSTUVWXY"; break;
        }
        return 0;
    }
    void processOption(int option) override
    {
        effects += std::string("!") + compOptions[option] + ";";
    }
    void processMacro(int macro, int digit, std::string_view first, std::string_view second) override
    {
        effects += std::string("~") + compMacros[macro] + std::to_string(digit) + "[" +
                   std::string(first) + "|" + std::string(second) + "];";
    }
    int getRecTypeList(int level, int kind, int sort, int& count) override
    {
        (void)level;
        // The global engine has no lists for Area, Club, Cat and Sel.
        if (engine_ == Engine::Global && kind >= 2 && kind <= 5) return TOVO_ERR_LIST_KIND;
        if (listErrors[kind]) return listErrors[kind];
        sort_[kind] = sort;
        count = counts[kind];
        return 0;
    }
    int getItRecTypeRecord(int level, int kind, int index) override
    {
        (void)level;
        if (index == badElement[kind]) return 5;
        current_[kind] = index;
        return 0;
    }
    void cleanupTypeSpecific(int level, int kind) override
    {
        (void)level;
        current_[kind] = -1;
        sort_[kind] = 0;
    }
    bool groupKey(int level, int kind, int index, std::string& key) override
    {
        (void)level;
        if (engine_ != Engine::Global || (kind != 1 && kind != 6)) return false;
        key = index < (int)keys.size() ? keys[index] : "";
        return true;
    }

private:
    Engine engine_;
    std::array<int, 10> current_{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::array<int, 10> sort_{};
};

} // namespace tovotest
