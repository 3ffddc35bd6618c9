#include "mysql/Connection.h"

#include "mysql/Escape.h"

#include <QElapsedTimer>
#include <QScopeGuard>

#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <iterator>
#include <mutex>
#include <utility>
#include <vector>

namespace mysql {

namespace {

ColumnType columnTypeOf(const MYSQL_FIELD& f)
{
    switch (f.type) {
    case MYSQL_TYPE_NULL: return ColumnType::Null;
    case MYSQL_TYPE_TINY: return ColumnType::Tiny;
    case MYSQL_TYPE_SHORT: return ColumnType::Short;
    case MYSQL_TYPE_INT24: return ColumnType::Int24;
    case MYSQL_TYPE_LONG: return ColumnType::Long;
    case MYSQL_TYPE_LONGLONG: return ColumnType::LongLong;
    case MYSQL_TYPE_YEAR: return ColumnType::Year;
    case MYSQL_TYPE_FLOAT: return ColumnType::Float;
    case MYSQL_TYPE_DOUBLE: return ColumnType::Double;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL: return ColumnType::Decimal;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE: return ColumnType::Date;
    case MYSQL_TYPE_TIME:
    case MYSQL_TYPE_TIME2: return ColumnType::Time;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_DATETIME2: return ColumnType::DateTime;
    case MYSQL_TYPE_TIMESTAMP:
    case MYSQL_TYPE_TIMESTAMP2: return ColumnType::Timestamp;
    case MYSQL_TYPE_BIT: return ColumnType::Bit;
    case MYSQL_TYPE_STRING: return ColumnType::String;
    case MYSQL_TYPE_VARCHAR:
    case MYSQL_TYPE_VAR_STRING: return ColumnType::VarString;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB: return ColumnType::Blob;
    case MYSQL_TYPE_ENUM: return ColumnType::Enum;
    case MYSQL_TYPE_SET: return ColumnType::Set;
    case MYSQL_TYPE_JSON: return ColumnType::Json;
    case MYSQL_TYPE_GEOMETRY: return ColumnType::Geometry;
    default: return ColumnType::Other;
    }
}

QString text(const char* s, unsigned length)
{
    return s ? QString::fromUtf8(s, length) : QString();
}

Column columnOf(const MYSQL_FIELD& f)
{
    Column c;
    c.name = text(f.name, f.name_length);
    c.table = text(f.table, f.table_length);
    c.originalName = text(f.org_name, f.org_name_length);
    c.originalTable = text(f.org_table, f.org_table_length);
    c.database = text(f.db, f.db_length);
    c.type = columnTypeOf(f);
    c.length = f.length;
    c.decimals = f.decimals;
    c.charset = f.charsetnr;
    c.isUnsigned = f.flags & UNSIGNED_FLAG;
    c.nullable = !(f.flags & NOT_NULL_FLAG);
    c.primaryKey = f.flags & PRI_KEY_FLAG;
    c.uniqueKey = f.flags & UNIQUE_KEY_FLAG;
    c.autoIncrement = f.flags & AUTO_INCREMENT_FLAG;
    c.binary = f.charsetnr == 63
               && (c.type == ColumnType::Blob || c.type == ColumnType::String || c.type == ColumnType::VarString);
    return c;
}

// Reads the rows of a result as they arrive into our own rows, sized to them at the end. An unbuffered
// result keeps no copy of its own, so a large query costs its rows once, not twice.
Result readResult(MYSQL_RES* res)
{
    const unsigned n = mysql_num_fields(res);
    MYSQL_FIELD* fields = mysql_fetch_fields(res);
    QVector<Column> columns;
    columns.reserve(n);
    for (unsigned i = 0; i < n; ++i)
        columns.append(columnOf(fields[i]));

    RowSet rows(static_cast<int>(n));
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        const unsigned long* lengths = mysql_fetch_lengths(res);
        rows.beginRow();
        for (unsigned i = 0; i < n; ++i) {
            if (row[i])
                rows.appendCell(row[i], static_cast<qsizetype>(lengths[i]));
            else
                rows.appendNull();
        }
    }
    rows.squeeze();
    return Result(std::move(columns), std::move(rows));
}

// Cuts blanks and line breaks from both ends of a statement of a script.
QString trimmedStatement(const QString& s)
{
    return s.trimmed();
}

// poll's events for what the client library waits on, and back.
short pollEvents(int libraryWaits)
{
    short events = 0;
    if (libraryWaits & MYSQL_WAIT_READ)
        events |= POLLIN;
    if (libraryWaits & MYSQL_WAIT_WRITE)
        events |= POLLOUT;
    if (libraryWaits & MYSQL_WAIT_EXCEPT)
        events |= POLLPRI;
    return events;
}

int libraryEvents(short shown)
{
    int happened = 0;
    if (shown & (POLLIN | POLLHUP | POLLERR))
        happened |= MYSQL_WAIT_READ;
    if (shown & (POLLOUT | POLLHUP | POLLERR))
        happened |= MYSQL_WAIT_WRITE;
    if (shown & POLLPRI)
        happened |= MYSQL_WAIT_EXCEPT;
    return happened;
}

// How long a stop of a given-up statement may wait to connect: the server normally takes it at once, and the
// person who pressed "ยกเลิก" waits for it.
constexpr int kStopConnectSeconds = 2;

// A statement given up while its server could not be reached: stopped by the next statement to that server.
struct PendingStop {
    ConnectOptions server;
    unsigned long threadId;
    QString statement;
};

bool sameServer(const ConnectOptions& a, const ConnectOptions& b)
{
    return a.host == b.host && a.port == b.port && a.user == b.user && a.unixSocket == b.unixSocket;
}

// Several threads may use connections of their own (each one on one thread at a time).
std::mutex s_pendingMutex;
std::vector<PendingStop> s_pendingStops;
std::atomic<bool> s_anyPending = false;

void keepPendingStop(PendingStop stop)
{
    const std::lock_guard lock(s_pendingMutex);
    s_pendingStops.push_back(std::move(stop));
    s_anyPending = true;
}

// The stops kept for `server`, taken out of the list.
std::vector<PendingStop> takePendingStops(const ConnectOptions& server)
{
    std::vector<PendingStop> taken;
    if (!s_anyPending)
        return taken;
    const std::lock_guard lock(s_pendingMutex);
    const auto ours = std::stable_partition(s_pendingStops.begin(), s_pendingStops.end(),
                                            [&](const PendingStop& p) { return !sameServer(p.server, server); });
    std::move(ours, s_pendingStops.end(), std::back_inserter(taken));
    s_pendingStops.erase(ours, s_pendingStops.end());
    s_anyPending = !s_pendingStops.empty();
    return taken;
}

// The start of a statement as the server lists it (information_schema.processlist): without the blanks before
// it, nor the blanks and semicolons after it, cut after `n` characters (never inside a character written as two
// UTF-16 units).
QString listedStart(const QString& statement, qsizetype n)
{
    qsizetype begin = 0, end = statement.size();
    while (begin < end && statement[begin].isSpace())
        ++begin;
    while (end > begin && (statement[end - 1].isSpace() || statement[end - 1] == QLatin1Char(';')))
        --end;
    qsizetype cut = begin;
    for (qsizetype count = 0; cut < end && count < n; ++count)
        cut += statement[cut].isHighSurrogate() && cut + 1 < end ? 2 : 1;
    return statement.mid(begin, cut - begin);
}

// Whether a statement text begins with `word` (letter case and leading blanks aside).
bool beginsWith(const QString& sql, QLatin1String word)
{
    qsizetype i = 0;
    while (i < sql.size() && sql[i].isSpace())
        ++i;
    return QStringView(sql).mid(i).startsWith(word, Qt::CaseInsensitive);
}

} // namespace

