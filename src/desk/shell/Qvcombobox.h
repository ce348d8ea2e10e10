#pragma once
// The combo box of the pages with a drop-down list of its own width, which ignores the
// mouse wheel while the list is closed (so that scrolling a page never changes a choice).
#include "desk/ui/ComboBox.h"

class TQVComboBox : public ui::ComboBox {
    Q_OBJECT
public:
    explicit TQVComboBox(QWidget* parent = nullptr, const QString& name = QString());

    // Width of the drop-down list in pixels; 0 (or less than the box) makes it as wide as the box.
    void SetDroppedWidth(int width);
    // The width the list drops down with: the kept width, or the box's when that is wider.
    int GetDroppedWidth() const;
    // A flag for the pages; the control does nothing with it.
    bool LimitToList = false;
    bool AutoComplete = true;

    void showPopup() override;

protected:
    void wheelEvent(QWheelEvent* e) override;

private:
    int droppedWidth_ = 0;
};
