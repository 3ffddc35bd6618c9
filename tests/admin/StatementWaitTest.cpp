// The program's wait hooks against the sandbox: a report's statement that waits shows the wait window, which lets
// the windows repaint but takes every input itself and holds the timers; "ยกเลิก", Escape or closing it stops the
// statement on the server at once, and the user reads that the report was stopped. A save's statement shows only
// the busy cursor and lets nothing run while it waits.
#include "admin/ScreenCursor.h"
#include "admin/StatementWait.h"
#include "data/ServerMessages.h"
#include "mysql/Connection.h"
#include "support/OnWaitWindow.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <mysqld_error.h>

#include <gtest/gtest.h>

#include <functional>

using testsupport::DatabaseTest;
using testsupport::OnWaitWindow;

namespace {

const QString kStopped = QStringLiteral("หยุดรายงานแล้ว ฐานข้อมูลเลิกทำคำสั่งของรายงานนี้ก่อนเสร็จ จึงไม่มีรายงานให้แสดง");

} // namespace

class StatementWait : public DatabaseTest {
protected:
    void SetUp() override
    {
        saved = mysql::waitHooks();
        ShowStatementWaits();
        mysql::ConnectOptions options;
        const testsupport::ServerAddress& server = db().server();
        options.host = server.host;
        options.port = server.port;
        options.user = server.user;
        options.password = server.password;
        options.database = db().name();
        options.readTimeoutSeconds = 60;
        interactive.open(options);
        options.stopGivenUp = true;
        report.open(options);
        other.setObjectName(QStringLiteral("other"));
        other.show();
        QCoreApplication::processEvents(); // its first paint
    }
    void TearDown() override { mysql::waitHooks() = saved; }

    // Whether the server still runs `sql` (or a statement that starts so) for the thread `id`; a statement stopped
    // there ends within moments, so it is looked for until it has gone or five seconds have passed.
    bool stillRuns(unsigned long id, const QString& sql, qint64* goneAfterMs = nullptr)
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            const bool runs = db().scalar(QStringLiteral("select count(*) from information_schema.processlist"
                                                         " where id = %1 and info like '%2%'")
                                              .arg(id)
                                              .arg(sql))
                              != QStringLiteral("0");
            if (!runs && goneAfterMs)
                *goneAfterMs = clock.elapsed();
            if (!runs || clock.elapsed() > 5000)
                return runs;
        }
    }

    mysql::WaitHooks saved;
    mysql::Connection report{QStringLiteral("ReportConnection")};
    mysql::Connection interactive{QStringLiteral("WXDBConnection")};
    QPushButton other{QStringLiteral("another window")};
};

TEST_F(StatementWait, GivingUpAReportStatementInItsWindowStopsItOnTheServerAtOnce)
{
    struct Case {
        const char* name;
        std::function<void(StatementWaitWindow&)> answer;
    };
    const Case cases[] = {
        {"ยกเลิก pressed", [](StatementWaitWindow& w) { QTest::mouseClick(w.cancelButton(), Qt::LeftButton); }},
        {"window closed", [](StatementWaitWindow& w) { w.close(); }},
        {"Escape", [](StatementWaitWindow& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
    };
    const QString sleep = QStringLiteral("select sleep(20)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QElapsedTimer sinceAnswer;
        QString buttonText, waited;
        bool modal = false;
        Qt::CursorShape cursor = Qt::ArrowCursor;
        OnWaitWindow onShow([&](StatementWaitWindow& w) {
            buttonText = w.cancelButton()->text();
            waited = w.findChild<QLabel*>(QStringLiteral("waitedLabel"))->text();
            modal = QApplication::activeModalWidget() == &w;
            cursor = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
            sinceAnswer.start();
            c.answer(w);
        });
        const unsigned long thread = report.serverThreadId();
        try {
            report.query(sleep);
            ADD_FAILURE() << "not given up";
        } catch (const mysql::Error& e) {
            EXPECT_LT(sinceAnswer.elapsed(), 1000);
            EXPECT_EQ(e.code(), unsigned(ER_QUERY_INTERRUPTED)) << e.what();
            EXPECT_EQ(ServerErrorText(e), kStopped);
        }
        qint64 goneMs = -1;
        EXPECT_FALSE(stillRuns(thread, sleep, &goneMs));
        RecordProperty(std::string("answerToGoneMs ") + c.name, int(sinceAnswer.elapsed()));
        EXPECT_LT(sinceAnswer.elapsed(), 2000);

        ASSERT_TRUE(onShow.shown);
        EXPECT_EQ(buttonText, QStringLiteral("ยกเลิก"));
        EXPECT_EQ(waited, QStringLiteral("รอมาแล้ว 1 วินาที"));
        EXPECT_TRUE(modal);
        EXPECT_EQ(cursor, Qt::BusyCursor);
        EXPECT_EQ(ShownStatementWaitWindow(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(report.query(QStringLiteral("select 5")).text(0, 0), QStringLiteral("5")); // connected again
    }
}

// While a report's statement waits, the other windows repaint but take no click, and a timer of the program
// waits for the window to go; the answer closes the window.
TEST_F(StatementWait, TheWaitWindowLetsWindowsRepaintHoldsInputAndTimersAndGoesWithTheAnswer)
{
    int clicks = 0, paints = 0, fired = 0;
    QObject::connect(&other, &QPushButton::clicked, &other, [&] { ++clicks; });
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &other, [&] { ++fired; });
    struct CountPaints : QObject {
        int* paints;
        bool eventFilter(QObject*, QEvent* e) override
        {
            *paints += e->type() == QEvent::Paint;
            return false;
        }
    } counter;
    counter.paints = &paints;
    OnWaitWindow onShow([&](StatementWaitWindow&) {
        timer.start(1);
        other.installEventFilter(&counter);
        other.update();
        // through the window system, as a real click comes, not handed to the button
        QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, other.rect().center());
    });

    const mysql::Result r = report.query(QStringLiteral("select sleep(2.2) as slept"));
    EXPECT_EQ(r.text(0, 0), QStringLiteral("0"));
    EXPECT_TRUE(onShow.shown);
    EXPECT_GT(paints, 0);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(timer.isActive()); // started again once the window went
    EXPECT_EQ(ShownStatementWaitWindow(), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    other.removeEventFilter(&counter);
}

// A save's statement could be entered a second time by a handler run in the middle of it: it shows the busy
// cursor and no window, and nothing queued runs until it is over.
TEST_F(StatementWait, AnInteractiveStatementShowsOnlyTheBusyCursorAndRunsNothingWhileItWaits)
{
    QList<Qt::CursorShape> cursors;
    bool windowShown = false;
    const mysql::WaitHooks program = mysql::waitHooks();
    mysql::waitHooks().waiting = [&](const mysql::Connection& c, int ms) {
        const bool goOn = program.waiting(c, ms);
        cursors << (QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor);
        windowShown = windowShown || ShownStatementWaitWindow();
        return goOn;
    };
    bool ran = false;
    QMetaObject::invokeMethod(&other, [&] { ran = true; }, Qt::QueuedConnection);

    EXPECT_EQ(interactive.query(QStringLiteral("select sleep(1.2) as slept")).text(0, 0), QStringLiteral("0"));
    EXPECT_FALSE(ran);
    EXPECT_FALSE(windowShown);
    EXPECT_FALSE(cursors.isEmpty());
    EXPECT_EQ(cursors.count(Qt::WaitCursor), cursors.size());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
}
