#include "data/WXDMuCounters.h"

#include "base/Clock.h"
#include "data/WXDMu.h"
#include "data/WXDMuGlobals.h"
#include "data/WXDMuLookups.h"
#include "dataset/ClientDataSet.h"
#include "mysql/Connection.h"
#include "mysql/Escape.h"
#include "ui/UserPrompts.h"

#include <mysqld_error.h>

#include <stdexcept>

QString LastCheckedRight;

namespace {

// Writes the pending rows of `ds`; a row the server refuses is an error of the caller's, never a silent loss.
void save(dataset::ClientDataSet& ds, const QString& selectSql, const QString& what)
{
    const dataset::ApplyResult result = SaveDataSet(ds, selectSql);
    if (result.errorCount > 0)
        throw std::runtime_error((what + QStringLiteral(": ") + result.errorText()).toStdString());
}

// Draws a number, which waits for the counters' table (or a row of it) while another computer holds its lock: a
// wait that the server ends (its lock_wait_timeout or innodb_lock_wait_timeout, shorter than the time the program
// waits for an answer) means that computer holds it far longer than drawing a number takes, most likely because
// it stopped answering in the middle.
template <typename Drawing>
auto lockingCounters(Drawing drawing)
{
    try {
        return drawing();
    } catch (const mysql::Error& e) {
        if (e.code() != ER_LOCK_WAIT_TIMEOUT)
            throw;
        throw CounterBusy(QStringLiteral("เครื่องอื่นกำลังออกเลขลำดับค้างอยู่ (เครื่องนั้นอาจค้าง หลับ หรือหลุดจากเครือข่าย) "
                                         "จึงยังออกเลขให้รายการนี้ไม่ได้ กรุณารอสักครู่แล้วลองอีกครั้ง (%1)")
                              .arg(QString::fromUtf8(e.what()))
                              .toStdString());
    }
}

QString sysVarSelect(const QString& name)
{
    return QStringLiteral("select * from sys_var where sys_name=") + SqlStr(name);
}

// Loads the row `name` of sys_var into `row`; a missing row is appended there with its name. True when the
// row was found.
bool loadSysVar(dataset::ClientDataSet& row, const QString& name)
{
    LoadDataSet(row, sysVarSelect(name));
    if (!row.isEmpty())
        return true;
    row.append();
    row.fieldByName(u"sys_name").setAsString(name);
    return false;
}

} // namespace

// ---- named counters ---------------------------------------------------------------------------------------------

int GetSerialNumber(const QString& name)
{
    return GetSerialNumber(WXDM().WXDBConnection, name);
}

int GetSerialNumber(mysql::Connection& connection, const QString& name)
{
    const QString where = QStringLiteral(" where name=") + mysql::quoted(name);
    const QString increment = QStringLiteral("update serial set serial_no=serial_no+1") + where
                              + QStringLiteral(" and serial_no is not null");
    return lockingCounters([&] {
        connection.execute(QStringLiteral("LOCK TABLES serial WRITE"));
        int number = 0;
        try {
            if (connection.execute(increment) == 0) {
                // No number yet: the row is made (or its NULL reset to 0) under the lock, so that no other
                // computer makes it at the same time and hands out the same numbers.
                if (connection.execute(QStringLiteral("update serial set serial_no=0") + where) == 0)
                    connection.execute(QStringLiteral("insert into serial (name, serial_no) values (")
                                       + mysql::quoted(name) + QStringLiteral(", 0)"));
                connection.execute(increment);
            }
            const mysql::Result result = connection.query(QStringLiteral("select serial_no from serial") + where);
            bool ok = false;
            number = result.rowCount() > 0 ? result.text(0, 0).toInt(&ok) : 0;
            if (!ok)
                throw std::runtime_error(QStringLiteral("The counter %1 has no number").arg(name).toStdString());
        } catch (...) {
            // A lock left behind would make the server refuse every later statement on other tables. A connection
            // that was lost took the lock with it: opening a new one only to unlock would wait on the same server.
            if (connection.isOpen()) {
                try {
                    connection.execute(QStringLiteral("UNLOCK TABLES"));
                } catch (const std::exception&) {
                    // the connection is gone now, and the server released the lock with it
                }
            }
            throw;
        }
        connection.execute(QStringLiteral("UNLOCK TABLES"));
        return number;
    });
}

// ---- shared variables -------------------------------------------------------------------------------------------

