#pragma once
// The input dialog: a caption, a prompt and an edit preset with value; true and the typed
// text in value on OK, false and value untouched on Cancel.
#include <QString>

namespace ui {

class InputBoxService {
public:
    virtual ~InputBoxService() = default;
    virtual bool inputQuery(const QString& caption, const QString& prompt, QString& value) = 0;
};

} // namespace ui
