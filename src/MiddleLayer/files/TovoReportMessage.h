#pragma once
// A message box that a report engine would show. The library shows no window: it hands the
// text to a function that the program registers, and writes it into its log as well.
#include <functional>

enum TOVO_MESSAGE_ICON : unsigned char {
    TOVO_MESSAGE_PLAIN = 0,   // an OK box without icon
    TOVO_MESSAGE_STOP = 1     // an OK box with the stop icon
};

using TovoReportMessage =
    std::function<void(const char* text, const char* caption, TOVO_MESSAGE_ICON icon)>;
