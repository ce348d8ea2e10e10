#pragma once
// The cells of a string grid: texts by column and row, fixed rows and columns at the top
// and left (titles), and texts of rows and columns beyond the current size kept, so that
// they show again when the grid grows.
#include <QAbstractTableModel>
#include <QHash>

namespace ui {

class StringGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit StringGridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int cols() const { return cols_; }
    int rows() const { return rows_; }
    void setSize(int cols, int rows);
    int fixedCols() const { return fixedCols_; }
    int fixedRows() const { return fixedRows_; }
    void setFixed(int cols, int rows);
    bool isFixed(int col, int row) const { return col < fixedCols_ || row < fixedRows_; }
    bool editing() const { return editing_; }
    void setEditing(bool on);

    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString& text);

private:
    static quint64 key(int col, int row) { return (quint64(quint32(col)) << 32) | quint32(row); }
    QHash<quint64, QString> cells_;
    int cols_ = 5;
    int rows_ = 5;
    int fixedCols_ = 1;
    int fixedRows_ = 1;
    bool editing_ = false;
};

} // namespace ui
