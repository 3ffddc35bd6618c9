// ApplySQLDelta of 10,000 changed rows, as a ratio to the same UPDATE statements sent row by row through the
// plain Connector/C calls in one transaction in the same run; and how far both are from one multi-row upsert
// that writes the same values.
#include "BenchDatabase.h"
#include "mysql/Escape.h"

#include <mysql.h>

#include <cstdio>

namespace {

constexpr double goalRatio = 1.0;

void send(MYSQL* h, const QByteArray& text)
{
    if (mysql_real_query(h, text.constData(), static_cast<unsigned long>(text.size())) != 0) {
        std::fprintf(stderr, "%s\n", mysql_error(h));
        std::abort();
    }
    if (MYSQL_RES* r = mysql_store_result(h))
        mysql_free_result(r);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::BenchDatabase db("apply_delta");
    const int rows = 10000;
    bench::createMixedTable(db.admin(), QStringLiteral("charges"), rows);
    const QString select = QStringLiteral("select * from charges");

    dataset::ClientDataSet ds;
    LoadDataSet(ds, select);
    QStringList upsertRows;
    for (ds.first(); !ds.eof(); ds.next()) {
        ds.edit();
        ds.fieldByName(u"qty").setAsInteger(ds.fieldByName(u"qty").asInteger() + 1);
        ds.fieldByName(u"note").setAsString(QStringLiteral("changed ") + ds.fieldByName(u"hn").asString());
        ds.post();
        upsertRows << QStringLiteral("(%1,%2,%3)")
                          .arg(ds.fieldByName(u"id").asString(), ds.fieldByName(u"qty").asString(),
                               mysql::quoted(ds.fieldByName(u"note").asString()));
    }
    const dataset::Delta delta = ds.delta();
    const auto restore = [&] {
        db.admin().execute(QStringLiteral("update charges set qty = qty - 1, note = if(id mod 4, null, concat('note ', id))"));
    };

    QStringList statements;
    db.module().setMonitor([&](const QString&, const QString& sql) { statements << sql; });
    const auto ours = [&] {
        if (ApplySQLDelta(delta, select) != 0)
            std::abort();
    };
    ours();
    restore();
    db.module().setMonitor({});
    // the row statements ApplySQLDelta sent; the questions it asked the server first are its own business
    QList<QByteArray> updates;
    for (const QString& s : std::as_const(statements))
        if (s.startsWith(QLatin1String("UPDATE ")))
            updates << s.toUtf8();
    if (updates.size() != rows) {
        std::fprintf(stderr, "expected %d UPDATE statements, ApplySQLDelta sent %lld\n", rows,
                     static_cast<long long>(updates.size()));
        return 1;
    }

    MYSQL* h = db.module().WXDBConnection.handle();
    const auto rowByRow = [&] {
        send(h, "START TRANSACTION");
        for (const QByteArray& t : std::as_const(updates))
            send(h, t);
        send(h, "COMMIT");
    };
    const QByteArray upsert = (QStringLiteral("INSERT INTO charges (id, qty, note) VALUES ") + upsertRows.join(u',')
                               + QStringLiteral(" ON DUPLICATE KEY UPDATE qty = VALUES(qty), note = VALUES(note)"))
                                  .toUtf8();
    const auto oneStatement = [&] { send(h, upsert); };

    // Whichever runs first after the upsert's changes are put back is slowed by the server's clearing up of
    // them, so the three take turns at every place in the order; each keeps its best run.
    const int runs = 15;
    double best[3] = {1e300, 1e300, 1e300};
    const std::function<void()> ways[3] = {ours, rowByRow, oneStatement};
    for (int i = 0; i < runs; ++i) {
        for (int k = 0; k < 3; ++k) {
            const int way = (i + k) % 3;
            best[way] = std::min(best[way], bench::bestOf(1, ways[way]));
            restore();
        }
    }
    const double oursMs = best[0], rowsMs = best[1], upsertMs = best[2];
    std::printf("changed rows %d, best of %d runs, the order turning (a shared machine: figures may be noisy)\n", rows, runs);
    std::printf("same UPDATEs row by row, plain Connector/C, one transaction %8.1f ms\n", rowsMs);
    std::printf("ApplySQLDelta                                               %8.1f ms\n", oursMs);
    std::printf("time ratio                                                  %8.2f (goal: at most %.1f)\n",
                oursMs / rowsMs, goalRatio);
    std::printf("one multi-row upsert of the same values                     %8.1f ms\n", upsertMs);
    std::printf("ApplySQLDelta / upsert                                      %8.1f\n", oursMs / upsertMs);
    std::printf("The gap to the upsert stays: a save sends one statement per changed row, because each row's own\n"
                "affected-row count tells whether that row was found as it was read; a row another user changed or\n"
                "deleted meanwhile is then tried again by all its values and counted as an error. One statement for\n"
                "all rows reports only a total (and an upsert would even bring back a row another user deleted).\n");
    return 0;
}
