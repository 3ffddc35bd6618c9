// GetSQLDataSet into a ClientDataSet, as a ratio to a plain Connector/C loop over the same query (store the
// result, fetch every row) in the same run, on two tables: 100,000 rows of 20 mixed columns, and 10,000 rows of
// long Thai texts; and on rows of cells measured in megabytes, which fill the row store's blocks unevenly. Beside
// the time, the memory against the bytes of the cells the server sent: what the loaded dataset holds, the most
// the process held above its starting point while the dataset was loading, and what stayed resident after.
#include "BenchDatabase.h"

#include <mysql.h>

#include <malloc.h>

#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr double goalTime = 1.2;
constexpr double goalLoaded = 1.3;
constexpr double goalPeak = 2.0;
constexpr int runs = 7;

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"); -1 when the system does not say.
qint64 statusBytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field) && line.size() > qsizetype(std::strlen(field)) && line[std::strlen(field)] == ':')
            return line.mid(std::strlen(field) + 1).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}

struct Growth {
    qint64 peak = -1;     // the most the resident memory grew above its level before the work
    qint64 resident = -1; // how much more stayed resident after it
};

// How the process's resident memory grew while `work` ran, in bytes; a peak of -1 when it cannot be reset (the
// kernel keeps it in VmHWM, and "5" into clear_refs starts it again).
Growth residentGrowth(const std::function<void()>& work)
{
    malloc_trim(0);
    const qint64 before = statusBytes("VmRSS");
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    const bool peakReset = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
    clear.close();
    work();
    return {peakReset ? statusBytes("VmHWM") - before : -1, statusBytes("VmRSS") - before};
}

struct Table {
    const char* title;
    QString sql;
    int rows;
    int columns;
};

void measure(bench::BenchDatabase& db, const Table& table)
{
    const QByteArray text = table.sql.toUtf8();
    MYSQL* h = db.module().WXDBConnection.handle();
    qint64 cellBytes = 0;
    const auto plain = [&] {
        cellBytes = 0;
        if (mysql_real_query(h, text.constData(), static_cast<unsigned long>(text.size())) != 0)
            std::abort();
        MYSQL_RES* res = mysql_store_result(h);
        const unsigned n = mysql_num_fields(res);
        while (MYSQL_ROW row = mysql_fetch_row(res)) {
            const unsigned long* lengths = mysql_fetch_lengths(res);
            for (unsigned i = 0; i < n; ++i)
                cellBytes += row[i] ? static_cast<qint64>(lengths[i]) : 0;
        }
        mysql_free_result(res);
    };
    dataset::ClientDataSet ds;
    const auto ours = [&] {
        ds.close(); // the rows of the last run are not counted in this one's peak
        dataset::DataPacket data;
        GetSQLDataSet(table.sql, data);
        ds.setData(data);
    };

    plain(); // warm the server's buffers
    ours();
    double plainMs = 1e300, oursMs = 1e300;
    for (int i = 0; i < runs; ++i) { // alternate, so that both see the same server
        plainMs = std::min(plainMs, bench::bestOf(1, plain));
        oursMs = std::min(oursMs, bench::bestOf(1, ours));
    }
    if (ds.recordCount() != table.rows || ds.fieldCount() != table.columns)
        std::abort();
    ds.close();
    qint64 plainPeak = INT64_MAX, oursPeak = INT64_MAX, oursResident = INT64_MAX;
    for (int i = 0; i < 3; ++i) {
        plainPeak = std::min(plainPeak, residentGrowth(plain).peak);
        ds.close();
        const Growth growth = residentGrowth(ours);
        oursPeak = std::min(oursPeak, growth.peak);
        oursResident = std::min(oursResident, growth.resident);
    }
    const double cells = double(cellBytes);

    std::printf("%s: %d rows, %d columns, %.1f MB of cells; best of %d runs\n", table.title, table.rows,
                table.columns, cells / 1e6, runs);
    std::printf("  plain Connector/C loop       %8.1f ms\n", plainMs);
    std::printf("  GetSQLDataSet + setData      %8.1f ms\n", oursMs);
    std::printf("  time ratio                   %8.2f (goal: at most %.1f)\n", oursMs / plainMs, goalTime);
    std::printf("  loaded dataset               %8.1f MB, %5.2f x the cells (goal: at most %.1f)\n",
                ds.memoryBytes() / 1e6, ds.memoryBytes() / cells, goalLoaded);
    std::printf("  resident after loading       %8.1f MB, %5.2f x the cells\n", oursResident / 1e6,
                oursResident / cells);
    if (oursPeak < 0) {
        std::printf("  peak while loading           (the system does not let the peak be measured)\n");
        return;
    }
    std::printf("  peak while loading           %8.1f MB, %5.2f x the cells (goal: at most %.1f)\n", oursPeak / 1e6,
                oursPeak / cells, goalPeak);
    std::printf("  peak of the plain loop       %8.1f MB, %5.2f x the cells (its stored result)\n", plainPeak / 1e6,
                plainPeak / cells);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::BenchDatabase db("query_path");
    bench::createMixedTable(db.admin(), QStringLiteral("visits"), 100000);
    // texts of 300 to 2,700 Thai characters (three bytes each in UTF-8) beside a short title
    db.admin().execute(QStringLiteral(
        "CREATE TABLE notes (id int NOT NULL PRIMARY KEY, hn varchar(9), title varchar(100), body text,"
        " summary text) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"));
    db.admin().execute(QStringLiteral(
        "INSERT INTO notes SELECT seq, lpad(seq, 9, '0'), concat('บันทึกการพยาบาล ', seq),"
        " repeat('ผู้ป่วยรู้สึกตัวดี หายใจสม่ำเสมอ ', 10 + seq mod 80), if(seq mod 3, null, repeat('สรุป ', 60))"
        " FROM seq_1_to_10000"));

    measure(db, {"mixed columns", QStringLiteral("select * from visits"), 100000, 20});
    measure(db, {"long texts", QStringLiteral("select * from notes"), 10000, 5});
    // a row of two 3000 KiB cells leaves most of a block empty when the next row cannot follow it; a 2100 KiB
    // cell is more than half a block, so a block holds one such row
    measure(db, {"two 3000 KiB cells a row",
                 QStringLiteral("select seq, repeat('a', 3072000), repeat('b', 3072000) from seq_1_to_20"), 20, 3});
    measure(db, {"one 2100 KiB cell a row",
                 QStringLiteral("select seq, repeat('a', 2150400) from seq_1_to_30"), 30, 2});
    std::printf("figures are the best of interleaved runs on a shared machine; they may be noisy\n");
    return 0;
}
