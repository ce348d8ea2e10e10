#pragma once
// The countries (tblcountries), one of the simple master-data controls: no owner, no other
// control called. A country has a code, a number and a name in each of the five languages of
// the desktop. Its records pass untyped with the record-kind tag 0x7193582A; a delete only
// marks the row (cntDeleted "1"). The table travels whole between nodes.
//
// The control also tells whether a country is the installation's home country
// (getAdministrativeSettings): the country whose code the configuration names under
// "HomeCountry" (the installation step and the configuration page set it), whatever its
// handle; an installation that names none keeps the fixed home-country handle "37".
#include "db/TovoListSets.h"
#include "db/TovoRecordControl.h"
#include "db/TovoSessionGeneralInterface.h"
#include "db/TovoTableManager.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

class TovoClientSession;
class TovoConfig;
class TovoResultSet;

// A country as it crosses the library boundary (texts zero-ended; fields named after their
// columns; passed as void* with TOVO_RECORD_TAG_COUNTRY). The key travels beside it.
struct CountryDataRec {
    char cntCountryCode[4];
    int cntCountryNr;
    char cntName1[33];
    char cntName2[33];
    char cntName3[33];
    char cntName4[33];
    char cntName5[33];
};

// Error codes of the country operations.
constexpr int TOVO_ERR_COUNTRY_NOT_FOUND = 1018;
constexpr int TOVO_ERR_COUNTRY_NOT_UNIQUE = 1019;
constexpr int TOVO_ERR_COUNTRY_TAG = 3004;

// The handle of the home country of an installation that names none (or whose named country
// is not among the live countries yet).
constexpr const char* TOVO_HOME_COUNTRY_HANDLE = "37";
// The configuration key that names the installation's home country by its country code.
constexpr const char* TOVO_HOME_COUNTRY_KEY = "HomeCountry";

class TovoCountrySessionControl : public TovoSessionGeneralInterface {
public:
    // The kind code of the control's list set.
    static constexpr int LIST_SET_KIND = TovoCountryListSet::KIND;

    TovoCountrySessionControl();
    ~TovoCountrySessionControl() override;

    // ---- slots 0-9 (TovoSessionGeneralInterface) ----
    // Live countries ordered by code: mode 1 with code sel1, mode 2 numbered sel1, any other
    // mode all. True when the query was refused (err 5; the empty set is handed out).
    [[nodiscard]] bool getList(TovoResultSet** set, int& count, int mode, int& err, char* sel1,
                 char* sel2) override;
    // The code, blanks up to 5 characters, then from position 5 the name in the language
    // (0-4: cntName1-5, any other: cntName1). line holds TOVO_MASTERDATA_LINE_SIZE bytes.
    [[nodiscard]] bool getListInfo(TovoResultSet* set, char* line, int row, int language, int& err) override;
    // The row's handle, then the record by handle (3004 for another tag).
    [[nodiscard]] bool getRecord(TovoResultSet* set, void* rec, int tag, int row, int spare, int& err) override;
    // The line of the country (deleted ones included): 1018 none, 1019 several.
    [[nodiscard]] bool getListInfoFromHandle(char* line, char* handle, int language, int& err) override;
    // getHandleFromCode(handle, code), with its answer (1018 when no country has the code);
    // info is not touched.
    [[nodiscard]] bool getHandleAndInfoFromId(char* info, char* handle, char* code, int width,
                                int& err) override;
    // Every column of the country, deleted ones included: 3004 another tag, 1018 none, 1019
    // several; rec is untouched on error.
    [[nodiscard]] bool getRecordFromHandle(void* rec, int tag, char* handle, int spare, int& err) override;
    // The handle form; *set is handed back and set to null, outA and outB to 0. 3004 for
    // another tag.
    [[nodiscard]] bool createNewRecord(TovoResultSet** set, void* rec, int tag, char* handle, int& outA,
                         int& outB, int spareA, int spareB, int& err) override;
    // 3004 for another tag; else the row's handle, then the handle form.
    [[nodiscard]] bool modifyRecord(TovoResultSet* set, void* rec, int tag, int row, int spare,
                      int& err) override;
    // Marks the country of the row of *set deleted (the list is not refreshed); out = 0.
    [[nodiscard]] bool deleteRecord(TovoResultSet** set, int row, int& out, int spare, int& err) override;
    // For the country tag: all zero, cntCountryNr the next free number. Another tag: nothing.
    void initNewDataRec(void* rec, int tag) override;

