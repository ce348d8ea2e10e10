#pragma once
// The combo box of the pages: a drop-down list (choose only) or an edit with a list
// (type or choose), items with a text and a number each, refilled by OnDropDown before
// the list opens, with an optional upper-case entry and maximum length.
//
// In the edit with a list, the open list never takes the keys from the edit: what is typed
// goes on into the edit, and the list follows it (the first item that begins with the text is
// marked) without changing it. Up and Down choose an item of the list into the edit; Enter
// closes the list on the edit's text, Tab closes it and goes on to the next control, as
// from the closed box. With auto drop-down the first key typed opens the list, which then
// is the help while typing: the edit completes nothing by itself.
#include "desk/ui/ControlEvents.h"
#include "desk/ui/Edit.h"

#include <QComboBox>
#include <QElapsedTimer>

#include <functional>

#include <vector>

namespace ui {

enum class ComboStyle { DropDown, DropDownList };

class ComboBox : public ControlEvents<QComboBox> {
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent = nullptr, const QString& name = QString());

    ComboStyle comboStyle() const { return style_; }
    void setComboStyle(ComboStyle s);

    int addItem(const QString& text, qintptr object = 0);
    // Many items at once, each text with the object of the same place (as addItem, in one
    // insertion, so that long lists fill fast).
    void addItems(const QStringList& texts, const std::vector<qintptr>& objects);
    void deleteItem(int index);
    void clear();
    int count() const { return QComboBox::count(); }
    QString itemText(int index) const { return QComboBox::itemText(index); }
    qintptr itemObject(int index) const;
    void setItemObject(int index, qintptr object);
    QStringList itemTexts() const;

    // The chosen item, -1 for none (an edit text that is no item's leaves it at -1).
    int itemIndex() const { return currentIndex(); }
    void setItemIndex(int index);
    // The edit text, or the chosen item's text in the list style.
    QString text() const { return currentText(); }
    // In the list style the first item with exactly this text is chosen (none: -1).
    void setText(const QString& text);

    int maxLength() const { return maxLength_; }
    void setMaxLength(int length);
    CharCase charCase() const { return charCase_; }
    void setCharCase(CharCase c);
    int dropDownCount() const { return maxVisibleItems(); }
    void setDropDownCount(int n) { setMaxVisibleItems(n); }
    bool droppedDown() const;
    void setDroppedDown(bool down);
    bool autoDropDown() const { return autoDropDown_; }
    void setAutoDropDown(bool on);

    // Updates held back between the two; they nest.
    void beginUpdate();
    void endUpdate();

    void showPopup() override;
    void hidePopup() override;

    // For the list style while the list is closed: the item that the keys typed in a row
    // name, -1 for none (the choice stays). Unset, the first item whose text begins with them.
    // A list whose lines begin with a code lets a typed name find its line this way.
    std::function<int(const QString& typed)> typedSearch;

    NotifyEvent OnDropDown;  // the list is about to open: the moment to refill it
    NotifyEvent OnCloseUp;
    NotifyEvent OnClick;     // the user chose an item
    NotifyEvent OnSelect;    // the user chose an item (after OnClick)
    NotifyEvent OnChange;    // the user changed the text or the choice

protected:
    // With autoDropDown a typed character drops the list down.
    void controlKeyPress(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void applyEditLimits();
    // A printable key of the list style through typedSearch; false when the key is no part
    // of a typed text (the list's own handling takes it).
    bool searchTyped(QKeyEvent* e);
    // The typed list: the keys that reach the open list of the edit with a list; true when
    // the key was the edit's (typed into it, or closing the list).
    bool typedListKey(QKeyEvent* key, bool shortcutOverride);
    // The first item that begins with the edit's text marked in the open list, none when no
    // item does.
    void followEditText();
    // An item of the open list step rows away from the marked one into the edit.
    void chooseListRow(int step);
    ComboStyle style_ = ComboStyle::DropDownList;
    int maxLength_ = 0;
    CharCase charCase_ = CharCase::Normal;
    bool autoDropDown_ = false;
    int updateDepth_ = 0;
    QString typed_;          // the keys typed in a row, for typedSearch
    QElapsedTimer typedAt_;  // when the last of them was typed
};

} // namespace ui
