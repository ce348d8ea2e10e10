#pragma once
// The in-place editors of a string grid: a line edit, a line edit with an ellipsis button,
// or a pick list, as the grid's getEditStyle says, read only where canEditModify says so.
// Every change of the editor's text goes to the cell at once; keys go to the grid's
// handlers first.
#include <QStyledItemDelegate>

namespace ui {

class StringGrid;

class StringGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit StringGridDelegate(StringGrid* grid);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The text an editor shows.
    static QString editorText(const QWidget* editor);
    // Sets the number of rows a pick-list editor drops down.
    static void setEditorDropDownRows(QWidget* editor, int rows);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    StringGrid* grid_;
};

} // namespace ui