    // ---- slots 10-18 ----
    // The row's cntID; err 6 for a set of another kind.
    [[nodiscard]] virtual bool getHandle(TovoResultSet* set, char* handle, int row, int& err);
    virtual int getIndexOfHandle(TovoResultSet* set, char* handle, int& err);
    // A live country has the code; true as well when that cannot be told.
    [[nodiscard]] virtual bool codeExists(char* code, int& err);
    // A live country has the number; true as well when that cannot be told.
    [[nodiscard]] virtual bool noExists(int nr, int& err);
    // The country's code (4 bytes), "" when it cannot be read. Returns code.
    [[nodiscard]] virtual char* getCountryCode(char* handle, char* code, int& err);
    // The first live country with the code; 1018 none.
    [[nodiscard]] virtual bool getHandleFromCode(char* handle, char* code, int& err);
    // A new country under a new record ID, written into handle before the insert; 11 when
    // the row cannot be read back.
    [[nodiscard]] virtual bool createNewRecord(char* handle, CountryDataRec* rec, int spare, int& err);
    [[nodiscard]] virtual bool modifyRecord(char* handle, CountryDataRec* rec, int spare, int& err);
    // Both flags true exactly when countryHandle is the home country's handle
    // (homeCountryHandle). The database is asked only when the home country is not known yet.
    virtual void getAdministrativeSettings(char* countryHandle, bool& first, bool& second);

    // ---- not virtual ----
    // One more than the highest number of the live countries; -1 and true when the list
    // fails.
    [[nodiscard]] bool getUniqueNo(int& nr, int& err);
    // The line of a row of a country set (language as getListInfo).
    void fillInfoString(TovoResultSet* set, char* line, int row, int language);
    // Reads the country with the id back; exactly one row writes its key into handle, else 11.
    [[nodiscard]] bool getList1pk(char* handle, long long id, int& err);
    // Inserts the record under the handle (imports keep the sender's IDs so).
    [[nodiscard]] bool createNewRecordFromHandle(char* handle, CountryDataRec* rec, int spare, int& err);
    // Deletes a set of the control's own kind; a set of another kind is left alone and,
    // while a session is attached, logged. Null does nothing.
    void destroyCountryResultSet(TovoResultSet* set);
    // Every row, deleted ones included, as one table section (table id 196608).
    [[nodiscard]] bool writeToFile(void* file, int& err);
    // The live rows of the imported table replace the live table, as one unit: a failure
    // leaves the live table as it was.
    [[nodiscard]] bool duplicateFromTemp(TovoClientSession* tempSession, int& err);

    // Every country, deleted ones included, by handle, each as getRecordFromHandle reads it, in one
    // statement (for the work that looks up many). True on failure.
    [[nodiscard]] bool getAllRecords(std::unordered_map<std::string, CountryDataRec>& records, int& err);

    // The handle of the installation's home country: the live country with the code that the
    // configuration names (TOVO_HOME_COUNTRY_KEY), else TOVO_HOME_COUNTRY_HANDLE. Looked up
    // once and kept until the countries or the setting change.
    std::string homeCountryHandle();
    // The home country is looked up anew at its next use (the setting changed).
    void forgetHomeCountry() { home_.clear(); }

    // Called after the countries changed through this control (null: nobody), so that the
    // installation's own country can follow its home country.
    std::function<void()> countriesChanged;

    TovoClientSession* session = nullptr;       // attached at session start, null after stop
    TovoConfig* configuration = nullptr;        // attached with the session; not read
    std::unique_ptr<TovoTableManager> tableManager; // owned; key cntID

private:
    // A change of the countries: the home country is looked up anew, and whoever follows it
    // is told. Returns failed.
    bool changed(bool failed);

    std::string home_;   // the home country's handle; empty until looked up
};
