/*
 * Serves cell texts to Qt views from a sparse hash that is kept apart from the reported row and
 * column counts. Views come in through data() and setData(), which turn row-first indexes into the
 * column-first calls cell() and setCell(). Every write ends in setCell(), which announces it with
 * dataChanged if the cell lies inside the current size. Resizing changes the counts alone and
 * leaves the hash as it is.
 */
#include "desk/ui/StringGridModel.h"

namespace ui {

StringGridModel::StringGridModel(QObject* parent) : QAbstractTableModel(parent) {}

int StringGridModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : rows_;
}

int StringGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : cols_;
}

QVariant StringGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return cell(index.column(), index.row());
    return QVariant();
}

bool StringGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    setCell(index.column(), index.row(), value.toString());
    return true;
}

Qt::ItemFlags StringGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Fixed cells take neither the cursor nor an editor; the delegate paints them as titles.
    if (isFixed(index.column(), index.row()))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editing_)
        f |= Qt::ItemIsEditable;
    return f;
}

void StringGridModel::setSize(int cols, int rows)
{
    cols = qMax(cols, 0);
    rows = qMax(rows, 0);
    // Rows and columns come and go as such (not as a reset), so that the current cell and its
    // editor stay where they are; their texts stay in the store.
    if (rows > rows_) {
        // Both bounds are inclusive and given before rows_ changes: growing from 5 to 8 rows
        // announces rows 5 to 7.
        beginInsertRows(QModelIndex(), rows_, rows - 1);
        rows_ = rows;
        endInsertRows();
    } else if (rows < rows_) {
        beginRemoveRows(QModelIndex(), rows, rows_ - 1);
        rows_ = rows;
        endRemoveRows();
    }
    if (cols > cols_) {
        beginInsertColumns(QModelIndex(), cols_, cols - 1);
        cols_ = cols;
        endInsertColumns();
    } else if (cols < cols_) {
        beginRemoveColumns(QModelIndex(), cols, cols_ - 1);
        cols_ = cols;
        endRemoveColumns();
    }
}

void StringGridModel::setFixed(int cols, int rows)
{
    fixedCols_ = qMax(cols, 0);
    fixedRows_ = qMax(rows, 0);
    if (rows_ > 0 && cols_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
}

void StringGridModel::setEditing(bool on)
{
    editing_ = on;
    // flags() now answers differently for the same cells, so views are told to look again; an
    // empty grid has no corner cells to name.
    if (rows_ > 0 && cols_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
}

QString StringGridModel::cell(int col, int row) const
{
    if (col < 0 || row < 0)
        return QString();
    // A key that isn't stored yields an empty string, so a cleared cell and one never set read
    // alike.
    return cells_.value(key(col, row));
}

void StringGridModel::setCell(int col, int row, const QString& text)
{
    // A negative number would wrap to a huge unsigned half of the key.
    if (col < 0 || row < 0)
        return;
    const quint64 k = key(col, row);
    if (text.isEmpty())
        cells_.remove(k);
    else
        cells_.insert(k, text);
    // Texts beyond the size are stored silently, as no valid index exists for them.
    if (col < cols_ && row < rows_) {
        const QModelIndex i = index(row, col);
        emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
    }
}

} // namespace ui
