// A database of its own for a benchmark on the server named by the QUILL_DB_* variables, dropped at the end,
// and the data module connected to it.
#pragma once

#include "data/WXDMu.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <unistd.h>

namespace bench {

inline QString env(const char* name)
{
    const QString v = qEnvironmentVariable(name);
    if (v.isEmpty() && std::string(name) != "QUILL_DB_PASSWORD") {
        std::fprintf(stderr, "%s is not set: start a server with scripts/mariadb-sandbox and source its env file\n", name);
        std::exit(2);
    }
    return v;
}

class BenchDatabase {
public:
    explicit BenchDatabase(const char* name)
        : m_name(QStringLiteral("bench_%1_%2").arg(QLatin1String(name)).arg(::getpid()))
    {
        mysql::ConnectOptions o;
        o.host = env("QUILL_DB_HOST");
        o.port = env("QUILL_DB_PORT").toInt();
        o.user = env("QUILL_DB_USER");
        o.password = env("QUILL_DB_PASSWORD");
        m_admin.open(o);
        m_admin.execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_name));
        m_admin.execute(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(m_name));
        m_admin.execute(QStringLiteral("USE `%1`").arg(m_name));
        m_module.CheckConnection({o.host, m_name, o.user, o.password, QString::number(o.port)});
        if (!m_module.WXDBConnection.isOpen()) {
            std::fprintf(stderr, "cannot connect to %s\n", qPrintable(m_name));
            std::exit(2);
        }
    }
    ~BenchDatabase() { m_admin.execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_name)); }

    mysql::Connection& admin() { return m_admin; }
    TWXDM& module() { return m_module; }

private:
    QString m_name;
    mysql::Connection m_admin;
    TWXDM m_module;
};

#ifdef QUILL_SOURCE_DIR
// A file of the source tree (db/schema.sql), for benchmarks built with QUILL_SOURCE_DIR; ends the program when
// it cannot be read.
inline QString readSource(const char* relative)
{
    QFile file(QStringLiteral(QUILL_SOURCE_DIR "/") + QLatin1String(relative));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", relative);
        std::exit(2);
    }
    return QString::fromUtf8(file.readAll());
}
#endif

// The best of `runs` timings of `work`, in milliseconds.
inline double bestOf(int runs, const std::function<void()>& work)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

// A table of 20 columns of mixed types (numbers, texts in two character sets, dates, times) with `rows` rows.
inline void createMixedTable(mysql::Connection& c, const QString& table, int rows)
{
    c.execute(QStringLiteral(
                  "CREATE TABLE %1 (id int NOT NULL PRIMARY KEY, vn varchar(13), hn varchar(9),"
                  " pname varchar(25) CHARACTER SET tis620, fname varchar(100) CHARACTER SET tis620, lname varchar(100),"
                  " vstdate date, vsttime time, entry_datetime datetime, qty int, small smallint, big bigint,"
                  " unitprice decimal(12,2), sum_price decimal(12,2), ratio double, pttype char(2), doctor varchar(7),"
                  " note varchar(255), hos_guid varchar(38), staff varchar(25)) ENGINE=InnoDB")
                  .arg(table));
    c.execute(QStringLiteral(
                  "INSERT INTO %1 SELECT seq, concat('6703', lpad(seq, 8, '0')), lpad(seq mod 50000, 9, '0'),"
                  " if(seq mod 2, 'นาย', 'นางสาว'), concat('สมชาย', seq mod 997), concat('Lastname', seq mod 1013),"
                  " '2024-03-05' + interval (seq mod 365) day, sec_to_time(seq mod 86400),"
                  " '2024-03-05 08:00:00' + interval seq minute, seq mod 100, seq mod 30000, seq * 1000003,"
                  " (seq mod 1000) / 4, (seq mod 5000) / 3, seq / 7, if(seq mod 3, '10', '89'),"
                  " concat('D', seq mod 40), if(seq mod 4, null, concat('note ', seq)),"
                  " concat('{', upper(md5(seq)), '}'), 'admin' FROM seq_1_to_%2")
                  .arg(table)
                  .arg(rows));
}

} // namespace bench
