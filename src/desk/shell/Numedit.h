#pragma once
// The number edit of the pages: digits only (a minus sign in front when negative numbers
// are allowed), read as a number held within its limits.
#include "desk/ui/Edit.h"

class TNumEdit : public ui::Edit {
    Q_OBJECT
public:
    explicit TNumEdit(QWidget* parent = nullptr, const QString& name = QString());

    // Reads the text as a number (empty or not a number: 0) held within MinValue and
    // MaxValue; a number outside them is rewritten in the text. The result is kept.
    int GetValue();
    // Shows value as it is, without holding it to the limits; leaving the edit holds only a
    // text other than this one (what the user typed), so that a value the program showed and
    // the user left alone stays as shown.
    void SetValue(int value);
    int MinValue() const { return minValue_; }
    // Raises MaxValue to the new lower limit when it is below it.
    void SetMinValue(int value);
    int MaxValue() const { return maxValue_; }
    // Lowers MinValue to the new upper limit when it is above it.
    void SetMaxValue(int value);

protected:
    void keyPress(char& key) override;
    void doExit() override;

private:
    int minValue_ = 0;
    int maxValue_ = 2147483646;
    int value_ = 0;
    QString shown_;   // the text of the last SetValue
};
