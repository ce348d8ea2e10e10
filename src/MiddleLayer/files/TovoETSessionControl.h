#pragma once
// The server side of the timing link: a file-based link between one competition and an
// electronic timing client that shares the exchange folder. At its start the server writes the
// start lists of the competition into the folder; at every poll of the timing-link program it
// takes the distance the client chose and reads the client's result files into the heats,
// rewriting the start lists afterwards. Both sides guard the folder with a lock file each.
//
// The server keeps a queue of short messages for the program's window (every message also goes
// to the link's log); a message whose text begins with "[STATUS]" tells the link's state. It
// creates no thread: everything happens inside the program's calls, and its waits go through
// the platform's sleeper.
//
// The operations are spread over three units: this one's source holds the server (start, poll,
// result files, the queue), TovoETStartLists.cpp the files written for the client, and
// TovoETLock.cpp the lock protocol.
#include "files/ET_ServerContext.h"
#include "files/TovoETResultFile.h"

#include <map>
#include <string>

class TovoClientSession;
class TovoCompetitionSnapshot;
class TovoConfig;
class TovoResultSet;
class TovoSessionControl;
struct DistanceDataRec;
struct RitDataRec;

// The queue: at most this many messages in this many bytes, each cut to 83 characters.
constexpr int TOVO_ET_QUEUE_BYTES = 30000;
constexpr int TOVO_ET_QUEUE_MAX = 500;
constexpr int TOVO_ET_MESSAGE_SIZE = 84;
// A message is formatted into this many bytes before it is logged and cut for the queue.
constexpr int TOVO_ET_FORMAT_SIZE = 300;
// Passing times kept per lane of a pair; further lap lines of the pair are not read.
constexpr int TOVO_ET_MAX_LAPS = 100;
// Room for a competitor's text of a start list.
constexpr int TOVO_ET_TEXT_SIZE = 256;
// The file cannot be opened (as the library's other file readers say it).
constexpr int TOVO_ERR_ET_FILE = 14;

class TovoETSessionControl final {
public:
    // Built in place by the session control with the owner set, no session and an empty queue.
    explicit TovoETSessionControl(TovoSessionControl* owner) : owner(owner) {}
    TovoETSessionControl(const TovoETSessionControl&) = delete;
    TovoETSessionControl& operator=(const TovoETSessionControl&) = delete;

    // ---- virtual operations in slot order ----
    // Starts the link for the competition: NETAVAIL.SYS, the context with the settings, the
    // start lists, the last choice of the same competition from ETINFO.LST. True when the link
    // could not start; *context is null then.
    [[nodiscard]] virtual bool init_ET_Server(char* competition, ET_ServerContext** context);
    // One poll: a distance choice of the client, then the result file of the active distance.
    // True when one of them was handled.
    [[nodiscard]] virtual bool process_ET_Server(ET_ServerContext* context);
    // Deletes the context (null does nothing), which closes the log.
    virtual void done_ET_Server(ET_ServerContext* context);
    // The oldest message into buffer (TOVO_ET_MESSAGE_SIZE bytes) and out of the queue; true
    // when more follow. An empty queue gives "[No messages]" and false.
    virtual bool getMessage(char* buffer);
    virtual bool messageAvailable();
    // Waits 250 ms.
    virtual void sleepTillNextPoll();
    // Keeps the callback and, when it is not null, calls it at once with 3 and the result file.
    virtual void setStatusFunc(ET_ServerContext* context, ET_StatusFunc callback);
    // Reads the distance's result file into the heats. With move the file becomes last_input.txt
    // after a successful read. True when the distance or the file cannot be read, or a time
    // could not be stored (the file is then left for the next try).
    [[nodiscard]] virtual bool parseETResultsFile(ET_ServerContext* context, char* distance, int number, bool move, int& err);
    // The exchange folder (owned by the context).
    virtual char* getPathETioFiles(ET_ServerContext* context);

