/*
 * Implements the data grid. GridView is a QTableView over a DataSetModel whose current row is kept
 * in step with the dataset's; GridDelegate makes and fills the cell editors; GridFooter paints the
 * model's footer texts under the columns; DataGrid stacks view, footer and navigator in one
 * vertical layout. Moves in the view call setCurrentRow on the model, and the model's
 * currentRowChanged and modelReset call followDataSet, which moves the view with m_syncing set so
 * the move is not sent back. While followDataSet runs, the delegate's suppressed flag stops
 * closing editors from writing into a row the dataset has left. The navigator's aboutToAct commits
 * the open editor first.
 */
#include "widgets/DataGrid.h"

#include "dataset/ClientDataSet.h"
#include "ui/Guarded.h"
#include "widgets/DataNavigator.h"
#include "widgets/DataSetModel.h"
#include "widgets/DateEdit.h"
#include "widgets/LookupComboBox.h"
#include "widgets/TimeEdit.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace widgets {

using dataset::ClientDataSet;
using dataset::FieldType;

namespace {

// The value a date or time editor was given, kept on the editor: an editor closed without a change writes nothing,
// since its empty text also stands for the zero date and for times it cannot show, which are not NULL.
const char* const givenValue = "givenValue";

// An empty optional becomes an invalid QVariant (NULL), so it can be compared with the givenValue
// property.
template <typename Value>
QVariant variantOf(const std::optional<Value>& v)
{
    return v ? QVariant(*v) : QVariant();
}

// Cell editors. Text, look-up, date and time editors write into the dataset as soon as their value changes,
// so a row moved away from by the navigator or the dataset itself keeps what was typed; other values are
// written when editing ends, because half-typed numbers are not values yet.
class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(DataSetModel* model, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_model(model)
    {
    }

    // While set, closing editors writes nothing: the dataset has already moved on.
    bool suppressed = false;
    // The editor open in the grid, if any.
    QPointer<QWidget> openEditor;

    // createEditor is const in the base class, hence the const_cast to record the editor. The
    // QPointer turns null once the editor is destroyed.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* self = const_cast<GridDelegate*>(this);
        QWidget* editor = makeEditor(parent, index);
        self->openEditor = editor;
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // This can run again while the editor is open, whenever the cell's data changes. Signals
        // are blocked while the value is set, so filling an editor does not raise valueChanged and
        // commit.
        const QVariant value = index.data(Qt::EditRole);
        if (auto* box = qobject_cast<LookupComboBox*>(editor)) {
            box->setEditValue(value);
        } else if (auto* date = qobject_cast<DateEdit*>(editor)) {
            const QSignalBlocker quiet(date);
            // A date is widened to the start of its day, because the editor takes a date-time.
            date->setDateTime(value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime());
            // The given value is read back from the editor after setting it, so an unchanged
            // editor compares equal in setModelData even when it could not show the value.
            date->setProperty(givenValue, variantOf(date->dateTime()));
        } else if (auto* time = qobject_cast<TimeEdit*>(editor)) {
            const QSignalBlocker quiet(time);
            time->setTime(value.toTime());
            time->setProperty(givenValue, variantOf(time->time()));
        } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            if (!line->isModified()) // a text being typed is not overwritten by its own echo
                line->setText(m_model->cellText(index.row(), index.column()));
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // Nothing is written while suppressed, when a date or time editor still holds the value it
        // was given, or when a line edit was not modified.
        if (suppressed)
            return;
        QVariant value;
        if (auto* box = qobject_cast<LookupComboBox*>(editor)) {
            value = box->editValue();
        } else if (auto* date = qobject_cast<DateEdit*>(editor)) {
            const auto v = date->dateTime();
            if (variantOf(v) == date->property(givenValue))
                return;
            // A cleared date or time leaves value invalid and writes NULL; the Date kind writes
            // only the date part.
            if (v)
                value = date->kind() == DateEdit::Kind::Date ? QVariant(v->date()) : QVariant(*v);
        } else if (auto* time = qobject_cast<TimeEdit*>(editor)) {
            const auto v = time->time();
            if (variantOf(v) == time->property(givenValue))
                return;
            if (v)
                value = *v;
        } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            if (!line->isModified())
                return; // opened and closed without typing: the row stays as it is
            value = line->text();
        }
        model->setData(index, value, Qt::EditRole);
    }

