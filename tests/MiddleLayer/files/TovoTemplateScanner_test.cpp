// The report template language, run in the settings of both engines through a stand-in
// engine: small templates with their exact output, error code and result, and golden files
// for whole templates.
#include "files/TovoTemplateScanner.h"
#include "support/TestEnv.h"

#include "TemplateDriver.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace tovotest;

namespace {

// Result of one run as the cases compare it. The code and the failure flag are separate because
// they can disagree: an error inside the element text of a loop sets a code such as 2005 while
// failed stays false.
struct Outcome {
    std::string out;
    // Holds the last error of the run, not the first. A loop header that gives 2008, followed by
    // stray markers that give 2009, ends with 2009.
    int code;
    bool failed;
};

using Setup = std::function<void(TemplateDriver&)>;

// Runs one template held in memory through the scanner's separate steps, in the order they need:
// startRun, useTemplate, createOutput, createReport, finishReport. The output file is read back
// only after finishReport, and the temporary folder is declared first so that it outlives the
// scanner and the driver.
Outcome runTemplate(Engine engine, const std::string& text, const Setup& setup = {})
{
    TempDir dir;
    TemplateDriver driver(engine);
    // An empty std::function tests false, so a case without a setup runs on the driver's default
    // lists. The setup comes before the scanner exists, so the whole run sees the changed driver.
    if (setup) setup(driver);
    TovoTemplateScanner scanner(languageOf(engine), driver);
    // Starts at -1 so that an expected code of 0 proves the scanner wrote it. Only startRun
    // receives the variable, yet errors met later by createReport show up in it, so it has to stay
    // alive until the run is over.
    int err = -1;
    scanner.startRun(err);
    scanner.useTemplate(text.data(), (int)text.size());
    // These steps return true on failure. EXPECT is used because the ASSERT macros return without
    // a value and do not compile in a function that returns an Outcome.
    EXPECT_FALSE(scanner.createOutput(dir.file("out").c_str()));
    bool failed = scanner.createReport();
    EXPECT_FALSE(scanner.finishReport());
    return {readFile(dir.file("out")), err, failed};
}

// Builds the text the scanner writes into the report in place of a construct it rejects. The
// expected outputs join it with the part of the template that is scanned again after the error.
std::string error(const char* message) { return std::string("!Error!---") + message + "---"; }
const std::string missingParen = error("Missing ( in #%[class(field)]");
const std::string missingBracket = error("Missing ] in #%[class(field)]");
const std::string unidentified = error("Unidentified code");

// Engines a case applies to. COMP and GLOB mark constructs that exist in one engine only, or whose
// result differs between the two.
enum Which { BOTH, COMP, GLOB };

// One template with its expected result. The rows fill the members by position, so a new member
// belongs at the end, with a default, or the existing rows change their meaning.
struct Case {
    const char* name;
    Which which;
    std::string text;
    std::string out;
    int code;
    bool failed;
    Setup setup = {};
};

// Runs each case in the engines it names and compares output, code and failure flag separately, so
// one run can report several differences. A BOTH case runs twice and must give the same result in
// both engines.
void runCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        for (Engine e : {Engine::Competition, Engine::Global}) {
            if ((c.which == COMP && e != Engine::Competition) || (c.which == GLOB && e != Engine::Global))
                continue;
            // Without the trace a failure would point only to the shared lines below, not to the
            // case and engine that caused it.
            SCOPED_TRACE(std::string(c.name) + (e == Engine::Competition ? " (competition)" : " (global)"));
            Outcome o = runTemplate(e, c.text, c.setup);
            EXPECT_EQ(o.out, c.out);
            EXPECT_EQ(o.code, c.code);
            EXPECT_EQ(o.failed, c.failed);
        }
    }
}

// Setup that gives the list of one loop kind n elements. The index means a different class in each
// engine: 0 is Dist in the competition engine and Comp in the global one, 1 is Cptr or Pers. The
// values are captured by copy because the setup runs after this function has returned.
Setup count(int kind, int n)
{
    return [=](TemplateDriver& d) { d.counts[kind] = n; };
}

