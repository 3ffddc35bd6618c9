#include "app/SaveAll.h"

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
#include "widgets/LookupComboBox.h"

#include <QStringList>
#include <QVector>

namespace {

struct SaveStep {
    dataset::ClientDataSet* ds;
    QString table;
};

} // namespace

bool SaveAll(Tstart_f& main)
{
    if (CurrentVN.isEmpty())
        return true;

    QVector<SaveStep> steps;
    bool leftWaiting = false; // rows of a page that is not written this time
    const auto take = [&steps, &leftWaiting](dataset::ClientDataSet& ds, const QString& table, bool chosen) {
        if (!ds.active())
            return;
        if (chosen)
            steps.append({&ds, table});
        else if (HasUnsavedRows(ds))
            leftWaiting = true;
    };
    take(main.pp_special_cds, QStringLiteral("pp_special"), true);
    const bool staffChosen = !main.communityServicePage()->cxLookupComboBox4()->text().isEmpty();
    const bool communityWaits = !staffChosen && HasUnsavedRows(main.ovst_community_service_cds);
    take(main.ovst_community_service_cds, QStringLiteral("ovst_community_service"), staffChosen);
    take(main.ovst_icf_cds, QStringLiteral("ovst_icf"), !main.icfStatusPage()->cxDBLookupComboBox2()->text().isEmpty());
    take(main.ovst_functional_cds, QStringLiteral("ovst_functional"),
         !main.functionalPage()->cxDBLookupComboBox4()->text().isEmpty());

    // Posting draws counter numbers under a table lock, which would end an open transaction: every row is
    // posted before the transaction begins.
    for (SaveStep& step : steps)
        step.ds->checkBrowseMode();

    SaveTransaction transaction;
    for (SaveStep& step : steps)
        transaction.apply(*step.ds, VisitRowsSelect(step.table), true, step.table);
    if (!transaction.commit())
        return false;
    // the same word as the community windows give: the services typed in the grid were not written
    if (communityWaits)
        prompts::userPrompts().showMessage(QStringLiteral("invalid เจ้าหน้าที่ !"));
    return !leftWaiting;
}
