/*
 * Builds the large drawing dialog, passes its pair editing events to the attached LogicPairEdit
 * page, and plays the animation of a drawn group. Until attach has given it a page, the pair
 * handlers, the competitor list and Sort do nothing. Sort lets the library draw the group, takes
 * the pair lines from the page, plays those that name a competitor still in competitorsListBox,
 * then refills that list and shows the first pair. The competitor list is therefore state as well
 * as display: the names left in it decide which lines are animated. Positions come from layOut,
 * which works them out from the window's size.
 */
#include "desk/competition/Drawshowdialog.h"

#include "desk/competition/Logicpairedit.h"
#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Qvcombobox.h"
#include "desk/shell/Utilities.h"

#include "competition/TovoCompetitorSessionControl.h"
#include "competition/TovoDrawingProcessControl.h"
#include "db/TovoHelpers.h"
#include "db/TovoSessionControl.h"
#include "desk/ui/AnsiText.h"
#include "desk/ui/BusyCursor.h"
#include "desk/ui/Button.h"
#include "desk/ui/ListBox.h"
#include "desk/ui/RegistryKey.h"
#include "desk/ui/Services.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Design values of the form resource.
constexpr int DESIGN_WIDTH = 1022;
constexpr int DESIGN_HEIGHT = 750;
const QColor FORM_COLOUR(58, 110, 165);      // the desktop's background colour
const QColor LIST_COLOUR(166, 202, 240);     // sky blue
const QColor LABEL_FONT_COLOUR(255, 255, 255);
const QColor LIST_FONT_COLOUR(0, 0, 0);

constexpr int TOP = 8;
constexpr int LIST_TOP = 40;
constexpr int MARGIN = 16;
constexpr int FIELD_WIDTH = 320;
constexpr int ROW_HEIGHT = 24;
constexpr int BUTTON_WIDTH = 90;

