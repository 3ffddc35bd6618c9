// The program's start-up on the demo hospital: from the start of the program (the main window's creation) to
// the end of the last start-up timer, with the timers running as they do for a person (the user pick answered
// at once), and the number of round trips to the server on the way. Then the start-up's own work without the
// timers' waits, against a reference run in the same process: as many bare round trips ("select 1") as the
// start-up makes. Needs the QUILL_DB_* variables of a sandbox server (scripts/mariadb-sandbox writes them):
//
//   . /tmp/db/env; build/bench_startup
//
// A database of its own is made with db/schema.sql and db/demo.sql, and dropped at the end.
#include "BenchDatabase.h"
#include "app/start_u.h"
#include "data/WXDMu.h"
#include "data/WXDMuGlobals.h"
#include "data/WXDMuSettings.h"
#include "mysql/Connection.h"
#include "text/IniFile.h"
#include "text/SettingCipher.h"
#include "ui/Guarded.h"
#include "ui/ScriptedPrompts.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int rounds = 5;

prompts::ScriptedPrompts::ModalHandler pickFirstUser()
{
    return [](QDialog& dialog) {
        dialog.findChild<QComboBox*>(QStringLiteral("dxPickEdit1"))->setCurrentIndex(0);
        dialog.accept();
        return dialog.result();
    };
}

struct Run {
    double total = 0;        // program start -> end of the last start-up timer
    double fromConnection = 0; // the connection -> end of the last start-up timer
    int statements = 0;
};

// The start-up as a person sees it: the window shown, the timers firing on their own.
Run timedStartUp(prompts::ScriptedPrompts& prompts)
{
    ResetProgramValues();
    prompts.onModal(pickFirstUser());
    Run run;
    QElapsedTimer clock;
    clock.start();
    Tstart_f window;
    WXDM().setMonitor([&run](const QString&, const QString&) { ++run.statements; });
    qint64 connected = 0;
    QObject::connect(window.recheck, &QTimer::timeout, &window, [&] { connected = clock.elapsed(); },
                     Qt::DirectConnection);
    QEventLoop loop;
    // connected after the handler's own connection, so it runs once the handler has ended
    QObject::connect(window.Timer_load, &QTimer::timeout, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    window.show();
    loop.exec();
    run.total = clock.nsecsElapsed() / 1e6;
    run.fromConnection = run.total - connected;
    return run;
}

// The handlers one after another, without the timers' waits.
double startUpWork(prompts::ScriptedPrompts& prompts)
{
    ResetProgramValues();
    prompts.onModal(pickFirstUser());
    QElapsedTimer clock;
    clock.start();
    Tstart_f window;
    window.FormShow();
    for (auto handler : {&Tstart_f::recheckTimer, &Tstart_f::Timer1Timer, &Tstart_f::Timer_startTimer,
                         &Tstart_f::Timer_settingTimer, &Tstart_f::Timer_loadTimer})
        prompts::Guarded([&] { (window.*handler)(); });
    return clock.nsecsElapsed() / 1e6;
}

double roundTrips(int count)
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i)
        WXDM().WXDBConnection.query(QStringLiteral("select 1"));
    return clock.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir folder;
    qputenv("TMPDIR", folder.path().toUtf8());
    QApplication application(argc, argv);
    // the offscreen platform's notes about window sizes would drown the figures
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type != QtWarningMsg && type != QtDebugMsg && type != QtInfoMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });

    // the main window takes this database's data module as the program's own
    bench::BenchDatabase database("startup");
    database.admin().executeScript(bench::readSource("db/schema.sql"));
    database.admin().executeScript(bench::readSource("db/demo.sql"));
    const mysql::ConnectOptions options = database.module().WXDBConnection.options();
    settingsFolders() = {folder.path(), folder.filePath(QStringLiteral("config"))};
    text::IniFile settings(folder.filePath(SettingsFileName));
    const std::pair<const char16_t*, QString> values[] = {
        {u"host_hosxp", options.host}, {u"user_hosxp", options.user}, {u"db_hosxp", options.database},
        {u"password_hosxp", options.password}, {u"port_hosxp", QString::number(options.port)}};
    for (const auto& [key, value] : values)
        settings.writeString(SettingsSection, key, text::EncipherSetting(value));

    prompts::ScriptedPrompts prompts;
    prompts::ScopedPrompts scope(prompts);

    // The first start makes the rows and tables the later ones find; it is not counted.
    const Run first = timedStartUp(prompts);
    Run best{1e300, 1e300, 0};
    double work = 1e300;
    for (int i = 0; i < rounds; ++i) {
        const Run run = timedStartUp(prompts);
        if (run.total < best.total)
            best = run;
        work = std::min(work, startUpWork(prompts));
    }
    const double reference = bench::bestOf(rounds, [&] { roundTrips(best.statements); });
    // The intervals the start-up's timers fix: recheck (300 ms) before the connection, then Timer1, Timer_start
    // and Timer_load one after another; they are waits by design, not work.
    const int intervals = 300 + 100 + 100 + 500;
    const int intervalsAfterConnection = 100 + 100 + 500;

    std::printf("Start-up on the demo hospital (best of %d starts; the first start on the new database took %.0f ms"
                " and %d round trips)\n", rounds, first.total, first.statements);
    std::printf("  program start -> end of the last start-up timer : %7.1f ms (the timers' intervals: %d ms)\n",
                best.total, intervals);
    std::printf("  connection -> end of the last start-up timer    : %7.1f ms (the timers' intervals after the"
                " connection: %d ms)\n", best.fromConnection, intervalsAfterConnection);
    std::printf("  the start-up's own work, without the timers     : %7.1f ms beside the %d ms the timers fix\n",
                work, intervals);
    std::printf("  round trips to the server                       : %7d statements, and 2 connections\n",
                best.statements);
    std::printf("  reference: %d bare round trips (select 1)       : %7.1f ms\n", best.statements, reference);
    std::printf("  own work / reference                            : %7.1f x\n", work / reference);
    return 0;
}
