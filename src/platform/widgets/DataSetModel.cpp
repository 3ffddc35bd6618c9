/*
 * Adapts a ClientDataSet to Qt's table model. setDataSet() forwards the dataset's reset, insert,
 * remove and value-change signals as the matching begin/end model notifications. rebind() maps
 * each GridColumn to a field index in m_bound, which data(), setData() and flags() read. Two
 * caches are built lazily inside const getters: each look-up column's key-to-text table in
 * m_bound, and the footer texts in m_footer. Both are dropped whenever the data they were read
 * from changes. A cell edit goes setData() → writeCell() → setCurrentRow() → the dataset's edit()
 * and field write, each step guarded so a refusal returns false instead of writing.
 */
#include "widgets/DataSetModel.h"

#include "dataset/ClientDataSet.h"
#include "ui/Guarded.h"

#include <QDateTime>

namespace widgets {

using dataset::ClientDataSet;
using dataset::FieldDef;
using dataset::FieldType;

namespace {

// Keys are matched by their text, so an integer key finds its row when the field holding it is a text.
QString keyText(const QVariant& v)
{
    // An invalid (NULL) variant gives an empty text instead of a converted value.
    return v.isValid() ? v.toString() : QString();
}

bool sameStored(const FieldDef& field, const QVariant& a, const QVariant& b)
{
    // Compares the two values in the form the field stores them, not as QVariants. Variants of
    // differing types that encode alike therefore count as equal.
    return dataset::encodeValue(field, a) == dataset::encodeValue(field, b);
}

// Integer types cut the sum to a whole number through the cast. A Decimal with decimals gets a
// fixed count, e.g. sum 3.5 with 2 decimals → "3.50". Anything else gets the shortest text that
// round-trips.
QString sumText(const FieldDef& field, double sum)
{
    switch (field.type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt: return QString::number(static_cast<qlonglong>(sum));
    case FieldType::Decimal:
        if (field.decimals > 0)
            return QString::number(sum, 'f', field.decimals);
        break;
    default: break;
    }
    return QString::number(sum, 'g', QLocale::FloatingPointShortest);
}

} // namespace

// The format follows the variant's type, not the field's type. Only a Double consults the field,
// e.g. 1.5 in a Decimal field with 2 decimals → "1.50", otherwise "1.5".
QString shownText(const FieldDef& field, const QVariant& value)
{
    if (!value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    }
    case QMetaType::QDateTime: {
        const QDateTime d = value.toDateTime();
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
    }
    case QMetaType::QTime: return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    // Booleans always show as these fixed English words, whatever the locale.
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
        if (field.type == FieldType::Decimal && field.decimals > 0)
            return QString::number(value.toDouble(), 'f', field.decimals);
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default: return value.toString();
    }
}

DataSetModel::DataSetModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

DataSetModel::~DataSetModel() = default;

void DataSetModel::setDataSet(ClientDataSet* dataSet)
{
    // Setting the same dataset again skips a needless reset.
    if (m_dataSet == dataSet)
        return;
    // The reset opens before the pointer changes, so views never pair the old row count with the
    // new dataset.
    beginResetModel();
    if (m_dataSet)
        m_dataSet->disconnect(this);
    m_dataSet = dataSet;
    if (dataSet) {
        // The dataset's aboutToReset and reset bracket one model reset. rebind() runs between them
        // because the field list, and with it the columns, may have changed.
        connect(dataSet, &ClientDataSet::aboutToReset, this, [this] { beginResetModel(); });
        connect(dataSet, &ClientDataSet::reset, this, [this] {
            rebind();
            endResetModel();
            invalidateFooter();
        });
        connect(dataSet, &ClientDataSet::rowsAboutToBeInserted, this,
                [this](int first, int last) { beginInsertRows({}, first, last); });
        // The matching begin was opened by rowsAboutToBeInserted. rowsMoved() then refreshes
        // row-dependent computed columns and the footer.
        connect(dataSet, &ClientDataSet::rowsInserted, this, [this] {
            endInsertRows();
            rowsMoved();
        });
        connect(dataSet, &ClientDataSet::rowsAboutToBeRemoved, this,
                [this](int first, int last) { beginRemoveRows({}, first, last); });
        connect(dataSet, &ClientDataSet::rowsRemoved, this, [this] {
            endRemoveRows();
            rowsMoved();
        });
        connect(dataSet, &ClientDataSet::rowValuesChanged, this, [this](int row) {
            // The bounds check keeps a change signal for a row the model does not show from making
            // invalid indexes.
            if (row >= 0 && row < rowCount() && columnCount() > 0)
                emit dataChanged(index(row, 0), index(row, columnCount() - 1));
            invalidateFooter();
        });
        connect(dataSet, &ClientDataSet::currentRowChanged, this, &DataSetModel::currentRowChanged);
        connect(dataSet, &ClientDataSet::stateChanged, this, &DataSetModel::stateChanged);
        // The pointer is cleared explicitly inside a reset, so the columns and counts are rebuilt
        // for no dataset.
        connect(dataSet, &QObject::destroyed, this, [this] {
            beginResetModel();
            m_dataSet = nullptr;
            rebind();
            endResetModel();
            invalidateFooter();
        });
    }
    rebind();
    endResetModel();
    invalidateFooter();
    // Views learn the new dataset's cursor, or -1 when there is none.
    emit currentRowChanged(currentRow());
}