Timeouts& defaultTimeouts()
{
    static Timeouts timeouts;
    return timeouts;
}

WaitHooks& waitHooks()
{
    static WaitHooks hooks;
    return hooks;
}

Connection::Connection(QString name)
    : m_name(std::move(name))
{
}

Connection::~Connection()
{
    close();
}

void Connection::open(const ConnectOptions& options)
{
    refuseWhileWaiting();
    close();
    m_options = options;
    m_configured = true;
    MYSQL* h = mysql_init(nullptr);
    if (!h)
        throw Error(QStringLiteral("out of memory while connecting"));
    const QByteArray charset = options.charset.toUtf8();
    if (!charset.isEmpty())
        mysql_optionsv(h, MYSQL_SET_CHARSET_NAME, charset.constData());
    unsigned connectTimeout = static_cast<unsigned>(options.connectTimeoutSeconds);
    if (connectTimeout)
        mysql_optionsv(h, MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);
    unsigned readTimeout = static_cast<unsigned>(options.readTimeoutSeconds);
    if (readTimeout)
        mysql_optionsv(h, MYSQL_OPT_READ_TIMEOUT, &readTimeout);
    unsigned writeTimeout = static_cast<unsigned>(options.writeTimeoutSeconds);
    if (writeTimeout)
        mysql_optionsv(h, MYSQL_OPT_WRITE_TIMEOUT, &writeTimeout);
    // the connect runs in steps, so that its wait is told to the wait hooks; the statements after it block as ever
    mysql_options(h, MYSQL_OPT_NONBLOCK, nullptr);
    connect(h);
    m_handle = h;
    m_inTransaction = false;
    m_tablesLocked = false;
    m_sinceAnswer.start();
    limitSession();
}

