#pragma once
// The system sound (MessageBeep): BEEP_DEFAULT, BEEP_HAND, BEEP_EXCLAMATION, BEEP_ASTERISK.
namespace ui {

class Beeper {
public:
    virtual ~Beeper() = default;
    virtual void beep(unsigned kind) = 0;
};

} // namespace ui