// A loop of the given class on level 1: header text H, element text, "?" text when given,
// text T after the elements.
std::string loop1(const char* cls, const std::string& element, const char* last = nullptr)
{
    // For "Dist" and "E" this gives <#%[%1%Dist]H#%[%1&]E#%[%1+]T#%[%1#]>, which writes <HEET> for
    // two elements. The angle brackets lie outside the loop, so they show whether scanning goes on
    // correctly after it, even when the loop writes nothing.
    std::string s = std::string("<#%[%1%") + cls + "]H#%[%1&]" + element;
    if (last) s += std::string("#%[%1?]") + last;
    return s + "#%[%1+]T#%[%1#]>";
}

} // namespace

// Field references: class word, field name and optional width. Class words and field names match
// in either case, and a width cuts a value but never pads it. A width starting with 0 is not taken
// as a width, so the 0 stands where ] is expected.
TEST(TovoTemplateScanner, FieldReferences)
{
    // The longest text a field can put out, whatever its width says. The same string serves for a
    // field without a width and for one with width 25000.
    const std::string value19999 = longValue().substr(0, TOVO_FIELD_TEXT_MAX);
    // After an unknown field the scanner drops one character of the name and then looks for ]. In
    // Comp(Foo) it drops F, finds o, writes the message and goes on with "oo)]". In Comp(F]) the ]
    // follows at once, so it is consumed, nothing is written, and the code is 2007 instead of
    // 2005.
    runCases({
        {"a field", BOTH, "[#%[Comp(Name)]]", "[Comp-]", 0, false},
        {"case folded", BOTH, "#%[COMP(name)]#%[cOmP(NAME)]", "Comp-Comp-", 0, false},
        {"width cuts", BOTH, "#%[Comp(Twenty5)10]", "ABCDEFGHIJ", 0, false},
        {"width above length", BOTH, "#%[Comp(Twenty5)99]", "ABCDEFGHIJKLMNOPQRSTUVWXY", 0, false},
        {"width 05 is none", BOTH, "#%[Comp(Twenty5)05]",
         "ABCDEFGHIJKLMNOPQRSTUVWXY" + missingBracket + "05]", 2005, true},
        {"no class word", BOTH, "#%[Foo(Name)]x", "Foo(Name)]x", 0, false},
        {"class word with more letters", BOTH, "#%[Compx(Name)]", missingParen + "x(Name)]", 2003, true},
        {"unknown field", BOTH, "#%[Comp(Foo)]!", missingBracket + "oo)]!", 2005, true},
        {"unknown field, ] second", BOTH, "#%[Comp(F])]", ")]", 2007, true},
        {"empty field name", BOTH, "#%[Comp()]z", "z", 2007, true},
        {"empty name with width", BOTH, "#%[Comp()5]z", missingBracket + "5]z", 2005, true},
        {"(] passed over", BOTH, "#%[Comp(]z", "z", 0, false},
        {"no )", BOTH, "#%[Comp(Name]", missingBracket + "Name]", 2005, true},
        {"no ] after )", BOTH, "#%[Comp(Name)x", "Comp-" + missingBracket + "x", 2005, true},
        {"field that fails", BOTH, "<#%[Comp(Fail)4]>", "<>", 5, true},
        {"value with a zero byte", BOTH, "#%[Comp(Zero)]", "ab", 0, false},
        {"value with bytes 0xFF and 0x01", BOTH, "#%[Comp(Bin)]",
         "\xFF" "\x01" "\xE9", 0, false},
        {"empty value", BOTH, "<#%[Comp(Empty)3]>", "<>", 0, false},
        {"value over 19,999 bytes", BOTH, "<#%[Comp(Long)]>", "<" + value19999 + ">", 0, false},
        {"width above 19,999", BOTH, "#%[Comp(Long)25000]", value19999, 0, false},
        {"huge width", BOTH, "#%[Comp(Twenty5)99999999999999999999]", "ABCDEFGHIJKLMNOPQRSTUVWXY", 0, false},
        {"class without fields", COMP, "#%[DrwGrp(Name)]", missingBracket + "ame)]", 2005, true},
        {"another engine's class word", GLOB, "#%[Dist(Name)]", "Dist(Name)]", 0, false},
        {"global class word", GLOB, "#%[record(name)]#%[Sel(NatRef)]", "Record-NL-0001", 0, false},
    });
}