void DataSetModel::setColumns(const QVector<GridColumn>& columns)
{
    beginResetModel();
    m_columns = columns;
    // Once set, rebind() no longer replaces these columns with one per field.
    m_ownColumns = true;
    for (const GridColumn& c : std::as_const(m_columns))
        if (c.kind == GridColumn::Kind::Lookup && c.lookupDataSet)
            connectLookup(c.lookupDataSet);
    rebind();
    endResetModel();
    invalidateFooter();
}

// m_lookups keeps one connection set per list, even when several columns read it. Every change of
// the list drops the cached tables of the columns reading it.
void DataSetModel::connectLookup(ClientDataSet* list)
{
    for (const auto& known : std::as_const(m_lookups))
        if (known == list)
            return;
    m_lookups << list;
    const auto changed = [this, list] { lookupChanged(list); };
    connect(list, &ClientDataSet::reset, this, changed);
    connect(list, &ClientDataSet::rowsInserted, this, changed);
    connect(list, &ClientDataSet::rowsRemoved, this, changed);
    connect(list, &ClientDataSet::rowValuesChanged, this, changed);
    // When the list goes away, its columns are detached. lookupChanged(nullptr) then drops the
    // tables of all columns that now have no list, so their cells read empty.
    connect(list, &QObject::destroyed, this, [this, list] {
        for (GridColumn& c : m_columns)
            if (c.lookupDataSet == list)
                c.lookupDataSet = nullptr;
        lookupChanged(nullptr);
    });
}

void DataSetModel::lookupChanged(ClientDataSet* list)
{
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_columns[c].kind != GridColumn::Kind::Lookup || m_columns[c].lookupDataSet != list)
            continue;
        // The table is only dropped here; lookupTable() rebuilds it on the next read.
        m_bound[c].lookup.reset();
        if (rowCount() > 0)
            emit dataChanged(index(0, c), index(rowCount() - 1, c));
    }
    invalidateFooter();
}

// Must run inside a model reset, since the column count can change. m_bound is recreated, which
// also discards every cached look-up table. Computed columns keep field -1.
void DataSetModel::rebind()
{
    if (!m_ownColumns) {
        m_columns.clear();
        if (m_dataSet)
            for (const FieldDef& f : m_dataSet->fieldDefs())
                m_columns << GridColumn::field(f.name);
    }
    m_bound = QVector<Bound>(m_columns.size());
    if (!m_dataSet)
        return;
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].kind != GridColumn::Kind::Computed)
            m_bound[c].field = m_dataSet->fieldIndex(m_columns[c].fieldName);
}

// Rows came or went: every computed value (row numbers) below them may have changed.
void DataSetModel::rowsMoved()
{
    // Only computed columns can depend on a row's position; field and look-up cells move with
    // their rows.
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].kind == GridColumn::Kind::Computed && rowCount() > 0)
            emit dataChanged(index(0, c), index(rowCount() - 1, c));
    invalidateFooter();
}

void DataSetModel::invalidateFooter()
{
    // The footer is rebuilt on demand by footerText().
    m_footer.reset();
    emit footerChanged();
}

void DataSetModel::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // Every cell is refreshed because flags() depends on the read-only setting.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// Field names are tried first, case-insensitively, then captions, case-sensitively; the first
// match wins. Columns with an empty field name are skipped in the first pass.
int DataSetModel::columnOf(const QString& name) const
{
    for (int c = 0; c < m_columns.size(); ++c)
        if (!m_columns[c].fieldName.isEmpty() && m_columns[c].fieldName.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].shownCaption() == name)
            return c;
    return -1;
}

void DataSetModel::setFooterSummaries(const QVector<FooterSummary>& summaries)
{
    m_summaries = summaries;
    invalidateFooter();
}