void Connection::connect(MYSQL* h)
{
    const ConnectOptions& o = m_options;
    unsigned long flags = 0;
    if (o.foundRows)
        flags |= CLIENT_FOUND_ROWS;
    if (o.multiStatements)
        flags |= CLIENT_MULTI_STATEMENTS | CLIENT_MULTI_RESULTS;
    const QByteArray host = o.host.toUtf8(), user = o.user.toUtf8(), password = o.password.toUtf8(),
                     database = o.database.toUtf8(), socket = o.unixSocket.toUtf8();

    m_connecting = h;
    m_closeAsked = false;
    m_waiting = true;
    const auto done = qScopeGuard([this] {
        m_connecting = nullptr;
        m_waiting = false;
        endWait();
    });
    MYSQL* connected = nullptr;
    int waits = mysql_real_connect_start(&connected, h, host.constData(), user.constData(), password.constData(),
                                         database.isEmpty() ? nullptr : database.constData(),
                                         static_cast<unsigned>(o.port), socket.isEmpty() ? nullptr : socket.constData(),
                                         flags);
    QElapsedTimer clock;
    clock.start();
    qint64 notice = kWaitNotice;
    while (waits != 0) {
        // the library times its own waits (the connect timeout); it says so with MYSQL_WAIT_TIMEOUT
        const qint64 until =
            waits & MYSQL_WAIT_TIMEOUT ? clock.elapsed() + qint64(mysql_get_timeout_value_ms(h)) : qint64(-1);
        short shown = 0;
        const Waited waited = waitFor(static_cast<int>(mysql_get_socket(h)), pollEvents(waits), clock, until,
                                      notice, shown);
        if (waited == Waited::Ready) {
            waits = mysql_real_connect_cont(&connected, h, libraryEvents(shown));
            continue;
        }
        if (waited == Waited::TimeUp) {
            waits = mysql_real_connect_cont(&connected, h, MYSQL_WAIT_TIMEOUT);
            continue;
        }
        // given up or closed: the library ends the connect as timed out, then the handle goes
        while (waits != 0)
            waits = mysql_real_connect_cont(&connected, h, MYSQL_WAIT_TIMEOUT);
        mysql_close(h);
        const QString why = QStringLiteral("given up after %1 ms while connecting").arg(clock.elapsed());
        if (waited == Waited::GivenUp && o.stopGivenUp)
            throw Error(QStringLiteral("Query execution was interrupted (%1)").arg(why), ER_QUERY_INTERRUPTED,
                        QStringLiteral("70100"));
        throw Error(QStringLiteral("Lost connection to server (%1)").arg(why), CR_SERVER_LOST, QStringLiteral("HY000"));
    }
    if (!connected) {
        Error e(QString::fromUtf8(mysql_error(h)), mysql_errno(h), QString::fromLatin1(mysql_sqlstate(h)));
        mysql_close(h);
        throw e;
    }
}

