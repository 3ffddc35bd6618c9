// GetSQLDataSet of 100,000 rows of 20 mixed columns into a ClientDataSet, as a ratio to a plain Connector/C
// loop over the same query (store the result, fetch every row) in the same run; and the memory of the loaded
// dataset as a ratio to the bytes of the values the server sent.
#include "BenchDatabase.h"

#include <mysql.h>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::BenchDatabase db("query_path");
    const int rows = 100000;
    bench::createMixedTable(db.admin(), QStringLiteral("visits"), rows);
    const QString sql = QStringLiteral("select * from visits");
    const QByteArray text = sql.toUtf8();

    MYSQL* h = db.module().WXDBConnection.handle();
    qint64 rawBytes = 0;
    const auto plain = [&] {
        rawBytes = 0;
        if (mysql_real_query(h, text.constData(), static_cast<unsigned long>(text.size())) != 0)
            std::abort();
        MYSQL_RES* res = mysql_store_result(h);
        const unsigned n = mysql_num_fields(res);
        while (MYSQL_ROW row = mysql_fetch_row(res)) {
            const unsigned long* lengths = mysql_fetch_lengths(res);
            for (unsigned i = 0; i < n; ++i)
                rawBytes += row[i] ? static_cast<qint64>(lengths[i]) : 0;
        }
        mysql_free_result(res);
    };
    dataset::ClientDataSet ds;
    const auto ours = [&] {
        dataset::DataPacket data;
        GetSQLDataSet(sql, data);
        ds.setData(data);
    };

    plain(); // warm the server's buffers
    ours();
    const int runs = 7;
    double plainMs = 1e300, oursMs = 1e300;
    for (int i = 0; i < runs; ++i) { // alternate, so that both see the same server
        plainMs = std::min(plainMs, bench::bestOf(1, plain));
        oursMs = std::min(oursMs, bench::bestOf(1, ours));
    }
    if (ds.recordCount() != rows || ds.fieldCount() != 20)
        std::abort();

    std::printf("rows %d, columns %d, best of %d runs\n", rows, ds.fieldCount(), runs);
    std::printf("plain Connector/C loop     %8.1f ms\n", plainMs);
    std::printf("GetSQLDataSet + setData    %8.1f ms\n", oursMs);
    std::printf("time ratio                 %8.2f (limit 1.5)\n", oursMs / plainMs);
    std::printf("value bytes sent           %8.1f MB\n", rawBytes / 1e6);
    std::printf("dataset memory             %8.1f MB\n", ds.memoryBytes() / 1e6);
    std::printf("memory ratio               %8.2f (limit 2)\n", double(ds.memoryBytes()) / double(rawBytes));
    return 0;
}
