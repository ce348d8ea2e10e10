#pragma once
// The messages of a file import (the competitor import of the competition pages) as a tree:
// one node per kind of message with the number of its messages, under it one node per message
// with its line number and text. The caller fills the tree and then shows the dialog modally.
#include "competition/TovoCompetitorFile.h"

#include <QDialog>

namespace ui {
class Button;
class TreeView;
}

class TimportErrorDlg : public QDialog {
    Q_OBJECT
public:
    explicit TimportErrorDlg(QWidget* owner = nullptr);

    void showMessages(const ImportMessages& messages);

    ui::TreeView* errorTree;
    ui::Button* ok;
};
