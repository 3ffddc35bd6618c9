// Dataset conveniences the clinical windows share: loading and saving on the image server as LoadDataSet and
// SaveDataSet do on the HIS database, the one way a refused save is told to the user, and the grid whose rows
// come only from the database.
#pragma once

#include "dataset/ClientDataSet.h"
#include "dataset/Delta.h"
#include "widgets/GridColumn.h"

#include <QString>
#include <QVector>

namespace widgets {
class DataGrid;
}

// Loads the rows of a SELECT on the image server into `ds` (only '"' becomes '\'' there).
void LoadImageServerDataSet(dataset::ClientDataSet& ds, const QString& selectSql);
// SaveDataSet on the image server (nothing for a closed dataset): posts or cancels the pending row, writes the
// change log against the SELECT that loaded `ds` and keeps the rows that failed pending. Throws when the server cannot be reached.
dataset::ApplyResult SaveImageServerDataSet(dataset::ClientDataSet& ds, const QString& selectSql);

// True when the save of `ds` wrote everything; otherwise shows its failures in the error box, told as the
// saves of the windows tell them (RefusedRowsMessages), and returns false.
bool SavedOrShown(const dataset::ApplyResult& result, const dataset::ClientDataSet& ds);

// Shows `ds` in `grid` with `columns`; rows cannot be added or deleted there and the grid has no navigator.
// A read-only grid takes no edits either.
void ShowInFixedGrid(widgets::DataGrid* grid, dataset::ClientDataSet* ds, const QVector<widgets::GridColumn>& columns,
                     bool readOnly);
