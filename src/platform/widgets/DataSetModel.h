// The item model over a client dataset: the one bridge between a dataset and Qt's views. Rows are the rows the
// dataset shows (its filter and order applied, a pending inserted row included where it sits); columns are
// GridColumns, found by field name. The model follows every change of the dataset (edits, posts, inserts,
// deletes, cancels, filters, reloads, closing) and of the datasets its look-up columns read, and passes on the
// dataset's cursor. An edit in a cell moves the dataset to that row, puts it into edit mode and writes the
// field, so the change reaches the change log when the row is posted; a value the field refuses is shown as
// an error and not written.
#pragma once

#include "dataset/ClientDataSet.h"
#include "widgets/GridColumn.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QVector>

#include <optional>


namespace widgets {

// How a value of the field reads on screen: NULL and the zero date as an empty text, dates as dd/MM/yyyy,
// date-times as dd/MM/yyyy HH:mm:ss, times as HH:mm:ss, everything else as its stored text.
QString shownText(const dataset::FieldDef& field, const QVariant& value);

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(QObject* parent = nullptr);
    ~DataSetModel() override;

    // The dataset shown; the model does not own it. nullptr shows nothing.
    void setDataSet(dataset::ClientDataSet* dataSet);
    dataset::ClientDataSet* dataSet() const { return m_dataSet; }

    // The columns shown, in order. Without any, the model shows one column per field of the dataset.
    void setColumns(const QVector<GridColumn>& columns);
    const QVector<GridColumn>& columns() const { return m_columns; }
    const GridColumn& column(int column) const { return m_columns.at(column); }
    // A read-only model refuses every edit, whatever its columns allow.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    // The column of a field name, or of a caption; -1 when there is none.
    int columnOf(const QString& fieldNameOrCaption) const;

    void setFooterSummaries(const QVector<FooterSummary>& summaries);
    const QVector<FooterSummary>& footerSummaries() const { return m_summaries; }
    // The footer's text under `column`; empty when no summary stands there.
    QString footerText(int column) const;

    // The text a cell shows: NULL as empty, look-ups resolved, check boxes as nothing.
    QString cellText(int row, int column) const;
    // The value a cell stands for, for export: numbers and dates as such, look-ups and computed columns as
    // shown, a check box as true or false (invalid when greyed), NULL as an invalid QVariant.
    QVariant cellValue(int row, int column) const;
    // The check state of a check-box column's cell.
    Qt::CheckState checkState(int row, int column) const;

    // The dataset's current row as shown; -1 when it has none.
    int currentRow() const;
    // Moves the dataset's cursor to `row`, posting or cancelling a pending row first. A failure (a post the
    // dataset refuses) is shown as an error; returns false then and the cursor stays.
    bool setCurrentRow(int row);

    // The user began typing into a cell of `row`: the dataset moves there and goes into edit mode, as a typed
    // value will follow. False (error shown) when it could not.
    bool beginEdit(int row);

    // QAbstractItemModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // The dataset's cursor moved (or the dataset was reset); -1 when it has no current row.
    void currentRowChanged(int row);
    // The dataset changed state (browse, edit, insert, closed).
    void stateChanged();
    // Footer texts may have changed.
    void footerChanged();

private:
    struct Bound {
        int field = -1;                 // index in the dataset; -1 when absent
        mutable std::optional<QHash<QString, QString>> lookup; // key text -> list text
    };

    void rebind();
    void connectLookup(dataset::ClientDataSet* list);
    void lookupChanged(dataset::ClientDataSet* list);
    void rowsMoved();
    const QHash<QString, QString>& lookupTable(int column) const;
    const dataset::FieldDef* fieldDef(int column) const;
    QVariant rawValue(int row, int column) const;
    bool writeCell(int row, int column, const QVariant& value);
    void invalidateFooter();

    QPointer<dataset::ClientDataSet> m_dataSet;
    QVector<GridColumn> m_columns;
    bool m_ownColumns = false;
    bool m_readOnly = false;          // columns given by setColumns (otherwise: every field)
    QVector<Bound> m_bound;
    QVector<QPointer<dataset::ClientDataSet>> m_lookups;
    QVector<FooterSummary> m_summaries;
    mutable std::optional<QVector<QString>> m_footer;
};

} // namespace widgets
