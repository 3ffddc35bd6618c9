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
    const auto take = [&steps](dataset::ClientDataSet& ds, const QString& table) {
        if (ds.active())
            steps.append({&ds, table});
    };
    take(main.pp_special_cds, QStringLiteral("pp_special"));
    if (!main.communityServicePage()->cxLookupComboBox4()->text().isEmpty())
        take(main.ovst_community_service_cds, QStringLiteral("ovst_community_service"));
    if (!main.icfStatusPage()->cxDBLookupComboBox2()->text().isEmpty())
        take(main.ovst_icf_cds, QStringLiteral("ovst_icf"));
    if (!main.functionalPage()->cxDBLookupComboBox4()->text().isEmpty())
        take(main.ovst_functional_cds, QStringLiteral("ovst_functional"));

    // Posting draws counter numbers under a table lock, which would end an open transaction: every row is
    // posted before the transaction begins.
    for (SaveStep& step : steps)
        step.ds->checkBrowseMode();

    SaveTransaction transaction;
    for (SaveStep& step : steps)
        transaction.apply(*step.ds, VisitRowsSelect(step.table), true, step.table);
    return transaction.commit();
}