void Connection::limitSession()
{
    m_sessionIdleSeconds = 0;
    const QString idle = QStringLiteral("wait_timeout = %1").arg(m_options.idleSeconds);
    QStringList limits;
    if (m_options.idleSeconds > 0)
        limits << idle;
    if (m_options.lockWaitSeconds > 0)
        limits << QStringLiteral("lock_wait_timeout = %1").arg(m_options.lockWaitSeconds)
               << QStringLiteral("innodb_lock_wait_timeout = %1").arg(m_options.lockWaitSeconds);
    if (limits.isEmpty())
        return;
    // Not statements of the caller's: the monitor does not hear of them. False when the server lacks a variable
    // (an old MySQL has no lock_wait_timeout, a server without InnoDB no innodb_lock_wait_timeout) or has it for
    // the whole server only (older InnoDB's innodb_lock_wait_timeout).
    const auto set = [this](const QStringList& some) {
        const QByteArray text = (QStringLiteral("SET SESSION ") + some.join(QStringLiteral(", "))).toUtf8();
        const auto ended = qScopeGuard([this] { endWait(); });
        if (mysql_send_query(m_handle, text.constData(), static_cast<unsigned long>(text.size())) != 0)
            fail(QString::fromUtf8(text));
        awaitAnswer([&] { return QString::fromUtf8(text); });
        if (mysql_read_query_result(m_handle) == 0)
            return true;
        const unsigned code = mysql_errno(m_handle);
        if (code != ER_UNKNOWN_SYSTEM_VARIABLE && code != ER_GLOBAL_VARIABLE)
            fail(QString::fromUtf8(text));
        return false;
    };
    if (set(limits)) {
        m_sessionIdleSeconds = m_options.idleSeconds;
        return;
    }
    // the server keeps its own limit for what it refuses; the others are asked for one by one
    for (const QString& limit : std::as_const(limits))
        if (set({limit}) && limit == idle)
            m_sessionIdleSeconds = m_options.idleSeconds;
}

void Connection::close()
{
    if (m_connecting)
        m_closeAsked = true; // open() ends its wait and gives up
    if (m_handle) {
        mysql_close(m_handle);
        m_handle = nullptr;
    }
    m_inTransaction = false;
    m_tablesLocked = false;
}

void Connection::reopen()
{
    if (m_handle)
        return;
    if (!m_configured)
        throw Error(QStringLiteral("the connection %1 is not configured").arg(m_name));
    open(m_options);
}

void Connection::refuseWhileWaiting() const
{
    // The protocol has one statement in flight: a second one sent now would take the first one's answer.
    if (m_waiting)
        throw Error(QStringLiteral("the connection %1 is busy with another statement").arg(m_name),
                    CR_COMMANDS_OUT_OF_SYNC, QStringLiteral("HY000"));
}

bool Connection::holdsSession() const
{
    return m_inTransaction || m_tablesLocked || (m_handle && (m_handle->server_status & SERVER_STATUS_IN_TRANS));
}

bool Connection::endedByServer() const
{
    // Between statements the server sends nothing: whatever there is to read is the end of the connection (or
    // the last words before it).
    pollfd socket{static_cast<int>(mysql_get_socket(m_handle)), POLLIN, 0};
    if (::poll(&socket, 1, 0) != 0)
        return true;
    // it is about to end it: a statement sent now might arrive just after
    return m_sessionIdleSeconds >= 2 && m_sinceAnswer.elapsed() >= qint64(m_sessionIdleSeconds - 1) * 1000;
}