QString GetSysVar(const QString& name, bool* ok)
{
    QString value;
    if (ok)
        *ok = false;
    try {
        dataset::ClientDataSet row;
        if (loadSysVar(row, name))
            value = row.fieldByName(u"sys_value").asString();
        else
            save(row, sysVarSelect(name), QStringLiteral("sys_var ") + name);
        if (ok)
            *ok = true;
    } catch (const std::exception& e) {
        prompts::userPrompts().showMessage(QStringLiteral("Error : Get Variable ") + name + QLatin1Char('\n')
                                               + QString::fromUtf8(e.what()),
                                           prompts::Icon::Error);
    }
    return value;
}

void SetSysVar(const QString& name, const QString& value)
{
    dataset::ClientDataSet row;
    if (loadSysVar(row, name))
        row.edit();
    row.fieldByName(u"sys_value").setAsString(value);
    save(row, sysVarSelect(name), QStringLiteral("sys_var ") + name);
}

// ---- access rights ----------------------------------------------------------------------------------------------

bool CheckAccess(const QString& right)
{
    LastCheckedRight = right;
    if (GetSQLValueText(QStringLiteral("select count(rightname) as cc from accessoperation  where rightname=")
                        + SqlStr(right))
            .toLongLong()
        == 0) {
        const QString layout = QStringLiteral("select * from accessoperation limit 0");
        dataset::ClientDataSet rights;
        LoadDataSet(rights, layout);
        rights.append();
        rights.fieldByName(u"rightname").setAsString(right);
        rights.fieldByName(u"accessname").setAsString(QStringLiteral("Access_") + right);
        save(rights, layout, QStringLiteral("accessoperation ") + right);
    }
    if (GetSQLValueText(QStringLiteral("select count(loginname) as cc from opduser")).toLongLong() <= 0)
        return true; // a database without users grants everything
    const QString held =
        GetSQLValueText(QStringLiteral("select accessright from opduser where loginname=") + SqlStr(CurrentLoginName))
            .toUpper();
    return (!right.isEmpty() && held.contains(right.toUpper())) || held.contains(QLatin1String("[ADMIN]"));
}

void ShowAccessDenied()
{
    prompts::userPrompts().showMessage(QStringLiteral("Access denied\n") + LastCheckedRight, prompts::Icon::Error);
}

// ---- audit log --------------------------------------------------------------------------------------------------

void WriteChangeLog(const QString& tableName, const QString& modifyType, const QString& detail, const QString& sql,
                    const QString& newDelta)
{
    // one row of ksklog serves as the layout of the new one
    const QString layout = QStringLiteral("select * from ksklog where tablename=\"xxx\" limit 1");
    dataset::ClientDataSet log;
    LoadDataSet(log, layout);
    log.append();
    log.fieldByName(u"ksklog_id").setAsInteger(GetSerialNumber(QStringLiteral("ksklog_id")));
    log.fieldByName(u"tablename").setAsString(tableName);
    log.fieldByName(u"modifytype").setAsString(modifyType);
    log.fieldByName(u"detail").setAsString(detail.isEmpty() ? sql : detail);
    log.fieldByName(u"logtime").setAsDateTime(base::now());
    log.fieldByName(u"loginname").setAsString(CurrentLoginName);
    try {
        log.fieldByName(u"computer_name").setAsString(ComputerHostName);
    } catch (const std::exception&) {
        // older HIS databases have no such column
    }
    if (!sql.trimmed().isEmpty())
        log.fieldByName(u"old_delta").setAsString(GetSQLXMLData(sql));
    log.fieldByName(u"new_delta").setAsString(newDelta);
    log.fieldByName(u"log_id").setAsInteger(GetSerialNumber(QStringLiteral("log_id")));
    save(log, layout, QStringLiteral("The change log was not written"));
}

QString GetSQLXMLData(const QString& sql)
{
    dataset::DataPacket packet;
    GetSQLDataSet(sql, packet);
    return packet.rowCount() > 0 ? packet.toXml() : QString();
}

int GetSerialNumberAboveLargest(const QString& counter, const QString& table, const QString& keyColumn)
{
    mysql::Connection& connection = WXDM().WXDBConnection;
    const QString name = mysql::quoted(counter);
    const QString largest = QStringLiteral("select coalesce(max(%1),0) from %2")
                                .arg(mysql::quotedName(keyColumn), mysql::quotedName(table));
    // One statement, so that it cannot lower a number another computer has just raised; affected rows count
    // the rows found, so 0 means the counter has no row yet.
    const QString raise = QStringLiteral("update serial set serial_no=greatest(coalesce(serial_no,0),(%1)) where name=%2")
                              .arg(largest, name);
    lockingCounters([&] {
        if (connection.execute(raise) == 0)
            connection.execute(QStringLiteral("insert ignore into serial (name, serial_no) select %1, (%2)")
                                   .arg(name, largest));
    });
    return GetSerialNumber(connection, counter);
}
