// A connection to a MySQL or MariaDB server over MariaDB Connector/C. Statements are sent as text; results come
// back whole (all rows read at once). Failures throw mysql::Error. Not for use from several threads at once.
#pragma once

#include "mysql/Error.h"
#include "mysql/Result.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

typedef struct st_mysql MYSQL;

namespace mysql {

// How long a connection waits for the server before it gives up with an error (and counts as lost), in
// seconds; 0 waits for ever. The read timeout bounds the wait for each answer of the server. Saves, page loads
// and look-ups wait the interactive time at most; reports and the other statements that send nothing until they
// are done (a report over a year of a hospital's visits) run on a connection of their own with the long time.
// The last two are asked of the server for the connection's session (0 keeps the server's own): how long it
// keeps a connection that sends nothing (wait_timeout), so that a computer that stops answering while it holds a
// lock is given up soon, and how long a statement waits for a lock that another connection holds, a table's
// (lock_wait_timeout) or a row's (innodb_lock_wait_timeout), which stays below the read timeout so that the
// server ends such a wait (ER_LOCK_WAIT_TIMEOUT) before the program gives the statement up.
struct Timeouts {
    int connectSeconds = 10;
    int readSeconds = 30;
    int writeSeconds = 30;
    int longReadSeconds = 300;
    int idleSeconds = 60;
    int lockWaitSeconds = 10;
};
// The timeouts every ConnectOptions made from now on starts with; a test that suspends its server shortens them.
Timeouts& defaultTimeouts();

struct ConnectOptions {
    QString host = QStringLiteral("127.0.0.1");
    int port = 3306;
    QString user;
    QString password;
    QString database;
    QString charset = QStringLiteral("utf8mb4"); // empty: the client library's default
    // Affected rows count the rows found, not only the rows changed: an UPDATE that writes the values a row
    // already holds still reports the row, which the delta resolver relies on.
    bool foundRows = true;
    // Several statements in one text; only for scripts of statements that are run on purpose.
    bool multiStatements = false;
    QString unixSocket;
    int connectTimeoutSeconds = defaultTimeouts().connectSeconds;
    int readTimeoutSeconds = defaultTimeouts().readSeconds;
    int writeTimeoutSeconds = defaultTimeouts().writeSeconds;
        // What the server is asked for the session (see Timeouts); 0 keeps the server's own.
    int idleSeconds = defaultTimeouts().idleSeconds;
    int lockWaitSeconds = defaultTimeouts().lockWaitSeconds;
    // A statement given up (its read timeout passed, or the wait hook said so) is stopped on the server with
    // KILL QUERY from a connection of its own, so that the server stops computing an answer nobody reads. When
    // the server cannot be reached for it, the stop is sent by the next statement of any connection to that
    // server, once it answers again.
    bool stopGivenUp = false;
};

class Connection;
// Told about the statements that wait for the server, on the thread that waits: waiting() once a statement has
// waited kWaitNotice without an answer and then at each further multiple of kWaitNotice, with the time waited so
// far; ended() once such a statement is over (answered, failed or given up). Opening a connection is such a wait
// too (the new connection of a statement whose server is away). waiting() may itself take up to
// kWaitNotice (letting the windows work while it watches the connection's socket) without delaying its next
// call. waiting() returning false gives the statement up: as its read timeout would (a lost connection), or, on
// a connection that stops what it gives up, as a statement stopped on the server (ER_QUERY_INTERRUPTED, "Query
// execution was interrupted"). While waiting() runs, the connection refuses every other statement (see
// Connection). Either may be empty; ended() must not throw.
struct WaitHooks {
    std::function<bool(const Connection& connection, int waitedMs)> waiting;
    std::function<void(const Connection& connection)> ended;
};
inline constexpr int kWaitNotice = 500; // milliseconds
// The hooks of every connection of the program (the busy cursor); a test may set its own around a call.
WaitHooks& waitHooks();

class Connection {
public:
    // Called with the connection's name and each statement before it is sent (the SQL monitor).
    using Monitor = std::function<void(const QString& connection, const QString& statement)>;

    explicit Connection(QString name = {});
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& name() const { return m_name; }

    // Opens with `options` (closing first when open) and asks the server for the session's limits (a server that
    // lacks one of the variables, or has it for the whole server only, keeps its own for it); throws Error
    // with the server's message on failure. The wait for the server is told to the wait hooks, which may give it
    // up, as a statement's is.
    void open(const ConnectOptions& options);
    // Closing while a statement waits (from an event the wait hooks let through) makes that statement fail, and
    // while open() waits for the server, that open().
    void close();
    bool isOpen() const { return m_handle != nullptr; }
    const ConnectOptions& options() const { return m_options; }

    // The options a later reopen() uses; the connection is not touched.
    void setOptions(const ConnectOptions& options) { m_options = options; m_configured = true; }
    bool isConfigured() const { return m_configured; }
    // Opens with the options set before, when not open.
    void reopen();

    // A statement (or an open()) asked for while another waits for its answer on this connection, from an
    // event that the wait hooks let through, is refused with Error CR_COMMANDS_OUT_OF_SYNC ("the connection ...
    // is busy with another statement"); the waiting one goes on as if nothing had been asked.
    bool isWaiting() const { return m_waiting; }