// Templates that end in the middle of a construct. The scanner gets a pointer and a length, so the
// end of the range has to stop each lookahead. An unfinished escape is plain text, a complete one
// is swallowed, and a construct that has begun reports what it still lacks.
TEST(TovoTemplateScanner, EscapeInTheLastBytes)
{
    runCases({
        {"escape", BOTH, "ab#%[", "ab", 0, false},
        {"two of three", BOTH, "ab#%", "ab#%", 0, false},
        {"one of three", BOTH, "ab#", "ab#", 0, false},
        {"part of a class word", BOTH, "ab#%[Co", "abCo", 0, false},
        {"class word", BOTH, "ab#%[Comp", "ab" + missingParen, 2003, true},
        {"(", BOTH, "ab#%[Comp(", "ab" + missingBracket, 2005, true},
        {"field without ]", BOTH, "#%[Comp(Name)", "Comp-" + missingBracket, 2005, true},
        {"%", BOTH, "ab#%[%", "ab" + error("Bad enumerator"), 2008, true},
        {"% and digit", BOTH, "ab#%[%1", "ab" + unidentified, 2009, true},
        {"loop without class", BOTH, "ab#%[%1%", "ab" + error("Unknown Class"), 2006, true},
        {"loop class", COMP, "#%[%1%Dist", error("Bad terminator(])"), 2005, true},
        {"sort word", COMP, "#%[%1%Cptr:Time", error("Bad terminator(])") + "Time", 2005, true},
        {"header only", COMP, "#%[%1%Dist]", error("Incomplete control loop"), 2008, true},
        {"six of seven marker bytes", COMP, "#%[%1%Dist]x#%[%1&]y#%[%1+]#%[%1#",
         error("Incomplete control loop") + "x" + unidentified + "&]y" + unidentified + "+]" +
             unidentified + "#", 2009, true},
        {"!", COMP, "ab#%[!", "ab" + error("Bad enumerator"), 2007, true},
        {"! without options", GLOB, "ab#%[!", "ab!", 0, false},
        {"option", COMP, "#%[!Final", error("Bad terminator(])"), 2005, true},
        {"macro", COMP, "#%[%1~laps", error("Missing terminator(])"), 2005, true},
    });
}

// Option and macro calls are checked through the field Comp(Opts), which shows what the driver has
// received so far. It therefore stands after the calls, and an empty value there proves that a
// rejected macro never reached the driver.
TEST(TovoTemplateScanner, OptionsAndMacros)
{
    // The first character of a macro parameter is its delimiter and also closes it, even a
    // bracket: ((,(x( is an empty parameter and then x. A single parameter serves as both, so /x/
    // gives x|x. After a comma even ] counts as a delimiter: in 'a',] it is searched for through
    // the rest of the text, across later constructs, and if none is found the scan resumes at that
    // ].
    runCases({
        {"options", COMP, "#%[!Final]#%[!simpleinfo]#%[Comp(Opts)]", "!Final;!SimpleInfo;", 0, false},
        {"no options in the global engine", GLOB, "#%[!Final]#%[!simpleinfo]#%[Comp(Opts)]",
         "!Final]!simpleinfo]", 0, false},
        {"unknown option", COMP, "#%[!Bogus]", error("Bad enumerator") + "Bogus]", 2007, true},
        {"option without ] takes effect", COMP, "#%[!FinalX]#%[Comp(Opts)]",
         error("Bad terminator(])") + "X]!Final;", 2005, true},
        {"macros", COMP, "#%[%1~laps'a','b']#%[%2~LAPS/x/]#%[%0~rinktotals((,(x(]#%[Comp(Opts)]",
         "~laps1[a|b];~laps2[x|x];~rinkTotals0[|x];", 0, false},
        {"no macros in the global engine", GLOB, "#%[%1~laps'a']",
         error("Unknown macro") + "laps'a']", 2007, true},
        {"unknown macro", COMP, "#%[%1~foo'a']", error("Unknown macro") + "foo'a']", 2007, true},
        {"parameter not closed", COMP, "#%[%1~laps'a]#%[Comp(Opts)]",
         error("Missing terminator(])") + "'a]", 2005, true},
        {"second parameter not closed", COMP, "#%[%1~laps'a',]x",
         error("Missing terminator(])") + "]x", 2005, true},
        {"a delimiter is searched to the end of the range", COMP, "#%[%1~laps'a',]#%[Comp(Opts)]",
         error("Missing terminator(])"), 2005, true},
        {"macro without ] is kept", COMP, "#%[%1~laps'a''b'x#%[Comp(Opts)]",
         error("Missing terminator(])") + "'b'x~laps1[a|a];", 2005, true},
        {"no ~", BOTH, "#%[%1x]", unidentified + "x]", 2009, true},
        {"no digit", BOTH, "#%[%x]", error("Bad enumerator") + "x]", 2008, true},
        {"stray marker", BOTH, "#%[%1&]", unidentified + "&]", 2009, true},
    });
}

