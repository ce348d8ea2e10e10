/*
 * Shows a modal file or folder dialog over the active window and returns the chosen paths. The
 * kind of request sets the accept and file modes first; filters, default extension and suggested
 * name follow for files but are left out for folders. The result is true only with at least one
 * path in chosen.
 */
#include "desk/ui/QtFileDialog.h"

#include "desk/ui/DialogFilter.h"

#include <QApplication>
#include <QFileDialog>

namespace ui {

bool QtFileDialog::run(const FileDialogRequest& request, QStringList& chosen)
{
    // Emptied first, so a cancelled dialog leaves no paths of an earlier call behind.
    chosen.clear();
    QFileDialog dialog(QApplication::activeWindow(), request.title, request.folder);
    // The platform's own dialog may match filters with case; ours does not.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    switch (request.kind) {
    case FileDialogKind::Open:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case FileDialogKind::OpenMany:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        break;
    case FileDialogKind::Save:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        break;
    case FileDialogKind::Folder:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
        break;
    }
    if (request.kind != FileDialogKind::Folder) {
        const QStringList filters = DialogFilter::toQtNameFilters(request.filter);
        if (!filters.isEmpty())
            dialog.setNameFilters(filters);
        // Leading dots are removed, so "txt", ".txt" and "..txt" all give the suffix "txt". Qt
        // adds it to a typed name that has no extension; an empty one adds nothing.
        QString ext = request.defaultExt;
        while (ext.startsWith('.'))
            ext.remove(0, 1);
        dialog.setDefaultSuffix(ext);
        if (!request.fileName.isEmpty())
            dialog.selectFile(request.fileName);
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    chosen = dialog.selectedFiles();
    return !chosen.isEmpty();
}

} // namespace ui
