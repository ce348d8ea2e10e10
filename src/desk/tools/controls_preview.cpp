// A form that holds each custom control of the desktop, filled as a page would fill it,
// to see how they are drawn. With --screenshot <file.png> it saves a picture of the form
// (and of the warning dialog next to it, "<file>-warning.png") and ends.
#include "desk/shell/Numedit.h"
#include "desk/shell/Qvcombobox.h"
#include "desk/shell/Qvstringgrid.h"
#include "desk/shell/Qvtreeview.h"
#include "desk/shell/Warningwithsuppressdlg.h"
#include "desk/ui/Button.h"
#include "desk/ui/CheckBox.h"
#include "desk/ui/Form.h"
#include "desk/ui/ListBox.h"
#include "desk/ui/PageControl.h"
#include "desk/ui/TabSheet.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>

namespace {

// The grid's column keeps a pointer to this list (PickList), so it stands at namespace scope and
// outlives the form.
QStringList drawGroupNames{"none", "A - first", "B - second", "C - third", "D - fourth"};

// Shows three number fields: one with both limits, one with none set, and one that takes negative
// values. All controls are children of the group box and are deleted with it.
QWidget* numEdits(QWidget* parent)
{
    auto* box = new QGroupBox("TNumEdit", parent);
    auto* grid = new QGridLayout(box);
    auto* zz = new TNumEdit(box, "configEditMinZZ");
    zz->SetMinValue(1);
    zz->SetMaxValue(99999);
    // 0 lies below the lower limit of 1, which gives the read after it something to correct.
    zz->SetValue(0);
    zz->GetValue();  // read once: shows the lower limit
    auto* count = new TNumEdit(box, "QVPointCountEdit");
    count->SetValue(25);
    auto* negative = new TNumEdit(box, "offsetEdit");
    negative->SetMinValue(-500);
    negative->SetValue(-120);
    grid->addWidget(new QLabel("Minimum ZZ (1..99999):", box), 0, 0);
    grid->addWidget(zz, 0, 1);
    grid->addWidget(new QLabel("Places in table:", box), 1, 0);
    grid->addWidget(count, 1, 1);
    grid->addWidget(new QLabel("Offset (-500..):", box), 2, 0);
    grid->addWidget(negative, 2, 1);
    return box;
}

// Shows the two combo styles side by side: a list to choose from, and an edit with a list that
// takes upper case and at most ten characters.
QWidget* comboBoxes(QWidget* parent)
{
    auto* box = new QGroupBox("TQVComboBox", parent);
    auto* grid = new QGridLayout(box);
    auto* list = new TQVComboBox(box, "personCategoryComboBox");
    for (const char* c : {"Junior A ladies", "Junior B ladies", "Senior ladies", "Masters 45 ladies", "Neo-senior"})
        list->addItem(c);
    // Indexes start at 0, so this chooses "Senior ladies".
    list->setItemIndex(2);
    list->SetDroppedWidth(260);
    auto* edit = new TQVComboBox(box, "personClubComboBox");
    // Comes before the text is set: in the plain list style a text can only choose an item that
    // equals it, and "ass" equals none.
    edit->setComboStyle(ui::ComboStyle::DropDown);
    edit->setCharCase(ui::CharCase::UpperCase);
    // Ten is just enough for HEERENVEEN, the longest of the items.
    edit->setMaxLength(10);
    for (const char* c : {"HEERENVEEN", "DEVENTER", "ASSEN", "ALKMAAR"})
        edit->addItem(c);
    edit->setText("ass");
    grid->addWidget(new QLabel("Category (list):", box), 0, 0);
    grid->addWidget(list, 0, 1);
    grid->addWidget(new QLabel("Club (typed, upper case):", box), 1, 0);
    grid->addWidget(edit, 1, 1);
    return box;
}

// Shows a tree of two levels. A null parent makes a top node, and the number given with each node
// is the one findNode looks for.
QWidget* treeView(QWidget* parent)
{
    auto* box = new QGroupBox("TQVTreeView", parent);
    auto* layout = new QVBoxLayout(box);
    auto* tree = new TQVTreeView(box, "repcMenuRapp");
    ui::TreeNode* start = tree->addNode(nullptr, "Start lists", 10);
    tree->addNode(start, "Start list per distance", 11);
    tree->addNode(start, "* Start list with transponders", 12);
    ui::TreeNode* results = tree->addNode(nullptr, "Results", 20);
    tree->addNode(results, "Results per distance", 21);
    tree->addNode(results, "Classification", 22);
    tree->addNode(nullptr, "Lap times", 30);
    tree->expandAll();
    // 12 is the second child of "Start lists", so the selection is drawn on a nested node; the
    // tree has been expanded before.
    tree->setSelectedNode(tree->findNode(12));
    layout->addWidget(tree);
    return box;
}

// Shows an editable grid with one heading row and one heading column, a pick list in column 1 and
// plain text in column 2.
QWidget* stringGrid(QWidget* parent)
{
    auto* box = new QGroupBox("TQVStringGrid", parent);
    auto* layout = new QVBoxLayout(box);
    auto* grid = new TQVStringGrid(box, "cptrStringGridDrawGroup");
    // The size comes first, since the column properties and cells set below refer to columns 0 to
    // 2 and rows 0 to 3.
    grid->setColCount(3);
    grid->setRowCount(4);
    grid->setFixedCols(1);
    grid->setFixedRows(1);
    grid->setDefaultColWidth(110);
    grid->setDefaultRowHeight(22);
    grid->setColWidths(2, 40);
    grid->setEditing(true);
    grid->setAlwaysShowEditor(true);
    TQVColumnProp* groups = grid->GetItemProp(1);
    groups->EditStyle = ui::esPickList;
    groups->PickList = &drawGroupNames;
    groups->ReadOnly = true;
    grid->setCells(0, 0, "Distance");
    grid->setCells(1, 0, "Draw group");
    grid->setCells(2, 0, "pref");
    const char* distances[] = {"500(1)", "1000(2)", "1500(3)"};
    for (int r = 1; r <= 3; ++r) {
        grid->setCells(0, r, distances[r - 1]);
        // r % 3 runs 1, 2, 0, so the rows show "A - first", "B - second" and "none".
        grid->setCells(1, r, drawGroupNames[r % 3]);
        // Row 2 stays blank, so the column shows an empty cell between "1" and "3".
        grid->setCells(2, r, r == 2 ? "" : QString::number(r));
    }
    // Refuses the heading row, row 0, and lets the cursor into the others.
    grid->OnSelectCell = [](QObject*, int, int row, bool& can) { can = row >= 1; };
    // Four rows of 22 pixels and 6 more, 94 in all, so that the layout cannot squeeze a row out of
    // sight.
    grid->setMinimumHeight(4 * 22 + 6);
    layout->addWidget(grid);
    return box;
}

QWidget* otherControls(QWidget* parent)
{
    auto* box = new QGroupBox("List box, page control, button", parent);
    auto* layout = new QVBoxLayout(box);
    auto* list = new ui::ListBox(box, "algListBoxSmal");
    // Gives "1  Distance 500 m" up to "6  Distance 3000 m", each with its index as the item's
    // object.
    for (int i = 0; i < 6; ++i)
        list->addItem(QString("%1  Distance %2 m").arg(i + 1).arg((i + 1) * 500), i);
    list->setItemIndex(1);
    list->setMaximumHeight(90);
    auto* pages = new ui::PageControl(box, "algTabCtrlData");
    // The sheets start as children of the window and come onto the page control only through
    // setPageControl below.
    auto* general = new ui::TabSheet(parent->window(), "distTabGeneral", "General");
    auto* extra = new ui::TabSheet(parent->window(), "distTabExtra", "Extra");
    auto* unused = new ui::TabSheet(parent->window(), "configFTPTab", "FTP");
    new QLabel("Page of the distance", general);
    general->setPageControl(pages);
    extra->setPageControl(pages);
    unused->setPageControl(pages);
    unused->setPageControl(nullptr);  // detached again: only two tabs show
    pages->setMaximumHeight(70);
    auto* check = new ui::CheckBox(box, "CptrCheckBoxDrawingGroups", "Drawing groups");
    check->setChecked(true);
    auto* save = new ui::Button(box, "algButtonSave", "Save");
    layout->addWidget(list);
    layout->addWidget(pages);
    layout->addWidget(check);
    layout->addWidget(save);
    return box;
}

} // namespace