// Control loops: header text, element text repeated for the list, an optional text for the last
// element, and closing text. Also covers nesting, sort words and lists or elements that cannot be
// read.
TEST(TovoTemplateScanner, Loops)
{
    // Competitors inside distances, on digits 2 and 1. The inner text reads Dist(Name) to show
    // that the outer element stays current there, and the last Dist(Name) stands after both loops,
    // where no element is current and the driver gives "Dist-".
    const std::string nested =
        "#%[%1%Dist]#%[%1&][#%[%2%Cptr]#%[%2&]#%[Dist(Name)].#%[Cptr(Name)] #%[%2+]#%[%2#]]"
        "#%[%1+]#%[%1#]#%[Dist(Name)]";
    // Prints the sort value the driver was given, once per element. An unknown or empty word is no
    // error and gives 0, so "00" for two elements.
    const std::string sorted = "#%[%1%Cptr:%s]#%[%1&]#%[Cptr(Sort)]#%[%1+]#%[%1#]";
    // Works on a copy, so the pattern can be used again. The lambda returns by value although
    // replace yields a reference to the local string.
    auto withSort = [&](const char* word) {
        std::string s = sorted;
        return s.replace(s.find("%s"), 2, word);
    };
    // Where a failure strikes decides the output. An empty list or one that cannot be built writes
    // no header and no closing text, and so does an unreadable first element. An unreadable second
    // element gives <HEDist1T>: the elements stop but the closing text still comes. At the top
    // level such failures fail the run; inside another loop only the code remains. A sort word may
    // have 14 characters; with 15 the header is rejected and the markers after it become stray
    // codes.
    runCases({
        {"two elements", COMP, loop1("Dist", "E#%[Dist(Name)];"), "<HEDist1;EDist2;T>", 0, false},
        {"empty list writes nothing", COMP, loop1("Dist", "E"), "<>", 0, false, count(0, 0)},
        {"one element with ?", COMP, loop1("Dist", "E", "L"), "<HLT>", 0, false, count(0, 1)},
        {"three elements with ?", COMP, loop1("Dist", "E#%[Dist(Name)]", "L#%[Dist(Name)]"),
         "<HEDist1EDist2LDist3T>", 0, false, count(0, 3)},
        {"empty element text", COMP, loop1("Dist", ""), "<HT>", 0, false},
        {"nested on another digit", COMP, nested,
         "[Dist1.Cptr1 Dist1.Cptr2 ][Dist2.Cptr1 Dist2.Cptr2 ]Dist-", 0, false},
        {"empty inner loop", COMP, nested, "[][]Dist-", 0, false, count(1, 0)},
        {"same class nested on another digit", COMP,
         "#%[%1%Cptr]#%[%1&]<#%[%2%Cptr]#%[%2&]x#%[%2+]#%[%2#]>#%[%1+]#%[%1#]", "<xx><xx>", 0, false},
        {"a person loop inside a person loop", GLOB,
         "#%[%1%Pers]#%[%1&]<#%[%2%Pers]#%[%2&]x#%[%2+]#%[%2#]>#%[%1+]#%[%1#]",
         "<" + error("Loop of this class already running") + "><" +
             error("Loop of this class already running") + ">", 2016, false},
        {"case folded header", COMP, "#%[%1%dIsT]#%[%1&]x#%[%1+]#%[%1#]", "xx", 0, false},
        {"sort word", COMP, withSort("timer"), "33", 0, false},
        {"unknown sort word", COMP, withSort("Fastest"), "00", 0, false},
        {"sort word of 14", COMP, withSort("ABCDEFGHIJKLMN"), "00", 0, false},
        {"empty sort word", COMP, withSort(""), "00", 0, false},
        {"sort word of 15", COMP, withSort("ABCDEFGHIJKLMNO"),
         error("Bad terminator(])") + "ABCDEFGHIJKLMNO]" + unidentified + "&]0" + unidentified +
             "+]" + unidentified + "#]", 2009, true},
        {"sort word is whole", GLOB, "#%[%1%Record:world]#%[%1&]#%[Record(Sort)]#%[%1+]#%[%1#]",
         "11", 0, false},
        {"a field outside its loop", COMP, "#%[%1%Dist]#%[%1&]#%[%1+]#%[%1#]#%[Dist(Name)]", "Dist-", 0, false},
        {"error in the element text, once per element", COMP, loop1("Dist", "#%[Comp(Foo)]"),
         "<H" + missingBracket + "oo)]" + missingBracket + "oo)]T>", 2005, false},
        {"list that cannot be built", COMP, loop1("Grp", "E"), "<>", 5, true,
         [](TemplateDriver& d) { d.listErrors[7] = 5; }},
        {"list kind without list", GLOB, loop1("Area", "E"), "<>", 2018, true},
        {"first element cannot be read", COMP, loop1("Dist", "E"), "<>", 5, true,
         [](TemplateDriver& d) { d.badElement[0] = 0; }},
        {"later element cannot be read", COMP, loop1("Dist", "E#%[Dist(Name)]"), "<HEDist1T>", 5, true,
         [](TemplateDriver& d) { d.badElement[0] = 1; }},
        {"inner list failure does not fail the run", COMP,
         "#%[%1%Dist]#%[%1&]<#%[%2%Grp]H#%[%2&]E#%[%2+]T#%[%2#]>#%[%1+]#%[%1#]", "<><>", 5, false,
         [](TemplateDriver& d) { d.listErrors[7] = 5; }},
        {"another engine's loop class", COMP, "#%[%1%Pers]", error("Unknown Class") + "Pers]", 2006, true},
        {"loop class with more letters", GLOB, "#%[%1%Persons]", error("Bad terminator(])") + "ons]",
         2005, true},
    });
}

