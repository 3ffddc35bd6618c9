// A fresh database per test suite on the sandbox server, with the HIS schema loaded.
// The server's address comes from the QUILL_DB_* variables that scripts/test (or the sandbox's env file) sets.
#pragma once

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace testsupport {

struct ServerAddress {
    QString host;
    int port = 0;
    QString user;
    QString password;

    // Throws std::runtime_error naming the missing variable when the environment has no server.
    static ServerAddress fromEnvironment();
};

// Creates a database named after `baseName` and the process, loads db/schema.sql into it, and drops it again
// when destroyed. Statements given to exec() may be several, separated by semicolons.
class TestDatabase {
public:
    explicit TestDatabase(const QString& baseName, bool loadSchema = true);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const QString& name() const { return m_name; }
    const ServerAddress& server() const { return m_server; }

    // Runs one or more statements; throws std::runtime_error with the server's message on failure. The checks
    // of a test that restarts its server go on: a connection the server ended is opened again.
    void exec(const QString& sql) const;
    // Runs a file of statements (path relative to the source tree when not absolute).
    void execFile(const QString& path) const;
    // The first column of the first row; nullopt for no row or NULL.
    std::optional<QString> scalar(const QString& sql) const;
    // Every row, each as its columns' texts joined by '|' (NULL shown as "NULL").
    QStringList rows(const QString& sql) const;
    // Whether the server runs, on its thread `thread`, a statement that begins with `statementStart`; one that
    // does is looked for again until it has gone or `withinMs` has passed (a statement being stopped ends within
    // moments).
    bool runs(unsigned long thread, const QString& statementStart, int withinMs = 0) const;

private:
    // Sends `sql`; a connection the server ended (a test restarted it) is opened again once. False on failure.
    bool send(const QString& sql) const;

    struct Handle;
    ServerAddress m_server;
    QString m_name;
    std::unique_ptr<Handle> m_handle;
};

// Base of test suites that work on the database: one TestDatabase for the whole suite.
class DatabaseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    static TestDatabase& db();
};

QString sourcePath(const QString& relative);

} // namespace testsupport
