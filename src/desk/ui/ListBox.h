#pragma once
// The list box of the pages: items with a text and a number each (the row of a library
// list, an index), one selected item or several (switched at run time), and ticks when it
// serves as a check list.
#include "desk/ui/ControlEvents.h"

#include <QListWidget>

namespace ui {

class ListBox : public ControlEvents<QListWidget> {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr, const QString& name = QString());

    int addItem(const QString& text, qintptr object = 0);
    void insertItem(int index, const QString& text, qintptr object = 0);
    void deleteItem(int index);
    void clear();
    int count() const { return QListWidget::count(); }
    QString itemText(int index) const;
    void setItemText(int index, const QString& text);
    qintptr itemObject(int index) const;
    void setItemObject(int index, qintptr object);
    QStringList itemTexts() const;

    // The selected item (the focused one with several), -1 for none.
    int itemIndex() const;
    void setItemIndex(int index);

    bool multiSelect() const { return selectionMode() != QAbstractItemView::SingleSelection; }
    void setMultiSelect(bool on);
    bool selected(int index) const;
    void setSelected(int index, bool on);
    int selCount() const;

    // Check list use: ticks before the items.
    void setCheckable(bool on);
    bool checkable() const { return checkable_; }
    bool checked(int index) const;
    void setChecked(int index, bool on);

    // The item under a point of the control, -1 when there is none.
    int itemAtPos(const QPoint& pos) const;
    int topIndex() const;
    void setTopIndex(int index);
    // The item that was selected when the last mouse button went down, before the press
    // changed it.
    int indexBeforePress() const { return indexBeforePress_; }

    // Updates held back (no repaint) between the two; they nest.
    void beginUpdate();
    void endUpdate();

    NotifyEvent OnClick;        // the selection changed by mouse or keyboard
    NotifyEvent OnDblClick;
    NotifyEvent OnClickCheck;   // a tick changed by the user
    MouseEvent OnMouseDown;
    MouseEvent OnMouseUp;
    // An item was chosen: a double-click on it, Enter while it is selected, or a click on
    // the item that was already selected before the click.
    ListChoiceEvent OnChoice;

protected:
    // Enter chooses the selected item.
    void controlKeyPress(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void choose(int index);
    bool checkable_ = false;
    int indexBeforePress_ = -1;
    bool releaseEndsDoubleClick_ = false;
    int lastClickChose_ = -1;
    bool programChange_ = false;
    int updateDepth_ = 0;
};

} // namespace ui