// Grouping inside a loop, accepted by the global engine only. The text between the ( and ) markers
// is repeated for each run of neighbouring elements with the same key, while header and closing
// text are written once.
TEST(TovoTemplateScanner, Grouping)
{
    // With keys A, A, B, C this gives H{Pers1,Pers2.}{Pers3.}{Pers4.}T. The text after ? replaces
    // the element text for the last element of a group, not only of the list, so Pers2 already
    // ends in a full stop.
    const std::string persons = "#%[%1%Pers]H#%[%1(]{#%[%1&]#%[Pers(Name)],#%[%1?]#%[Pers(Name)]."
                                "#%[%1+]}#%[%1)]T#%[%1#]";
    // Between + and ) the last element of the group is still current, so Pers(Name) gives Pers2.
    // After ) no element is current and it gives "Pers-". A loop kind without groups ignores the
    // keys and writes its list as one group. The misplaced markers show the order the scanner
    // insists on: (, then &, +, ) and #.
    runCases({
        {"groups by key", GLOB, persons, "H{Pers1,Pers2.}{Pers3.}{Pers4.}T", 0, false,
         [](TemplateDriver& d) { d.counts[1] = 4; d.keys = {"A", "A", "B", "C"}; }},
        {"one group", GLOB, persons, "H{Pers1,Pers2.}T", 0, false},
        {"a group's closing text shows its last element", GLOB,
         "#%[%1%Pers]#%[%1(]{#%[%1&]#%[Pers(Name)],#%[%1+]}#%[Pers(Name)];#%[%1)]T#%[Pers(Name)]#%[%1#]",
         "{Pers1,Pers2,}Pers2;{Pers3,}Pers3;TPers-", 0, false,
         [](TemplateDriver& d) { d.counts[1] = 3; d.keys = {"A", "A", "B"}; }},
        {"empty list", GLOB, persons, "", 0, false, count(1, 0)},
        {"a loop kind without groups", GLOB,
         "#%[%1%Comp]H#%[%1(]{#%[%1&]#%[Comp(Name)]#%[%1+]}#%[%1)]T#%[%1#]", "H{Comp1Comp2}T", 0, false,
         [](TemplateDriver& d) { d.keys = {"A", "B"}; }},
        {"( after &", GLOB, "#%[%1%Pers]#%[%1&]#%[%1(]",
         error("Start of grouping misplaced") + unidentified + "(]", 2009, true},
        {") before +", GLOB, "#%[%1%Pers]#%[%1(]#%[%1&]#%[%1)]",
         error("End of grouping misplaced") + unidentified + ")]", 2009, true},
        {"# without )", GLOB, "#%[%1%Pers]#%[%1(]#%[%1&]#%[%1+]#%[%1#]",
         error("Skip point of control loop misplaced") + unidentified + "#]", 2009, true},
        {"no grouping in the competition engine", COMP, "#%[%1%Dist]#%[%1(]",
         error("Unidentified control code") + unidentified + "(]", 2009, true},
    });
}

