#pragma once
// The form resource of a page's tab sheet: the sheet is made once on its form, the first
// time a page asks for it, with its controls placed in rows of a label and an input beside
// it; later pages find it and its controls by name. A made sheet stays detached until a page
// attaches it.
#include "ui/Form.h"
#include "ui/TabSheet.h"

#include <QLabel>

namespace ui {

class SheetLayout {
public:
    // Geometry of the rows (pixels).
    static constexpr int TOP = 14;
    static constexpr int ROW_PITCH = 30;
    static constexpr int LABEL_LEFT = 16;
    static constexpr int LABEL_WIDTH = 150;
    static constexpr int INPUT_LEFT = 176;
    static constexpr int INPUT_HEIGHT = 23;

    // The form's sheet of that name; made, empty and detached, when there is none.
    SheetLayout(Form* form, const QString& sheetName);

    TabSheet* sheet() const { return sheet_; }
    // The sheet was made now: its controls are still to be placed.
    bool isNew() const { return isNew_; }

    // A label (named labelName, with the design text) in the left column of row.
    QLabel* label(int row, const QString& labelName, const QString& designText = QString());
    // A control of type T (made with its parent and its name) beside the label of row.
    template <class T>
    T* input(int row, const QString& name, int width)
    {
        T* control = new T(sheet_, name);
        control->setGeometry(INPUT_LEFT, TOP + row * ROW_PITCH, width, INPUT_HEIGHT);
        return control;
    }
    // A label and the control beside it.
    template <class T>
    T* row(int row, const QString& labelName, const QString& name, int width)
    {
        label(row, labelName);
        return input<T>(row, name, width);
    }

private:
    TabSheet* sheet_;
    bool isNew_ = false;
};

} // namespace ui
