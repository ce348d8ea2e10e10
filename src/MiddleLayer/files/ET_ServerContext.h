#pragma once
// The state of one session of the timing link: the competition it serves, the exchange folder
// shared with the timing client and the paths of the files in it, the distance the client chose,
// the settings read at its start and the link's log. Made by init_ET_Server, deleted by
// done_ET_Server; the program that runs the link holds only the pointer.
//
// Files that the client writes (its lock, its choices, the result files, dids.txt) are found
// in the folder without regard to the case of their names; the files of this side keep their
// names as given. Every file the link writes, removes or reads in the folder goes through the
// context's folder files, which never follow a link (the reporter queues their refusals).
#include "files/TovoETFolder.h"
#include "files/TovoETResultFile.h"

#include <cstdio>
#include <string>

class TovoSessionControl;

// Room for a path of the context; the folder leaves room for the longest file name in it.
constexpr int TOVO_ET_PATH_SIZE = 255;
constexpr int TOVO_ET_FOLDER_MAX = TOVO_ET_PATH_SIZE - 17;

// The status callback: code 1 (argument: int* seconds waited for the client's lock), 2 (null:
// the client's lock is gone), 3 (char*: the result file of the active distance, "" for none).
using ET_StatusFunc = void (*)(int code, void* argument);

class ET_ServerContext {
public:
    // folder: the exchange folder ("C:\..." forms mapped onto this machine); null or empty for
    // <root>/et/iofiles. The lock and choice paths are built from it.
    ET_ServerContext(TovoSessionControl* owner, const char* folder, bool useAFile);
    // Closes the log.
    ~ET_ServerContext();
    ET_ServerContext(const ET_ServerContext&) = delete;
    ET_ServerContext& operator=(const ET_ServerContext&) = delete;

    // Reads the competition: its handle, the extra column of the start lists (report option U)
    // and the competition id; the log "ET_<code>.log" (re)opened for appending. True when the
    // competition cannot be read (nothing changed then).
    [[nodiscard]] bool openCompetition(const char* competitionHandle);

    // folder/name, for a file of this side.
    std::string path(const char* name) const;
    // folder/name as the client wrote it, in any letter case (as given when there is none).
    std::string clientPath(const char* name) const;
    // A file of that name exists in the folder, in any letter case.
    bool clientFileExists(const char* name) const;

    // The text, its control characters escaped, as one line of the log (when it is open).
    void writeLog(const char* text);
    // While held, the log's lines are not flushed one by one (the lines of one result file go
    // out together); letting go flushes them.
    void holdLog(bool held);

    // The 16-character id of a competition: its start date as YYYYMMDD and its code, blanks
    // turned into "_", cut or filled with "_" (id holds TOVO_ET_ID_SIZE bytes).
    static void makeCompetitionId(char* id, int startDate, const char* code);
    // A file that this side writes whole into the folder (under a temporary name first):
    // NETAVAIL.SYS, TOVOBUSY.DEL, TOVOINFO.DAT, ETINFO.DAT, ETINFO.LST and the start and
    // transponder lists (C... and A... "%05iM.D%02i"), by the names as this side writes them.
    static bool writtenWhole(const std::string& name);
    // "ET_<code>.log" with every character of the code that is not safe in a file name
    // (anything but letters, digits, blank, ".", "-" and "_") turned into "_".
    static std::string logFileName(const char* code);

    // ---- fields, in the order of the link's interface ----
    TovoSessionControl* owner;
    char competition[80] = {};
    char activeDistance[80] = {};                 // "" before the client chose one
    char folder[TOVO_ET_PATH_SIZE] = {};
    char resultFile[TOVO_ET_PATH_SIZE] = {};      // the L-file of the active distance, "" before
    char ownLock[TOVO_ET_PATH_SIZE] = {};         // TOVOBUSY.DEL
    char clientLock[TOVO_ET_PATH_SIZE] = {};      // ETBUSY.DEL
    char choiceFile[TOVO_ET_PATH_SIZE] = {};      // ETINFO.DAT
    int activeNumber = 0;                         // 0: none
    int extraColumn = 0;                          // report option U
    char competitionId[TOVO_ET_ID_SIZE] = {};
    bool checkId = false;                         // "ETID" above 0
    bool keepFaster = true;                       // "ETOverwrtOnfstr" above 0
    bool useAFile;                                // "ETUseAFile" above 0
    FILE* log = nullptr;
    bool logHeld = false;
    ET_StatusFunc statusCallback = nullptr;

    // The folder's name fitted its field (a longer one cannot serve the link).
    bool folderFits = true;
    // The files in the folder; a refusal goes into the link's messages.
    TovoETFolder files;
};