// Markers in the wrong order. Text between the header and the offending marker is lost, as the a
// and b are when & is repeated. When the loop merely never ends, scanning resumes right after the
// header instead, so its text appears. Both kinds finish with 2009 here if stray markers follow.
TEST(TovoTemplateScanner, MisplacedMarkers)
{
    // Each error ends the loop at the offending marker, which is then scanned as plain text
    // and shows as a stray code itself.
    runCases({
        {"same digit nested", COMP, "#%[%1%Dist]#%[%1&]#%[%1%Cptr]#%[%1&]x#%[%1+]#%[%1#]#%[%1+]#%[%1#]",
         error("Initialization of control loop misplaced") + "xx" + unidentified + "+]" + unidentified +
             "#]", 2009, true},
        {"skip point before termination", COMP, "#%[%1%Dist]#%[%1&]x#%[%1#]y",
         error("Skip point of control loop misplaced") + unidentified + "#]y", 2009, true},
        {"skip point before termination", GLOB, "#%[%1%Pers]#%[%1&]x#%[%1#]y",
         error("Skip point of control loop misplaced") + unidentified + "#]y", 2009, true},
        {"? before &", COMP, "#%[%1%Dist]#%[%1?]",
         error("Conditional in control loop misplaced") + unidentified + "?]", 2009, true},
        {"? after +", COMP, "#%[%1%Dist]#%[%1&]#%[%1+]#%[%1?]",
         error("Conditional in control loop misplaced") + unidentified + "?]", 2009, true},
        {"+ before &", COMP, "#%[%1%Dist]#%[%1+]",
         error("Termination of control loop misplaced") + unidentified + "+]", 2009, true},
        {"+ after +", GLOB, "#%[%1%Pers]#%[%1&]#%[%1+]#%[%1+]",
         error("Termination of control loop misplaced") + unidentified + "+]", 2009, true},
        {"& repeated", COMP, "#%[%1%Dist]a#%[%1&]b#%[%1&]c",
         error("Start of control loop repeated") + unidentified + "&]c", 2009, true},
        {"other marker character", GLOB, "#%[%2%Comp]#%[%2!]",
         error("Unidentified control code") + unidentified + "!]", 2009, true},
        {"marker without ]", COMP, "#%[%1%Dist]#%[%1&x",
         error("Missing terminator(]) in control code") + unidentified + "&x", 2009, true},
        {"no skip point", COMP, "#%[%1%Dist]a#%[%1&]b",
         error("Incomplete control loop") + "a" + unidentified + "&]b", 2009, true},
        {"markers of other digits are text to a loop", COMP,
         "#%[%1%Dist]#%[%1&]#%[%2+]#%[%1+]#%[%1#]", unidentified + "+]" + unidentified + "+]", 2009, false},
        {"an error inside a loop does not fail the run", COMP,
         "#%[%1%Dist]#%[%1&]#%[%2%Cptr]#%[%1+]#%[%1#]",
         error("Incomplete control loop") + error("Incomplete control loop"), 2008, false},
    });
}