    // Before each statement, a connection that the server has ended (it restarted, killed the connection, or
    // dropped it after its wait_timeout without a statement) is opened again with its options, so the statement
    // runs; nothing that was sent is ever sent again. Not while the caller holds the session: inside a
    // transaction or a LOCK TABLES (the server rolled the one back and released the other), the statement fails
    // as lost, and the one after it opens a new connection.
    bool holdsSession() const;

    // Runs one statement and returns the affected rows (for a SELECT: the rows read, which are discarded).
    quint64 execute(const QString& sql);
    // execute() in two halves, so that a caller can prepare its next statement while the server works on this
    // one: start() sends the statement (UTF-8) and returns at once, finish() waits for its answer and returns
    // the affected rows, or throws as execute() does. Nothing else may use the connection in between.
    void start(const QByteArray& statement);
    quint64 finish();
    // Runs one statement and reads its whole result; a statement without a result set gives an empty
    // Result with its affected-row count.
    Result query(const QString& sql);
    // Runs a script of statements one after another: statements end with ";" (or the delimiter that a
    // "DELIMITER xx" line sets); quotes, backticks and comments are respected. Stops at the first failure.
    // Returns the number of statements run.
    int executeScript(const QString& script);
    // The statements of a script, as executeScript() splits it.
    static QStringList splitScript(const QString& script);

    quint64 lastInsertId() const;
    unsigned long serverThreadId() const;
    // The socket to the server, for a wait hook that watches it for the answer (while open() waits, the socket
    // being connected); -1 when closed.
    int socketDescriptor() const;

    // escape() of Escape.h; here for the callers that hold a connection.
    static QString escape(QStringView value);

    // Transactions: begin() starts one (throws when one is open), commit() and rollback() end it.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    void setMonitor(Monitor monitor) { m_monitor = std::move(monitor); }

    // The raw handle for code that reads rows itself (benchmarks); nullptr when closed.
    MYSQL* handle() const { return m_handle; }

private:
    MYSQL* checkedHandle();
    // Throws the refusal of a statement asked for while another waits.
    void refuseWhileWaiting() const;
    // Connects `h` with the options, telling the wait hooks while the server is awaited.
    void connect(MYSQL* h);
    // Asks the server for the session's limits of the options.
    void limitSession();
    // Whether the server has ended the open connection while no statement was under way, as far as can be told
    // without asking it: the socket has something to read (its end), or the connection sat longer than the
    // session's wait_timeout.
    bool endedByServer() const;
    // Sends the stops kept for statements of this connection's server given up while it was away.
    void sendPendingStops();
    // Keeps track of LOCK TABLES and UNLOCK TABLES.
    void noteTableLocks(const QString& sql, bool succeeded);
    void send(const QString& sql, const QByteArray& text);
    [[noreturn]] void fail(const QString& sql);
    void drainMoreResults(const QString& sql);
    enum class Waited { Ready, TimeUp, GivenUp, Closed };
    // Waits until `fd` shows one of `events` (poll's; what it showed in `shown`), or the time on `clock` reaches
    // `untilMs` (-1: no limit), telling the wait hooks on every half second, counted by `notice`. GivenUp: a hook
    // said so; Closed: the connection was closed meanwhile.
    Waited waitFor(int fd, short events, const QElapsedTimer& clock, qint64 untilMs, qint64& notice, short& shown);
    // Waits for the answer to the statement just sent, telling the wait hooks; gives the statement up (closes
    // the connection, stops it on the server when the options say so, and throws) when no answer comes within
    // the read timeout or the hooks ask for it.
    void awaitAnswer(const std::function<QString()>& sql);
    // `asked`: the wait hooks gave it up, not the read timeout.
    [[noreturn]] void giveUp(const QString& sql, const QString& why, bool asked);
    // Stops the statement `sql` of the server's thread `threadId`; false when the server could not be reached,
    // and the stop is kept for the next statement to that server.
    bool stopOnServer(unsigned long threadId, const QString& sql) const;
    // Tells the wait hooks that the statement they were told of is over.
    void endWait();
    template <typename SqlText>
    quint64 countOf(const SqlText& sqlText);

    QString m_name;
    ConnectOptions m_options;
    bool m_configured = false;
    bool m_inTransaction = false;
    bool m_tablesLocked = false;
    MYSQL* m_handle = nullptr;
    MYSQL* m_connecting = nullptr; // the handle open() waits on
    bool m_closeAsked = false;     // close() was called while open() waited
    int m_sessionIdleSeconds = 0;  // the server's wait_timeout for this session, when it took ours
    QElapsedTimer m_sinceAnswer;   // since the server last answered on this connection
    Monitor m_monitor;
    QByteArray m_started; // the statement start() sent, for finish()'s error
    bool m_waitTold = false; // the wait hooks were told that the statement under way waits
    bool m_waiting = false;  // a statement waits for its answer in awaitAnswer()
};

// Rolls back on destruction unless committed: for a unit of work that must be written whole or not at all.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Connection& m_connection;
    bool m_done = false;
};

} // namespace mysql
