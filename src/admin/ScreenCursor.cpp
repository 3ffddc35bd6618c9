#include "admin/ScreenCursor.h"

#include "mysql/Connection.h"

#include <QApplication>
#include <QCursor>
#include <QSet>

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

void ShowBusyWhileStatementsWait()
{
    // One busy cursor per waiting connection, taken back by that connection's end of the wait: a statement that
    // runs while another waits (stopping a given-up one on the server) cannot take back the other's.
    static QSet<const mysql::Connection*> waiting;
    mysql::waitHooks() = {
        [](const mysql::Connection& connection, int) {
            if (qobject_cast<QApplication*>(QCoreApplication::instance()) && !waiting.contains(&connection)) {
                waiting.insert(&connection);
                QApplication::setOverrideCursor(Qt::WaitCursor);
            }
            return true;
        },
        [](const mysql::Connection& connection) {
            if (waiting.remove(&connection))
                QApplication::restoreOverrideCursor();
        }};
}
