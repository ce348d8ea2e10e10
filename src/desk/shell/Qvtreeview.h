#pragma once
// The tree view of the report menus: double-clicks on, lines, root lines, expand marks and tool
// tips shown (the marks stay when the root lines go).
#include "desk/ui/TreeView.h"

class TQVTreeView : public ui::TreeView {
    Q_OBJECT
public:
    explicit TQVTreeView(QWidget* parent = nullptr, const QString& name = QString());
};
