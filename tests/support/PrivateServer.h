// A MariaDB server of the test's own, started by scripts/mariadb-sandbox in a temporary folder, for tests that
// do to a server what must not happen to the one the other suites share: suspend it as a host that stops
// answering, and resume it.
#pragma once

#include "support/TestDatabase.h"

#include <QTemporaryDir>

#include <atomic>

#include <sys/types.h>

namespace testsupport {

class PrivateServer {
public:
    // Starts the server; throws std::runtime_error with the script's output when it cannot.
    PrivateServer();
    // Resumes the server when it is suspended, and stops it.
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    const ServerAddress& address() const { return m_address; }
    // Stops the server's process (SIGSTOP) and returns once the system shows it stopped: connections stay open,
    // and whatever is sent to it waits unanswered.
    void suspend();
    void resume();
    bool suspended() const { return m_suspended; }
    // Stops the server (its connections end, as a server shut down ends them) and starts it again on the same
    // port with the same data; stop() alone leaves the port closed until start().
    void stop();
    void start();
    void restart();

    // Points the QUILL_DB_* variables at this server, so that the TestDatabase of a suite is made on it, until
    // the returned guard's destruction.
    class Environment {
    public:
        explicit Environment(const PrivateServer& server);
        ~Environment();

    private:
        QList<std::pair<QByteArray, QByteArray>> m_saved;
    };

private:
    QTemporaryDir m_folder;
    quint16 m_port = 0;
    ServerAddress m_address;
    pid_t m_pid = 0;
    std::atomic<bool> m_suspended = false; // a watchdog thread may resume the server
};

} // namespace testsupport
