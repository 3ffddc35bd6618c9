#include "admin/StatementWait.h"

#include "mysql/Connection.h"
#include "ui/UserPrompts.h"

#include "ui_StatementWaitWindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>

namespace {

// Holds the program's timers while the window shows: a timer's handler may run statements (a page load, a search
// as one types), and one on the connection that waits would be refused, one on another would freeze the windows
// again. A timer is stopped when it comes due and started again when the window goes, so it fires once after.
class HeldTimers : public QObject {
public:
    explicit HeldTimers(const QTimer* own)
        : m_own(own)
    {
        qApp->installEventFilter(this);
    }
    ~HeldTimers() override
    {
        qApp->removeEventFilter(this);
        for (const QPointer<QTimer>& timer : m_held)
            if (timer && !timer->isActive())
                timer->start();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Timer)
            return false;
        auto* timer = qobject_cast<QTimer*>(watched);
        if (!timer || timer == m_own)
            return false; // the toolkit's own timers (a blinking caret) do no work of the program
        timer->stop();
        m_held << timer;
        return true;
    }

private:
    const QTimer* m_own;
    QList<QPointer<QTimer>> m_held;
};

// The statement whose window shows.
struct Wait {
    explicit Wait(const mysql::Connection& waiting)
        : connection(&waiting)
    {
    }
    const mysql::Connection* connection;
    StatementWaitWindow window; // no parent, so that nothing else may delete it: stacked on the main window below
    QTimer turn; // ends each turn of letting the windows work, so that the connection hears of the time
    HeldTimers timers{&turn};
    bool givenUp = false;
};

std::unique_ptr<Wait> s_wait;

} // namespace

StatementWaitWindow::StatementWaitWindow(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::StatementWaitWindow>())
{
    ui->setupUi(this);
    connect(ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

StatementWaitWindow::~StatementWaitWindow() = default;

void StatementWaitWindow::setWaited(int waitedMs)
{
    ui->waitedLabel->setText(QStringLiteral("รอมาแล้ว %1 วินาที").arg(waitedMs / 1000));
}

QPushButton* StatementWaitWindow::cancelButton() const
{
    return ui->cancelButton;
}

bool WaitInWindow(const mysql::Connection& connection, int waitedMs)
{
    if (!connection.options().stopGivenUp || waitedMs < kWaitWindowAfterMs || connection.socketDescriptor() < 0
        || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return true;
    if (!s_wait) {
        s_wait = std::make_unique<Wait>(connection);
        Wait* wait = s_wait.get();
        // the button, Escape and the window's close all reject it
        QObject::connect(&wait->window, &QDialog::rejected, &wait->window, [wait] { wait->givenUp = true; });
        wait->window.setWaited(waitedMs);
        if (QWidget* main = prompts::mainWindow(); main && main->windowHandle()) {
            wait->window.winId(); // its native window, to stack it
            wait->window.windowHandle()->setTransientParent(main->windowHandle());
        }
        wait->window.show();
        if (QApplication::overrideCursor())
            QApplication::changeOverrideCursor(Qt::BusyCursor); // the hourglass would say the button is dead
    } else if (s_wait->connection != &connection) {
        return true; // another statement's window shows already: this one waits as a save does
    }
    Wait& wait = *s_wait; // stays: the statement cannot end while its wait lets the windows work
    if (wait.givenUp)
        return false;
    wait.window.setWaited(waitedMs);
    QEventLoop loop;
    QSocketNotifier answer(connection.socketDescriptor(), QSocketNotifier::Read);
    QObject::connect(&answer, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    QObject::connect(&wait.window, &QDialog::rejected, &loop, &QEventLoop::quit);
    QObject::connect(&wait.turn, &QTimer::timeout, &loop, &QEventLoop::quit);
    wait.turn.setSingleShot(true);
    wait.turn.start(mysql::kWaitNotice);
    loop.exec();
    wait.turn.stop();
    return !wait.givenUp;
}

void EndWaitWindow(const mysql::Connection& connection)
{
    if (s_wait && s_wait->connection == &connection)
        s_wait.reset();
}

StatementWaitWindow* ShownStatementWaitWindow()
{
    return s_wait && s_wait->window.isVisible() ? &s_wait->window : nullptr;
}
