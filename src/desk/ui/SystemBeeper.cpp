/*
 * Rings Qt's application bell, ignoring the kind asked for.
 */
#include "desk/ui/SystemBeeper.h"

#include <QApplication>

namespace ui {

void SystemBeeper::beep(unsigned)
{
    QApplication::beep();
}

} // namespace ui
