/*
 * Downloads and starts a newer build of the running program. update_now checks the connection and
 * the user's consent, then reads the download address from table patch by the program's file name.
 * download fetches the whole body into memory, and its progress signals drive IdHTTP1WorkBegin and
 * IdHTTP1Work on the host's bar. save writes the body to UpdateTargetPath() and marks it runnable.
 * The host's quit handler is called only after the new program has started, and each service left
 * empty in UpdateNowHost falls back to the real one.
 */
#include "admin/UpdateNow.h"

#include "admin/ScreenCursor.h"
#include "data/WXDMu.h"
#include "data/WXDMuLookups.h"
#include "data/WXDMuUtils.h"
#include "ui/UserPrompts.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProgressBar>
#include <QSaveFile>

#include <memory>
#include <stdexcept>

namespace {

const QString targetName = QStringLiteral("Quillarest_for_HOSxP_update.exe");

[[noreturn]] void failDownload(const QNetworkReply& reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid())
        throw std::runtime_error(QStringLiteral("HTTP/1.1 %1 %2")
                                     .arg(status.toInt())
                                     .arg(reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString())
                                     .toStdString());
    throw std::runtime_error(reply.errorString().toStdString());
}

// The whole body of a GET of `address`; throws on a connection error or an HTTP error status.
QByteArray download(const QString& address, QProgressBar* bar)
{
    QNetworkAccessManager manager;
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(QUrl(address))));
    bool begun = false;
    // The bar's range is set on the first progress report only. A total of -1 (size unknown)
    // becomes 0, and a QProgressBar with a 0 to 0 range shows as busy.
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(), [&](qint64 received, qint64 total) {
        if (!begun) {
            IdHTTP1WorkBegin(bar, WorkMode::Read, qMax<qint64>(total, 0));
            begun = true;
        }
        IdHTTP1Work(bar, WorkMode::Read, received);
    });
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The reply may already be finished, and then no finished signal would ever come to quit the
    // loop.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents); // the window takes no clicks while it downloads
    if (reply->error() != QNetworkReply::NoError)
        failDownload(*reply);
    return reply->readAll();
}

void save(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // A short write, say 800 of 1000 bytes, throws before commit, so nothing replaces the target.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()).toStdString());
    // the download is a program to run
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ReadOwner);
}

} // namespace

void IdHTTP1WorkBegin(QProgressBar* bar, WorkMode mode, qint64 workCountMax)
{
    if (mode != WorkMode::Read || !bar)
        return;
    // Sizes above INT_MAX are clamped because QProgressBar takes an int.
    bar->setMaximum(static_cast<int>(qMin<qint64>(workCountMax, INT_MAX)));
    bar->setValue(0);
}

void IdHTTP1Work(QProgressBar* bar, WorkMode mode, qint64 workCount)
{
    if (mode != WorkMode::Read || !bar)
        return;
    bar->setValue(static_cast<int>(qMin<qint64>(workCount, INT_MAX)));
}

QString UpdateTargetPath()
{
    return GetTempDir() + targetName;
}

void update_now(const UpdateNowHost& host)
{
    const bool online = host.isInternetConnected ? host.isInternetConnected() : IsInternetConnected();
    if (!online) {
        prompts::userPrompts().showMessage(QStringLiteral("โปรตตรวจสอบ Internet ! "), prompts::Icon::Information);
        return;
    }
    if (prompts::userPrompts().ask(QStringLiteral("Please confirm Download New Version and install  ?"),
                                   prompts::Buttons::YesNo, prompts::Icon::Question)
        != prompts::Answer::Yes)
        return;

    const QString name = host.programFileName ? host.programFileName()
                                              : QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // a blank slipped in before or after the address would make it unusable
    const QString address =
        GetSQLValueText(QStringLiteral("select url from patch where filename=") + SqlStr(name)).trimmed();
    // An address of only blanks is empty after trimming and also throws here.
    if (address.isEmpty())
        throw std::runtime_error("Invalid Upgrade URL");

    const QString target = UpdateTargetPath();
    save(target, download(address, host.ProgressBar1));
    if (!QFile::exists(target))
        return;

    SetScreenCursorDefault();
    const bool started = host.startProgram ? host.startProgram(target)
                                           : StartProcess(QStringLiteral("open"), target, {}, {}, 1).has_value();
    if (!started) {
        // quitting now would leave the user with neither program
        prompts::userPrompts().showMessage(
            QStringLiteral("The new version was saved as %1 but could not be started.").arg(target),
            prompts::Icon::Warning);
        return;
    }
    // The quit handler runs only after the new program has started; with no handler set, the
    // running program simply goes on.
    if (host.cxButton3Click)
        host.cxButton3Click();
}