private:
    QWidget* makeEditor(QWidget* parent, const QModelIndex& index) const
    {
        auto* self = const_cast<GridDelegate*>(this);
        const GridColumn& column = m_model->column(index.column());
        // A look-up column gets a list that commits as soon as an entry is picked.
        if (column.kind == GridColumn::Kind::Lookup) {
            auto* box = new LookupComboBox(parent);
            box->setListSource(column.lookupDataSet, column.lookupKeyField, column.lookupListField);
            connect(box, &LookupComboBox::picked, self, [self, box] { emit self->commitData(box); });
            return box;
        }
        const dataset::FieldDef* def = fieldDef(index);
        // A column without a known field is treated as a string.
        const FieldType type = def ? def->type : FieldType::String;
        // typing puts the row into edit mode at once, so that the navigator can post it
        const int row = index.row();
        // The row is captured by value, so the lambda puts the row the editor was opened on into
        // edit mode.
        const auto typing = [self, row] { self->m_model->beginEdit(row); };
        if (type == FieldType::Date || type == FieldType::DateTime || type == FieldType::Time) {
            NullableEdit* edit = nullptr;
            if (type == FieldType::Time) {
                edit = new TimeEdit(parent);
            } else {
                auto* date = new DateEdit(parent);
                date->setKind(type == FieldType::Date ? DateEdit::Kind::Date : DateEdit::Kind::DateTime);
                edit = date;
            }
            // emit commitData makes the view call setModelData, so each value change reaches the
            // dataset at once.
            connect(edit, &NullableEdit::valueChanged, self, [self, edit] { emit self->commitData(edit); });
            connect(edit->lineEdit(), &QLineEdit::textEdited, self, typing);
            return edit;
        }
        auto* line = new QLineEdit(parent);
        line->setFrame(false);
        // Text fields commit on each keystroke. Other fields only begin the edit, and their text
        // is written when the view closes the editor.
        if (def && def->isText()) {
            if (def->size > 0)
                line->setMaxLength(def->size);
            connect(line, &QLineEdit::textEdited, self, [self, line] { emit self->commitData(line); });
        } else {
            connect(line, &QLineEdit::textEdited, self, typing);
        }
        return line;
    }

    const dataset::FieldDef* fieldDef(const QModelIndex& index) const
    {
        const ClientDataSet* ds = m_model->dataSet();
        const QString& name = m_model->column(index.column()).fieldName;
        // With no dataset, an empty field name or an unknown field, the index is -1 and the result
        // is null.
        const int f = ds && !name.isEmpty() ? ds->fieldIndex(name) : -1;
        return f >= 0 ? &ds->fieldDef(f) : nullptr;
    }

    DataSetModel* m_model;
};

// The footer under the grid: each summary's text in the cell under its column, scrolled with the columns.
class GridFooter : public QWidget {
public:
    GridFooter(GridView* view, DataSetModel* model, QWidget* parent)
        : QWidget(parent)
        , m_view(view)
        , m_model(model)
    {
        // The height fits one line of text plus 8 pixels. footerChanged, a model reset, a column
        // resize and horizontal scrolling each repaint the footer.
        setFixedHeight(fontMetrics().height() + 8);
        connect(model, &DataSetModel::footerChanged, this, qOverload<>(&QWidget::update));
        connect(model, &QAbstractItemModel::modelReset, this, qOverload<>(&QWidget::update));
        connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
        connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(0, 0, width(), 0);
        const QHeaderView* header = m_view->horizontalHeader();
        // Cells line up with the header sections: sectionViewportPosition already allows for
        // horizontal scrolling, and the frame and any visible vertical header shift the start.
        // Example: frame 1, no vertical header, a section at viewport 100 and 80 wide gives a cell
        // from x 101 to 181.
        int left = m_view->frameWidth();
        if (m_view->verticalHeader()->isVisible())
            left += m_view->verticalHeader()->width();
        for (int c = 0; c < m_model->columnCount(); ++c) {
            const QString text = m_model->footerText(c);
            // Empty texts and hidden columns draw no cell.
            if (text.isEmpty() || header->isSectionHidden(c))
                continue;
            const QRect cell(left + header->sectionViewportPosition(c), 2, header->sectionSize(c), height() - 4);
            painter.setPen(palette().color(QPalette::Mid));
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(cell.adjusted(4, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, text);
        }
    }

private:
    GridView* m_view;
    DataSetModel* m_model;
};

GridDelegate* gridDelegate(const QAbstractItemView* view)
{
    // The result is null when the view's delegate is not a GridDelegate, e.g. before
    // setDataSetModel.
    return dynamic_cast<GridDelegate*>(view->itemDelegate());
}

} // namespace

// ---- the view ---------------------------------------------------------------------------------------------------

GridView::GridView(QWidget* parent)
    : QTableView(parent)
{
    // Whole rows are selected, one at a time, to match the dataset's single current row.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setTabKeyNavigation(true);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setHighlightSections(false);
}

