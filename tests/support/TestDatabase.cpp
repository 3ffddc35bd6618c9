/*
 * Gives each test suite a database of its own on the test server, through the MariaDB C client.
 * The constructor connects without a database, drops and recreates one named after the sanitized
 * suite and the process id, and may load db/schema.sql; the destructor drops it. Every query goes
 * through send(), which opens the connection again, into that database, when the server has ended
 * it, so exec, rows, scalar and runs keep working after a server restart. DatabaseTest holds the
 * suite's TestDatabase in a file-level pointer between SetUpTestSuite and TearDownTestSuite, and
 * db() throws outside that span.
 */
#include "TestDatabase.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <errmsg.h>
#include <mysql.h>

#include <stdexcept>
#include <unistd.h>

namespace testsupport {

namespace {

QString requiredEnv(const char* name)
{
    const QString value = qEnvironmentVariable(name);
    // A variable that is set but empty counts as missing.
    if (value.isEmpty())
        throw std::runtime_error(std::string("the test database server is not configured: ") + name
                                 + " is not set (run the tests through scripts/test, or source the"
                                   " sandbox's env file)");
    return value;
}

[[noreturn]] void fail(MYSQL* handle, const QString& what)
{
    // The message reads "what: server message (error number)".
    throw std::runtime_error(QStringLiteral("%1: %2 (%3)")
                                 .arg(what, QString::fromUtf8(mysql_error(handle)))
                                 .arg(mysql_errno(handle))
                                 .toStdString());
}

QString sanitized(const QString& name)
{
    // E.g. "Ini-File Test" becomes "ini_file_test"; capping at 40 characters keeps the full name
    // short.
    QString s = name.toLower();
    s.replace(QRegularExpression(QStringLiteral("[^a-z0-9_]")), QStringLiteral("_"));
    return s.left(40);
}

} // namespace

struct TestDatabase::Handle {
    MYSQL* mysql = nullptr;
    ~Handle()
    {
        if (mysql)
            mysql_close(mysql);
    }
    // Connects to `server`, into `database` when given.
    void connect(const ServerAddress& server, const QString& database)
    {
        // Reconnecting replaces the old handle, so one Handle never holds two connections.
        if (mysql)
            mysql_close(mysql);
        mysql = mysql_init(nullptr);
        mysql_optionsv(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        // CLIENT_MULTI_STATEMENTS lets exec() send several statements in one query.
        // CLIENT_FOUND_ROWS makes affected-row counts report matched rows.
        if (!mysql_real_connect(mysql, server.host.toUtf8().constData(), server.user.toUtf8().constData(),
                                server.password.toUtf8().constData(),
                                database.isEmpty() ? nullptr : database.toUtf8().constData(),
                                static_cast<unsigned>(server.port), nullptr,
                                CLIENT_MULTI_STATEMENTS | CLIENT_FOUND_ROWS))
            fail(mysql, QStringLiteral("cannot connect to the test server"));
    }
};

ServerAddress ServerAddress::fromEnvironment()
{
    ServerAddress a;
    a.host = requiredEnv("QUILL_DB_HOST");
    // A port that is not a number becomes 0.
    a.port = requiredEnv("QUILL_DB_PORT").toInt();
    a.user = requiredEnv("QUILL_DB_USER");
    a.password = qEnvironmentVariable("QUILL_DB_PASSWORD");
    return a;
}

QString sourcePath(const QString& relative)
{
    if (QDir::isAbsolutePath(relative))
        return relative;
    return QStringLiteral(QUILL_SOURCE_DIR "/") + relative;
}

TestDatabase::TestDatabase(const QString& baseName, bool loadSchema)
    : m_server(ServerAddress::fromEnvironment())
    , m_name(QStringLiteral("t_%1_%2").arg(sanitized(baseName)).arg(::getpid()))
    , m_handle(std::make_unique<Handle>())
{
    m_handle->connect(m_server, {});
    // USE makes the new database the default for every later statement on this connection.
    exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`; CREATE DATABASE `%1` CHARACTER SET utf8mb4; USE `%1`")
             .arg(m_name));
    if (loadSchema)
        execFile(QStringLiteral("db/schema.sql"));
}

TestDatabase::~TestDatabase()
{
    try {
        // Errors are swallowed so that no exception leaves the destructor.
        exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_name));
    } catch (const std::exception&) {
        // the server may be gone already; a leftover database is dropped by the next run of that name
    }
}

bool TestDatabase::send(const QString& sql) const
{
    const QByteArray text = sql.toUtf8();
    if (mysql_real_query(m_handle->mysql, text.constData(), static_cast<unsigned long>(text.size())) == 0)
        return true;
    const unsigned code = mysql_errno(m_handle->mysql);
    // Only a lost connection is retried; any other error, or a second failure after reconnecting,
    // returns false.
    if (code != CR_SERVER_GONE_ERROR && code != CR_SERVER_LOST)
        return false;
    // the test restarted the server (or suspended it past the timeouts): its checks go on, on a new connection
    m_handle->connect(m_server, m_name);
    return mysql_real_query(m_handle->mysql, text.constData(), static_cast<unsigned long>(text.size())) == 0;
}

void TestDatabase::exec(const QString& sql) const
{
    if (!send(sql))
        fail(m_handle->mysql, QStringLiteral("statement failed: %1").arg(sql.left(200)));
    MYSQL* h = m_handle->mysql;
    // Every result of a multi-statement query must be read before the connection takes another
    // query. mysql_next_result gives -1 when none are left, 0 when one more follows, and above 0
    // when a later statement failed.
    for (;;) {
        if (MYSQL_RES* r = mysql_store_result(h))
            mysql_free_result(r);
        const int next = mysql_next_result(h);
        if (next == -1)
            break;
        if (next > 0)
            fail(h, QStringLiteral("statement failed in: %1").arg(sql.left(200)));
    }
}

void TestDatabase::execFile(const QString& path) const
{
    QFile f(sourcePath(path));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + f.fileName().toStdString());
    exec(QString::fromUtf8(f.readAll()));
}

QStringList TestDatabase::rows(const QString& sql) const
{
    if (!send(sql))
        fail(m_handle->mysql, QStringLiteral("query failed: %1").arg(sql));
    MYSQL* h = m_handle->mysql;
    MYSQL_RES* r = mysql_store_result(h);
    QStringList out;
    // A statement with no result set, such as an UPDATE, gives an empty list.
    if (!r)
        return out;
    const unsigned columns = mysql_num_fields(r);
    while (MYSQL_ROW row = mysql_fetch_row(r)) {
        const unsigned long* lengths = mysql_fetch_lengths(r);
        QStringList cells;
        for (unsigned i = 0; i < columns; ++i)
            cells << (row[i] ? QString::fromUtf8(row[i], static_cast<qsizetype>(lengths[i]))
                             : QStringLiteral("NULL"));
        out << cells.join(QLatin1Char('|'));
    }
    mysql_free_result(r);
    // Results of any further statements are drained so the next query is accepted.
    while (mysql_next_result(h) == 0) {
        if (MYSQL_RES* more = mysql_store_result(h))
            mysql_free_result(more);
    }
    return out;
}

std::optional<QString> TestDatabase::scalar(const QString& sql) const
{
    if (!send(sql))
        fail(m_handle->mysql, QStringLiteral("query failed: %1").arg(sql));
    MYSQL* h = m_handle->mysql;
    MYSQL_RES* r = mysql_store_result(h);
    std::optional<QString> value;
    if (r) {
        // No row, or NULL in the first column, leaves the value empty.
        if (MYSQL_ROW row = mysql_fetch_row(r); row && row[0])
            value = QString::fromUtf8(row[0], static_cast<qsizetype>(mysql_fetch_lengths(r)[0]));
        mysql_free_result(r);
    }
    return value;
}

bool TestDatabase::runs(unsigned long thread, const QString& statementStart, int withinMs) const
{
    // Quotes in the prefix are doubled, so "it's" is matched as 'it''s'.
    const QString sql = QStringLiteral("select count(*) from information_schema.processlist where id = %1"
                                       " and left(info, %2) = '%3'")
                            .arg(thread)
                            .arg(statementStart.size())
                            .arg(QString(statementStart).replace(QLatin1Char('\''), QLatin1String("''")));
    const QDeadlineTimer deadline(withinMs);
    for (;;) {
        const bool found = scalar(sql) != QStringLiteral("0");
        // Returns false as soon as the statement is gone, and true only when it still runs once
        // the deadline passes; with withinMs 0 it looks once.
        if (!found || deadline.hasExpired())
            return found;
    }
}

namespace {
std::unique_ptr<TestDatabase> s_suiteDatabase;
}

void DatabaseTest::SetUpTestSuite()
{
    // Without a current suite, the database is named after "suite".
    const auto* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
    s_suiteDatabase = std::make_unique<TestDatabase>(QString::fromUtf8(suite ? suite->name() : "suite"));
}

void DatabaseTest::TearDownTestSuite()
{
    s_suiteDatabase.reset();
}

TestDatabase& DatabaseTest::db()
{
    // A test that is not in a DatabaseTest suite would otherwise dereference a null pointer.
    if (!s_suiteDatabase)
        throw std::logic_error("DatabaseTest::db() used outside a database test suite");
    return *s_suiteDatabase;
}

} // namespace testsupport