TEST(TovoTemplateScanner, PlainTemplateIsCopiedByteForByte)
{
    // Every byte value, CR LF, lone CR and LF, parts of the escape; over one output block.
    std::string text;
    // Gives 40 * 256 = 10,240 bytes. In ascending order # is followed by $, so the escape #%[
    // never arises by chance.
    for (int round = 0; round < 40; ++round)
        for (int b = 0; b < 256; ++b) text += (char)b;
    // Near misses of the escape: each has some of its three characters, but never #, % and [ in a
    // row. The text ends in CR LF to show that line ends are not converted.
    text += "line\r\nnext\rcr\nlf #% #[ %[ #%%[ #%#%\r\n";
    for (Engine e : {Engine::Competition, Engine::Global}) {
        Outcome o = runTemplate(e, text);
        // Compares whole strings with their lengths, so the zero bytes in the text count too.
        EXPECT_EQ(o.out, text);
        EXPECT_EQ(o.code, 0);
        EXPECT_FALSE(o.failed);
    }
}

// Whole templates against their golden outputs (tests/fixtures/reports). With
// TOVO_UPDATE_GOLDEN=1 the outputs are written as the new golden files instead.
TEST(TovoTemplateScanner, GoldenReports)
{
    const std::string dir = std::string(TOVO_FIXTURES_DIR) + "/reports/";
    // One golden run. The name serves for the template (.tpl), the expected output (.out) and the
    // trace.
    struct Golden {
        const char* name;
        Engine engine;
        int code;
        bool failed;
    };
    // Competition: 3 distances, 3 competitors, no pairs, 1 classification group.
    // Global: 3 competitions, 3 persons in the groups A, A, B, no records.
    for (const Golden& g : {Golden{"constructs.comp", Engine::Competition, 2005, false},
                            Golden{"constructs.glob", Engine::Global, 2005, false},
                            Golden{"errors.comp", Engine::Competition, 2009, true},
                            Golden{"errors.glob", Engine::Global, 2009, true}}) {
        SCOPED_TRACE(g.name);
        TempDir out;
        TemplateDriver driver(g.engine);
        // The order of the counts follows the loop kinds of the engine, so each engine needs its
        // own list. Changing a number changes the golden output.
        if (g.engine == Engine::Competition)
            driver.counts = {3, 3, 0, 1, 2, 2, 2, 2, 2, 2};
        else
            driver.counts = {3, 3, 2, 2, 2, 2, 0, 2, 2, 2};
        driver.keys = {"A", "A", "B"};
        TovoTemplateScanner scanner(languageOf(g.engine), driver);
        // A value no run is expected to give, so a code that was never set shows up in the
        // comparison below.
        int err = -1;
        bool failed = scanner.run((dir + g.name + ".tpl").c_str(), out.file("report").c_str(), err);
        std::string got = readFile(out.file("report"));
        // Only the first character is looked at, and 0 or an empty value leaves the files alone.
        // After an update the comparison below reads back what was just written and so proves
        // nothing about the output; code and failure flag are still checked.
        if (const char* update = std::getenv("TOVO_UPDATE_GOLDEN"); update && *update == '1')
            writeFile(dir + g.name + ".out", got);
        // Not EXPECT_EQ: the diff of a 19,999-byte line helps nobody.
        EXPECT_TRUE(got == readFile(dir + g.name + ".out")) << "differs from " << g.name << ".out";
        EXPECT_EQ(err, g.code);
        EXPECT_EQ(failed, g.failed);
    }
}

