/*
 * Patient look-ups for the psychiatric windows and an all-or-nothing save across several datasets.
 * SaveTogether posts every pending row before the transaction opens, then applies the change logs
 * in the order given.
 */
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

void SaveTogether(const QVector<PendingSave>& saves)
{
    // Posting happens before run, so every edit is in its change log before any of them is sent.
    for (const PendingSave& s : saves)
        SaveTransaction::post(*s.dataSet);
    SaveTransaction::run([&saves](SaveTransaction& transaction) {
        for (const PendingSave& s : saves)
            transaction.apply(*s.dataSet, s.selectSql);
        // Every dataset is applied before this check, so a refusal in one is only acted on after
        // all have been tried.
        if (!transaction.ok())
            throw std::runtime_error(transaction.failureText().toStdString()); // rolled back on the way out
        return transaction.commit();
    });
}
