#pragma once
// What a report engine gives the template scanner: the values of its fields, the effect of its
// options and macros, and the lists of its loops. The scanner keeps the loop levels (running,
// element index and count); the engine keeps each level's list and the current records that
// its fields print. Every operation that can fail answers 0 or an error code; the scanner sets
// the code, fails the construct and writes no text for it.
#include <string>
#include <string_view>

class TovoTemplateEngine {
public:
    virtual ~TovoTemplateEngine() = default;

    // The text of a field of the current record of a class: classIndex is the index of the
    // class word in the language's varCode less one, field the index of the name in the
    // class's field table. text arrives empty; the scanner writes it up to its first zero
    // byte and at most TOVO_FIELD_TEXT_MAX bytes of it. A negative answer fails the construct
    // (it writes nothing) without setting an error code.
    virtual int processField(int classIndex, int field, std::string& text) = 0;

    // An option word, by its index in the language's option words, for the rest of the run.
    virtual void processOption(int option) { (void)option; }

    // A macro, by its index in the language's macro names, with the digit written after "%"
    // and its two parameters (the second is the first when only one was written). The views
    // point into the template text and stay valid until the run ends.
    virtual void processMacro(int macro, int digit, std::string_view first, std::string_view second)
    {
        (void)macro, (void)digit, (void)first, (void)second;
    }

    // Builds the list of a loop that starts on a level: kind is the index of the loop class
    // word, sort the index of its sort word (0 when none or unknown). count gets the number
    // of elements; an empty list is no error.
    virtual int getRecTypeList(int level, int kind, int sort, int& count) = 0;

    // Makes element index (from 0) of the level's list the current record of its class.
    virtual int getItRecTypeRecord(int level, int kind, int index) = 0;

    // The loop of a level has ended, or could not start after getRecTypeList was called:
    // hand its list back and restore the records of its class.
    virtual void cleanupTypeSpecific(int level, int kind) = 0;

    // Whether a loop of the kind cannot start now because the list it would walk is already
    // walked by a running loop (the scanner writes the error and starts nothing).
    virtual bool listInUse(int kind) { (void)kind; return false; }

    // For loops with grouping markers: the group key of element index of the level's list
    // (index may be the element after the current one). False when the list kind forms one
    // group whatever its elements are.
    virtual bool groupKey(int level, int kind, int index, std::string& key)
    {
        (void)level, (void)kind, (void)index, (void)key;
        return false;
    }
};
