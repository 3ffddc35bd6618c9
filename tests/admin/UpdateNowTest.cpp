// The self-update against the sandbox and a local HTTP server: offline, declined, no address, a download that
// fails, one that arrives and is started, and one that cannot be started.
#include "admin/UpdateNow.h"
#include "data/WXDMuGlobals.h"
#include "support/DataModuleTest.h"
#include "support/ExpectThrow.h"
#include "ui/ScriptedPrompts.h"

#include "LocalHttpServer.h"

#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::DataModuleTest;

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // "(missing)" turns an unreadable file into a visible value in a failed comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Here too an ASSERT returns only from the helper.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class SelfUpdate : public DataModuleTest {
protected:
    void SetUp() override
    {
        ResetProgramValues();
        // The old value is kept so that TearDown can put it back.
        previousTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", tmp.path().toUtf8()); // the download goes to a folder of this test
        db().exec("delete from patch");
        host.ProgressBar1 = &bar;
        // The quit and start hooks only record their calls, so the test process never ends or runs
        // the download.
        host.cxButton3Click = [this] { ++quits; };
        host.isInternetConnected = [this] { return online; };
        host.programFileName = [this] { return programName; };
        host.startProgram = [this](const QString& file) {
            started << file;
            return startSucceeds;
        };
    }
    void TearDown() override { qputenv("TMPDIR", previousTmp); }

    QTemporaryDir tmp;
    QByteArray previousTmp;
    LocalHttpServer server;
    QProgressBar bar;
    UpdateNowHost host;
    bool online = true;
    bool startSucceeds = true;
    // The name by which the patch row is looked up, as its filename column.
    QString programName = "quillarest";
    int quits = 0;
    QStringList started;
    prompts::ScriptedPrompts prompts;
    prompts::ScopedPrompts scope{prompts};
};

TEST_F(SelfUpdate, OfflineOrDeclinedDoesNothingElse)
{
    // A valid row exists, so only the offline state or the refusal can stop the update here.
    db().exec("insert into patch (filename, url) values ('quillarest', '" + server.url("/new") + "')");
    online = false;
    update_now(host);
    // Offline shows one message and asks nothing.
    EXPECT_EQ(prompts.shown(), QStringList{"โปรตตรวจสอบ Internet ! "});

    online = true;
    prompts.clear();
    // Refusing the question sends no request, does not quit and creates no target file.
    prompts.answer(prompts::Answer::No);
    update_now(host);
    EXPECT_EQ(prompts.questions(), QStringList{"Please confirm Download New Version and install  ?"});
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(quits, 0);
    EXPECT_FALSE(QFile::exists(UpdateTargetPath()));
}

TEST_F(SelfUpdate, WithoutAnAddressForTheProgramsNameTheUpdateFails)
{
    // Three rows cover the cases below: a URL of blanks only, a row for a different name, and a
    // quoted name with a NULL URL.
    db().exec("insert into patch (filename, url) values ('quillarest', '   '), ('quillarest-old', 'http://x/y'), "
              "('it''s', null)");
    // blanks only; a renamed program file finds no row; a name with a quote is a name, not SQL
    for (const char* name : {"quillarest", "quillarest-renamed", "it's"}) {
        programName = QString::fromUtf8(name);
        prompts.answer(prompts::Answer::Yes);
        // Each case throws before any request is sent.
        EXPECT_THROW_MSG(update_now(host), std::runtime_error, "Invalid Upgrade URL");
    }
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(quits, 0);
}

TEST_F(SelfUpdate, TheDownloadReplacesAnOlderFileIsStartedAndEndsTheProgram)
{
    // Nineteen bytes repeated 2000 times give 38,000 bytes, so the bar's range and final value can
    // be checked against a known size.
    const QByteArray program = QByteArray("#!/bin/sh\necho new\n").repeated(2000);
    server.set("/dist/quillarest", {200, "OK", program});
    // blanks around the address are a slip of whoever entered it
    db().exec("insert into patch (filename, url) values ('quillarest', '  " + server.url("/dist/quillarest") + " ')");
    // An older file already sits at the target and must be replaced.
    writeFile(UpdateTargetPath(), "an older download");

    prompts.answer(prompts::Answer::Yes);
    update_now(host);
    EXPECT_EQ(server.requests(), QList<QByteArray>{"GET /dist/quillarest"});
    // The target is a folder named after the user id, under the TMPDIR set above.
    EXPECT_EQ(UpdateTargetPath(), tmp.path() + "/quillarest-" + QString::number(getuid()) +
                                      "/Quillarest_for_HOSxP_update.exe");
    EXPECT_EQ(fileBytes(UpdateTargetPath()), program);
    // The saved file is made executable for its owner before it is started.
    EXPECT_TRUE(QFile::permissions(UpdateTargetPath()).testFlag(QFileDevice::ExeOwner));
    EXPECT_EQ(bar.maximum(), program.size());
    EXPECT_EQ(bar.value(), program.size());
    EXPECT_EQ(started, QStringList{UpdateTargetPath()});
    EXPECT_EQ(quits, 1);

    // reports of sending leave the bar alone
    IdHTTP1WorkBegin(&bar, WorkMode::Write, 5);
    IdHTTP1Work(&bar, WorkMode::Write, 1);
    EXPECT_EQ(bar.maximum(), program.size());
    EXPECT_EQ(bar.value(), program.size());
}

TEST_F(SelfUpdate, AFailedDownloadWritesNothingAndAFailedStartKeepsTheProgramRunning)
{
    db().exec("insert into patch (filename, url) values ('quillarest', '" + server.url("/missing") + "')");
    writeFile(UpdateTargetPath(), "an older download");
    prompts.answer(prompts::Answer::Yes);
    // The HTTP status line becomes the exception text, and the older file is not overwritten.
    EXPECT_THROW_MSG(update_now(host), std::runtime_error, "HTTP/1.1 404 Not Found");
    EXPECT_EQ(fileBytes(UpdateTargetPath()), "an older download");
    EXPECT_TRUE(started.isEmpty());

    // The same path now answers 200, but the start fails. The file is still saved, the message
    // names its path, and the program keeps running.
    server.set("/missing", {200, "OK", "binary"});
    startSucceeds = false;
    prompts.answer(prompts::Answer::Yes);
    update_now(host);
    EXPECT_EQ(fileBytes(UpdateTargetPath()), "binary");
    EXPECT_EQ(started, QStringList{UpdateTargetPath()});
    EXPECT_EQ(prompts.messages(),
              QStringList{"The new version was saved as " + UpdateTargetPath() + " but could not be started."});
    EXPECT_EQ(quits, 0);
}
