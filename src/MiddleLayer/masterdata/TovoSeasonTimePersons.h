#pragma once
// What the season times read of persons, straight from tblpersons (and its joins): a person by
// reference number, the person's display line and report fields, and the person part of a
// global-report selection. Each follows the person rules of the system (reference-number
// form, display line, selection), so that the person control can take them over as they are.
#include <string>
#include <vector>

class TovoClientSession;
class TovoSessionControl;
struct GlobRepInput;

class TovoSeasonTimePersons {
public:
    // Error codes of the person look-ups.
    static constexpr int NOT_FOUND = 1005;     // no person with the handle or number
    static constexpr int NOT_UNIQUE = 1006;    // several persons with the handle
    static constexpr int DEACTIVATED = 1007;   // the number belongs to a deactivated person only

    // The fields of a person that the season-time report prints.
    struct ReportFields {
        std::string fullName;                  // first name, prefix, last name
        std::string natRefNr;
        std::string categoryID, clubID, areaID;   // handles, "" for none
        int lbClass = 0;
        std::string selectionCode;
        int dateOfBirth = 0;                   // day number
        std::string telephone;                 // unscrambled
    };

    // A typed reference number in its standard form: a prefix in front of a leading digit,
    // then (for more than two characters) cut at the first blank, the first two letters upper
    // case, l/L/i/I as 1 and O/o as 0 from the third character on, and zeros behind the two
    // letters up to seven characters.
    static std::string formatNatRefNo(const std::string& number, const char* prefix = nullptr);
    // The handle of the person with exactly that reference number (an active person first):
    // NOT_FOUND without one; DEACTIVATED, with the handle written, when only a deactivated
    // person has it. handle is emptied first.
    [[nodiscard]] static bool handleFromNatRefNo(TovoClientSession* session, std::string& handle,
                                   const std::string& number, int& err);
    // The display line of the person: the reference number right-aligned in 7, a blank, the
    // category code in 3, a blank, the full name. NOT_FOUND ("ERROR: Person not found") and
    // NOT_UNIQUE ("ERROR: Person not unique") give their line as well.
    [[nodiscard]] static bool listLine(TovoClientSession* session, std::string& line, const char* handle, int& err);
    // The report fields of the person (deactivated persons too): NOT_FOUND or NOT_UNIQUE.
    [[nodiscard]] static bool reportFields(TovoClientSession* session, const char* handle, ReportFields& out,
                             int& err);

    // The person part of a global-report selection: the tables to list beside tblpersons
    // (ended by -1) and the condition that ties them together and picks the persons. With a
    // competition the competitors of it, else the home rink, area or region of the input;
    // then club, name and number ranges, category range and lists, nationality; always the
    // person's category and only active persons. An ID list that does not decode adds
    // nothing. True (err set) when a category of the range is unknown or a piece is refused.
    // The condition is built for a SELECT (SQL_SELECT_SIZE); the 640-character ID lists of
    // the input keep it within that.
    [[nodiscard]] static bool prepareGlobRepQuery(TovoSessionControl* owner, std::vector<int>& tables,
                                    std::string& where, const GlobRepInput* input, int& err,
                                    const char* competition);
};
