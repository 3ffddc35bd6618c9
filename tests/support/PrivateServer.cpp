/*
 * Runs a MariaDB server of its own through the scripts/mariadb-sandbox script. The constructor
 * takes a free loopback port from a probe listener, then start() runs the script on the temporary
 * folder and reads the server's pid from the pid file there. suspend() and resume() send SIGSTOP
 * and SIGCONT to that pid. stop() resumes the process before the script shuts it down, and the
 * destructor calls stop(), swallowing errors. Environment saves the QUILL_DB_* variables, points
 * them at the server, and puts them back when destroyed.
 */
#include "PrivateServer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>

#include <signal.h>

#include <stdexcept>

namespace testsupport {

namespace {

// The variables Environment saves and restores; each one it sets must be listed here, or it would
// outlive the guard.
const char* const kVariables[] = {"QUILL_DB_HOST", "QUILL_DB_PORT", "QUILL_DB_USER", "QUILL_DB_PASSWORD",
                                  "QUILL_DB_SOCKET"};

// Runs the sandbox script with stdout and stderr merged and waits up to 120 s; a timeout, a crash
// or a nonzero exit throws with the output gathered so far.
QString sandbox(const QStringList& arguments)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(sourcePath(QStringLiteral("scripts/mariadb-sandbox")), arguments);
    if (!script.waitForFinished(120000) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0)
        throw std::runtime_error("scripts/mariadb-sandbox " + arguments.join(' ').toStdString() + " failed: "
                                 + script.readAll().toStdString());
    return QString::fromUtf8(script.readAll());
}

// The process's state letter from /proc: 'T' once a SIGSTOP has taken effect.
char processState(pid_t pid)
{
    // An unreadable file, as for a process that has exited, gives '?', so a waiting caller keeps
    // polling until its deadline.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return '?';
    const QByteArray text = stat.readAll();
    // The stat line is "pid (name) state ...". For "4711 (mysqld) T 1", the last ')' is at 12 and
    // the state letter at 14.
    const qsizetype end = text.lastIndexOf(')'); // the name in brackets may hold blanks
    return end >= 0 && end + 2 < text.size() ? text[end + 2] : '?';
}

} // namespace

PrivateServer::PrivateServer()
{
    if (!m_folder.isValid())
        throw std::runtime_error("no temporary folder for a private server");
    // Listening on the default port 0 makes the system choose an unused port; the probe is closed
    // so that the server can bind it.
    QTcpServer probe; // a port nobody listens on
    if (!probe.listen(QHostAddress::LocalHost))
        throw std::runtime_error("no free port for a private server");
    m_port = probe.serverPort();
    probe.close();
    start();
    m_address = {QStringLiteral("127.0.0.1"), m_port, QStringLiteral("quill"), QStringLiteral("quill-sandbox")};
}

void PrivateServer::start()
{
    try {
        sandbox({QStringLiteral("start"), m_folder.path(), QString::number(m_port)});
    } catch (const std::runtime_error& e) {
        // A failed start also appends up to 3000 bytes of install.log; if the log cannot be
        // opened, nothing is appended.
        QFile install(m_folder.filePath(QStringLiteral("install.log")));
        install.open(QIODevice::ReadOnly);
        throw std::runtime_error(e.what() + install.readAll().left(3000).toStdString());
    }
    QFile pid(m_folder.filePath(QStringLiteral("mysqld.pid")));
    if (!pid.open(QIODevice::ReadOnly))
        throw std::runtime_error("the private server left no pid file");
    // Text that is not a number gives 0, which suspend() then refuses.
    m_pid = static_cast<pid_t>(pid.readAll().trimmed().toLongLong());
}

void PrivateServer::stop()
{
    // A process held by SIGSTOP cannot handle a shutdown, so it is continued first.
    resume();
    sandbox({QStringLiteral("stop"), m_folder.path()});
    m_pid = 0;
}

void PrivateServer::restart()
{
    stop();
    start();
}

PrivateServer::~PrivateServer()
{
    try {
        stop();
    } catch (const std::exception&) {
        // the folder goes with the test, and the server with it at the latest when the machine is cleaned
    }
}

void PrivateServer::suspend()
{
    // kill() with 0 or a negative pid would signal a whole process group, hence the guard.
    if (m_pid <= 0 || ::kill(m_pid, SIGSTOP) != 0)
        throw std::runtime_error("the private server cannot be suspended");
    // The flag is set before the wait, so it stays true even when the deadline throws.
    m_suspended = true;
    const QDeadlineTimer deadline(5000);
    while (processState(m_pid) != 'T')
        if (deadline.hasExpired())
            throw std::runtime_error("the private server did not stop");
}

void PrivateServer::resume()
{
    if (m_pid > 0)
        ::kill(m_pid, SIGCONT);
    m_suspended = false;
}

PrivateServer::Environment::Environment(const PrivateServer& server)
{
    const ServerAddress& a = server.m_address;
    for (const char* name : kVariables)
        m_saved.append({name, qgetenv(name)});
    qputenv("QUILL_DB_HOST", a.host.toUtf8());
    qputenv("QUILL_DB_PORT", QByteArray::number(a.port));
    qputenv("QUILL_DB_USER", a.user.toUtf8());
    qputenv("QUILL_DB_PASSWORD", a.password.toUtf8());
    qputenv("QUILL_DB_SOCKET", QFile::encodeName(server.m_folder.filePath(QStringLiteral("mysqld.sock"))));
}

PrivateServer::Environment::~Environment()
{
    // A variable that was unset before (null value) is unset again, not set to an empty string.
    for (const auto& [name, value] : m_saved)
        if (value.isNull())
            qunsetenv(name.constData());
        else
            qputenv(name.constData(), value);
}

} // namespace testsupport
