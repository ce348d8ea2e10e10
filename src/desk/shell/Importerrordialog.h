#pragma once
// The messages of a file import (the competitor import of the competition pages) as a tree:
// one node per kind of message with the number of its messages, under it one node per message
// with its line number and text. The caller fills the tree and then shows the dialog modally.
#include <QDialog>

#include <map>
#include <set>
#include <string>
#include <utility>

namespace ui {
class Button;
class TreeView;
}

// What a file import has to say: per kind of message ("ok", "syntax", "double", "notfound",
// "database" or another key) the messages, each a line number and a text, ordered by number
// and then text.
using ImportMessages = std::map<std::string, std::set<std::pair<int, std::string>>>;

class TimportErrorDlg : public QDialog {
    Q_OBJECT
public:
    explicit TimportErrorDlg(QWidget* owner = nullptr);

    void showMessages(const ImportMessages& messages);

    ui::TreeView* errorTree;
    ui::Button* ok;
};
