// The patient search while the database host stops answering, on a private server that the suite suspends: each
// keystroke's search gives up in time with the busy cursor shown, the person reads it in Thai, and the window
// stays open for the next try.
#include "admin/ScreenCursor.h"
#include "lookup/PatientSearchU.h"

#include "data/WXDMuGlobals.h"
#include "support/DataModuleTest.h"
#include "support/PrivateServerSuite.h"
#include "ui/Guarded.h"
#include "ui/ScriptedPrompts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using testsupport::DataModuleTest;
using testsupport::PrivateServerSuite;

namespace {

// Short enough for a test; the program's own are 10 s to connect and 30 s for an answer.
constexpr mysql::Timeouts kTimeouts{2, 1, 1, 30};

class PatientSearchServerAway : public DataModuleTest {
protected:
    static void SetUpTestSuite()
    {
        PrivateServerSuite::begin(kTimeouts);
        DataModuleTest::SetUpTestSuite();
        db().exec(QStringLiteral("insert into patient (hn, pname, fname, lname) values"
                                 " ('0000123', 'นาย', 'สมชาย', 'ใจดี'), ('6900123', 'นาง', 'สมหญิง', 'ใจดี')"));
    }
    static void TearDownTestSuite()
    {
        DataModuleTest::TearDownTestSuite();
        PrivateServerSuite::end();
    }
    void SetUp() override
    {
        HNLength = 7;
        m_savedHooks = mysql::waitHooks();
        ShowStatementWaits();
        // the program's hooks, watched: the cursor each time a statement (or a connect) is told it waits
        const mysql::WaitHooks program = mysql::waitHooks();
        mysql::waitHooks().waiting = [this, program](const mysql::Connection& c, int waitedMs) {
            const bool go = program.waiting(c, waitedMs);
            cursors << (QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor);
            if (waitedMs > 20000 && PrivateServerSuite::server().suspended()) {
                ADD_FAILURE() << c.name().toStdString() << " waited " << waitedMs << " ms";
                PrivateServerSuite::server().resume();
            }
            return go;
        };
    }
    void TearDown() override
    {
        mysql::waitHooks() = m_savedHooks;
        PrivateServerSuite::server().resume();
        ResetProgramValues();
    }

    // Types `text` into `edit` key by key, as a keyboard with the Thai layout would.
    static void type(QLineEdit* edit, const QString& text)
    {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    static QStringList found(TPatientSearchForm& form)
    {
        QStringList hns;
        dataset::ClientDataSet& rows = form.SimpleSearchQuery;
        for (int r = 0; rows.active() && r < rows.rowCount(); ++r)
            hns << rows.rowText(r, rows.fieldIndex(u"hn"));
        hns.sort();
        return hns;
    }

    QList<Qt::CursorShape> cursors;
    prompts::ScriptedPrompts scripted;
    prompts::ScopedPrompts scope{scripted};

private:
    mysql::WaitHooks m_savedHooks;
};

} // namespace

TEST_F(PatientSearchServerAway, EveryKeystrokeWhileTheServerIsAwayWaitsBusyIsToldInThaiAndKeepsTheWindowOpen)
{
    bool openAfterFirst = false, openAfterSecond = false, openAfterThird = false;
    qint64 firstMs = 0, secondMs = 0;
    QList<Qt::CursorShape> secondCursors;
    scripted.onModal([&](QDialog& d) {
        auto& form = static_cast<TPatientSearchForm&>(d);
        d.show();
        QLineEdit* edit = form.SimpleSearChEdit();
        edit->setFocus();
        type(edit, QStringLiteral("สม"));
        EXPECT_EQ(found(form), (QStringList{"0000123", "6900123"}));
        PrivateServerSuite::server().suspend();
        QElapsedTimer clock;
        clock.start();
        type(edit, QStringLiteral("ช")); // the statement on the open connection gets no answer
        firstMs = clock.restart();
        openAfterFirst = d.isVisible();
        cursors.clear();
        // the connection was given up: the next keystroke has to open a new one, which the host does not answer
        QTest::keyClick(edit, Qt::Key_Backspace);
        secondMs = clock.elapsed();
        secondCursors = cursors;
        // the person dismisses the message with a key that answers a message box; its release reaches the box
        QTest::keyRelease(edit, Qt::Key_Return);
        QTest::keyRelease(edit, Qt::Key_Escape);
        openAfterSecond = d.isVisible();
        // the server is down altogether: a new connection is refused at once
        PrivateServerSuite::server().stop();
        type(edit, QStringLiteral("ห"));
        openAfterThird = d.isVisible();
        PrivateServerSuite::server().start();
        d.reject();
        return d.result();
    });
    ShowPatientSearch(nullptr);

    EXPECT_TRUE(openAfterFirst);
    EXPECT_TRUE(openAfterSecond);
    EXPECT_TRUE(openAfterThird);
    EXPECT_LT(firstMs, kTimeouts.readSeconds * 1000 + 1000);
    EXPECT_LT(secondMs, kTimeouts.connectSeconds * 1000 + 1000);
    // the busy cursor showed while the new connection waited for the host
    EXPECT_FALSE(secondCursors.isEmpty());
    EXPECT_EQ(secondCursors.count(Qt::WaitCursor), secondCursors.size());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_EQ(scripted.errors().size(), 3) << scripted.shown().join('\n').toStdString();
    for (const QString& error : scripted.errors())
        EXPECT_TRUE(error.startsWith(QStringLiteral("การเชื่อมต่อกับฐานข้อมูลขาดหาย งานนี้ไม่สำเร็จ"))) << error.toStdString();

    // once the server answers again, the next keystroke finds the patients
    scripted.clear();
    TPatientSearchForm form;
    form.SimpleSearChEdit()->setText(QStringLiteral("สม"));
    EXPECT_EQ(found(form), (QStringList{"0000123", "6900123"}));
    EXPECT_TRUE(scripted.errors().isEmpty()) << scripted.errors().join('\n').toStdString();
}