MYSQL* Connection::checkedHandle()
{
    refuseWhileWaiting();
    // A connection that the server ended is opened again, unless the caller's transaction or table lock went
    // with it: then the statement fails as lost, as the caller has to know.
    if (m_handle && m_started.isEmpty() && !holdsSession() && endedByServer())
        close();
    if (!m_handle)
        reopen();
    sendPendingStops();
    return m_handle;
}

void Connection::sendPendingStops()
{
    std::vector<PendingStop> stops = takePendingStops(m_options);
    for (auto it = stops.begin(); it != stops.end(); ++it) {
        try {
            // Only the statement given up is stopped: a server that restarted meanwhile may have given its
            // thread number to another connection.
            const QString start = listedStart(it->statement, 100);
            const QString running =
                QStringLiteral("select count(*) from information_schema.processlist where id = %1"
                               " and left(info, char_length(%2)) = %2")
                    .arg(it->threadId)
                    .arg(quoted(start));
            if (query(running).text(0, 0) != QLatin1String("0"))
                execute(QStringLiteral("KILL QUERY %1").arg(it->threadId));
        } catch (const Error& e) {
            if (!e.isConnectionLost())
                continue; // it ended meanwhile (no such thread): nothing to stop
            // away again: the stops not sent wait for the next statement, and this one fails as it would
            for (; it != stops.end(); ++it)
                keepPendingStop(std::move(*it));
            throw;
        }
    }
}

void Connection::noteTableLocks(const QString& sql, bool succeeded)
{
    if (beginsWith(sql, QLatin1String("LOCK TABLE")))
        m_tablesLocked = succeeded; // a LOCK TABLES that fails has released the locks held before it
    else if (beginsWith(sql, QLatin1String("UNLOCK TABLE")))
        m_tablesLocked = false;
}

void Connection::fail(const QString& sql)
{
    const unsigned code = mysql_errno(m_handle);
    Error e(QString::fromUtf8(mysql_error(m_handle)), code, QString::fromLatin1(mysql_sqlstate(m_handle)), sql);
    if (e.isConnectionLost()) {
        const unsigned long thread = mysql_thread_id(m_handle);
        mysql_close(m_handle);
        m_handle = nullptr;
        m_inTransaction = false;
        m_tablesLocked = false;
        if (m_options.stopGivenUp)
            stopOnServer(thread, sql); // the library gave up (its own read timeout in the middle of the rows)
    }
    throw e;
}

Connection::Waited Connection::waitFor(int fd, short events, const QElapsedTimer& clock, qint64 untilMs,
                                      qint64& notice, short& shown)
{
    // The hooks hear of the wait on every half second, however long they took the last time: a hook that lets
    // the windows work until its next turn leaves no gap in which they freeze.
    for (;;) {
        const qint64 now = clock.elapsed();
        if (untilMs >= 0 && now >= untilMs)
            return Waited::TimeUp;
        const qint64 until = untilMs < 0 ? notice : std::min(notice, untilMs);
        pollfd ready{fd, events, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(std::max<qint64>(until - now, 0)));
        if (polled > 0 || (polled < 0 && errno != EINTR)) {
            shown = polled > 0 ? ready.revents : short(POLLERR);
            return Waited::Ready; // the library reads and tells what it was
        }
        const qint64 at = clock.elapsed();
        if (polled < 0 || at < notice || (untilMs >= 0 && at >= untilMs))
            continue; // interrupted, too early to tell, or the time is up (told above)
        notice = (at / kWaitNotice + 1) * kWaitNotice;
        m_waitTold = true;
        const auto hook = waitHooks().waiting; // a copy: the hook may set other hooks while it runs
        const bool goOn = !hook || hook(*this, static_cast<int>(at));
        if (m_connecting ? m_closeAsked : !m_handle)
            return Waited::Closed;
        if (!goOn)
            return Waited::GivenUp;
    }
}