// A colour value of the registry: 0x00BBGGRR.
QColor fromColourRef(int value)
{
    // Red sits in the lowest byte and blue in the third, the reverse of the usual RGB order.
    // 0x00A56E3A gives 0x3A = 58, 0x6E = 110 and 0xA5 = 165, which is FORM_COLOUR.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// The inverse of fromColourRef. It lets a design colour stand in as the default of a registry
// read, so that both cases take the same way back to a QColor.
int colourRef(const QColor& c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

// A null pointer leaves that colour as it was. Without a background the widget also stops filling
// itself, so a label shows the form's colour behind its text. The text goes into two roles because
// Qt labels draw with WindowText and item views with Text.
void setColours(QWidget* w, QPalette::ColorRole back, const QColor* background, const QColor* text)
{
    QPalette p = w->palette();
    if (background)
        p.setColor(back, *background);
    if (text) {
        p.setColor(QPalette::WindowText, *text);
        p.setColor(QPalette::Text, *text);
    }
    w->setPalette(p);
    w->setAutoFillBackground(background != nullptr);
}

QLabel* label(QWidget* owner, const char* name)
{
    auto* l = new QLabel(owner);
    l->setObjectName(name);
    return l;
}

ui::Button* button(QWidget* owner, const char* name)
{
    auto* b = new ui::Button(owner, name);
    b->resize(BUTTON_WIDTH, 25);
    return b;
}

TQVComboBox* laneField(QWidget* owner, const char* name)
{
    auto* c = new TQVComboBox(owner, name);
    c->setComboStyle(ui::ComboStyle::DropDown);
    c->resize(FIELD_WIDTH, ROW_HEIGHT);
    return c;
}

QFont fixedFont()
{
    return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

} // namespace

TshowDrawingDialog::TshowDrawingDialog() : QDialog(nullptr)
{
    setObjectName("showDrawingDialog");
    setWindowTitle("Drawing Presentation");
    setModal(true);
    setMinimumSize(790, 300);
    // The controls do not exist yet here. Qt holds back the resize event of a widget that is not
    // shown, so layOut is not entered with unset pointers; keep the dialog hidden until the
    // constructor is through.
    resize(DESIGN_WIDTH, DESIGN_HEIGHT);

    pairLabelDrawing = label(this, "pairLabelDrawing");
    QFont big = pairLabelDrawing->font();
    big.setPixelSize(19);
    pairLabelDrawing->setFont(big);
    pairListBoxPairs = new ui::ListBox(this, "pairListBoxPairs");
    pairListBoxPairs->setFont(fixedFont());
    drawCptrListLabel = label(this, "drawCptrListLabel");
    competitorsListBox = new ui::ListBox(this, "competitorsListBox");
    competitorsListBox->setFont(fixedFont());
    drawGroupComboBox = new TQVComboBox(this, "drawGroupComboBox");
    drawGroupComboBox->setComboStyle(ui::ComboStyle::DropDownList);
    drawSort1Btn = button(this, "drawSort1Btn");
    pairLabelInEdit = label(this, "pairLabelInEdit");
    pairLabelOutEdit = label(this, "pairLabelOutEdit");
    pairComboBoxInner = laneField(this, "pairComboBoxInner");
    pairComboBoxOuter = laneField(this, "pairComboBoxOuter");
    pairLabelNo = label(this, "pairLabelNo");
    pairLabelNo->setAlignment(Qt::AlignCenter);
    algButtonAdd = button(this, "algButtonAdd");
    algButtonInsert = button(this, "algButtonInsert");
    algButtonSave = button(this, "algButtonSave");
    algButtonDelete = button(this, "algButtonDelete");
    pairBtnOK = button(this, "pairBtnOK");

    algButtonAdd->OnClick = [this](QObject*) { OnAddButtonClick(); };
    algButtonInsert->OnClick = [this](QObject*) { OnInsertButtonClick(); };
    algButtonSave->OnClick = [this](QObject*) { OnSaveButtonClick(); };
    algButtonDelete->OnClick = [this](QObject*) { OnDeleteButtonClick(); };
    drawSort1Btn->OnClick = [this](QObject*) { drawSort1BtnClick(); };
    pairBtnOK->OnClick = [this](QObject*) { pairBtnOKClick(); };
    // Both lane fields share one pair of handlers; the sender passed along tells the page which
    // field it was. The casts give the initializer list one common element type.
    for (ui::ComboBox* field : {static_cast<ui::ComboBox*>(pairComboBoxInner), static_cast<ui::ComboBox*>(pairComboBoxOuter)}) {
        field->OnExit = [this](QObject* s) { OnEditCompleted(s); };
        field->OnKeyPress = [this](QObject* s, char& key) { OnCustomKeyPress(s, key); };
    }
    // Leaving the group box and choosing in it are both reported to the page as a completed edit.
    // Neither starts a draw; that takes the Sort button.
    drawGroupComboBox->OnExit = [this](QObject* s) { OnEditCompleted(s); };
    drawGroupComboBox->OnSelect = [this](QObject* s) { OnEditCompleted(s); };
    // A release on the line already selected chooses it, as on the main form's lists.
    for (ui::ListBox* list : {pairListBoxPairs, competitorsListBox})
        list->OnMouseUp = [](QObject* s, Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
            ControlAccessor->OnCustomMouseUp(s, b, m, x, y);
        };

    // Design colours for the time before attach, which lays the machine's own colours over them.
    setColours(this, QPalette::Window, &FORM_COLOUR, nullptr);
    setColours(pairLabelDrawing, QPalette::Window, nullptr, &LABEL_FONT_COLOUR);
    setColours(pairListBoxPairs, QPalette::Base, &LIST_COLOUR, &LIST_FONT_COLOUR);
    // Called by hand because the first resize event comes when the dialog is shown. It reads the
    // geometry of nearly all the controls, so it has to follow their creation.
    layOut();
}

void TshowDrawingDialog::attach(LogicPairEdit* page)
{
    // The dialog keeps a plain pointer and does not delete the page, so the page has to live as
    // long as events can arrive here.
    pairPage = page;
    applyLanguage();
    applyColours();
}

void TshowDrawingDialog::applyLanguage()
{
    // The description is a fixed char field. strnlen stops at the field's size, so a text that
    // fills it without a closing zero is not read past its end.
    TControlAccessor& f = *ControlAccessor;
    const QString competition = ui::AnsiText::toQt(
        std::string(f.currentCompetitionDescription,
                    strnlen(f.currentCompetitionDescription, sizeof f.currentCompetitionDescription)),
        f.textCharset());
    setWindowTitle(f.text(201423) + "  " + competition);
    // Labels and buttons have no common setter for their caption, so the text is set through the
    // Qt property of that name, which lets one table serve both.
    const std::pair<QWidget*, int> texts[] = {
        {pairLabelInEdit, 201403}, {pairLabelOutEdit, 201404}, {drawCptrListLabel, 202232},
        {drawSort1Btn, 202231},    {algButtonAdd, 905001},     {algButtonInsert, 906001},
        {algButtonSave, 901001},   {algButtonDelete, 908001},  {pairBtnOK, 902001},
    };
    for (const auto& [control, id] : texts)
        control->setProperty("text", f.text(id));
}

void TshowDrawingDialog::applyColours()
{
    // Each value that cannot be read keeps the design colour; nothing is written.
    const ui::RegistryKey key(ui::RegistryRoot::LocalMachine, DRAW_SHOW_DIALOG_KEY);
    const QColor form = fromColourRef(peekRegistryInt(key, "formColor", colourRef(FORM_COLOUR)));
    const QColor font = fromColourRef(peekRegistryInt(key, "formFontColor", colourRef(LABEL_FONT_COLOUR)));
    const QColor list = fromColourRef(peekRegistryInt(key, "pairListBoxPairsColor", colourRef(LIST_COLOUR)));
    const QColor listFont = fromColourRef(peekRegistryInt(key, "pairListBoxPairsFontColor", colourRef(LIST_FONT_COLOUR)));
    setColours(this, QPalette::Window, &form, nullptr);
    // No background for the labels: they stay transparent and follow the form colour set just
    // above.
    for (QWidget* w : {static_cast<QWidget*>(pairLabelDrawing), static_cast<QWidget*>(pairLabelInEdit),
                       static_cast<QWidget*>(pairLabelOutEdit), static_cast<QWidget*>(pairLabelNo),
                       static_cast<QWidget*>(drawCptrListLabel)})
        setColours(w, QPalette::Window, nullptr, &font);
    for (ui::ListBox* w : {pairListBoxPairs, competitorsListBox})
        setColours(w, QPalette::Base, &list, &listFont);
}

PairView TshowDrawingDialog::view() const
{
    // The page gets plain pointers to work with; the controls remain children of the dialog and go
    // when it goes.
    return {pairComboBoxInner, pairComboBoxOuter, pairListBoxPairs, pairLabelNo, algButtonAdd, algButtonSave};
}

// ---------------------------------------------------------------------------------------
// Handlers: the pair's go to the pair page

void TshowDrawingDialog::OnAddButtonClick()
{
    if (pairPage)
        pairPage->addRecord();
}

void TshowDrawingDialog::OnInsertButtonClick()
{
    if (pairPage)
        pairPage->insertRecord();
}

void TshowDrawingDialog::OnSaveButtonClick()
{
    if (pairPage)
        pairPage->saveRecord();
}

void TshowDrawingDialog::OnDeleteButtonClick()
{
    if (pairPage)
        pairPage->deleteShownRecord();
}

void TshowDrawingDialog::OnEditCompleted(QObject* sender)
{
    if (pairPage)
        pairPage->onEditCompleted(sender);
}

void TshowDrawingDialog::OnCustomKeyPress(QObject* sender, char& key)
{
    if (pairPage)
        pairPage->onCustomKeyPress(sender, key);
}

void TshowDrawingDialog::drawSort1BtnClick()
{
    sortAndPresentGroup();
}

void TshowDrawingDialog::pairBtnOKClick()
{
    int err = 0;
    // A true result means the page holds on to the shown pair, and the dialog then stays open.
    // Otherwise done(1) closes it with the value of QDialog::Accepted.
    if (pairPage && pairPage->checkUnsavedChanges(err))
        return;
    done(1);
}

void TshowDrawingDialog::reject()
{
    // QDialog comes here for Escape and for the close box. The base reject is not called: a
    // refused leave keeps the dialog visible, and Qt then ignores the close; a granted one ends
    // with result 1, as the button does.
    pairBtnOKClick();
}

void TshowDrawingDialog::keyPressEvent(QKeyEvent* e)
{
    ui::Button* target = nullptr;
    switch (e->key()) {
    case Qt::Key_F2: target = pairBtnOK; break;
    case Qt::Key_F3: target = algButtonSave; break;
    case Qt::Key_F5: target = algButtonAdd; break;
    case Qt::Key_F6: target = algButtonInsert; break;
    case Qt::Key_F8: target = algButtonDelete; break;
    // Other keys keep the QDialog behaviour, Escape among them, which leads to reject.
    default: QDialog::keyPressEvent(e); return;
    }
    // Accepted before the click, since F2 may close the dialog and the key should not travel on to
    // a parent widget.
    e->accept();
    target->clickIfUsable();
}

// ---------------------------------------------------------------------------------------
// The presentation

int TshowDrawingDialog::selectedDrawGroup() const
{
    TControlAccessor& f = *ControlAccessor;
    // The group is found by comparing the shown text with the language texts: 201460 stands for
    // group 1 and 201464 for group 5. A text has to fit in 29 characters to match; whatever
    // matches none counts as all groups.
    const QString text = drawGroupComboBox->text().left(29);
    for (int group = DRAWGROUP_1; group <= DRAWGROUP_5; ++group)
        if (text == f.text(201459 + group))
            return group;
    return DRAWGROUP_ALL;
}

// Loads the draw when the page's remembered distance is not the current one or no competitors were
// counted, then lists the names. Loading again without need would cost the sorted marks, hence the
// test on presentedDistanceHandle.
void TshowDrawingDialog::fillPresentedCompetitors(int group)
{
    if (!pairPage)
        return;
    LogicPairEdit& page = *pairPage;
    TovoDrawingProcessControl* drawing = ControlAccessor->session->drawing;
    TovoCompetitorSessionControl* competitors = ControlAccessor->session->competitor;
    if (page.presentedCompetitorCount <= 0 || std::strcmp(page.presentedDistanceHandle, page.distanceHandle) != 0) {
        copyField(page.presentedDistanceHandle, page.distanceHandle);
        // A draw that cannot be laid out is told and shows no competitors (those of an
        // earlier distance may still be loaded); the next showing tries again.
        if (drawing->initialiseCompetitorsForVisual(page.competitionHandle, page.distanceHandle, 0)) {
            LogicDefaultInteraction::report("pair data", "loading the competitors of the draw", 0);
            page.presentedDistanceHandle[0] = 0;
            page.presentedCompetitorCount = 0;
            competitorsListBox->clear();
            return;
        }
    }
    page.presentedCompetitorCount = drawing->getCompetitorCount();
    // A negative count is taken as zero; converted to size_t it would ask for a huge vector.
    std::vector<CompetitorDrawRec> recs(size_t(std::max(page.presentedCompetitorCount, 0)));
    if (!recs.empty())
        // Competitors are loaded when there are any: the copy cannot fail.
        static_cast<void>(drawing->getCompetitorDrawRecsMajorData(recs.data()));
    QStringList names;
    for (CompetitorDrawRec& rec : recs) {
        if (group != DRAWGROUP_ALL && rec.drawGroup != group)
            continue;
        char name[TOVO_COMPETITOR_NAME_SIZE] = {};
        int err = 0;
        // A text that cannot be read stays empty.
        static_cast<void>(competitors->getName(name, rec.competitorHandle, 0, err));
        // The last byte is closed by hand so that the name is a proper C string whatever getName
        // wrote.
        name[sizeof name - 1] = 0;
        names << LogicDefaultInteraction::shownText(name, sizeof name);
    }
    names.sort(Qt::CaseInsensitive);
    ui::ListBox* list = competitorsListBox;
    // The list is rebuilt from nothing between beginUpdate and endUpdate, which also drops the
    // blank rows that an animation left behind.
    list->beginUpdate();
    list->clear();
    for (const QString& name : names)
        list->addItem(name);
    list->endUpdate();
}

bool TshowDrawingDialog::lineHasListedCompetitor(const QString& line) const
{
    ui::ListBox* list = competitorsListBox;
    for (int i = 0; i < list->count(); ++i) {
        const QString name = list->itemText(i);
        // The test for an empty name is needed: QString::contains is true for an empty string, so
        // one wiped row would make each line count as having a listed competitor. The match is by
        // substring.
        if (!name.isEmpty() && line.contains(name))
            return true;
    }
    return false;
}

// Goes through the whole list without stopping at the first hit, so two names standing in the same
// part are wiped one after the other.
void TshowDrawingDialog::stripListedCompetitor(const QString& part)
{
    ui::ListBox* list = competitorsListBox;
    for (int j = 0; j < list->count(); ++j) {
        const QString name = list->itemText(j);
        if (name.isEmpty() || !part.contains(name))
            continue;
        // Ten blinks make twenty waits of BLINK_UNIT. The last step selects, so the row stays
        // highlighted while its name is wiped.
        for (int blink = 0; blink < 10; ++blink) {
            waitUnits(LogicPairEdit::BLINK_UNIT);
            list->setSelected(j, false);
            waitUnits(LogicPairEdit::BLINK_UNIT);
            list->setSelected(j, true);
        }
        // Shortens the name from the right: a row with ABCD shows ABCD, ABC, AB and A, one
        // TYPE_UNIT apart.
        for (int n = int(name.size()); n >= 1; --n) {
            list->setItemText(j, name.left(n));
            list->repaint();
            waitUnits(LogicPairEdit::TYPE_UNIT);
        }
        // The row is emptied and not removed. That keeps the index j valid for the rest of the
        // loop, and the empty text marks the competitor as already placed for later lines.
        list->setItemText(j, QString());
        list->repaint();
    }
}

void TshowDrawingDialog::blinkPairLine(int row)
{
    ui::ListBox* list = pairListBoxPairs;
    for (int blink = 0; blink < 10; ++blink) {
        waitUnits(LogicPairEdit::BLINK_UNIT);
        list->setSelected(row, false);
        waitUnits(LogicPairEdit::BLINK_UNIT);
        list->setSelected(row, true);
    }
}

void TshowDrawingDialog::typePairLine(const QString& line, int from, int to, int row)
{
    ui::ListBox* list = pairListBoxPairs;
    // The end is exclusive: from 0 to 3 shows nothing, then one and two characters. The caller
    // puts the complete line in the row afterwards.
    for (int k = from; k < to; ++k) {
        list->setItemText(row, line.left(k));
        list->repaint();
        waitUnits(LogicPairEdit::TYPE_UNIT);
    }
}

void TshowDrawingDialog::sortAndPresentGroup()
{
    if (!pairPage)
        return;
    // The busy cursor lasts until the function returns, so it covers the whole animation as well
    // as the draw.
    ui::BusyCursor busy;
    const int group = selectedDrawGroup();
    // A group whose heats cannot be written is told and not presented as drawn.
    if (int sortErr = 0; ControlAccessor->session->drawing->sortGroupForVisual(DrawGroups(group), sortErr)) {
        LogicDefaultInteraction::report("pair data", "drawing the group", sortErr);
        return;
    }
    QStringList lines;
    // When the pairs cannot be listed, only the animation is skipped; the competitors and the
    // first pair are still shown below.
    if (pairPage->listDrawnPairs(lines)) {
        ui::ListBox* list = pairListBoxPairs;
        const int count = int(lines.size());
        // One entry per row. An empty string means that the row is already shown in full and has
        // nothing to play.
        std::vector<QString> pending(static_cast<size_t>(count));
        list->clear();
        list->repaint();
        for (int row = 0; row < count; ++row) {
            const QString& line = lines[row];
            // This is decided for all rows before the first one is played, because playing wipes
            // names from the very list that is tested. A line to be played gets a blank row that
            // holds its place.
            if (lineHasListedCompetitor(line)) {
                list->addItem(QString(), row);
                pending[size_t(row)] = line;
            } else {
                list->addItem(line, row);
            }
        }
        list->repaint();
        for (int row = 0; row < count; ++row) {
            const QString& line = pending[size_t(row)];
            if (line.isEmpty())
                continue;
            // Position (from 1) of the lane separator.
            const int p = int(line.indexOf("__")) + 1;
            // For "AB __ CD" the separator is at index 3, so p is 4. The first half strips names
            // found in "AB _" and types up to "AB "; the second strips those in "__ CD" and types
            // "AB _" up to "AB __ C". setItemText below adds the last character. A line without a
            // separator gives p = 0 and appears at once.
            if (p > 0) {
                stripListedCompetitor(line.left(p));
                blinkPairLine(row);
                typePairLine(line, 0, p, row);
                stripListedCompetitor(line.mid(p - 1));
                blinkPairLine(row);
                typePairLine(line, p, int(line.size()), row);
            }
            list->setItemText(row, line);
            list->repaint();
            waitUnits(LogicPairEdit::BLINK_UNIT);
        }
    }
    // After the animation, because it replaces the list whose names the animation wiped row by
    // row.
    fillPresentedCompetitors(group);
    pairPage->showFirstPair();
}

void TshowDrawingDialog::showGroupChoice(bool locked)
{
    TControlAccessor& f = *ControlAccessor;
    ui::ComboBox* groups = drawGroupComboBox;
    // The items are made on the first call; later calls find six and leave the user's choice
    // standing.
    if (groups->count() < 6) {
        groups->clear();
        // Groups 4, 3, 2, 1, 5 and all.
        for (int id : {201463, 201462, 201461, 201460, 201464, 201465})
            groups->addItem(f.text(id));
        groups->setText(f.text(201465));
    }
    groups->setEnabled(!locked);
    drawSort1Btn->setEnabled(!locked);
}

void TshowDrawingDialog::waitUnits(int units)
{
    // The wait in milliseconds is the speed times the units. The page's speed is read afresh for
    // each wait, with the default when no page is attached.
    ui::Services::pause().waitMs((pairPage ? pairPage->animationSpeed : LogicPairEdit::DEFAULT_SPEED) * units);
}

// ---------------------------------------------------------------------------------------
// Layout

void TshowDrawingDialog::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    layOut();
}

void TshowDrawingDialog::layOut()
{
    // Traced at 1022 by 750: the list font is 11 points, buttonTop 709, laneLabelTop 629 and
    // fieldTop 653. Heights are built from the bottom up, and the pair list takes what remains,
    // 581 pixels.
    const int w = width(), h = height();
    QFont font = pairListBoxPairs->font();
    font.setPointSize(std::max(1, w / 90));
    pairListBoxPairs->setFont(font);

    const int buttonTop = h - 25 - MARGIN;
    const int laneLabelTop = buttonTop - 3 * ROW_HEIGHT - 8;
    const int fieldTop = laneLabelTop + ROW_HEIGHT;
    pairLabelDrawing->setGeometry(MARGIN, TOP, w - 2 * MARGIN, 26);
    // At width 1022 the list is 730 wide and ends at 746, which leaves 16 pixels before the
    // competitor column at 762.
    pairListBoxPairs->setGeometry(MARGIN, LIST_TOP, std::max(200, w - 260 - 2 * MARGIN), laneLabelTop - LIST_TOP - 8);
    const int listLeft = pairListBoxPairs->x();
    const int listRight = listLeft + pairListBoxPairs->width();

    competitorsListBox->setGeometry(w - 260, LIST_TOP + ROW_HEIGHT, 240, fieldTop - LIST_TOP - 2 * ROW_HEIGHT);
    drawCptrListLabel->setGeometry(competitorsListBox->x(), LIST_TOP, 240, ROW_HEIGHT);
    drawGroupComboBox->setGeometry(w - 260, fieldTop, 240, ROW_HEIGHT);
    drawSort1Btn->setGeometry(w - 130, fieldTop + ROW_HEIGHT + 8, 110, 25);

    // Half the list less 40 pixels is the upper limit, so the two lane fields cannot meet in the
    // middle. At width 1022 that is 325 and FIELD_WIDTH wins; at the minimum width of 790 it is
    // 209.
    const int fieldWidth = std::min(FIELD_WIDTH, (listRight - listLeft) / 2 - 40);
    pairComboBoxInner->setGeometry(listLeft, fieldTop, fieldWidth, ROW_HEIGHT);
    pairComboBoxOuter->setGeometry(listRight - fieldWidth, fieldTop, fieldWidth, ROW_HEIGHT);
    // Centred between the lane fields, whatever number it shows.
    const int inner = pairComboBoxInner->x(), outer = pairComboBoxOuter->x();
    pairLabelNo->setGeometry((inner + outer + pairComboBoxOuter->width()) / 2 - 60, fieldTop, 120, ROW_HEIGHT);
    pairLabelInEdit->setGeometry(inner, laneLabelTop, fieldWidth, ROW_HEIGHT);
    pairLabelOutEdit->setGeometry(outer, laneLabelTop, fieldWidth, ROW_HEIGHT);

    algButtonAdd->move(listLeft, buttonTop);
    pairBtnOK->move(listRight - pairBtnOK->width(), buttonTop);
    // Four equal steps between the first and the last button: at width 1022 they start at 16, 176,
    // 336, 496 and 656. The last button must be moved before this line, as its position sets the
    // step.
    const int step = (pairBtnOK->x() - algButtonAdd->x()) / 4;
    algButtonInsert->move(algButtonAdd->x() + step, buttonTop);
    algButtonSave->move(algButtonAdd->x() + 2 * step, buttonTop);
    algButtonDelete->move(algButtonAdd->x() + 3 * step, buttonTop);
}