void GridView::setDataSetModel(DataSetModel* model)
{
    m_model = model;
    setModel(model);
    // The delegate reads its columns from the model. The final followDataSet puts the view on the
    // dataset's current row at once.
    setItemDelegate(new GridDelegate(model, this));
    connect(model, &DataSetModel::currentRowChanged, this, &GridView::followDataSet);
    connect(model, &QAbstractItemModel::modelReset, this, [this] { followDataSet(m_model->currentRow()); });
    followDataSet(model->currentRow());
}

QModelIndex GridView::cellOf(int row, int column) const
{
    // A negative row or column gives an invalid index, e.g. for focusableColumn's -1.
    return m_model && row >= 0 && column >= 0 ? m_model->index(row, column) : QModelIndex();
}

// The first column from `from` on, in steps of `step`, that can take the focus; -1 when none.
int GridView::focusableColumn(int from, int step) const
{
    if (!m_model)
        return -1;
    // Hidden columns are skipped as well as those not marked focusable. A start out of range
    // returns -1 at once.
    for (int c = from; c >= 0 && c < m_model->columnCount(); c += step)
        if (m_model->column(c).focusable && !isColumnHidden(c))
            return c;
    return -1;
}

void GridView::followDataSet(int row)
{
    // m_syncing stays set until return, so currentChanged does not send this move back to the
    // dataset.
    const QScopedValueRollback<bool> syncing(m_syncing, true);
    if (auto* delegate = gridDelegate(this))
        delegate->suppressed = true; // an open editor's row is no longer the dataset's current row
    // A negative row clears the selection. A new row keeps the current column, or on first
    // placement takes the first focusable one (0 when none). The same row is only selected again
    // when its selection was lost.
    if (row < 0 || !m_model) {
        selectionModel()->clear();
    } else if (currentIndex().row() != row) {
        int column = currentIndex().isValid() ? currentIndex().column() : focusableColumn(0, 1);
        if (column < 0)
            column = 0;
        setCurrentIndex(cellOf(row, column));
        scrollTo(currentIndex());
    } else if (!selectionModel()->isRowSelected(row, {})) {
        selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    if (auto* delegate = gridDelegate(this))
        delegate->suppressed = false;
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous); // an open editor writes into its row before the row changes
    if (m_syncing || !m_model || !current.isValid())
        return;
    if (!m_model->column(current.column()).focusable) {
        // A cell that cannot take the focus passes it on. A move to the left within a row searches
        // leftward and any other move rightward, then the other way when that finds nothing.
        // Example: moving left from column 3 onto unfocusable column 2 tries 2, 1, 0.
        const int step = previous.isValid() && previous.row() == current.row() && previous.column() > current.column()
                             ? -1 : 1;
        int column = focusableColumn(current.column(), step);
        if (column < 0)
            column = focusableColumn(current.column(), -step);
        if (column >= 0) {
            // setCurrentIndex enters currentChanged again with the focusable cell, and that call
            // moves the dataset.
            setCurrentIndex(cellOf(current.row(), column));
            return;
        }
    }
    // When the model refuses the move, the view is put back on the dataset's row.
    if (current.row() != m_model->currentRow() && !m_model->setCurrentRow(current.row()))
        followDataSet(m_model->currentRow()); // the dataset refused to leave its row
}

QModelIndex GridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex here = currentIndex();
    ClientDataSet* ds = m_model ? m_model->dataSet() : nullptr;
    // Down on the last row with appending allowed appends a row, unless the pending row is an
    // untouched insert, so holding Down adds at most one empty row. The view returns the current
    // index instead of moving itself.
    if (action == MoveDown && m_appendAllowed && ds && ds->active() && here.isValid()
        && here.row() == m_model->rowCount() - 1) {
        const bool untouchedNewRow = ds->state() == ClientDataSet::State::Insert && !ds->modified();
        if (!untouchedNewRow)
            prompts::Guarded([ds] { ds->append(); });
        return currentIndex();
    }
    QModelIndex next = QTableView::moveCursor(action, modifiers);
    // A focusable target is kept. Otherwise the search goes on in the key's direction: Left,
    // Previous and End search leftward (End thus lands on the last focusable column), and others
    // rightward.
    if (!next.isValid() || !m_model || m_model->column(next.column()).focusable)
        return next;
    int step = 1;
    switch (action) {
    case MoveLeft:
    case MovePrevious:
    case MoveEnd: step = -1; break;
    default: break;
    }
    const int column = focusableColumn(next.column(), step);
    if (column >= 0)
        return cellOf(next.row(), column);
    // If no focusable column is found that way, a move within the row stays put and a move to
    // another row lands on that row's first focusable column.
    return next.row() == here.row() ? here : cellOf(next.row(), focusableColumn(0, 1));
}

void GridView::commitEditor()
{
    GridDelegate* delegate = gridDelegate(this);
    // Acts only while an editor is open. commitData makes the view call setModelData on it.
    if (state() == EditingState && delegate && delegate->openEditor)
        commitData(delegate->openEditor);
}

