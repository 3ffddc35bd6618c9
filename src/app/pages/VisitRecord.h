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

// A record the visit holds once (an assessment, the counselling record) is added by `ds` inside `save`'s unit of
// work: another computer may have stored the visit's record since this one loaded the page. The visit's row of
// ovst is locked, so that two computers saving the visit at once take turns, and the table is read again; when
// the visit has a record already, the save fails with `message` (told as it stands) instead of adding a second
// one.
void RefuseSecondRecord(SaveTransaction& save, dataset::ClientDataSet& ds, const QString& table,
                        const QString& message);

// True when one of the main window's record datasets other than `except` holds rows not yet written; the
// counselling record of the anonymous clinic, which has a save of its own, counts as well.
bool OtherRecordsUnsaved(Tstart_f& main, const dataset::ClientDataSet* except);