void Connection::awaitAnswer(const std::function<QString()>& sql)
{
    // The library would wait as long, but without a word: polling the socket first lets the wait hooks show
    // that the program waits, and lets them give the statement up. Nothing is read here, so the library
    // finds the answer as the server sent it.
    const int socket = static_cast<int>(mysql_get_socket(m_handle));
    if (socket < 0)
        return;
    m_waiting = true;
    const auto done = qScopeGuard([this] { m_waiting = false; });
    const qint64 limit = m_options.readTimeoutSeconds > 0 ? qint64(m_options.readTimeoutSeconds) * 1000 : -1;
    QElapsedTimer clock;
    clock.start();
    qint64 notice = kWaitNotice;
    short shown = 0;
    switch (waitFor(socket, POLLIN, clock, limit, notice, shown)) {
    case Waited::Ready:
        m_sinceAnswer.start();
        return;
    case Waited::TimeUp:
        giveUp(sql(), QStringLiteral("no answer within %1 s").arg(m_options.readTimeoutSeconds), false);
    case Waited::GivenUp:
        giveUp(sql(), QStringLiteral("given up after %1 ms").arg(clock.elapsed()), true);
    case Waited::Closed:
        break;
    }
    throw Error(QStringLiteral("the connection %1 was closed while its statement waited").arg(m_name), CR_SERVER_LOST,
                QStringLiteral("HY000"), sql());
}

void Connection::giveUp(const QString& sql, const QString& why, bool asked)
{
    // The answer may still come, so the connection cannot be used again: it is closed, and with it the
    // transaction it held (the server rolls that back, unless the statement given up was its COMMIT).
    const unsigned long thread = mysql_thread_id(m_handle);
    mysql_close(m_handle);
    m_handle = nullptr;
    m_inTransaction = false;
    m_tablesLocked = false;
    if (m_options.stopGivenUp) {
        const bool stopped = stopOnServer(thread, sql);
        // the person waiting gave it up: a statement stopped, as the server itself says of one it was told to
        // kill; or, with the server away, one that may still run there until the stop reaches it
        if (asked && !stopped)
            throw Error(QStringLiteral("Query execution was given up (%1), but the server could not be reached to stop"
                                       " it; it is stopped once the server answers again")
                            .arg(why),
                        kGivenUpNotStopped, QStringLiteral("70100"), sql);
        if (asked)
            throw Error(QStringLiteral("Query execution was interrupted (%1)").arg(why), ER_QUERY_INTERRUPTED,
                        QStringLiteral("70100"), sql);
    }
    throw Error(QStringLiteral("Lost connection to server during query (%1)").arg(why), CR_SERVER_LOST,
                QStringLiteral("HY000"), sql);
}

bool Connection::stopOnServer(unsigned long threadId, const QString& sql) const
{
    if (threadId == 0)
        return true;
    ConnectOptions options = m_options;
    options.stopGivenUp = false;
    options.multiStatements = false;
    // a server that is away is left soon
    options.connectTimeoutSeconds = std::clamp(options.connectTimeoutSeconds, 1, kStopConnectSeconds);
    options.readTimeoutSeconds = options.connectTimeoutSeconds;
    options.idleSeconds = 0;
    options.lockWaitSeconds = 0;
    Connection stopper(m_name + QStringLiteral(" (stop)"));
    stopper.setMonitor(m_monitor);
    try {
        stopper.open(options);
    } catch (const Error&) {
        keepPendingStop({m_options, threadId, sql});
        return false;
    }
    try {
        stopper.execute(QStringLiteral("KILL QUERY %1").arg(threadId));
    } catch (const Error& e) {
        if (e.isConnectionLost()) {
            keepPendingStop({m_options, threadId, sql});
            return false;
        }
        // an unknown thread: the statement has ended already, nothing runs to stop
    }
    return true;
}

void Connection::endWait()
{
    if (!std::exchange(m_waitTold, false))
        return;
    if (const WaitHooks& hooks = waitHooks(); hooks.ended)
        hooks.ended(*this);
}

