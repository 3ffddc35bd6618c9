/*
 * Image-server loads and saves for the clinical windows, plus how a refused save is reported and
 * how a fixed grid is set up. A load replaces the dataset's rows with the server's packet. A save
 * sends only the change log and then reconciles the dataset with the server's result.
 */
#include "clinical/ClinicalData.h"

#include "data/ServerMessages.h"
#include "data/WXDMu.h"
#include "ui/UserPrompts.h"
#include "widgets/DataGrid.h"
#include "widgets/DataSetModel.h"

void LoadImageServerDataSet(dataset::ClientDataSet& ds, const QString& selectSql)
{
    dataset::DataPacket packet;
    GetImageServerDataSet(selectSql, packet);
    ds.setData(packet);
}

dataset::ApplyResult SaveImageServerDataSet(dataset::ClientDataSet& ds, const QString& selectSql)
{
    if (!ds.active())
        return {};
    // The pending row is posted or cancelled first, so its edit is in the change log before the
    // change count is checked.
    ds.checkBrowseMode();
    if (ds.changeCount() == 0)
        return {};
    dataset::ApplyResult result;
    ApplyImageServerDelta(ds.delta(), selectSql, &result);
    ds.reconcile(result);
    return result;
}

bool SavedOrShown(const dataset::ApplyResult& result, const dataset::ClientDataSet& ds)
{
    // An empty result from either early return has no errors, so it counts as saved.
    if (result.errorCount == 0)
        return true;
    prompts::userPrompts().showError(RefusedRowsMessages(result, &ds));
    return false;
}

void ShowInFixedGrid(widgets::DataGrid* grid, dataset::ClientDataSet* ds, const QVector<widgets::GridColumn>& columns,
                     bool readOnly)
{
    grid->setDataSet(ds);
    grid->setColumns(columns);
    grid->model()->setReadOnly(readOnly);
    grid->setAppendAllowed(false);
    grid->setDeleteAllowed(false);
    grid->setNavigatorVisible(false);
}
