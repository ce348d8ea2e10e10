#pragma once
// A text file that the library writes for users or other systems (exports, reports, check
// logs): written under a temporary name beside its final one and given its final name only
// when it is complete, so that a failure part-way never leaves a half-written file where the
// old one stood. A name that holds a device or a pipe is written as it is.
//
// Such files name skaters (names, birth dates, e-mail addresses): they are their user's alone
// (0600), like the transfer files and the logs. Only a file for a peer that reads it under an
// account of its own (the timing client in the shared timing folder) gets the mode a plain
// create would give it.
#include <cstdio>
#include <string>

class TovoExportFile {
public:
    enum class Access { Private, Shared };
    // Creates the temporary file beside path; isOpen tells whether that worked.
    explicit TovoExportFile(const std::string& path, Access access = Access::Private);
    // Removes the temporary file unless commit gave it its final name.
    ~TovoExportFile();
    TovoExportFile(const TovoExportFile&) = delete;
    TovoExportFile& operator=(const TovoExportFile&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    // Writes the bytes as they are (no line-end translation). False once a write failed.
    [[nodiscard]] bool write(const std::string& text);
    [[nodiscard]] bool write(const char* data, size_t size);
    // Closes the file and gives it its final name, replacing an older file. False when a write,
    // the close or the rename failed; the temporary file is then gone.
    [[nodiscard]] bool commit();
    // The system's reason for the first step that failed (an errno value), 0 while none did.
    int errorNumber() const { return errorNumber_; }
    // That reason in words ("No space left on device"), empty while nothing failed.
    std::string reason() const;

    // The final name that a temporary file of this kind stands for: name is "." and the final
    // one, then the mark and six letters or digits, as the constructor makes it beside its path.
    // "" for any other name. A write cut off by a kill leaves such a file behind.
    static std::string finalNameOf(const std::string& name);

private:
    // The temporary file's name beside path, as mkstemp takes it: "." and the final name, then
    // the mark ".tovo-unfinished." and six X's (finalNameOf reads the same mark).
    static std::string temporaryPattern(const std::string& path);
    void failed();
    // For a name that holds a device or a pipe: opened for writing as it is.
    void openInPlace(bool folder);

    std::string path_;
    std::string temp_;
    FILE* file_ = nullptr;
    bool failed_ = false;
    int errorNumber_ = 0;
};