// All columns' texts are built in one pass on the first call after an invalidation. A later
// summary under the same column overwrites an earlier one. A summary whose column cannot be found
// is skipped.
QString DataSetModel::footerText(int column) const
{
    if (!m_footer) {
        QVector<QString> texts(m_columns.size());
        const int rows = rowCount();
        for (const FooterSummary& s : m_summaries) {
            const int under = columnOf(s.shownUnder());
            if (under < 0)
                continue;
            const int field = s.fieldName.isEmpty() || !m_dataSet ? -1 : m_dataSet->fieldIndex(s.fieldName);
            // Count with no field name counts every row. With a known field it counts non-NULL
            // values, e.g. 3 rows with one NULL → "2". With a field name the dataset lacks, it
            // gives "0".
            if (s.kind == FooterSummary::Kind::Count) {
                int n = 0;
                for (int r = 0; r < rows; ++r)
                    if (field < 0 ? s.fieldName.isEmpty() : !m_dataSet->rowIsNull(r, field))
                        ++n;
                texts[under] = QString::number(n);
            } else if (field >= 0) {
                double sum = 0;
                for (int r = 0; r < rows; ++r)
                    sum += m_dataSet->rowValue(r, field).toDouble();
                texts[under] = sumText(m_dataSet->fieldDef(field), sum);
            }
        }
        m_footer = std::move(texts);
    }
    // An out-of-range column gets an empty text.
    return column >= 0 && column < m_footer->size() ? m_footer->at(column) : QString();
}

const FieldDef* DataSetModel::fieldDef(int column) const
{
    // m_bound.value() returns a default Bound with field -1 for an out-of-range column, so the
    // result is then null.
    const int f = m_bound.value(column).field;
    return f >= 0 && m_dataSet ? &m_dataSet->fieldDef(f) : nullptr;
}

const QHash<QString, QString>& DataSetModel::lookupTable(int column) const
{
    // The column must be a valid index here. The table is built only when no cached one exists.
    const Bound& b = m_bound[column];
    if (!b.lookup) {
        QHash<QString, QString> table;
        const GridColumn& c = m_columns[column];
        ClientDataSet* list = c.lookupDataSet;
        const int key = list ? list->fieldIndex(c.lookupKeyField) : -1;
        const int shown = list ? list->fieldIndex(c.lookupListField) : -1;
        if (key >= 0 && shown >= 0)
            for (int r = list->rowCount() - 1; r >= 0; --r) // the first row of a repeated key wins
                table.insert(keyText(list->rowValue(r, key)), shownText(list->fieldDef(shown), list->rowValue(r, shown)));
        b.lookup = std::move(table);
    }
    return *b.lookup;
}

QVariant DataSetModel::rawValue(int row, int column) const
{
    const int f = m_bound.value(column).field;
    return f >= 0 && m_dataSet ? m_dataSet->rowValue(row, f) : QVariant();
}

Qt::CheckState DataSetModel::checkState(int row, int column) const
{
    // Values are compared as text, so a checked value of 1 matches a stored "1". Checked is tested
    // before grayed, and anything else, NULL included, is Unchecked.
    const GridColumn& c = m_columns.at(column);
    const QVariant v = rawValue(row, column);
    if (!v.isValid())
        return Qt::Unchecked;
    const QString text = keyText(v);
    if (c.check.checked.isValid() && text == keyText(c.check.checked))
        return Qt::Checked;
    if (c.check.grayed.isValid() && text == keyText(c.check.grayed))
        return Qt::PartiallyChecked;
    return Qt::Unchecked;
}

QString DataSetModel::cellText(int row, int column) const
{
    const GridColumn& c = m_columns.at(column);
    switch (c.kind) {
    // The computed value is turned into text through keyText.
    case GridColumn::Kind::Computed: return c.compute ? keyText(c.compute(row)) : QString();
    case GridColumn::Kind::Check: return {};
    case GridColumn::Kind::Lookup: {
        const QVariant key = rawValue(row, column);
        // A key with no entry in the table gives an empty text, through QHash::value.
        return key.isValid() ? lookupTable(column).value(keyText(key)) : QString();
    }
    case GridColumn::Kind::Field: {
        const FieldDef* def = fieldDef(column);
        return def ? shownText(*def, rawValue(row, column)) : QString();
    }
    }
    return {};
}

