#include "data/SaveTransaction.h"

#include "data/WXDMu.h"
#include "dataset/ClientDataSet.h"
#include "mysql/Connection.h"
#include "mysql/Result.h"
#include "ui/UserPrompts.h"

#include <QPointer>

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
// so does a deadlock, after which the server has rolled all of it back.
template <typename Step>
auto interruptible(Step&& step)
{
    try {
        return step();
    } catch (const mysql::Error& e) {
        if (e.code() == ER_LOCK_DEADLOCK)
            throw SaveDeadlocked(DeadlockedSaveMessage(e).toStdString());
        if (!serverAway(e))
            throw;
        throw SaveInterrupted(InterruptedSaveMessage(e, false).toStdString());
    }
}

// The datasets whose last save was interrupted after its COMMIT was sent: whether the server wrote their rows
// is known only once it is asked.
QList<QPointer<dataset::ClientDataSet>>& outcomeUnknown()
{
    static QList<QPointer<dataset::ClientDataSet>> datasets;
    return datasets;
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

SaveTransaction::SaveTransaction(Server server)
    : m_server(server)
    , m_transaction(interruptible([server] { return std::make_unique<mysql::Transaction>(connectionOf(server)); }))
{
}

SaveTransaction::~SaveTransaction() = default;

void SaveTransaction::settle(dataset::ClientDataSet& ds, const QString& selectSql)
{
    QList<QPointer<dataset::ClientDataSet>>& unknown = outcomeUnknown();
    unknown.removeIf([](const QPointer<dataset::ClientDataSet>& ds) { return ds.isNull(); });
    if (!unknown.contains(&ds))
        return;
    if (ds.active() && ds.changeCount() > 0) {
        const dataset::ApplyResult stored =
            interruptible([&] { return StoredDeltaRows(connectionOf(m_server), ds.delta(), selectSql); });
        ds.reconcile(stored);
        m_settled += static_cast<int>(stored.applied.size());
    }
    unknown.removeAll(&ds);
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
        m_applied.append({&ds, std::move(result)});
    return written;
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
        for (const Applied& a : std::as_const(m_applied))
            if (!outcomeUnknown().contains(a.ds))
                outcomeUnknown().append(a.ds);
        throw SaveInterrupted(InterruptedSaveMessage(e, true).toStdString());
    }
    for (const Applied& a : m_applied)
        a.ds->reconcile(a.result);
    if (!settled.isEmpty())
        prompts::userPrompts().showMessage(settled);
    return true;
}
