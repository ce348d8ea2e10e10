#pragma once
// The status texts of a heat and the names of its status codes: the text of its status fields
// ("__", "OK", "??", "ER" or a code's name), its mark (a record code, or PB), the full status
// text that lists and reports show, and the ten names an installation may give the codes,
// kept under "infocodes" (each three characters). The heat control offers these operations
// and does them through this class; it keeps the custom names.
#include "competition/TovoRitSessionControl.h"

class TovoHeatStatusTexts {
public:
    explicit TovoHeatStatusTexts(TovoRitSessionControl& heats);

    // As the heat control's operations of the same names (competition/TovoRitSessionControl.h).
    const char* getRitAttrStr(RitDataRec* rec, bool customNames);
    char* getRitRecordsStr(char* text, RitDataRec* rec, bool customNames);
    char* getTimePropsStr(char* text, RitDataRec* rec, bool customNames, bool markManual);
    char* getTimePropsStr(char* text, TovoResultSet* set, int row);
    char* getCustomCodeNameFor(int code);
    [[nodiscard]] bool loadInfoCodes(char (*names)[4], int& err);
    [[nodiscard]] bool saveInfoCodes(char (*names)[4], int& err);

    // The ten names of a stored text (three characters each) into names.
    static void splitInfoCodes(char (*names)[4], const char* text);

private:
    TovoRitSessionControl& heats_;
    TovoConfig* configuration;
    char (&infoCodes)[TOVO_INFO_CODE_COUNT][4];
};
