// Runs a test's act on the statement wait window as soon as it shows, from the window system's queue, as a click
// would arrive. Header-only: only test programs that link the program's code include it.
#pragma once

#include "admin/StatementWait.h"

#include <QApplication>
#include <QEvent>

#include <functional>
#include <utility>

namespace testsupport {

class OnWaitWindow : public QObject {
public:
    explicit OnWaitWindow(std::function<void(StatementWaitWindow&)> act)
        : m_act(std::move(act))
    {
        qApp->installEventFilter(this);
    }
    ~OnWaitWindow() override { qApp->removeEventFilter(this); }
    bool shown = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !shown)
            if (auto* window = qobject_cast<StatementWaitWindow*>(watched)) {
                shown = true;
                QMetaObject::invokeMethod(window, [this, window] { m_act(*window); }, Qt::QueuedConnection);
            }
        return false;
    }

private:
    std::function<void(StatementWaitWindow&)> m_act;
};

} // namespace testsupport
