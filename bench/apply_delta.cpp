// ApplySQLDelta of 10,000 changed rows, as a ratio to sending the same statements straight through
// Connector/C (in one transaction, as the resolver does) in the same run.
#include "BenchDatabase.h"

#include <mysql.h>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::BenchDatabase db("apply_delta");
    const int rows = 10000;
    bench::createMixedTable(db.admin(), QStringLiteral("charges"), rows);
    const QString select = QStringLiteral("select * from charges");

    dataset::ClientDataSet ds;
    LoadDataSet(ds, select);
    for (ds.first(); !ds.eof(); ds.next()) {
        ds.edit();
        ds.fieldByName(u"qty").setAsInteger(ds.fieldByName(u"qty").asInteger() + 1);
        ds.fieldByName(u"note").setAsString(QStringLiteral("changed ") + ds.fieldByName(u"hn").asString());
        ds.post();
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
    MYSQL* h = db.module().WXDBConnection.handle();
    QList<QByteArray> texts;
    const auto direct = [&] {
        for (const QByteArray& t : std::as_const(texts)) {
            if (mysql_real_query(h, t.constData(), static_cast<unsigned long>(t.size())) != 0)
                std::abort();
            if (MYSQL_RES* r = mysql_store_result(h))
                mysql_free_result(r);
        }
    };

    ours();
    restore();
    db.module().setMonitor({});
    for (const QString& s : std::as_const(statements))
        texts << s.toUtf8();
    if (texts.size() != rows + 2) // START TRANSACTION, the updates, COMMIT
        std::abort();

    const int runs = 5;
    double oursMs = 1e300, directMs = 1e300;
    for (int i = 0; i < runs; ++i) {
        oursMs = std::min(oursMs, bench::bestOf(1, ours));
        restore();
        directMs = std::min(directMs, bench::bestOf(1, direct));
        restore();
    }
    std::printf("changed rows %d, best of %d runs\n", rows, runs);
    std::printf("statements sent directly   %8.1f ms\n", directMs);
    std::printf("ApplySQLDelta              %8.1f ms\n", oursMs);
    std::printf("time ratio                 %8.2f (limit 2)\n", oursMs / directMs);
    return 0;
}
