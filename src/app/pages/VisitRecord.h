// What the main window's record pages share: the visit's rows of one table in a dataset of the main window,
// kept on screen until "บันทึก ทั้งหมด" writes them. Here: when a dataset holds rows worth writing, the rule
// that nothing is recorded without a visit, and the ICF and functional pages' one assessment row.
#pragma once

#include <QString>

namespace dataset {
class ClientDataSet;
}
class SaveTransaction;
class Tstart_f;

// The SELECT of the current visit's rows of `table`; the saves write back through it.
QString VisitRowsSelect(const QString& table);

// Throws dataset::Error when there is no current visit: a row posted then would be stored without a visit
// number.
void RequireVisit();

// True when `ds` holds something a save would write: a change in its log, a new row that was filled in, or a
// row in edit whose values differ from the stored ones. An untouched new row and a row put into edit without a
// real change are nothing.
bool HasUnsavedRows(dataset::ClientDataSet& ds);

// The one assessment of the visit that the ICF and the functional page record in `ds` (a dataset of the main
// window): a new row takes the visit, the user's staff code and the service date as defaults, and its key from
// the counter named after the key column only when it is posted, so a row left untouched uses up no number.
class VisitAssessment {
public:
    VisitAssessment(Tstart_f& main, dataset::ClientDataSet& ds, QString table);

    const QString& table() const { return m_table; }

    // The page is shown: the visit's row is loaded again and put into edit, or a new row is started when the
    // visit has none. Rows not yet written are kept as they are instead. False when there is no visit.
    bool show();
    // "ลบข้อมูล": after "Please confirm delete data ?" is answered Yes, deletes the stored row and writes the
    // deletion at once. A refused deletion is shown and stays pending. When Auto_close is ticked, the main
    // window then closes, unless another record page still holds rows not yet written.
    void remove();

private:
    Tstart_f& m_main;
    dataset::ClientDataSet& m_ds;
    QString m_table;
    QString m_keyField;
};

// Whether the change log of `ds` adds a row: a record the visit holds once is then to be checked, after
// LockVisit, by RefuseSecondRecord.
bool AddsRows(dataset::ClientDataSet& ds);

// The visit's row of ovst, locked until `save` ends: two computers saving a record the visit holds once take
// turns on it, while computers saving other visits never wait for each other. It must be the first read of
// `save`, so that what `save` reads after it (RefuseSecondRecord) includes what the computer that held the visit
// before stored.
void LockVisit(SaveTransaction& save);

// A record the visit holds once (an assessment, the counselling record) is added by `ds` inside `save`'s unit of
// work, after LockVisit: another computer may have stored the visit's record since this one loaded the page. When
// the visit has a record already, the save fails with `message` (told as it stands) instead of adding a second
// one. Nothing of the table is locked (a locked read of the visit's rows would lock the stretch of the index that
// neighbouring visits share, and two computers adding their visits' first records there would refuse each other).
void RefuseSecondRecord(SaveTransaction& save, dataset::ClientDataSet& ds, const QString& table,
                        const QString& message);

// True when one of the main window's record datasets other than `except` holds rows not yet written; the
// counselling record of the anonymous clinic, which has a save of its own, counts as well.
bool OtherRecordsUnsaved(Tstart_f& main, const dataset::ClientDataSet* except);
