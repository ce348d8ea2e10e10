#pragma once
// How the timing link touches files in the timing folder. The folder is shared with the timing
// client and often writable by other users, so a name in it may hold what someone else put
// there: a link (to a file of the operator, to nowhere, to a folder), a folder or a device.
// Every file the link writes, replaces, appends to, renames, removes or reads there goes
// through here. A name that holds anything but a regular file is refused and never followed:
// a line in the library's log, a message for the link's program (the reporter) and the error
// TOVO_ERR_ET_REFUSED.
//
// A whole file is written under a private temporary name beside its name and renamed over it,
// so no file in place is ever opened for writing; a file that is new is created exclusively.
// The files keep the mode a plain create gives them: the timing client reads them under an
// account of its own. A write cut off by a kill leaves its temporary file; the next start of
// the link removes such leftovers of its own names.
#include "db/TovoExportFile.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

// A name in the timing folder holds a link, a folder or a device: not used.
constexpr int TOVO_ERR_ET_REFUSED = 1070;

class TovoETFolder {
public:
    // Gets the message that names a refused file, for the link's message list.
    using Reporter = std::function<void(const std::string& message)>;

    explicit TovoETFolder(Reporter reporter = nullptr) : reporter_(std::move(reporter)) {}

    // Every operation takes a path inside the folder; true on failure, err telling why (the
    // refusal, or 14 for a file that cannot be made, read or written).

    // A new whole file for path: written through the file handed out and put in place by its
    // commit. Null on failure, errno telling why when the file could not be made.
    [[nodiscard]] std::unique_ptr<TovoExportFile> replace(const std::string& path, int& err);
    // path replaced by a file holding text.
    [[nodiscard]] bool writeWhole(const std::string& path, const std::string& text, int& err);
    // text added at the end of path; a missing file is made.
    [[nodiscard]] bool append(const std::string& path, const std::string& text, int& err);
    // path made with text, only when nothing of that name is there.
    [[nodiscard]] bool createNew(const std::string& path, const std::string& text, int& err);
    // path opened for reading ("rb"); null on failure, errno telling why (ENOENT: not there).
    [[nodiscard]] FILE* openForReading(const std::string& path, int& err);
    // path removed; nothing of that name is no failure.
    [[nodiscard]] bool remove(const std::string& path, int& err);
    // The file from takes the name to, replacing a file of that name.
    [[nodiscard]] bool rename(const std::string& from, const std::string& to, int& err);

    // Removes from folder the temporary files that cut-off writes left (TovoExportFile's
    // ".<name>.tovo-unfinished.XXXXXX"; an operator's "<name>.backup" is no such file) for
    // every name that ours accepts: regular files only, each named in the
    // library's log. A link, a folder or anything else of such a name stays as it stands, as
    // does every other name. The count removed.
    int removeLeftovers(const std::string& folder, const std::function<bool(const std::string& name)>& ours);

    // Something of that name is there (a link to nowhere too).
    static bool present(const std::string& path);

private:
    // True (reported) when path holds something else than a regular file.
    [[nodiscard]] bool refused(const std::string& path, int& err);
    // Reports path as refused, holding what (st_mode's file type).
    void refuse(const std::string& path, unsigned type, int& err);

    Reporter reporter_;
};
