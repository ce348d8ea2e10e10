/*
 * Presets display options of ui::TreeView in the constructor and adds no other behaviour.
 */
#include "desk/shell/Qvtreeview.h"

TQVTreeView::TQVTreeView(QWidget* parent, const QString& name) : ui::TreeView(parent, name)
{
    setDoubleClicks(true);
    setShowLines(true);
    setShowRoot(true);
    setShowButtons(true);
    setToolTips(true);
}
