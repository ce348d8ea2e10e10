/*
 * Shows the messages of a file import as a two-level tree in a dialog. The constructor builds the
 * tree and the OK button; showMessages then adds one node per kind of message, titled by
 * groupTitle, and below it one node per message. It clears nothing, so the groups of a second call
 * land under the first node of the first call.
 */
#include "desk/shell/Importerrordialog.h"

#include "desk/shell/Controlsaccessor.h"

#include "desk/ui/AnsiText.h"
#include "desk/ui/Button.h"
#include "desk/ui/TreeView.h"
#include "desk/ui/Win32.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int TEXT_CAPTION = 220000;
constexpr int TEXT_LINE = 220001;

// The title of a kind of message: its language text, or the key itself.
QString groupTitle(const std::string& key)
{
    static const std::pair<const char*, int> known[] = {
        {"ok", 220002}, {"syntax", 220003}, {"double", 220004}, {"notfound", 220005}, {"database", 220006}};
    for (const auto& [name, id] : known)
        if (key == name)
            return ControlAccessor->text(id);
    // A kind of message without a language text still gets its node, titled with the raw key in
    // the charset of the texts.
    return ui::AnsiText::toQt(key, ControlAccessor->textCharset());
}

} // namespace

TimportErrorDlg::TimportErrorDlg(QWidget* owner) : QDialog(owner)
{
    setObjectName("importErrorDlg");
    setWindowTitle(ControlAccessor->text(TEXT_CAPTION));
    errorTree = new ui::TreeView(this, "errorTree");
    errorTree->setHeaderHidden(true);
    errorTree->setReadOnly(true);
    ok = new ui::Button(this, "ok", "OK");
    ok->setDefault(true);
    ok->setModalResult(ui::mrOk);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(errorTree, 1);
    layout->addLayout(buttons);
    resize(480, 360);
}

void TimportErrorDlg::showMessages(const ImportMessages& messages)
{
    // The groups go under the tree's first node; a fresh dialog has none.
    ui::TreeNode* parent = errorTree->topLevelItemCount() > 0 ? errorTree->topLevelItem(0) : nullptr;
    const int charset = ControlAccessor->textCharset();
    for (const auto& [key, group] : messages) {
        ui::TreeNode* groupNode =
            errorTree->addNode(parent, groupTitle(key) + QString(" (%1)").arg(static_cast<int>(group.size())));
        for (const auto& [line, text] : group) {
            QString shown = ControlAccessor->text(TEXT_LINE) + QString(" %1").arg(line);
            if (!text.empty())
                shown += ": " + ui::AnsiText::toQt(text, charset);
            errorTree->addNode(groupNode, shown);
        }
    }
}
