#include "data/SaveTransaction.h"

#include "data/WXDMu.h"
#include "dataset/ClientDataSet.h"
#include "dataset/Resolver.h"
#include "mysql/Connection.h"
#include "mysql/Result.h"
#include "ui/UserPrompts.h"

#include <QPointer>

#include <optional>

#include <mysqld_error.h>

namespace {

mysql::Connection& connectionOf(SaveTransaction::Server server)
{
    return server == SaveTransaction::Server::ImageServer ? WXDM().ImageServerConnection : WXDM().WXDBConnection;
}

// The server did not answer in time, went away, or cannot be reached (2002: its socket, 2003: its host).
bool serverAway(const mysql::Error& e)
{
    return e.isConnectionLost() || e.code() == 2002 || e.code() == 2003;
}

// Runs a step of a save before its COMMIT; a server that is away interrupts the save, nothing of it stored, and
// so does a deadlock, after which the server has rolled all of it back, and a wait for a lock that the server
// ended, after which it has rolled back only the statement that waited (unless it is set to roll back the whole
// transaction): the save's unit of work is rolled back whole as the exception leaves it.
template <typename Step>
auto interruptible(Step&& step)
{
    try {
        return step();
    } catch (const mysql::Error& e) {
        if (e.code() == ER_LOCK_DEADLOCK)
            throw SaveDeadlocked(DeadlockedSaveMessage(e).toStdString());
        if (e.code() == ER_LOCK_WAIT_TIMEOUT)
            throw SaveInterrupted(LockTimedOutSaveMessage(e).toStdString());
        if (!serverAway(e))
            throw;
        throw SaveInterrupted(InterruptedSaveMessage(e, false).toStdString());
    }
}

// What a save whose COMMIT went unanswered leaves to be settled: whether the server wrote its rows is known only
// once it is asked. A dataset's rows are settled by its next save; the rows of a delta that a script gave
// without its dataset by the next apply into the same table.
struct Unsettled {
    bool ofDataSet = true;
    QPointer<dataset::ClientDataSet> ds;
    QString table;                           // lower case, for a delta without its dataset
    QVector<dataset::GivenKey> givenKeys;    // the keys the server gave to the rows it inserted
};

QList<Unsettled>& unsettled()
{
    static QList<Unsettled> saves;
    return saves;
}

QString tableOf(const QString& selectSql)
{
    return dataset::Resolver::tableOfSelect(selectSql).toLower();
}

// Takes out of `unsettled()` what the save of `ds` (or, without it, of a delta into `table`) left to settle.
std::optional<Unsettled> takeUnsettled(const dataset::ClientDataSet* ds, const QString& table)
{
    QList<Unsettled>& saves = unsettled();
    saves.removeIf([](const Unsettled& u) { return u.ofDataSet && u.ds.isNull(); });
    for (qsizetype i = 0; i < saves.size(); ++i)
        if (ds ? saves[i].ds == ds : !saves[i].ofDataSet && saves[i].table == table)
            return saves.takeAt(i);
    return std::nullopt;
}

// `delta` without the rows of `written`.
dataset::Delta without(const dataset::Delta& delta, const QVector<qint64>& written)
{
    dataset::Delta rest;
    rest.fields = delta.fields;
    for (const dataset::DeltaRow& row : delta.rows)
        if (!written.contains(row.id))
            rest.rows << row;
    return rest;
}

} // namespace

QString InterruptedSaveMessage(const mysql::Error& e, bool commitSent)
{
    const QString first =
        commitSent ? QStringLiteral("เซิร์ฟเวอร์ฐานข้อมูลไม่ตอบหลังได้รับคำสั่งบันทึก จึงยังไม่ทราบว่าการบันทึกครั้งนี้ถูกเก็บแล้วหรือไม่ "
                                    "ข้อมูลที่กรอกไว้ยังอยู่ครบ กรุณากด \"บันทึก\" อีกครั้งเมื่อเซิร์ฟเวอร์ตอบ "
                                    "โปรแกรมจะตรวจกับเซิร์ฟเวอร์ก่อนและไม่บันทึกซ้ำ")
                   : QStringLiteral("เซิร์ฟเวอร์ฐานข้อมูลไม่ตอบ ข้อมูลของการบันทึกครั้งนี้ยังไม่ถูกเก็บเลย "
                                    "ข้อมูลที่กรอกไว้ยังอยู่ครบ กรุณากด \"บันทึก\" อีกครั้งเมื่อเซิร์ฟเวอร์ตอบ");
    return first + QLatin1Char('\n') + QString::fromUtf8(e.what());
}

QString DeadlockedSaveMessage(const mysql::Error& e)
{
    return QStringLiteral("ฐานข้อมูลยกเลิกการบันทึกครั้งนี้ เพราะเครื่องอื่นกำลังบันทึกข้อมูลเดียวกันอยู่พร้อมกัน "
                          "ข้อมูลของการบันทึกครั้งนี้ยังไม่ถูกเก็บเลย ข้อมูลที่กรอกไว้ยังอยู่ครบ กรุณากด \"บันทึก\" อีกครั้ง")
           + QLatin1Char('\n') + QString::fromUtf8(e.what());
}

QString LockTimedOutSaveMessage(const mysql::Error& e)
{
    return QStringLiteral("เครื่องอื่นกำลังบันทึกข้อมูลเดียวกันนี้อยู่และยังไม่เสร็จ (เครื่องนั้นอาจค้าง หลับ หรือหลุดจากเครือข่าย) "
                          "ข้อมูลของการบันทึกครั้งนี้ยังไม่ถูกเก็บเลย ข้อมูลที่กรอกไว้ยังอยู่ครบ กรุณารอสักครู่แล้วลองอีกครั้ง")
           + QLatin1Char('\n') + QString::fromUtf8(e.what());
}