QVariant DataSetModel::cellValue(int row, int column) const
{
    const GridColumn& c = m_columns.at(column);
    switch (c.kind) {
    case GridColumn::Kind::Computed: return c.compute ? c.compute(row) : QVariant();
    case GridColumn::Kind::Check:
        switch (checkState(row, column)) {
        case Qt::Checked: return true;
        case Qt::Unchecked: return false;
        default: return {};
        }
    case GridColumn::Kind::Lookup: {
        const QString text = cellText(row, column);
        // An unresolved or empty look-up exports as an invalid QVariant, like NULL.
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case GridColumn::Kind::Field: return rawValue(row, column);
    }
    return {};
}

int DataSetModel::currentRow() const
{
    return m_dataSet && m_dataSet->active() ? m_dataSet->currentRow() : -1;
}

bool DataSetModel::setCurrentRow(int row)
{
    // The no-op cases return true: no dataset, inactive, row out of range, or already current.
    // Callers such as beginEdit and writeCell then carry on.
    if (!m_dataSet || !m_dataSet->active() || row < 0 || row >= rowCount() || row == currentRow())
        return true;
    // leaving an untouched new row drops it, and the rows after it move up one
    if (m_dataSet->state() == dataset::ClientDataSet::State::Insert && !m_dataSet->modified() && row > currentRow())
        --row;
    // the pending row goes first: the row just below an untouched new row takes the new row's place
    return prompts::Guarded([&] {
        // The pending row is posted or cancelled before the move. Example: an untouched new row at
        // 2 and a click on row 5. Row was already lowered to 4, which is where old row 5 sits once
        // the new row is dropped.
        m_dataSet->checkBrowseMode();
        m_dataSet->setCurrentRow(row);
    });
}

bool DataSetModel::beginEdit(int row)
{
    if (!m_dataSet || m_readOnly)
        return false;
    // edit() runs only when the move did not fail.
    return setCurrentRow(row) && prompts::Guarded([&] { m_dataSet->edit(); });
}

int DataSetModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat, so a valid parent has no rows. An inactive dataset shows none either.
    if (parent.isValid() || !m_dataSet || !m_dataSet->active())
        return 0;
    return m_dataSet->rowCount();
}

int DataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const int row = index.row();
    const int column = index.column();
    const GridColumn& c = m_columns[column];
    switch (role) {
    // Check columns show no text; their box comes from CheckStateRole.
    case Qt::DisplayRole: return c.kind == GridColumn::Kind::Check ? QVariant() : QVariant(cellText(row, column));
    case Qt::EditRole:
        // Editors receive the raw stored value, not the shown text: a Date rather than
        // "dd/MM/yyyy", and a look-up's key rather than its list text.
        return c.kind == GridColumn::Kind::Computed ? c.compute ? c.compute(row) : QVariant() : rawValue(row, column);
    case Qt::CheckStateRole:
        return c.kind == GridColumn::Kind::Check ? QVariant(checkState(row, column)) : QVariant();
    case Qt::TextAlignmentRole: {
        // An explicit alignment wins, with vertical centring always added.
        if (c.alignment)
            return QVariant(c.alignment | Qt::AlignVCenter);
        const FieldDef* def = fieldDef(column);
        const bool number = c.kind == GridColumn::Kind::Computed || (c.kind == GridColumn::Kind::Field && def
                                                                     && def->isNumeric());
        return QVariant((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    default: break;
    }
    // The column's style callback answers only the background, foreground and font roles.
    if (c.style && (role == Qt::BackgroundRole || role == Qt::ForegroundRole || role == Qt::FontRole))
        return c.style(row, role);
    return {};
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return false;
    const GridColumn& c = m_columns[index.column()];
    // Computed columns keep field -1 from rebind(), so they are never written.
    if (!c.editable() || m_readOnly || m_bound[index.column()].field < 0)
        return false;
    if (c.kind == GridColumn::Kind::Check) {
        if (role != Qt::CheckStateRole)
            return false;
        // Only Qt::Checked counts as ticked. A partially checked box writes the unchecked value.
        const bool ticked = value.toInt() == Qt::Checked;
        return writeCell(index.row(), index.column(), ticked ? c.check.checked : c.check.unchecked);
    }
    if (role != Qt::EditRole)
        return false;
    return writeCell(index.row(), index.column(), value);
}

bool DataSetModel::writeCell(int row, int column, const QVariant& value)
{
    bool unchanged = false; // an editor closed without a change leaves the row alone
    // The comparison runs guarded. If it fails, that failure is reported and the dataset is left
    // untouched.
    if (!prompts::Guarded([&] { unchanged = sameStored(*fieldDef(column), value, rawValue(row, column)); }))
        return false;
    // the move goes through setCurrentRow(), which knows that leaving an untouched new row shifts the rows
    return unchanged || (setCurrentRow(row) && prompts::Guarded([&] {
                             m_dataSet->edit();
                             // The value is written to the field bound to the column, so it
                             // reaches the change log when the row is posted.
                             m_dataSet->field(m_bound[column].field).setValue(value);
                         }));
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.column() >= columnCount())
        return Qt::NoItemFlags;
    const GridColumn& c = m_columns[index.column()];
    // every cell is selectable, so the whole row shows as current; the view keeps the focus off the columns
    // that cannot take it
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // These are the same conditions setData() checks, so views offer editing only where a write
    // can be accepted.
    if (c.editable() && !m_readOnly && m_bound.value(index.column()).field >= 0)
        f |= c.kind == GridColumn::Kind::Check ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal headers exist; rows have no header.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns[section].shownCaption();
    return {};
}

} // namespace widgets
