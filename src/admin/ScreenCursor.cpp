#include "admin/ScreenCursor.h"

#include "admin/StatementWait.h"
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

void ShowStatementWaits()
{
    // One busy cursor per waiting connection, taken back by that connection's end of the wait: a statement that
    // runs while another waits (stopping a given-up one on the server) cannot take back the other's.
    static QSet<const mysql::Connection*> waiting;
    mysql::waitHooks() = {
        [](const mysql::Connection& connection, int waitedMs) {
            if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
                return true;
            if (!waiting.contains(&connection)) {
                waiting.insert(&connection);
                QApplication::setOverrideCursor(Qt::WaitCursor);
            }
            return WaitInWindow(connection, waitedMs);
        },
        [](const mysql::Connection& connection) {
            EndWaitWindow(connection);
            if (waiting.remove(&connection))
                QApplication::restoreOverrideCursor();
        }};
}
