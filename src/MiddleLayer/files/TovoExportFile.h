#pragma once
// A text file that the library writes for users or other systems (exports, reports, check
// logs): written under a temporary name beside its final one and given its final name only
// when it is complete, so that a failure part-way never leaves a half-written file where the
// old one stood.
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
    // Closes the file and gives it its final name, replacing an older file. False when a write,
    // the close or the rename failed; the temporary file is then gone.
    [[nodiscard]] bool commit();

    // The final name that a temporary file of this kind stands for: name is the final one,
    // "." and six letters or digits, as the constructor makes it beside its path. "" for any
    // other name. A write cut off by a kill leaves such a file behind.
    static std::string finalNameOf(const std::string& name);

private:
    std::string path_;
    std::string temp_;
    FILE* file_ = nullptr;
    bool failed_ = false;
};
