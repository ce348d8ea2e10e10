#pragma once
// The tree view of the report menus: double-clicks on, lines, root lines and tool tips shown.
#include "ui/TreeView.h"

class TQVTreeView : public ui::TreeView {
    Q_OBJECT
public:
    explicit TQVTreeView(QWidget* parent = nullptr, const QString& name = QString());
};
