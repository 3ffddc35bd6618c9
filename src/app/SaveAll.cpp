#include "app/SaveAll.h"

#include "app/pages/ClinicAnonymousPage.h"
#include "app/pages/CommunityServicePage.h"
#include "app/pages/FunctionalPage.h"
#include "app/pages/IcfStatusPage.h"
#include "app/pages/VisitRecord.h"
#include "app/start_u.h"
#include "data/SaveTransaction.h"
#include "data/WXDMu.h"
#include "data/WXDMuGlobals.h"
#include "dataset/ClientDataSet.h"
#include "mysql/Connection.h"
#include "ui/UserPrompts.h"
#include "ui_start_f.h"
#include "widgets/LookupComboBox.h"

#include <QStringList>
#include <QVector>

#include <algorithm>

namespace {

const QString secondRecord = QStringLiteral(
    "ข้อมูลของ visit นี้ถูกบันทึกจากเครื่องอื่นแล้ว จึงไม่บันทึกซ้ำ (กด ลบข้อมูล ที่หน้านี้ แล้วเปิดหน้าใหม่เพื่อดูข้อมูลที่บันทึกไว้)");

struct SaveStep {
    dataset::ClientDataSet* ds;
    QString table;
    QString page; // the caption of its page, which leads each of its failures
};

bool holdsOncePerVisit(const SaveStep& step)
{
    return step.table == QLatin1String("ovst_icf") || step.table == QLatin1String("ovst_functional");
}

} // namespace

bool SaveAll(Tstart_f& main)
{
    if (CurrentVN.isEmpty())
        return true;

    QVector<SaveStep> steps;
    bool leftWaiting = false; // rows of a page that is not written this time
    QStringList waitingAssessments; // why a filled-in assessment was left out, one line each
    QTabWidget* pages = main.ui->cxPageControl1;
    const auto take = [&steps, &leftWaiting, pages](dataset::ClientDataSet& ds, const QString& table,
                                                     const QWidget* sheet, bool chosen) {
        if (!ds.active())
            return false;
        if (chosen)
            steps.append({&ds, table, pages->tabText(pages->indexOf(sheet))});
        else if (HasUnsavedRows(ds)) {
            leftWaiting = true;
            return true;
        }
        return false;
    };
    take(main.pp_special_cds, QStringLiteral("pp_special"), main.ui->cxTabSheet2, true);
    const bool staffChosen = !main.communityServicePage()->cxLookupComboBox4()->text().isEmpty();
    const bool communityWaits = !staffChosen && HasUnsavedRows(main.ovst_community_service_cds);
    take(main.ovst_community_service_cds, QStringLiteral("ovst_community_service"), main.ui->cxTabSheet1,
         staffChosen);
    if (take(main.ovst_icf_cds, QStringLiteral("ovst_icf"), main.ui->cxTabSheet4,
             !main.icfStatusPage()->cxDBLookupComboBox2()->text().isEmpty()))
        waitingAssessments << QStringLiteral("การประเมินสภาวะสุขภาพ: ยังไม่ได้เลือก รหัสสภาวะสุขภาพ");
    if (take(main.ovst_functional_cds, QStringLiteral("ovst_functional"), main.ui->cxTabSheet5,
             !main.functionalPage()->cxDBLookupComboBox4()->text().isEmpty()))
        waitingAssessments << QStringLiteral("การตรวจประเมินความบกพร่องทางสุขภาพ: ยังไม่ได้เลือก วิธีประเมิน");

    // Posting draws counter numbers under a table lock, which would end an open transaction: every row is
    // posted before the transaction begins.
    for (SaveStep& step : steps)
        SaveTransaction::post(*step.ds);

    const bool saved = SaveTransaction::run([&](SaveTransaction& transaction) {
        if (std::any_of(steps.cbegin(), steps.cend(),
                        [](const SaveStep& step) { return holdsOncePerVisit(step) && AddsRows(*step.ds); }))
            LockVisit(transaction);
        // rows that an earlier save whose answer was lost wrote already are neither written again nor counted as
        // a second record
        for (SaveStep& step : steps)
            transaction.settle(*step.ds, VisitRowsSelect(step.table));
        for (SaveStep& step : steps)
            if (holdsOncePerVisit(step))
                RefuseSecondRecord(transaction, *step.ds, step.table, step.page + QStringLiteral(": ") + secondRecord);
        for (SaveStep& step : steps)
            transaction.apply(*step.ds, VisitRowsSelect(step.table), true, step.page);
        return transaction.commit();
    });
    if (!saved)
        return false;
    // the same word as the community windows give: the services typed in the grid were not written
    if (communityWaits)
        prompts::userPrompts().showMessage(QStringLiteral("invalid เจ้าหน้าที่ !"));
    // the assessment stays on its page, pending, until its condition or method is chosen
    if (!waitingAssessments.isEmpty())
        prompts::userPrompts().showMessage(QStringLiteral("ยังไม่ได้บันทึก\n") + waitingAssessments.join(QLatin1Char('\n')),
                                           prompts::Icon::Warning);
    return !leftWaiting;
}

bool MayCloseMain(Tstart_f& main)
{
    if (!OtherRecordsUnsaved(main, nullptr))
        return true;
    const prompts::Answer answer = prompts::userPrompts().ask(
        QStringLiteral("มีข้อมูลที่ยังไม่ได้บันทึก ต้องการบันทึกก่อนปิดหรือไม่ ?\n"
                       "Yes: บันทึกแล้วปิด   No: ปิดโดยไม่บันทึก   Cancel: กลับไปหน้าจอเดิม"),
        prompts::Buttons::YesNoCancel, prompts::Icon::Warning);
    if (answer == prompts::Answer::No)
        return true;
    if (answer != prompts::Answer::Yes)
        return false;
    if (!SaveAll(main))
        return false;
    ClinicAnonymousPage& clinic = *main.clinicAnonymousPage();
    dataset::ClientDataSet& record = clinic.wx_opdscreen_clinic_anonymous_cds;
    if (HasUnsavedRows(record) && !clinic.saveRecord())
        return false;
    return !OtherRecordsUnsaved(main, nullptr);
}
