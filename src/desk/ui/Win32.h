#pragma once
// The message-box flags and answers the pages pass and test, with their Windows values,
// and the beep kinds of the system sound.

namespace ui {

// Buttons
constexpr int MB_OK = 0x0;
constexpr int MB_OKCANCEL = 0x1;
constexpr int MB_YESNOCANCEL = 0x3;
constexpr int MB_YESNO = 0x4;
constexpr int MB_TYPEMASK = 0xF;
// Icons
constexpr int MB_ICONHAND = 0x10;
constexpr int MB_ICONSTOP = MB_ICONHAND;
constexpr int MB_ICONERROR = MB_ICONHAND;
constexpr int MB_ICONQUESTION = 0x20;
constexpr int MB_ICONEXCLAMATION = 0x30;
constexpr int MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr int MB_ICONASTERISK = 0x40;
constexpr int MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr int MB_ICONMASK = 0xF0;
// Default button
constexpr int MB_DEFBUTTON1 = 0x000;
constexpr int MB_DEFBUTTON2 = 0x100;
constexpr int MB_DEFBUTTON3 = 0x200;
constexpr int MB_DEFMASK = 0xF00;

// Answers
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Beep kinds (MessageBeep)
constexpr unsigned BEEP_DEFAULT = 0x0;
constexpr unsigned BEEP_HAND = 0x10;
constexpr unsigned BEEP_EXCLAMATION = 0x30;
constexpr unsigned BEEP_ASTERISK = 0x40;

// Modal results of forms
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

} // namespace ui