void SaveTransaction::post(dataset::ClientDataSet& ds)
{
    prepare([&ds] { ds.checkBrowseMode(); });
}

void SaveTransaction::prepare(const std::function<void()>& step)
{
    interruptible(step);
}

bool SaveTransaction::run(const std::function<bool(SaveTransaction&)>& save, Server server)
{
    int settled = 0; // rows an earlier try found written, still to be told
    for (int attempt = 1;; ++attempt) {
        SaveTransaction transaction(server);
        transaction.m_settled = settled;
        try {
            return save(transaction);
        } catch (const SaveDeadlocked&) {
            if (attempt == kDeadlockTries)
                throw;
            settled = transaction.m_settled;
        }
    }
}

bool SaveTransaction::saveOne(dataset::ClientDataSet& ds, const QString& selectSql, Server server)
{
    return run(
        [&](SaveTransaction& save) {
            save.apply(ds, selectSql);
            return save.commit();
        },
        server);
}

int SaveTransaction::writeDelta(const dataset::Delta& delta, const QString& selectSql, dataset::ApplyResult* result)
{
    int refused = 0;
    run([&](SaveTransaction& save) {
        refused = save.applyDelta(delta, selectSql, result);
        return save.commit();
    });
    return refused;
}

SaveTransaction::SaveTransaction(Server server)
    : m_server(server)
    , m_transaction(interruptible([server] { return std::make_unique<mysql::Transaction>(connectionOf(server)); }))
{
}

SaveTransaction::~SaveTransaction() = default;

void SaveTransaction::settle(dataset::ClientDataSet& ds, const QString& selectSql)
{
    const std::optional<Unsettled> left = takeUnsettled(&ds, {});
    if (!left || !ds.active() || ds.changeCount() == 0)
        return;
    const dataset::ApplyResult stored = interruptible(
        [&] { return StoredDeltaRows(connectionOf(m_server), ds.delta(), selectSql, left->givenKeys); });
    ds.reconcile(stored);
    m_settled += static_cast<int>(stored.applied.size());
}

bool SaveTransaction::apply(dataset::ClientDataSet& ds, const QString& selectSql, bool reconcile,
                            const QString& label)
{
    settle(ds, selectSql);
    if (ds.changeCount() == 0)
        return true;
    dataset::ApplyResult result;
    interruptible([&] {
        if (m_server == Server::ImageServer)
            ApplyImageServerDelta(ds.delta(), selectSql, &result);
        else
            ApplySQLDelta(ds.delta(), selectSql, &result);
    });
    const bool written = result.errorCount == 0;
    if (!written) {
        const QStringList lines = RefusedRowsMessages(result, &ds).split(QLatin1Char('\n'));
        for (const QString& line : lines)
            m_errors << (label.isEmpty() ? line : label + QStringLiteral(": ") + line);
    }
    if (reconcile)
        m_applied.append({&ds, {}, std::move(result)});
    return written;
}

int SaveTransaction::applyDelta(const dataset::Delta& delta, const QString& selectSql, dataset::ApplyResult* result)
{
    const QString table = tableOf(selectSql);
    dataset::ApplyResult settled;
    if (const std::optional<Unsettled> left = takeUnsettled(nullptr, table); left && !delta.isEmpty()) {
        settled = interruptible(
            [&] { return StoredDeltaRows(connectionOf(m_server), delta, selectSql, left->givenKeys); });
        m_settled += static_cast<int>(settled.applied.size());
    }
    dataset::ApplyResult written;
    const dataset::Delta rest = without(delta, settled.applied);
    if (!rest.isEmpty())
        interruptible([&] {
            if (m_server == Server::ImageServer)
                ApplyImageServerDelta(rest, selectSql, &written);
            else
                ApplySQLDelta(rest, selectSql, &written);
        });
    m_applied.append({nullptr, table, written});
    written.applied += settled.applied;
    const int refused = written.errorCount;
    if (result)
        *result = std::move(written);
    return refused;
}

void SaveTransaction::execute(const QString& sql)
{
    interruptible([&] { connectionOf(m_server).execute(FixSQLQuotes(sql)); });
}

int SaveTransaction::count(const QString& sql)
{
    return interruptible([&] { return connectionOf(m_server).query(sql).rowCount(); });
}

bool SaveTransaction::commit(const QString& leadWhenRefused)
{
    const QString settled =
        m_settled > 0 ? QStringLiteral("การบันทึกครั้งก่อนถูกเก็บในฐานข้อมูลแล้ว %1 รายการ จึงไม่บันทึกซ้ำ").arg(m_settled)
                      : QString();
    if (!m_errors.isEmpty()) {
        m_transaction.reset(); // rolls back
        QStringList lines{settled, leadWhenRefused, failureText()};
        lines.removeAll(QString());
        prompts::userPrompts().showError(lines.join(QLatin1Char('\n')));
        return false;
    }
    try {
        m_transaction->commit();
    } catch (const mysql::Error& e) {
        if (!serverAway(e))
            throw;
        // The COMMIT may have reached the server, which then writes everything when it answers again.
        for (const Applied& a : std::as_const(m_applied)) {
            Unsettled left = takeUnsettled(a.ds, a.table).value_or(Unsettled{a.ds != nullptr, a.ds, a.table, {}});
            left.givenKeys += a.result.givenKeys;
            unsettled().append(std::move(left));
        }
        throw SaveInterrupted(InterruptedSaveMessage(e, true).toStdString());
    }
    for (const Applied& a : m_applied)
        if (a.ds)
            a.ds->reconcile(a.result);
    if (!settled.isEmpty())
        prompts::userPrompts().showMessage(settled);
    return true;
}
