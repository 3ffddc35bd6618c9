// Base of test suites that work on the main window over the demo hospital: the suite's database with the demo
// data, the clock at the visit's morning, private temporary files, scripted prompts, and the main window brought
// up by its own start-up handlers in the order their timers fire, with the demo's nurse picked. The window
// openers are restored after each test. Header-only: only test programs that link the program's code include it.
#pragma once

#include "app/StartWindows.h"
#include "app/start_u.h"
#include "base/Clock.h"
#include "data/WXDMuGlobals.h"
#include "support/DataModuleTest.h"
#include "ui/ScriptedPrompts.h"
#include "ui_start_f.h"

#include <QComboBox>
#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace testsupport {

class MainWindowTest : public DataModuleTest {
protected:
    static inline const QString visit = QStringLiteral("691212091530"); // the demo's open visit, of 000012345
    static inline const QDateTime startTime{QDate(2026, 12, 12), QTime(9, 20, 5)};

    static void SetUpTestSuite()
    {
        DataModuleTest::SetUpTestSuite();
        db().execFile(QStringLiteral("db/demo.sql"));
    }

    void SetUp() override
    {
        ResetProgramValues();
        m_savedTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", dir.path().toUtf8());
        m_savedOpeners = startWindowOpeners();
    }
    void TearDown() override
    {
        startWindowOpeners() = m_savedOpeners;
        qputenv("TMPDIR", m_savedTemp);
    }

    // Picks the demo's nurse in the user pick of the start-up.
    static int pickPorntip(QDialog& dialog)
    {
        auto* list = dialog.findChild<QComboBox*>(QStringLiteral("dxPickEdit1"));
        list->setCurrentIndex(list->findText(QStringLiteral("porntip|"), Qt::MatchStartsWith));
        dialog.accept();
        return dialog.result();
    }

    // The main window as the start-up leaves it, shown, on the SPECIAL PP page.
    std::unique_ptr<Tstart_f> startWindow()
    {
        auto w = std::make_unique<Tstart_f>();
        w->FormShow();
        w->recheck->stop();
        prompts.onModal(pickPorntip);
        w->check_WXH();
        w->Timer1Timer();
        w->Timer_startTimer();
        w->Timer_settingTimer();
        w->Timer_loadTimer();
        w->show();
        prompts.clear();
        return w;
    }

    static QString counter(const QString& name)
    {
        return db().scalar("select serial_no from serial where name = '" + name + "'").value_or("NULL");
    }
    static QStringList rows(const QString& sql) { return db().rows(sql); }
    static void show(Tstart_f& w, QWidget* sheet) { w.ui->cxPageControl1->setCurrentWidget(sheet); }

    base::ClockOverride clock{startTime};
    QTemporaryDir dir;
    QStringList opened;
    prompts::ScriptedPrompts prompts;
    prompts::ScopedPrompts scope{prompts};
    // The openers of the program, as the test found them.
    StartWindowOpeners m_savedOpeners;

private:
    QByteArray m_savedTemp;
};

} // namespace testsupport