void Connection::send(const QString& sql, const QByteArray& text)
{
    MYSQL* h = checkedHandle();
    if (m_monitor)
        m_monitor(m_name, sql);
    if (mysql_send_query(h, text.constData(), static_cast<unsigned long>(text.size())) != 0)
        fail(sql);
    awaitAnswer([&] { return sql; });
    const bool answered = mysql_read_query_result(h) == 0;
    noteTableLocks(sql, answered);
    if (!answered)
        fail(sql);
}

void Connection::drainMoreResults(const QString& sql)
{
    // Only a connection opened for several statements in one text gets here with more results waiting.
    while (mysql_more_results(m_handle)) {
        if (mysql_next_result(m_handle) > 0)
            fail(sql);
        if (MYSQL_RES* more = mysql_store_result(m_handle))
            mysql_free_result(more);
        else if (mysql_field_count(m_handle) != 0)
            fail(sql);
    }
}

// The affected rows (or rows read) of the statement whose answer has arrived. `sqlText()` gives the statement
// for an error, made only when one happens.
template <typename SqlText>
quint64 Connection::countOf(const SqlText& sqlText)
{
    quint64 n;
    if (MYSQL_RES* res = mysql_store_result(m_handle)) {
        n = mysql_num_rows(res);
        mysql_free_result(res);
    } else {
        if (mysql_field_count(m_handle) != 0)
            fail(sqlText());
        n = mysql_affected_rows(m_handle);
    }
    if (mysql_more_results(m_handle))
        drainMoreResults(sqlText());
    return n;
}

quint64 Connection::execute(const QString& sql)
{
    refuseWhileWaiting(); // before the end of the wait is told: the wait told of is another statement's
    const auto ended = qScopeGuard([this] { endWait(); });
    send(sql, sql.toUtf8());
    return countOf([&] { return sql; });
}

void Connection::start(const QByteArray& statement)
{
    MYSQL* h = checkedHandle();
    if (m_monitor)
        m_monitor(m_name, QString::fromUtf8(statement));
    if (mysql_send_query(h, statement.constData(), static_cast<unsigned long>(statement.size())) != 0)
        fail(QString::fromUtf8(statement));
    m_started = statement;
}

quint64 Connection::finish()
{
    refuseWhileWaiting();
    const QByteArray statement = std::exchange(m_started, {});
    const auto sqlText = [&] { return QString::fromUtf8(statement); };
    if (!m_handle)
        throw Error(QStringLiteral("no statement is waiting for its answer on %1").arg(m_name));
    const auto ended = qScopeGuard([this] { endWait(); });
    awaitAnswer(sqlText);
    if (mysql_read_query_result(m_handle) != 0)
        fail(sqlText());
    return countOf(sqlText);
}

Result Connection::query(const QString& sql)
{
    refuseWhileWaiting();
    const auto ended = qScopeGuard([this] { endWait(); });
    send(sql, sql.toUtf8());
    MYSQL_RES* res = mysql_use_result(m_handle);
    if (!res) {
        if (mysql_field_count(m_handle) != 0)
            fail(sql);
        Result empty;
        empty.setAffectedRows(mysql_affected_rows(m_handle));
        drainMoreResults(sql);
        return empty;
    }
    Result result;
    {
        struct Free {
            MYSQL_RES* r;
            ~Free() { mysql_free_result(r); } // reads and drops any rows not yet read
        } guard{res};
        result = readResult(res);
    }
    // The rows stop early when the statement fails while it sends them (an error in row 5000 of 10000):
    // the rows read so far are not the result.
    if (mysql_errno(m_handle) != 0)
        fail(sql);
    drainMoreResults(sql);
    return result;
}

