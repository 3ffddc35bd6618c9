#include "clinical/PsychiatryCommon.h"

#include "data/SaveTransaction.h"

#include "data/WXDMu.h"
#include "data/WXDMuCounters.h"
#include "data/WXDMuLookups.h"
#include "dataset/ClientDataSet.h"
#include "mysql/Connection.h"
#include "mysql/Escape.h"

#include <stdexcept>

QString PsychPatientName(const QString& hn)
{
    return GetSQLValueText(QStringLiteral("select concat(pname,fname,\" \",lname)as pt from patient   where hn=")
                           + SqlStr(hn));
}

QString PsychPatientHeader(const QString& hn, const QString& vn)
{
    const QString age = GetSQLValueText(QStringLiteral("select age_y from vn_stat where vn=") + SqlStr(vn));
    return QStringLiteral("ชื่อ - สกุล ") + PsychPatientName(hn) + QStringLiteral(" อายุ : ") + age;
}

int GetSerialNumberAboveLargest(const QString& counter, const QString& table, const QString& keyColumn)
{
    mysql::Connection& connection = WXDM().WXDBConnection;
    const QString name = mysql::quoted(counter);
    const QString largest = QStringLiteral("select coalesce(max(%1),0) from %2")
                                .arg(mysql::quotedName(keyColumn), mysql::quotedName(table));
    // One statement, so that it cannot lower a number another computer has just raised; affected rows count
    // the rows found, so 0 means the counter has no row yet.
    if (connection.execute(QStringLiteral("update serial set serial_no=greatest(coalesce(serial_no,0),(%1))"
                                          " where name=%2")
                               .arg(largest, name))
        == 0)
        connection.execute(QStringLiteral("insert ignore into serial (name, serial_no) select %1, (%2)")
                               .arg(name, largest));
    return GetSerialNumber(connection, counter);
}

void SaveTogether(const QVector<PendingSave>& saves)
{
    for (const PendingSave& s : saves)
        s.dataSet->checkBrowseMode();
    SaveTransaction transaction;
    for (const PendingSave& s : saves)
        transaction.apply(*s.dataSet, s.selectSql);
    if (!transaction.ok())
        throw std::runtime_error(transaction.failureText().toStdString()); // rolled back on the way out
    (void)transaction.commit();
}
