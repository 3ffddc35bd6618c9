// The self-update: when the database names a newer build of the program, offer it, download it from the
// address that the HIS's table patch holds for the program's file name, start it and end the running program.
// What the downloaded program does is its own business. The main window gives its progress bar and its quit
// handler; the other services default to the real ones and tests replace them.
#pragma once

#include <QString>

#include <functional>

class QProgressBar;

// The work modes of the download's progress reports.
enum class WorkMode { Read, Write };

// What the update takes from its opener.
struct UpdateNowHost {
    QProgressBar* ProgressBar1 = nullptr;             // follows the download; may be null
    std::function<void()> cxButton3Click;             // the quit handler that ends the program
    // Empty members stand for the real services:
    std::function<bool()> isInternetConnected;        // IsInternetConnected
    std::function<QString()> programFileName;         // the running program's file name, without folder
    std::function<bool(const QString& file)> startProgram; // StartProcess "open" on the file; false when it fails
};

// Progress of the download: the bar's range becomes 0 to the expected bytes (0 when unknown) and its position
// the bytes received so far; reports of sending leave the bar alone.
void IdHTTP1WorkBegin(QProgressBar* bar, WorkMode mode, qint64 workCountMax);
void IdHTTP1Work(QProgressBar* bar, WorkMode mode, qint64 workCount);

// Where the new program is saved: GetTempDir() + "Quillarest_for_HOSxP_update.exe".
QString UpdateTargetPath();

// Offers the update and, when the user agrees, downloads, starts the new program and quits. Shows
// "โปรตตรวจสอบ Internet ! " and returns when the computer is offline; returns when the user declines. Throws
// std::runtime_error "Invalid Upgrade URL" when patch holds no address for the program, and the HTTP error of a
// failed download; the file is written only after the whole download, so a failure leaves an earlier file as
// it was. When the new program cannot be started the user is told and the running program goes on.
void update_now(const UpdateNowHost& host);