QStringList Connection::splitScript(const QString& script)
{
    QStringList out;
    QString delimiter = QStringLiteral(";");
    QString current;
    const qsizetype n = script.size();
    qsizetype i = 0;
    bool lineStart = true;
    while (i < n) {
        // A DELIMITER line (a client command, not sent to the server) changes what ends a statement.
        if (lineStart && current.trimmed().isEmpty()) {
            qsizetype j = i;
            while (j < n && (script[j] == QLatin1Char(' ') || script[j] == QLatin1Char('\t')))
                ++j;
            if (script.mid(j, 10).compare(QLatin1String("DELIMITER "), Qt::CaseInsensitive) == 0) {
                qsizetype end = script.indexOf(QLatin1Char('\n'), j);
                if (end < 0)
                    end = n;
                delimiter = script.mid(j + 10, end - j - 10).trimmed();
                if (delimiter.isEmpty())
                    delimiter = QStringLiteral(";");
                current.clear();
                i = end + 1;
                continue;
            }
        }
        const QChar c = script[i];
        lineStart = false;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            // a quoted text: up to its closing quote; a backslash (not in backticks) escapes the next character
            qsizetype j = i + 1;
            while (j < n) {
                if (script[j] == QLatin1Char('\\') && c != QLatin1Char('`')) {
                    j += 2;
                    continue;
                }
                if (script[j] == c) {
                    if (j + 1 < n && script[j + 1] == c) { // a doubled quote stands for itself
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            current += script.mid(i, j + 1 - i);
            i = j + 1;
            continue;
        }
        if ((c == QLatin1Char('-') && script.mid(i, 3) == QLatin1String("-- ")) || c == QLatin1Char('#')) {
            qsizetype end = script.indexOf(QLatin1Char('\n'), i);
            if (end < 0)
                end = n;
            i = end; // the line break itself stays, so that statements keep their lines
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && script[i + 1] == QLatin1Char('*')) {
            qsizetype end = script.indexOf(QLatin1String("*/"), i + 2);
            end = end < 0 ? n : end + 2;
            current += script.mid(i, end - i);
            i = end;
            continue;
        }
        if (script.mid(i, delimiter.size()) == delimiter) {
            const QString s = trimmedStatement(current);
            if (!s.isEmpty())
                out << s;
            current.clear();
            i += delimiter.size();
            continue;
        }
        current += c;
        if (c == QLatin1Char('\n'))
            lineStart = true;
        ++i;
    }
    const QString s = trimmedStatement(current);
    if (!s.isEmpty())
        out << s;
    return out;
}

int Connection::executeScript(const QString& script)
{
    const QStringList statements = splitScript(script);
    for (const QString& s : statements)
        execute(s);
    return static_cast<int>(statements.size());
}

quint64 Connection::lastInsertId() const
{
    return m_handle ? mysql_insert_id(m_handle) : 0;
}

unsigned long Connection::serverThreadId() const
{
    return m_handle ? mysql_thread_id(m_handle) : 0;
}

int Connection::socketDescriptor() const
{
    if (MYSQL* h = m_handle ? m_handle : m_connecting)
        return static_cast<int>(mysql_get_socket(h));
    return -1;
}

QString Connection::escape(QStringView value)
{
    return mysql::escape(value);
}

void Connection::begin()
{
    if (m_inTransaction)
        throw Error(QStringLiteral("a transaction is already open on %1").arg(m_name));
    execute(QStringLiteral("START TRANSACTION"));
    m_inTransaction = true;
}

void Connection::commit()
{
    execute(QStringLiteral("COMMIT"));
    m_inTransaction = false;
}

void Connection::rollback()
{
    m_inTransaction = false;
    if (m_handle)
        execute(QStringLiteral("ROLLBACK"));
}

Transaction::Transaction(Connection& connection)
    : m_connection(connection)
{
    m_connection.begin();
}

Transaction::~Transaction()
{
    if (!m_done) {
        try {
            m_connection.rollback();
        } catch (const Error&) {
            // the connection is gone; the server rolled back already
        }
    }
}

void Transaction::commit()
{
    m_connection.commit();
    m_done = true;
}

} // namespace mysql
