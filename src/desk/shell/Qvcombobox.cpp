#include "desk/shell/Qvcombobox.h"

#include <QAbstractItemView>
#include <QWheelEvent>

TQVComboBox::TQVComboBox(QWidget* parent, const QString& name) : ui::ComboBox(parent, name) {}

void TQVComboBox::SetDroppedWidth(int width)
{
    droppedWidth_ = width < 0 ? 0 : width;
}

int TQVComboBox::GetDroppedWidth() const
{
    return droppedWidth_ > width() ? droppedWidth_ : width();
}

void TQVComboBox::showPopup()
{
    ui::ComboBox::showPopup();
    // Applied at every opening, so that a list made anew (another style, another view)
    // keeps the width.
    QWidget* popup = view() ? view()->window() : nullptr;
    if (popup && popup != window() && droppedWidth_ > 0) {
        const int target = GetDroppedWidth();
        if (popup->width() != target)
            popup->resize(target, popup->height());
    }
}

void TQVComboBox::wheelEvent(QWheelEvent* e)
{
    if (!droppedDown()) {
        e->accept();  // handled: nothing changes
        return;
    }
    ui::ComboBox::wheelEvent(e);
}
