#pragma once
// What every drop-down list of the program does beyond Qt's own: it opens below its box (or
// above it where the screen ends), never over it, with the box's number of rows; and a
// click on a button while the list is open closes the list and clicks the button, where
// Qt would only close the list and drop the click; a click on another control closes the
// list and puts the focus there.
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QComboBox;

namespace ui {

class DropDownList : public QObject {
    Q_OBJECT
public:
    // Gives the box's list this behaviour (once per box; the object lives with the box).
    static void attach(QComboBox* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit DropDownList(QComboBox* box);
    void passOn(QAbstractButton* button);
    void focusOn(QWidget* control);
    QComboBox* box_;
};

} // namespace ui
