/*
 * Helpers shared by the record pages, plus VisitAssessment. VisitRowsSelect builds the SELECT that
 * both loads and saves the current visit's rows, and RequireVisit stops a post when there is no
 * visit. HasUnsavedRows and AddsRows read a dataset's change log and pending row. LockVisit and
 * RefuseSecondRecord run inside one SaveTransaction, in that order, to keep a once-per-visit
 * record single. VisitAssessment hooks onNewRecord and beforePost of one main-window dataset: a
 * new row gets its defaults as soon as it starts, but its key only when it is posted.
 */
#include "app/pages/VisitRecord.h"

#include "app/pages/ClinicAnonymousPage.h"
#include "app/pages/SpecialPPPage.h"
#include "app/start_u.h"
#include "data/SaveTransaction.h"
#include "data/WXDMu.h"
#include "data/WXDMuCounters.h"
#include "data/WXDMuGlobals.h"
#include "dataset/ClientDataSet.h"
#include "dataset/Error.h"
#include "mysql/Escape.h"
#include "ui/UserPrompts.h"
#include "ui_start_f.h"

#include <algorithm>

using dataset::ClientDataSet;

QString VisitRowsSelect(const QString& table)
{
    // The visit number goes through SqlStr, so the load and the later saves of a table use the
    // same statement.
    return QStringLiteral("select * from ") + table + QStringLiteral(" where vn=") + SqlStr(CurrentVN);
}

void RequireVisit()
{
    if (CurrentVN.isEmpty())
        throw dataset::Error(QStringLiteral("There is no current visit: the row cannot be recorded."));
}

bool HasUnsavedRows(ClientDataSet& ds)
{
    if (!ds.active())
        return false;
    // Any logged change counts, whatever the dataset's current state, so a posted delete alone is
    // enough.
    if (ds.changeCount() > 0)
        return true;
    // With an empty log only the pending row decides.
    switch (ds.state()) {
    case ClientDataSet::State::Insert:
        // An appended row nobody typed into is not modified, so show() does not keep it and the
        // closing checks do not count it.
        return ds.modified();
    case ClientDataSet::State::Edit:
        // the start-up puts the first row into edit and sets its hn, mostly to the value it holds already
        if (ds.modified())
            for (int i = 0; i < ds.fieldCount(); ++i)
                if (ds.field(i).value() != ds.field(i).oldValue())
                    return true;
        // A modified flag alone is not enough: the loop above compares every field with its old
        // value, so an hn set to the value it already held gives false.
        return false;
    default:
        return false;
    }
}

bool AddsRows(ClientDataSet& ds)
{
    if (!ds.active() || ds.changeCount() == 0)
        return false;
    // The delta is built once and then scanned; any single inserted row makes the answer true.
    const dataset::Delta delta = ds.delta();
    return std::any_of(delta.rows.cbegin(), delta.rows.cend(),
                       [](const dataset::DeltaRow& row) { return row.status == dataset::UpdateStatus::Inserted; });
}

void LockVisit(SaveTransaction& save)
{
    save.count(QStringLiteral("select vn from ovst where vn=") + mysql::quoted(CurrentVN) + QStringLiteral(" for update"));
}

void RefuseSecondRecord(SaveTransaction& save, ClientDataSet& ds, const QString& table, const QString& message)
{
    if (!ds.active() || ds.changeCount() == 0)
        return;
    const dataset::Delta delta = ds.delta();
    int added = 0;
    int removed = 0;
    for (const auto& row : delta.rows) {
        // Each bool adds 0 or 1, so one pass counts inserts and deletes together.
        added += row.status == dataset::UpdateStatus::Inserted;
        removed += row.status == dataset::UpdateStatus::Deleted;
    }
    if (added == 0)
        return;
    // This read comes after LockVisit in the same unit of work, so it sees what another computer
    // stored for this visit. Example: 1 stored, 1 deleted and 1 added gives 1 and passes; 1 stored
    // and 1 added gives 2 and is refused.
    const int stored =
        save.count(QStringLiteral("select vn from ") + table + QStringLiteral(" where vn=") + mysql::quoted(CurrentVN));
    if (stored - removed + added > 1)
        save.refuse(message);
}

bool OtherRecordsUnsaved(Tstart_f& main, const ClientDataSet* except)
{
    // The five record datasets, the anonymous clinic's included; the caller passes its own dataset
    // as except so that only the others are judged.
    for (ClientDataSet* ds : {&main.pp_special_cds, &main.ovst_community_service_cds, &main.ovst_icf_cds,
                              &main.ovst_functional_cds,
                              &main.clinicAnonymousPage()->wx_opdscreen_clinic_anonymous_cds})
        if (ds != except && HasUnsavedRows(*ds))
            return true;
    return false;
}

// ---- the assessment of the ICF and functional pages -----------------------------------------------------------

VisitAssessment::VisitAssessment(Tstart_f& main, ClientDataSet& ds, QString table)
    : m_main(main)
    , m_ds(ds)
    , m_table(std::move(table))
    , m_keyField(m_table + QStringLiteral("_id"))
{
    // Defaults are filled as soon as a row starts. The key is left out here so that an untouched
    // row uses no counter number.
    m_ds.onNewRecord = [this](ClientDataSet& d) {
        d.fieldByName(u"vn").setAsString(CurrentVN);
        d.fieldByName(u"doctor").setAsString(CurrentDoctorCode);
        // This takes the SPECIAL PP page's date box: its date and time, or NULL when the box is
        // empty.
        d.fieldByName(u"entry_datetime").setValue(m_main.specialPPPage()->serviceDateTime());
    };
    m_ds.beforePost = [this](ClientDataSet& d) {
        // The throw makes the post fail, so the row stays unposted and keeps what the user typed.
        RequireVisit();
        // Only inserts take a key, so a stored row keeps its own. Example: table ovst_icf gives
        // the field and counter ovst_icf_id.
        if (d.state() == ClientDataSet::State::Insert)
            d.fieldByName(m_keyField).setAsInteger(GetSerialNumber(m_keyField));
    };
}

bool VisitAssessment::show()
{
    if (CurrentVN.isEmpty())
        return false;
    // showing the page again must not drop what the user has not saved yet
    if (HasUnsavedRows(m_ds))
        return true;
    // The reload replaces whatever the dataset held, which is safe only because the check above
    // found nothing to write.
    LoadDataSet(m_ds, VisitRowsSelect(m_table));
    // The page always ends with one row to edit: a new one for a visit without a record, else the
    // first stored one.
    if (m_ds.isEmpty())
        m_ds.append();
    else
        m_ds.edit();
    return true;
}

void VisitAssessment::remove()
{
    if (prompts::userPrompts().ask(QStringLiteral("Please confirm delete data ?"), prompts::Buttons::YesNo)
        != prompts::Answer::Yes)
        return;
    // A dataset that was never opened has nothing to delete, even after Yes.
    if (!m_ds.active())
        return;
    // The check keeps deleteRecord off an empty dataset; a pending new row is dropped by the
    // delete and so never reaches the log.
    if (m_ds.recordCount() > 0)
        m_ds.deleteRecord();
    // only the log is written: a new row still pending is no part of the deletion
    if (m_ds.changeCount() > 0 && !SaveTransaction::saveOne(m_ds, VisitRowsSelect(m_table)))
        return;
    // closing would drop what the other pages still hold
    if (m_main.ui->Auto_close->isChecked() && !OtherRecordsUnsaved(m_main, &m_ds))
        m_main.close();
}
