/*
 * Turns a record control's result set into calls of a row sink: the old set is handed back, the
 * new one fetched, and each row read into a fixed buffer and passed on. The combo box fill wraps
 * the same steps around a sink that adds items, so both share one order and one way of reporting.
 * The new set stays in the caller's list reference, because the row indices handed on refer to it.
 */
#include "desk/shell/Logiclistfill.h"

#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Logicerrorreport.h"

#include "db/TovoSessionControl.h"
#include "desk/ui/AnsiText.h"
#include "desk/ui/ComboBox.h"

#include <string>

namespace {

constexpr int LIST_TEXT_SIZE = 1024;

// Through the main form's reporter; a fill made before there is one still reports.
void report(const char* context, const char* text, int phase, int err)
{
    if (ControlAccessor && ControlAccessor->errorReport) {
        ControlAccessor->errorReport->report(context, text, phase, err);
    } else {
        LogicErrorReport reporter;
        reporter.report(context, text, phase, err);
    }
}

} // namespace

void LogicListFill::fillRows(const RecordListSource& control, TovoSessionControl* session, TovoResultSet*& list,
                             int& count, int listMode, int infoWidth, const char* context, const char* selection1,
                             const char* selection2, const RowSink& addRow)
{
    if (list) {
        if (session)
            session->destroyResultSet(list);
        // Cleared before the fetch, so that a failed getList does not leave the caller with the
        // destroyed set.
        list = nullptr;
    }
    // The controls take writable selection texts.
    std::string sel1 = selection1 ? selection1 : "";
    std::string sel2 = selection2 ? selection2 : "";
    int err = 0;
    count = 0;
    if (control.getList(&list, count, listMode, err, sel1.data(), sel2.data())) {
        report(context, "accessing the Database", 11, err);
        count = 0;
        return;
    }
    for (int row = 0; row < count; ++row) {
        char text[LIST_TEXT_SIZE] = {};
        // Reset per row, so that a report carries this row's own code.
        err = 0;
        if (control.getListInfo(list, text, row, infoWidth, err)) {
            report(context, "reading from the Database", 10, err);
            continue;
        }
        // A text that fills all 1024 bytes is cut to 1023.
        text[LIST_TEXT_SIZE - 1] = 0;
        addRow(text, row);
    }
}

void LogicListFill::fillCombo(const RecordListSource& control, TovoSessionControl* session, ui::ComboBox* combo,
                              bool clearText, TovoResultSet*& list, int& count, int listMode, int infoWidth,
                              const char* context, const char* selection1, const char* selection2)
{
    combo->beginUpdate();
    combo->clear();
    if (clearText)
        combo->setEditText(QString());
    const int charset = ControlAccessor ? ControlAccessor->textCharset() : ui::ANSI_CHARSET;
    fillRows(control, session, list, count, listMode, infoWidth, context, selection1, selection2,
             [combo, charset](const char* text, int row) {
                 while (*text == ' ')
                     ++text;
                 // With rows 0 to 2 and row 1 unreadable, items 0 and 1 carry rows 0 and 2.
                 combo->addItem(ui::AnsiText::toQt(text, charset), row);
             });
    // Reached after a failed fetch too, since fillRows then simply returns.
    combo->endUpdate();
}
