#pragma once
// The form resource of a page's tab sheet: the sheet is made once on its form, the first
// time a page asks for it, with its controls placed in rows of a label and an input beside
// it. A made sheet stays detached until a page attaches it.
//
// A sheet is typed: its builder returns a struct of pointers to the controls it made, and
// the struct is kept with the sheet, so that every later page that finds the sheet gets the
// same pointers without looking a control up by its name. The builder also names the
// language texts of the sheet's captions, which are kept with it the same way.
#include "desk/ui/Form.h"
#include "desk/ui/TabSheet.h"

#include <QLabel>
#include <QObject>

#include <any>
#include <type_traits>
#include <utility>
#include <vector>

namespace ui {

// What a sheet keeps beside its controls: the builder's struct and the captions' texts. A
// child of the sheet, so that it lives as long as the controls it points to.
class SheetResource : public QObject {
    Q_OBJECT
public:
    explicit SheetResource(TabSheet* sheet);

    std::any controls;   // the builder's struct, empty until a typed builder has run
    std::vector<std::pair<QWidget*, int>> texts;   // control and its language text
};

class SheetLayout {
public:
    // Geometry of the rows (pixels).
    static constexpr int TOP = 14;
    static constexpr int ROW_PITCH = 30;
    static constexpr int LABEL_LEFT = 16;
    static constexpr int LABEL_WIDTH = 150;
    static constexpr int INPUT_LEFT = 176;
    static constexpr int INPUT_HEIGHT = 23;
    // The second column of a sheet of two: its labels and inputs stand this far to the right.
    static constexpr int SECOND_COLUMN = 360;

    // The form's sheet of that name; made, empty and detached, when there is none.
    SheetLayout(Form* form, const QString& sheetName);

    TabSheet* sheet() const { return sheet_; }
    // The sheet was made now: its controls are still to be placed.
    bool isNew() const { return isNew_; }

    // The controls of the sheet as build returned them: build lays a new sheet out and its
    // struct is kept; a sheet found again gives the struct kept with it. A sheet laid out by
    // a builder of another struct is a fault of the program: it stops.
    template <class Build>
    const std::invoke_result_t<Build&, SheetLayout&>& controls(Build&& build)
    {
        using Controls = std::invoke_result_t<Build&, SheetLayout&>;
        if (isNew_ && !resource_->controls.has_value())
            resource_->controls = build(*this);
        const auto* kept = std::any_cast<Controls>(&resource_->controls);
        if (!kept)
            wrongControls();
        return *kept;
    }
    // The struct kept with the form's sheet of that name; null while there is no such sheet
    // or it keeps another struct.
    template <class Controls>
    static const Controls* find(Form* form, const QString& sheetName)
    {
        const SheetResource* resource = resourceOf(form, sheetName);
        return resource ? std::any_cast<Controls>(&resource->controls) : nullptr;
    }
    // The captions' language texts kept with the sheet.
    const std::vector<std::pair<QWidget*, int>>& texts() const { return resource_->texts; }

    // A label (named labelName, with the design text) in the left column of row.
    QLabel* label(int row, const QString& labelName, const QString& designText = QString());
    // A label with its language text (0: none).
    QLabel* label(int row, const QString& labelName, int textId);
    // A control of type T (made with its parent and its name) beside the label of row.
    template <class T>
    T* input(int row, const QString& name, int width)
    {
        T* control = new T(sheet_, name);
        control->setGeometry(INPUT_LEFT, TOP + row * ROW_PITCH, width, INPUT_HEIGHT);
        return control;
    }
    // A label, with its language text (0: none), and the control beside it.
    template <class T>
    T* row(int row, const QString& labelName, const QString& name, int width, int textId = 0)
    {
        label(row, labelName, textId);
        return input<T>(row, name, width);
    }
    // The same in the second column.
    template <class T>
    T* secondColumnRow(int row, const QString& labelName, const QString& name, int width, int textId = 0)
    {
        QLabel* l = label(row, labelName, textId);
        l->move(l->x() + SECOND_COLUMN, l->y());
        T* control = input<T>(row, name, width);
        control->move(control->x() + SECOND_COLUMN, control->y());
        return control;
    }
    // The control's caption (its "text" property) is language text textId.
    template <class W>
    W* text(W* control, int textId)
    {
        resource_->texts.emplace_back(control, textId);
        return control;
    }

private:
    static const SheetResource* resourceOf(Form* form, const QString& sheetName);
    [[noreturn]] void wrongControls() const;

    TabSheet* sheet_;
    SheetResource* resource_;
    bool isNew_ = false;
};

} // namespace ui