// Works on real files through run, which takes both paths and returns true on failure. One scanner
// serves all the runs, so the test also shows that a failed run does not spoil the next one.
TEST(TovoTemplateScanner, Files)
{
    TempRoot root;
    TemplateDriver driver(Engine::Competition);
    TovoTemplateScanner scanner(competitionLanguage, driver);
    // Read back below under its Windows path: C:\Kavlom\templates\start.tpl must lead to this file
    // under the temporary root.
    writeFile(root.file("templates/start.tpl"), "#%[Comp(Name)]\r\n");
    int err = -1;

    // Paths in Windows form lie in the installation; missing folders of the output are made.
    EXPECT_FALSE(scanner.run("C:\\Kavlom\\templates\\start.tpl", "C:\\Kavlom\\reports\\new\\deep\\start.txt", err));
    EXPECT_EQ(err, 0);
    // The CR LF of the template arrives unchanged in the output.
    EXPECT_EQ(readFile(root.file("reports/new/deep/start.txt")), "Comp-\r\n");

    // A template that cannot be read: 2001 and no output.
    EXPECT_TRUE(scanner.run(root.file("templates/none.tpl").c_str(), root.file("reports/a.txt").c_str(), err));
    EXPECT_EQ(err, TOVO_ERR_TEMPLATE_READ);
    // The template has to be read before the output is created, or a failed run would leave an
    // empty report here.
    EXPECT_FALSE(exists(root.file("reports/a.txt")));
    // A folder exists as a path but has no content to read, so it must give the same code as a
    // missing template.
    EXPECT_TRUE(scanner.run(root.file("templates").c_str(), root.file("reports/a.txt").c_str(), err));
    EXPECT_EQ(err, TOVO_ERR_TEMPLATE_READ);

    // An output that cannot be created: 2002, with the system's reason.
    EXPECT_TRUE(scanner.run(root.file("templates/start.tpl").c_str(),
                            root.file("templates/start.tpl/x.txt").c_str(), err));
    // The output path uses the file start.tpl as a folder, which the system refuses with "Not a
    // directory". Creating missing folders cannot help here.
    EXPECT_EQ(err, TOVO_ERR_OUTPUT_CREATE);
    EXPECT_EQ(scanner.outputFault(),
              "cannot create output file " + root.file("templates/start.tpl/x.txt") + " (Not a directory)");

    // An output that cannot be written whole is no success, and leaves no output: an older one
    // stays as it was, and nothing else is left in its folder. A device is written as it is.
    writeFile(root.file("templates/big.tpl"), std::string(20000, 'x'));
    // An older report that has to survive the failed run below.
    writeFile(root.file("reports/big.txt"), "the report of yesterday");
    {
        // Lets a file grow to 4096 bytes, so the 20,000 bytes of big.tpl fail partway through
        // writing and not at creation. The block ends the limit before the checks and later writes
        // of the test.
        ScopedFileSizeLimit fullDisk(4096);
        EXPECT_TRUE(scanner.run(root.file("templates/big.tpl").c_str(), root.file("reports/big.txt").c_str(), err));
    }
    EXPECT_EQ(err, TOVO_ERR_OUTPUT_CREATE);
    EXPECT_EQ(scanner.outputFault(), "cannot write output file " + root.file("reports/big.txt") + " (File too large)");
    EXPECT_EQ(readFile(root.file("reports/big.txt")), "the report of yesterday");
    // Lists the folder to catch leftovers under names the test cannot know, such as a partly
    // written file.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(root.file("reports")))
        left.push_back(entry.path().filename().string());
    // A directory iterator gives its entries in no fixed order, so they are sorted before the
    // comparison.
    std::sort(left.begin(), left.end());
    // "new" comes from the first run of this test and big.txt from the line that wrote the older
    // report. The failed runs to a.txt must have added nothing.
    EXPECT_EQ(left, (std::vector<std::string>{"big.txt", "new"}));
    // The device does not exist on all systems, so this part is skipped where it is missing.
    if (exists("/dev/full")) {
        // /dev/full accepts being opened and refuses the writing. The report has only 7 bytes, so
        // with buffered output the error may appear only when the buffer is flushed, and it must
        // still be noticed.
        EXPECT_TRUE(scanner.run(root.file("templates/start.tpl").c_str(), "/dev/full", err));
        EXPECT_EQ(err, TOVO_ERR_OUTPUT_CREATE);
        EXPECT_EQ(scanner.outputFault(), "cannot write output file /dev/full (No space left on device)");
        struct stat st;
        // The path must still be a character device. Replacing it with a finished file, as would
        // be fine for an ordinary report, would destroy the device.
        EXPECT_TRUE(::stat("/dev/full", &st) == 0 && S_ISCHR(st.st_mode));
    }
    // The same target and the same scanner now succeed, and the message of the previous failure
    // must be gone.
    EXPECT_FALSE(scanner.run(root.file("templates/start.tpl").c_str(), root.file("reports/big.txt").c_str(), err));
    EXPECT_EQ(scanner.outputFault(), "");
}