    // ---- not virtual ----
    // The distance of the competition with the number becomes the active one; its result file
    // is watched from then on. True when there is no such distance (none is active then).
    [[nodiscard]] bool setActiveETdistance(ET_ServerContext* context, int number, int& err);
    // Stores a received heat over the snapshot of the link's competition: over the stored heat
    // of its distance and competitor (its lane and pair number kept) unless the keep-faster rule
    // holds it back, or as a new heat. A heat that is there goes into pending (by handle, for
    // the caller to store with the others), a new one is created at once; the snapshot is told
    // of both. True on failure.
    [[nodiscard]] bool saveTimeRec(ET_ServerContext* context, TovoCompetitionSnapshot& data, RitDataRec* heat, bool star,
                     std::map<std::string, RitDataRec>& pending, int& err);
    // A message formatted like printf, written to the context's log (when it has one) and
    // queued.
    void logMessagef(ET_ServerContext* context, const char* format, ...) __attribute__((format(printf, 3, 4)));

    // The files for the client (TovoETStartLists.cpp). Each is written under a temporary name and
    // takes the place of the old one only when it is complete.
    // TOVOINFO.DAT, then the C- and (with the A-file in use) A-files of every distance.
    [[nodiscard]] bool createETStartingLists(ET_ServerContext* context, int& err);
    // The start list of one distance; append adds to an existing file without a header.
    [[nodiscard]] bool generateETInterfaceCFile(ET_ServerContext* context, char* distance, int number, bool append, int& err);
    // The transponder list of one distance.
    [[nodiscard]] bool generateETInterfaceAFile(ET_ServerContext* context, char* distance, int number, int& err);
    // The competitor text of a row of the distance's heat list (TOVO_ET_TEXT_SIZE bytes).
    [[nodiscard]] bool getListInfo(TovoResultSet* heats, char* text, int row, int extraColumn, DistanceDataRec* distance,
                     ET_ServerContext* context, int& err);
    // Points before and with the distance, the final time and the status of the competitor's
    // heat on the distance (TOVO_ET_TEXT_SIZE bytes).
    [[nodiscard]] bool generateExtraInfo(char* text, char* competitor, int number, int& err);
    // The same over the records of the link's competition read by sets (one read serves every
    // distance).
    [[nodiscard]] bool generateETInterfaceCFile(TovoCompetitionSnapshot& data, ET_ServerContext* context, char* distance,
                                  int number, bool append, int& err);
    [[nodiscard]] bool generateETInterfaceAFile(TovoCompetitionSnapshot& data, ET_ServerContext* context, char* distance,
                                  int number, int& err);
    [[nodiscard]] bool getListInfo(TovoCompetitionSnapshot& data, TovoResultSet* heats, char* text, int row, int extraColumn,
                     DistanceDataRec* distance, ET_ServerContext* context, int& err);
    [[nodiscard]] bool generateExtraInfo(TovoCompetitionSnapshot& data, char* text, char* competitor, int number, int& err);
    // The device ids of dids.txt by key; the file is made (with its comment lines) when
    // missing. True when it was missing and could not be made, or its name holds no file.
    [[nodiscard]] bool readDIDs(ET_ServerContext* context, std::map<std::string, int>& ids);

    // The lock protocol (TovoETLock.cpp). True when the lock was not obtained (also when
    // TOVOBUSY.DEL is a name that holds no file).
    [[nodiscard]] bool INTERFACE_LOCK(ET_ServerContext* context);
    // Always false.
    [[nodiscard]] bool INTERFACE_UNLOCK(ET_ServerContext* context);

    // The display text of a result line or a lap line (TOVO_ET_MESSAGE_SIZE bytes is enough for
    // the queue; text holds TOVO_ET_TEXT_SIZE bytes).
    static void formatResultLine(const ETResultRec* rec, char* text, TovoSessionControl* owner);

    TovoSessionControl* owner;                  // reaches the record controls
    TovoClientSession* session = nullptr;       // attached at session start, null after stop
    TovoConfig* configuration = nullptr;        // attached with the session
    int messageCount = 0;                       // queued messages
    int bytesUsed = 0;                          // bytes of the message buffer in use
    char textBuffer[TOVO_ET_QUEUE_BYTES] = {};  // the messages, each zero-ended, oldest first

private:
    friend class TovoETResultReader;   // queues the display texts of the lines it reads

    // The text (already cut) into the queue when it fits.
    void queueMessage(const char* text);
    // The choice of ETINFO.DAT taken (the lock held); true when a choice was read.
    [[nodiscard]] bool takeDistanceChoice(ET_ServerContext* context);
};
