#include "admin/ScreenCursor.h"

#include <QApplication>
#include <QCursor>

void SetScreenCursorBusy()
{
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(Qt::WaitCursor);
    else
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void SetScreenCursorDefault()
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}
