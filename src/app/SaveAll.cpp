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

// Said first when the server refused a row of a save that held rows of other pages too: the save is one unit of
// work, so nothing of any page was stored, and the rows still wait on the pages named.
QString nothingStoredNote(const QStringList& waitingPages)
{
    if (waitingPages.size() < 2)
        return {};
    return QStringLiteral("ข้อมูลของการบันทึกครั้งนี้ยังไม่ถูกเก็บเลยทุกหน้า ข้อมูลที่รอบันทึกยังอยู่ครบในหน้า \"")
           + waitingPages.join(QStringLiteral("\", \"")) + QLatin1Char('"');
}

} // namespace

bool SaveAll(Tstart_f& main)
{
    if (CurrentVN.isEmpty())
        return true;

    struct Page {
        dataset::ClientDataSet& ds;
        QString table;
        const QWidget* sheet;
        bool chosen; // written this time
    };
    const Page visitPages[] = {
        {main.pp_special_cds, QStringLiteral("pp_special"), main.ui->cxTabSheet2, true},
        {main.ovst_community_service_cds, QStringLiteral("ovst_community_service"), main.ui->cxTabSheet1,
         !main.communityServicePage()->cxLookupComboBox4()->text().isEmpty()},
        {main.ovst_icf_cds, QStringLiteral("ovst_icf"), main.ui->cxTabSheet4,
         !main.icfStatusPage()->cxDBLookupComboBox2()->text().isEmpty()},
        {main.ovst_functional_cds, QStringLiteral("ovst_functional"), main.ui->cxTabSheet5,
         !main.functionalPage()->cxDBLookupComboBox4()->text().isEmpty()},
    };
    QTabWidget* tabs = main.ui->cxPageControl1;
    const auto caption = [tabs](const Page& page) { return tabs->tabText(tabs->indexOf(page.sheet)); };

    QVector<SaveStep> steps;
    bool leftWaiting = false; // rows of a page that is not written this time
    bool communityWaits = false;
    QStringList waitingAssessments; // why a filled-in assessment was left out, one line each
    for (const Page& page : visitPages) {
        if (!page.ds.active())
            continue;
        if (page.chosen) {
            steps.append({&page.ds, page.table, caption(page)});
            continue;
        }
        if (!HasUnsavedRows(page.ds))
            continue;
        leftWaiting = true;
        if (page.table == QLatin1String("ovst_community_service"))
            communityWaits = true;
        else if (page.table == QLatin1String("ovst_icf"))
            waitingAssessments << QStringLiteral("การประเมินสภาวะสุขภาพ: ยังไม่ได้เลือก รหัสสภาวะสุขภาพ");
        else if (page.table == QLatin1String("ovst_functional"))
            waitingAssessments << QStringLiteral("การตรวจประเมินความบกพร่องทางสุขภาพ: ยังไม่ได้เลือก วิธีประเมิน");
    }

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
        QStringList waitingPages;
        for (const Page& page : visitPages)
            if (HasUnsavedRows(page.ds))
                waitingPages << caption(page);
        return transaction.commit(nothingStoredNote(waitingPages));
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