// Builds the form and the warning, then either leaves them open for the user or takes both
// pictures and ends with 0 when both were saved, 1 otherwise.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const char* screenshot = nullptr;
    // Stops one short of the end so that argv[i + 1] is there. A --screenshot without a file name
    // is therefore ignored, and of several the last one counts.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--screenshot") == 0)
            screenshot = argv[i + 1];

    ui::Form form(nullptr, "controlsPreview");
    form.setCaption("TOVO II - custom controls");
    auto* layout = new QGridLayout(&form);
    layout->addWidget(numEdits(&form), 0, 0);
    layout->addWidget(comboBoxes(&form), 0, 1);
    layout->addWidget(treeView(&form), 1, 0);
    layout->addWidget(stringGrid(&form), 1, 1);
    layout->addWidget(otherControls(&form), 2, 0, 1, 2);
    form.resize(760, 640);
    form.show();

    TWarningWithSuppressDialog warning(&form);
    warning.WarningMessageLabel->setText("The selection holds more than 500 persons.\nThe report may take a while.");

    if (!screenshot) {
        // show returns at once, where ShowModal would wait in a loop of its own. The dialog is
        // still modal, so the form takes no input until it is closed.
        warning.show();
        return app.exec();
    }
    // Painting needs the event loop, which starts only with app.exec below; hence the chain of
    // timers, each giving the windows time to draw before the next step. The references stay good
    // because form, warning and app live in main until exec returns.
    QTimer::singleShot(300, [&] {
        auto* grid = form.findChild<TQVStringGrid*>("cptrStringGridDrawGroup");
        grid->setFocus();
        grid->setCurrentCell(1, 2);
        grid->showEditor();
        QTimer::singleShot(200, [&] {
            // Taken before the warning appears, so that the form is still the active window.
            const bool formSaved = form.grab().save(screenshot);
            warning.show();
            // formSaved is copied because it belongs to the enclosing lambda, which has returned
            // by the time this one runs.
            QTimer::singleShot(200, [&, formSaved] {
                QString second = QString::fromLocal8Bit(screenshot);
                // "form.png" gives "form-warning.png"; a name with another ending keeps it and has
                // the suffix added behind.
                second.replace(QRegularExpression("\\.png$"), "");
                const bool warningSaved = warning.grab().save(second + "-warning.png");
                app.exit(formSaved && warningSaved ? 0 : 1);
            });
        });
    });
    return app.exec();
}
