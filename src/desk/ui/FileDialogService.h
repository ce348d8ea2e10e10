#pragma once
// The open, save and folder dialogs. The filter is the pages' filter text (DialogFilter);
// the default extension may come with or without its dot.
#include <QString>
#include <QStringList>

namespace ui {

enum class FileDialogKind {
    Open,      // one existing file
    OpenMany,  // one or more existing files
    Save,      // one file; asks before overwriting, the folder must exist
    Folder,    // a folder
};

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    QString title;
    QString filter;
    QString defaultExt;
    QString folder;    // start folder
    QString fileName;  // preset name
};

class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    // True when the user confirmed; chosen then holds the absolute paths.
    virtual bool run(const FileDialogRequest& request, QStringList& chosen) = 0;
};

} // namespace ui
