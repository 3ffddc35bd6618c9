// The data grid: a table view over a DataSetModel, a footer of counts and sums under its columns, and a
// navigator bar. The view's current row and the dataset's cursor follow each other: moving in the grid moves
// the dataset (posting or cancelling a pending row, as the dataset does), and moving the dataset moves the
// grid. Cells are edited with an editor that suits the column: a look-up list for look-up columns, the
// nullable date and time editors for dates and times, a line edit otherwise; check-box columns tick in place.
// With appending allowed, the Insert key and the navigator insert a row and Down on the last row appends one;
// Ctrl+Delete deletes the current row after the user confirms; Escape cancels the pending row.
#pragma once

#include "widgets/GridColumn.h"

#include <QTableView>
#include <QWidget>

namespace dataset {
class ClientDataSet;
}

namespace widgets {

class DataNavigator;
class DataSetModel;

class GridView : public QTableView {
    Q_OBJECT
public:
    explicit GridView(QWidget* parent = nullptr);

    void setDataSetModel(DataSetModel* model);
    DataSetModel* dataSetModel() const { return m_model; }

    void setAppendAllowed(bool allowed) { m_appendAllowed = allowed; }
    bool appendAllowed() const { return m_appendAllowed; }
    void setDeleteAllowed(bool allowed) { m_deleteAllowed = allowed; }
    bool deleteAllowed() const { return m_deleteAllowed; }

    // Writes what the open cell editor holds into the dataset (its row is the current one); the editor stays.
    void commitEditor();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void followDataSet(int row);
    int focusableColumn(int from, int step) const;
    QModelIndex cellOf(int row, int column) const;

    DataSetModel* m_model = nullptr;
    bool m_syncing = false;
    bool m_appendAllowed = true;
    bool m_deleteAllowed = true;
};

class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    void setDataSet(dataset::ClientDataSet* dataSet);
    dataset::ClientDataSet* dataSet() const;
    // Also sets the captions and the widths of the columns that give one.
    void setColumns(const QVector<GridColumn>& columns);
    // Shows the footer when there are summaries.
    void setFooterSummaries(const QVector<FooterSummary>& summaries);
    // The footer's text under the column of this field name or caption.
    QString footerText(const QString& column) const;

    void setFooterVisible(bool visible);
    bool isFooterVisible() const;
    void setNavigatorVisible(bool visible);
    // Whether rows may be added (navigator, Insert key, Down on the last row); default yes.
    void setAppendAllowed(bool allowed);
    void setDeleteAllowed(bool allowed);
    // A read-only grid edits no cell and adds or deletes no row; moving through the rows still moves the dataset.
    void setReadOnly(bool readOnly);
    // Columns share the grid's width instead of keeping theirs.
    void setColumnsFitWidth(bool fit);
    void setRowHeight(int pixels);

    DataSetModel* model() const { return m_model; }
    GridView* view() const { return m_view; }
    DataNavigator* navigator() const { return m_navigator; }

private:
    void applyWidths();

    DataSetModel* m_model;
    GridView* m_view;
    QWidget* m_footer;
    DataNavigator* m_navigator;
    bool m_fitWidth = false;
};

} // namespace widgets