void GridView::keyPressEvent(QKeyEvent* event)
{
    ClientDataSet* ds = m_model ? m_model->dataSet() : nullptr;
    // Insert, Ctrl+Delete and Escape are handled here only while no editor is open and the dataset
    // is active. Insert and Ctrl+Delete are consumed even when not allowed, so they never reach
    // the table view. Escape in Browse state passes on.
    if (ds && ds->active() && state() != EditingState) {
        if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
            if (m_appendAllowed)
                prompts::Guarded([ds] { ds->insert(); });
            return;
        }
        if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
            if (m_deleteAllowed)
                deleteWithConfirmation(*ds);
            return;
        }
        if (event->key() == Qt::Key_Escape && ds->state() != ClientDataSet::State::Browse) {
            prompts::Guarded([ds] { ds->cancel(); });
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

// ---- the grid ---------------------------------------------------------------------------------------------------

DataGrid::DataGrid(QWidget* parent)
    : QWidget(parent)
    , m_model(new DataSetModel(this))
    , m_view(new GridView(this))
    , m_navigator(new DataNavigator(this))
{
    m_view->setObjectName(QStringLiteral("view"));
    m_navigator->setObjectName(QStringLiteral("navigator"));
    m_view->setDataSetModel(m_model);
    m_footer = new GridFooter(m_view, m_model, this);
    m_footer->setObjectName(QStringLiteral("footer"));
    // Footer and navigator start hidden; setFooterSummaries, setFooterVisible and
    // setNavigatorVisible show them.
    m_footer->hide();
    m_navigator->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footer);
    layout->addWidget(m_navigator);
    setFocusProxy(m_view);
    // The open cell editor is committed before the navigator acts, so a post or move from the
    // navigator includes what is being typed.
    connect(m_navigator, &DataNavigator::aboutToAct, m_view, &GridView::commitEditor);
    // Widths are applied again after each reset, since a reset can rebuild the header's sections.
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::applyWidths);
}

DataGrid::~DataGrid() = default;

void DataGrid::setDataSet(ClientDataSet* dataSet)
{
    m_model->setDataSet(dataSet);
    m_navigator->setDataSet(dataSet);
}

ClientDataSet* DataGrid::dataSet() const
{
    return m_model->dataSet();
}

void DataGrid::setColumns(const QVector<GridColumn>& columns)
{
    m_model->setColumns(columns);
    applyWidths();
}

void DataGrid::applyWidths()
{
    QHeaderView* header = m_view->horizontalHeader();
    for (int c = 0; c < m_model->columnCount(); ++c) {
        // In fit mode every column stretches and given widths are ignored. Otherwise columns are
        // user-resizable, those with a positive width get it, and the rest keep their current
        // size.
        header->setSectionResizeMode(c, m_fitWidth ? QHeaderView::Stretch : QHeaderView::Interactive);
        if (m_model->column(c).width > 0 && !m_fitWidth)
            header->resizeSection(c, m_model->column(c).width);
    }
}

void DataGrid::setFooterSummaries(const QVector<FooterSummary>& summaries)
{
    m_model->setFooterSummaries(summaries);
    // An empty list hides the footer.
    setFooterVisible(!summaries.isEmpty());
}

QString DataGrid::footerText(const QString& column) const
{
    return m_model->footerText(m_model->columnOf(column));
}

void DataGrid::setFooterVisible(bool visible)
{
    m_footer->setVisible(visible);
}

bool DataGrid::isFooterVisible() const
{
    // isHidden, unlike isVisible, does not depend on whether the grid itself is shown.
    return !m_footer->isHidden();
}

void DataGrid::setNavigatorVisible(bool visible)
{
    m_navigator->setVisible(visible);
}

void DataGrid::setAppendAllowed(bool allowed)
{
    // View and navigator are switched together so keys and buttons agree.
    m_view->setAppendAllowed(allowed);
    m_navigator->setInsertAllowed(allowed);
}

void DataGrid::setDeleteAllowed(bool allowed)
{
    m_view->setDeleteAllowed(allowed);
    m_navigator->setDeleteAllowed(allowed);
}

void DataGrid::setReadOnly(bool readOnly)
{
    // This also sets appending and deleting. Making the grid editable again allows both, whatever
    // was set before.
    m_model->setReadOnly(readOnly);
    setAppendAllowed(!readOnly);
    setDeleteAllowed(!readOnly);
}

void DataGrid::setColumnsFitWidth(bool fit)
{
    m_fitWidth = fit;
    applyWidths();
}

void DataGrid::setRowHeight(int pixels)
{
    // Fixed mode stops the user resizing rows, and the default size applies to every row.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(pixels);
}

} // namespace widgets
