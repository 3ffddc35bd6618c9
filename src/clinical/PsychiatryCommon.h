// What the psychiatric assessment windows share: the patient's name and header line, keys for tables that the
// HIS writes too, and saves that span several tables and are written whole or not at all.
#pragma once

#include <QString>
#include <QVector>

namespace dataset {
class ClientDataSet;
}

// The patient's title and first name joined, a blank and the last name; empty when there is no such patient.
QString PsychPatientName(const QString& hn);
// "ชื่อ - สกุล " + the patient's name + " อายุ : " + the age in years at the visit.
QString PsychPatientHeader(const QString& hn, const QString& vn);


// One dataset to write and the SELECT that loaded it.
struct PendingSave {
    dataset::ClientDataSet* dataSet = nullptr;
    QString selectSql;
};

// Posts each dataset's pending row and writes their change logs, in the order given, in one transaction on
// WXDBConnection. When everything was written the change logs are merged. When a row is refused, nothing is
// kept, every dataset keeps its pending rows, and std::runtime_error carries the server's messages. Numbers of
// counters are taken before: the counter's table lock would end the transaction. A server that does not answer
// throws SaveInterrupted (see SaveTransaction).
void SaveTogether(const QVector<PendingSave>& saves);
