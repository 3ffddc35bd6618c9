/*
 * Keeps a table of rows in memory, lets them be browsed, edited, ordered and filtered, and logs
 * each change so it can be sent to a provider, merged into the data or undone. Loaded rows stay
 * unchanged in the packet's storage, and each posted version is appended to a second row set,
 * m_extra. Each Record points at its stored and current versions by a signed handle. A view of
 * record indices, built from the index fields and the filter, maps shown rows to records, and in
 * Insert state a pending row sits at m_insertAt between them. Edits go through a per-field byte
 * buffer that post() turns into a new stored row, and Field objects read and write through the
 * dataset's current row.
 */
#include "dataset/ClientDataSet.h"

#include "dataset/Error.h"
#include "dataset/Filter.h"
#include "dataset/Provider.h"

#include <QSet>

#include <algorithm>
#include <climits>
#include <utility>

namespace dataset {

namespace {

// Marks a Record that has no stored values; originalRow() and delta() check for it before they
// decode a handle.
constexpr qint32 NoRow = INT_MIN;

// Splits a ';'-separated list, trims each name and drops empty ones, so "a; ;b" gives ["a", "b"].
QStringList splitNames(const QString& names)
{
    QStringList out;
    for (const QString& n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty())
            out << n.trimmed();
    return out;
}

// The value as the field holds it, so that 5, "5" and 5.0 compare alike.
QVariant normalized(const FieldDef& f, const QVariant& v)
{
    // A value the field cannot encode becomes an invalid QVariant, which locate() then treats as
    // asking for a null cell.
    const std::optional<QByteArray> stored = encodeValue(f, v);
    return stored ? decodeValue(f, stored->constData(), stored->size()) : QVariant();
}

} // namespace

// One row of the dataset: where its stored and its current values are, and its place in the change log.
struct ClientDataSet::Record {
    // Handle scheme: a handle h >= 0 is row h of the packet, and a negative one is row -h-1 of
    // m_extra, so m_extra row 2 has handle -3.
    qint32 original = NoRow; // handle of the stored values (NoRow for an inserted row)
    qint32 current = NoRow;  // handle of the current values
    UpdateStatus status = UpdateStatus::Unmodified;
    qint32 position = 0;     // for a deleted row: its place among the rows that were not inserted, when deleted
    qint64 id = 0;           // a fresh id at every change, so that a delta names one version of the row
};

// ---- Field ----------------------------------------------------------------------------------------------------

const FieldDef& Field::def() const
{
    // Every Field accessor forwards to the dataset with its index, so a Field reads whichever row
    // is current when it is called, not when it was made.
    return m_dataSet->fieldDef(m_index);
}

const QString& Field::name() const
{
    return def().name;
}

FieldType Field::type() const
{
    return def().type;
}

QVariant Field::value() const
{
    return m_dataSet->currentValue(m_index);
}

bool Field::isNull() const
{
    // Goes through currentCell(), so in Edit or Insert this is the buffer, and during
    // onFilterRecord it is the row being tested.
    return m_dataSet->currentCell(m_index).null;
}

QString Field::asString() const
{
    const mysql::Cell c = m_dataSet->currentCell(m_index);
    return c.null ? QString() : displayText(def(), c.data, c.size);
}

int Field::asInteger() const
{
    return static_cast<int>(asLargeInt());
}

qlonglong Field::asLargeInt() const
{
    const QVariant v = value();
    if (!v.isValid())
        return 0;
    // Integers and integer text convert directly; any other text is read as a double and
    // truncated, so "3.7" gives 3. A null value gives 0, and text that is no number throws.
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (ok)
        return n;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (ok)
        return static_cast<qlonglong>(d);
    throw Error(QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (!v.isValid())
        return 0;
    bool ok = false;
    // A null value gives 0, and a value that does not convert throws.
    const double d = v.toDouble(&ok);
    if (ok)
        return d;
    throw Error(QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    // A date becomes midnight of that date, a time alone is placed on 1899-12-30, and text must be
    // ISO 8601; any other type, and null, give an invalid QDateTime.
    switch (v.typeId()) {
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QDate: return v.toDate().isValid() ? QDateTime(v.toDate(), QTime(0, 0)) : QDateTime();
    case QMetaType::QTime: return QDateTime(QDate(1899, 12, 30), v.toTime());
    case QMetaType::QString: {
        const QDateTime dt = QDateTime::fromString(v.toString().trimmed(), Qt::ISODate);
        return dt;
    }
    default: return {};
    }
}

QDate Field::asDate() const
{
    return asDateTime().date();
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    if (!v.isValid())
        return false;
    // After trimming, text counts as true only for "true", "y", "yes" or "1" in any case; every
    // other text, "on" included, is false.
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        return s == QLatin1String("true") || s == QLatin1String("y") || s == QLatin1String("yes")
               || s == QLatin1String("1");
    }
    return v.toBool();
}

QByteArray Field::asBytes() const
{
    const mysql::Cell c = m_dataSet->currentCell(m_index);
    // The raw stored bytes in the field type's encoding, not the display text.
    return c.null ? QByteArray() : QByteArray(c.data, c.size);
}

QVariant Field::oldValue() const
{
    return m_dataSet->originalValue(m_index);
}

void Field::setValue(const QVariant& value) const
{
    // Throws unless the dataset is in Edit or Insert; see setCurrentValue().
    m_dataSet->setCurrentValue(m_index, value);
}

// ---- ClientDataSet: content -------------------------------------------------------------------------------------

ClientDataSet::ClientDataSet(QObject* parent)
    : QObject(parent)
{
}

ClientDataSet::~ClientDataSet() = default;

void ClientDataSet::resetContent(QVector<FieldDef> fields, mysql::RowSet rows)
{
    // the order asked for before the data came must name fields of it; checked before anything changes
    QVector<int> indexFields;
    // Names match case-insensitively, as in fieldIndex(), and are checked against the new fields,
    // not against m_fields.
    for (const QString& name : splitNames(m_indexFieldNames)) {
        const auto it = std::find_if(fields.cbegin(), fields.cend(), [&](const FieldDef& f) {
            return f.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (it == fields.cend())
            throw Error(QStringLiteral("Field '%1' not found").arg(name));
        indexFields << static_cast<int>(it - fields.cbegin());
    }
    // Refused while onFilterRecord runs, because the record that handler is reading is about to be
    // replaced.
    refuseWhileFiltering();
    // Sent before any member changes, so listeners can let go of the old rows.
    emit aboutToReset();
    m_fields = std::move(fields);
    // The count is read before the move below empties rows.
    const int n = rows.rowCount();
    m_packet = DataPacket(m_fields, std::move(rows));
    m_extra = mysql::RowSet(static_cast<int>(m_fields.size()));
    m_records = QVector<Record>(n); // exactly n: resize() would round a large allocation up to a power of two
    // Each loaded row starts with the same handle as original and current, which is what makes it
    // unmodified.
    for (int i = 0; i < n; ++i) {
        m_records[i].original = i;
        m_records[i].current = i;
    }
    m_deleted.clear();
    m_buffer.clear();
    m_modified = false;
    m_insertAt = -1;
    m_indexFields = indexFields;
    // The old state is kept so that stateChanged fires only on a real change; reloading an open
    // dataset sends none.
    const State old = m_state;
    m_state = State::Browse;
    std::exception_ptr filterError;
    // A filter naming a field the new data lacks throws from rebuildView before its own try block.
    // Filtering is turned off, and the error is held until the signals have gone out, so listeners
    // see a consistent dataset.
    try {
        rebuildView();
    } catch (const Error&) {
        m_filtered = false;
        filterError = std::current_exception();
    }
    m_cursor = recordCount() > 0 ? 0 : -1;
    m_bof = true;
    m_eof = recordCount() == 0;
    emit reset();
    if (old != m_state)
        emit stateChanged(m_state);
    emit currentRowChanged(m_cursor);
    if (filterError)
        std::rethrow_exception(filterError);
    // A failure of onFilterRecord is caught inside rebuildView and raised only here.
    throwFilterError();
}

void ClientDataSet::setData(const DataPacket& packet)
{
    if (packet.isNull()) {
        close();
        return;
    }
    mysql::RowSet rows = packet.rows();
    // Only the state of the first row decides whether the packet is treated as a delta.
    if (packet.rowCount() > 0 && packet.rowState(0) != 0) {
        // a delta's packet: keep the rows as they would stand after it (originals and deleted rows left out)
        mysql::RowSet kept(packet.fieldCount());
        for (int r = 0; r < packet.rowCount(); ++r)
            if (packet.rowState(r) == 0 || packet.rowState(r) == 4 || packet.rowState(r) == 8)
                kept.appendRow(packet.rows().rowBytes(r));
        rows = std::move(kept);
    }
    resetContent(packet.fields(), std::move(rows));
}

DataPacket ClientDataSet::data() const
{
    requireActive();
    // Rows go out in record order, not view order. Deleted rows are left out and inserted and
    // modified rows carry their current values, so the packet holds no change log.
    mysql::RowSet out(fieldCount());
    for (int r = 0; r < m_records.size(); ++r)
        out.appendRow(recordRow(r));
    return DataPacket(m_fields, std::move(out));
}

void ClientDataSet::createDataSet(const QVector<FieldDef>& fields)
{
    // beforeOpen can throw to stop the open before anything changes.
    runHook(beforeOpen);
    resetContent(fields, mysql::RowSet(static_cast<int>(fields.size())));
}

void ClientDataSet::close()
{
    // For a dataset that is already closed, beforeClose does not run and no state or row signal
    // goes out.
    const bool wasActive = active();
    if (wasActive) {
        refuseWhileFiltering();
        runHook(beforeClose); // a throw keeps the dataset open
    }
    emit aboutToReset();
    m_fields.clear();
    m_packet = DataPacket();
    m_extra = mysql::RowSet();
    m_records.clear();
    m_deleted.clear();
    m_view.clear();
    m_viewActive = false;
    m_buffer.clear();
    m_cursor = -1;
    m_eof = m_bof = true;
    m_modified = false;
    m_insertAt = -1;
    m_indexFields.clear();
    m_state = State::Inactive;
    emit reset();
    if (wasActive) {
        emit stateChanged(m_state);
        emit currentRowChanged(-1);
    }
    // afterClose runs even when nothing was open.
    runHook(afterClose);
}

QString ClientDataSet::xmlData() const
{
    return data().toXml();
}

void ClientDataSet::setXmlData(const QString& xml)
{
    setData(DataPacket::fromXml(xml));
}

void ClientDataSet::saveToFile(const QString& path) const
{
    data().saveToFile(path);
}

void ClientDataSet::loadFromFile(const QString& path)
{
    setData(DataPacket::loadFromFile(path));
}

void ClientDataSet::open()
{
    // beforeOpen runs before the provider is checked.
    runHook(beforeOpen);
    if (!m_provider)
        throw Error(QStringLiteral("Missing data provider or data packet"));
    setData(m_provider->fetch(m_commandText));
}

int ClientDataSet::applyUpdates()
{
    if (!m_provider)
        throw Error(QStringLiteral("Missing data provider or data packet"));
    // A pending edit is posted, or an unchanged one is cancelled, so that posted changes go into
    // the delta.
    checkBrowseMode();
    if (changeCount() == 0)
        return 0;
    // The delta's row ids are how the provider's applied list and its errors name rows.
    const ApplyResult result = m_provider->apply(delta(), m_commandText);
    // Applied rows are merged before the handler sees the errors. A merged row is Unmodified, so a
    // Cancel can only undo rows still in the log.
    reconcile(result);
    if (onReconcileError && !result.errors.isEmpty()) {
        QSet<qint64> dropped;
        for (const RowError& error : result.errors) {
            // Cancel collects the row's id for undoing, and Abort stops asking about later errors.
            // Any other action leaves that row's change in the log.
            const ReconcileAction action = onReconcileError(*this, error);
            if (action == ReconcileAction::Cancel)
                dropped.insert(error.id);
            else if (action == ReconcileAction::Abort)
                break;
        }
        if (!dropped.isEmpty()) {
            // The handler may have left the dataset in Edit or Insert.
            checkBrowseMode();
            revertChanges(&dropped);
        }
    }
    // This is the provider's count, not the number of rows the handler cancelled.
    return result.errorCount;
}

QVariant ClientDataSet::dataRequest(const QVariant& input)
{
    if (!m_provider)
        throw Error(QStringLiteral("Missing data provider or data packet"));
    return m_provider->dataRequest(input);
}

qsizetype ClientDataSet::memoryBytes() const
{
    // An estimate made from capacities: both row stores, plus the record, deleted and view
    // vectors.
    return m_packet.memoryBytes() + m_extra.memoryBytes()
           + (m_records.capacity() + m_deleted.capacity()) * static_cast<qsizetype>(sizeof(Record))
           + m_view.capacity() * static_cast<qsizetype>(sizeof(int));
}

// ---- fields ------------------------------------------------------------------------------------------------------

int ClientDataSet::fieldIndex(QStringView name) const
{
    // A linear, case-insensitive scan; with duplicate names the first field wins.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Field ClientDataSet::field(int index)
{
    if (index < 0 || index >= m_fields.size())
        throw Error(QStringLiteral("Field index out of range"));
    return Field(this, index);
}

Field ClientDataSet::fieldByName(QStringView name)
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw Error(QStringLiteral("Field '%1' not found").arg(name));
    return Field(this, i);
}

Field ClientDataSet::findField(QStringView name)
{
    const int i = fieldIndex(name);
    // Unlike fieldByName(), this gives an empty Field instead of throwing.
    return i < 0 ? Field() : Field(this, i);
}

// ---- rows ----------------------------------------------------------------------------------------------------------

QByteArrayView ClientDataSet::recordRow(int rec) const
{
    const qint32 h = m_records[rec].current;
    // Decodes the handle: -3 reads row 2 of m_extra.
    return h >= 0 ? m_packet.rows().rowBytes(h) : m_extra.rowBytes(-h - 1);
}

QByteArrayView ClientDataSet::originalRow(int rec) const
{
    const qint32 h = m_records[rec].original;
    // An inserted record has no stored version, so an empty view is returned instead of decoding
    // NoRow.
    if (h == NoRow)
        return {};
    return h >= 0 ? m_packet.rows().rowBytes(h) : m_extra.rowBytes(-h - 1);
}

mysql::Cell ClientDataSet::cellOf(int rec, int field) const
{
    return mysql::RowSet::cellOf(recordRow(rec), field);
}

int ClientDataSet::recordCount() const
{
    // With a view, this counts the rows that passed the filter, otherwise every record; the
    // pending insert row is never counted here.
    return m_viewActive ? static_cast<int>(m_view.size()) : static_cast<int>(m_records.size());
}

int ClientDataSet::rowCount() const
{
    return recordCount() + (m_state == State::Insert ? 1 : 0);
}

int ClientDataSet::recordOfRow(int row) const
{
    // The pending row takes position m_insertAt and moves later rows down by one. With m_insertAt
    // at 2, row 2 gives -1 and row 3 gives the record at view position 2.
    if (m_state == State::Insert) {
        if (row == m_insertAt)
            return -1;
        if (row > m_insertAt)
            --row;
    }
    if (row < 0 || row >= recordCount())
        return -1;
    return m_viewActive ? m_view[row] : row;
}

int ClientDataSet::viewIndexOfRecord(int rec) const
{
    if (!m_viewActive)
        return rec;
    // A linear search; the result is -1 when the record is filtered out.
    const auto it = std::find(m_view.cbegin(), m_view.cend(), rec);
    return it == m_view.cend() ? -1 : static_cast<int>(it - m_view.cbegin());
}

bool ClientDataSet::insertingAt(int row) const
{
    return m_state == State::Insert && row == m_insertAt;
}

int ClientDataSet::currentRow() const
{
    return m_cursor;
}

QVariant ClientDataSet::rowValue(int row, int field) const
{
    // The current row in Edit or Insert shows the buffer, so views see values that are not yet
    // posted.
    if (row == m_cursor && (m_state == State::Edit || m_state == State::Insert))
        return currentValue(field);
    const int rec = recordOfRow(row);
    if (rec < 0)
        return {};
    const mysql::Cell c = cellOf(rec, field);
    return c.null ? QVariant() : decodeValue(m_fields[field], c.data, c.size);
}

bool ClientDataSet::rowIsNull(int row, int field) const
{
    // A buffer entry with no value stands for null.
    if (row == m_cursor && (m_state == State::Edit || m_state == State::Insert))
        return !m_buffer[field].has_value();
    const int rec = recordOfRow(row);
    return rec < 0 || cellOf(rec, field).null;
}

QString ClientDataSet::rowText(int row, int field) const
{
    if (row == m_cursor && (m_state == State::Edit || m_state == State::Insert)) {
        const auto& v = m_buffer[field];
        return v ? displayText(m_fields[field], v->constData(), v->size()) : QString();
    }
    const int rec = recordOfRow(row);
    if (rec < 0)
        return {};
    const mysql::Cell c = cellOf(rec, field);
    return c.null ? QString() : displayText(m_fields[field], c.data, c.size);
}

UpdateStatus ClientDataSet::rowStatus(int row) const
{
    if (insertingAt(row))
        return UpdateStatus::Inserted;
    const int rec = recordOfRow(row);
    return rec < 0 ? UpdateStatus::Unmodified : m_records[rec].status;
}

mysql::Cell ClientDataSet::currentCell(int field) const
{
    requireActive();
    if (field < 0 || field >= m_fields.size())
        throw Error(QStringLiteral("Field index out of range"));
    // While onFilterRecord runs, fields read the record being tested instead of the cursor's row.
    if (m_filterRecord >= 0)
        return cellOf(m_filterRecord, field);
    if (m_state == State::Edit || m_state == State::Insert) {
        const auto& v = m_buffer[field];
        return v ? mysql::Cell{v->constData(), v->size(), false} : mysql::Cell{};
    }
    // In Browse with no current row, for example when the dataset is empty, every field reads as
    // null.
    const int rec = recordOfRow(m_cursor);
    return rec < 0 ? mysql::Cell{} : cellOf(rec, field);
}

QVariant ClientDataSet::currentValue(int field) const
{
    const mysql::Cell c = currentCell(field);
    return c.null ? QVariant() : decodeValue(m_fields[field], c.data, c.size);
}

QVariant ClientDataSet::originalValue(int field) const
{
    requireActive();
    // A pending insert has no original. Otherwise this is the record being filtered, or the
    // cursor's record.
    const int rec = m_filterRecord >= 0 ? m_filterRecord : m_state == State::Insert ? -1 : recordOfRow(m_cursor);
    if (rec < 0 || m_records[rec].original == NoRow)
        return {};
    const mysql::Cell c = mysql::RowSet::cellOf(originalRow(rec), field);
    return c.null ? QVariant() : decodeValue(m_fields[field], c.data, c.size);
}

void ClientDataSet::setCurrentValue(int field, const QVariant& value)
{
    requireEditing();
    if (field < 0 || field >= m_fields.size())
        throw Error(QStringLiteral("Field index out of range"));
    // An empty result from encodeValue stores null for the field.
    m_buffer[field] = encodeValue(m_fields[field], value);
    // Any set marks the row modified, even to the same value, so checkBrowseMode() posts instead
    // of cancelling; post() then finds the bytes unchanged and logs nothing.
    m_modified = true;
    emit rowValuesChanged(m_cursor);
}

// ---- states --------------------------------------------------------------------------------------------------------

void ClientDataSet::requireActive() const
{
    if (m_state == State::Inactive)
        throw Error(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void ClientDataSet::requireEditing() const
{
    requireActive();
    if (m_state != State::Edit && m_state != State::Insert)
        throw Error(QStringLiteral("Dataset not in edit or insert mode"));
}

void ClientDataSet::setState(State state)
{
    // No signal is sent when the state does not change.
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void ClientDataSet::runHook(const Hook& hook)
{
    if (hook)
        hook(*this);
}

void ClientDataSet::refuseWhileFiltering() const
{
    // m_filterRecord is >= 0 only inside rowPasses() while onFilterRecord runs.
    if (m_filterRecord >= 0)
        throw Error(QStringLiteral("Cannot move, edit or reload a dataset while its rows are being filtered"));
}

void ClientDataSet::checkBrowseMode()
{
    requireActive();
    refuseWhileFiltering();
    // An edit with changes is posted and one without is dropped. A throwing beforePost stops the
    // move or action that asked for browse mode.
    if (m_state == State::Edit || m_state == State::Insert) {
        if (m_modified)
            post();
        else
            cancel();
    }
}

void ClientDataSet::startPending(bool append)
{
    requireActive();
    // Any pending row is settled first, so there is never more than one.
    checkBrowseMode();
    runHook(beforeInsert);
    // Insert puts the row at the cursor, or at 0 when the dataset is empty (cursor -1); append
    // puts it after the last shown row.
    const int at = append ? recordCount() : std::max(m_cursor, 0);
    // Announced before the state becomes Insert, so rowCount() still gives the old count while
    // views handle the signal.
    emit rowsAboutToBeInserted(at, at);
    m_insertAt = at;
    // Every field starts out null.
    m_buffer = QVector<std::optional<QByteArray>>(fieldCount());
    m_state = State::Insert;
    m_cursor = at;
    emit rowsInserted(at, at);
    emit stateChanged(m_state);
    emit currentRowChanged(m_cursor);
    m_eof = m_bof = false;
    runHook(onNewRecord);
    // defaults set by onNewRecord do not make the row worth posting on their own
    m_modified = false;
}

void ClientDataSet::append()
{
    startPending(true);
}

void ClientDataSet::insert()
{
    startPending(false);
}

void ClientDataSet::edit()
{
    requireActive();
    // Already editing: nothing happens and the buffer is kept.
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    // Editing an empty dataset starts an insert instead.
    if (recordCount() == 0) {
        insert();
        return;
    }
    refuseWhileFiltering();
    runHook(beforeEdit);
    // Copies the current record's cells into the buffer, so setCurrentValue() works on a copy and
    // cancel() only has to drop it.
    const int rec = recordOfRow(m_cursor);
    m_buffer = QVector<std::optional<QByteArray>>(fieldCount());
    QVector<mysql::Cell> cells(fieldCount());
    mysql::RowSet::decodeRow(recordRow(rec), cells.data(), fieldCount());
    for (int i = 0; i < cells.size(); ++i)
        if (!cells[i].null)
            m_buffer[i] = QByteArray(cells[i].data, cells[i].size);
    m_modified = false;
    setState(State::Edit);
}

void ClientDataSet::post()
{
    requireActive();
    if (m_state == State::Browse)
        return;
    runHook(beforePost); // a throw leaves the row pending
    QByteArray encoded;
    // Encodes the fields in order, nulls with their own marker, in the layout RowSet rows use, so
    // the result can be compared byte for byte with a stored row.
    for (const auto& v : std::as_const(m_buffer)) {
        if (v)
            mysql::RowSet::appendCellTo(encoded, v->constData(), v->size());
        else
            mysql::RowSet::appendNullTo(encoded);
    }
    // Appends the row to m_extra and returns its handle: the first extra row, index 0, gets handle
    // -1.
    const auto store = [&] {
        m_extra.appendRow(encoded);
        return static_cast<qint32>(-(m_extra.rowCount() - 1) - 1);
    };
    int row = m_cursor;
    if (m_state == State::Edit) {
        const int rec = recordOfRow(m_cursor);
        Record& r = m_records[rec];
        // Unchanged bytes log nothing: no new storage is used, and the status and id stay as they
        // are.
        if (QByteArrayView(encoded) != recordRow(rec)) {
            r.current = store();
            // An edited Inserted row stays Inserted, so the delta still names a single insert.
            if (r.status == UpdateStatus::Unmodified)
                r.status = UpdateStatus::Modified;
            // A new id, so a delta taken before this edit names the older version, and reconcile()
            // will not merge this one.
            r.id = m_nextId++;
        }
        m_state = State::Browse;
        m_buffer.clear();
        m_modified = false;
        if (m_viewActive) {
            // the new values may move the row in the order, or filter it out
            emit aboutToReset();
            rebuildView();
            row = viewIndexOfRecord(rec);
            // If the row was filtered out, the cursor stays at the same view position, clamped to
            // the last row.
            if (row < 0)
                row = std::min(m_cursor, recordCount() - 1);
            m_cursor = row;
            emit reset();
        } else {
            emit rowValuesChanged(row);
        }
    } else {
        Record r;
        r.current = store();
        r.status = UpdateStatus::Inserted;
        r.id = m_nextId++;
        // in the data order the row goes where it was shown, or at the end under an index or filter
        const int dataAt = m_viewActive ? static_cast<int>(m_records.size())
                                        : std::clamp(m_insertAt, 0, static_cast<int>(m_records.size()));
        // Record indices from dataAt on shift by one, which is why the view must be rebuilt when
        // it is active.
        m_records.insert(dataAt, r);
        m_state = State::Browse;
        m_buffer.clear();
        m_modified = false;
        m_insertAt = -1;
        if (m_viewActive) {
            emit aboutToReset();
            rebuildView();
            row = viewIndexOfRecord(dataAt);
            m_cursor = row >= 0 ? row : std::min(m_cursor, recordCount() - 1);
            emit reset();
        } else {
            m_cursor = dataAt;
            emit rowValuesChanged(dataAt);
        }
    }
    // The posted row is current, so neither end flag holds.
    m_eof = m_bof = false;
    emit stateChanged(m_state);
    emit currentRowChanged(m_cursor);
    runHook(afterPost);
    // A failure of onFilterRecord is raised last, after the row is stored and afterPost has run.
    throwFilterError();
}

void ClientDataSet::cancel()
{
    requireActive();
    if (m_state == State::Browse)
        return;
    runHook(beforeCancel); // a throw keeps the row pending
    if (m_state == State::Edit) {
        m_buffer.clear();
        m_modified = false;
        setState(State::Browse);
        emit rowValuesChanged(m_cursor);
    } else if (m_state == State::Insert) {
        const int at = m_insertAt;
        emit rowsAboutToBeRemoved(at, at);
        m_buffer.clear();
        m_modified = false;
        m_insertAt = -1;
        m_state = State::Browse;
        // The cursor returns to where the row was, clamped: cancelling an append at the end lands
        // on the last row, and on -1 if there are no rows.
        m_cursor = std::min(at, recordCount() - 1);
        emit rowsRemoved(at, at);
        emit stateChanged(m_state);
        m_eof = recordCount() == 0;
        m_bof = recordCount() == 0;
        emit currentRowChanged(m_cursor);
    }
    runHook(afterCancel);
}

void ClientDataSet::deleteRecord()
{
    requireActive();
    // Deleting a pending insert just cancels it.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (recordCount() == 0)
        throw Error(QStringLiteral("Cannot perform this operation on an empty dataset"));
    refuseWhileFiltering();
    // A pending edit is dropped, not posted, before the delete.
    if (m_state == State::Edit)
        cancel();
    runHook(beforeDelete); // a throw keeps the row
    const int row = m_cursor;
    const int rec = recordOfRow(row);
    emit rowsAboutToBeRemoved(row, row);
    // A copy, because remove() below invalidates any reference into m_records.
    Record r = m_records[rec];
    // An inserted row that never reached the provider simply disappears, and nothing is logged.
    if (r.status != UpdateStatus::Inserted) {
        r.status = UpdateStatus::Deleted;
        // cancelUpdates() puts it back among the rows it keeps, and inserted rows are not among them
        const auto kept = [](const Record& x) { return x.status != UpdateStatus::Inserted; };
        // Example: with records Unmodified, Inserted, Modified and the deleted one at index 3, the
        // position is 2, because the inserted row is not counted.
        r.position = static_cast<qint32>(std::count_if(m_records.cbegin(), m_records.cbegin() + rec, kept));
        r.id = m_nextId++;
        m_deleted.append(r);
    }
    m_records.remove(rec);
    // Record indices after rec have shifted, so the view is rebuilt.
    rebuildView();
    m_cursor = std::min(row, recordCount() - 1);
    // Deleting the last of 4 rows leaves the cursor on the new last row, 2, with eof set because 3
    // >= 3.
    m_eof = recordCount() == 0 || row >= recordCount();
    m_bof = recordCount() == 0;
    emit rowsRemoved(row, row);
    emit currentRowChanged(m_cursor);
    runHook(afterDelete);
    throwFilterError();
}

// ---- cursor ----------------------------------------------------------------------------------------------------------

int ClientDataSet::recNo() const
{
    // 1-based; the result is 0 when the dataset is closed, inserting or empty.
    if (m_state == State::Inactive || m_state == State::Insert || m_cursor < 0)
        return 0;
    return m_cursor + 1;
}

void ClientDataSet::moveTo(int index)
{
    // Clamped: index 10 with 4 rows gives 3, and any index with no rows gives -1.
    const auto target = [&] { return recordCount() == 0 ? -1 : std::clamp(index, 0, recordCount() - 1); };
    const int old = m_cursor;
    int to = target();
    // No hook or signal runs when the cursor would not move.
    if (to == old)
        return;
    if (beforeScroll) {
        beforeScroll(*this); // a throw keeps the cursor where it is
        to = target();       // the handler may have changed the rows
    }
    m_cursor = to;
    // The handler may have changed the rows so that the new target equals the old row.
    if (m_cursor != old) {
        emit currentRowChanged(m_cursor);
        runHook(afterScroll);
    }
}

void ClientDataSet::setRecNo(int recNo)
{
    requireActive();
    checkBrowseMode();
    moveTo(recNo - 1);
    // Both flags are set only when the dataset is empty.
    m_bof = m_eof = recordCount() == 0;
}

void ClientDataSet::setCurrentRow(int row)
{
    requireActive();
    if (row == m_cursor)
        return;
    checkBrowseMode();
    moveTo(row);
    m_bof = m_eof = recordCount() == 0;
}

void ClientDataSet::first()
{
    requireActive();
    checkBrowseMode();
    moveTo(0);
    m_bof = true;
    m_eof = recordCount() == 0;
}

void ClientDataSet::last()
{
    requireActive();
    checkBrowseMode();
    moveTo(recordCount() - 1);
    m_eof = true;
    m_bof = recordCount() == 0;
}

void ClientDataSet::next()
{
    requireActive();
    checkBrowseMode();
    // At the last row, next() does not move and only sets eof.
    if (m_cursor + 1 < recordCount()) {
        moveTo(m_cursor + 1);
        m_eof = false;
    } else {
        m_eof = true;
    }
    m_bof = recordCount() == 0;
}

void ClientDataSet::prior()
{
    requireActive();
    checkBrowseMode();
    if (m_cursor > 0) {
        moveTo(m_cursor - 1);
        m_bof = false;
    } else {
        m_bof = true;
    }
    m_eof = recordCount() == 0;
}

void ClientDataSet::moveBy(int distance)
{
    requireActive();
    checkBrowseMode();
    // The target is left unclamped for the flags: moveBy(5) from row 2 of 4 moves to row 3 and
    // sets eof, since 7 >= 4.
    const int target = m_cursor + distance;
    moveTo(target);
    m_eof = recordCount() == 0 || target >= recordCount();
    m_bof = recordCount() == 0 || target < 0;
}

// ---- change log ------------------------------------------------------------------------------------------------------

int ClientDataSet::changeCount() const
{
    // Each changed record counts once, however many times it was edited.
    int n = static_cast<int>(m_deleted.size());
    for (const Record& r : m_records)
        if (r.status != UpdateStatus::Unmodified)
            ++n;
    return n;
}

Delta ClientDataSet::delta() const
{
    requireActive();
    Delta d;
    d.fields = m_fields;
    // An inserted row has no old bytes, and the empty array stands for them.
    const auto bytesOf = [&](qint32 h) {
        if (h == NoRow)
            return QByteArray();
        return (h >= 0 ? m_packet.rows().rowBytes(h) : m_extra.rowBytes(-h - 1)).toByteArray();
    };
    QVector<const Record*> changed;
    for (const Record& r : m_records)
        if (r.status != UpdateStatus::Unmodified)
            changed << &r;
    for (const Record& r : m_deleted)
        changed << &r;
    // Sorted by id, so rows come in the order of their latest change.
    std::sort(changed.begin(), changed.end(), [](const Record* a, const Record* b) { return a->id < b->id; });
    for (const Record* r : std::as_const(changed)) {
        DeltaRow row;
        row.status = r->status;
        row.id = r->id;
        row.oldRow = bytesOf(r->original);
        // Deleted rows carry only their old values.
        if (r->status != UpdateStatus::Deleted)
            row.newRow = bytesOf(r->current);
        d.rows.append(std::move(row));
    }
    return d;
}

void ClientDataSet::mergeRecord(int rec)
{
    Record& r = m_records[rec];
    // The current version becomes the stored one; the bytes it replaces stay in storage until the
    // next reset.
    r.original = r.current;
    r.status = UpdateStatus::Unmodified;
}

void ClientDataSet::mergeChangeLog()
{
    requireActive();
    for (int i = 0; i < m_records.size(); ++i)
        if (m_records[i].status != UpdateStatus::Unmodified)
            mergeRecord(i);
    // Deleted rows are forgotten and can no longer be brought back.
    m_deleted.clear();
}

void ClientDataSet::cancelUpdates()
{
    requireActive();
    refuseWhileFiltering();
    // A pending row is dropped, not posted.
    if (m_state != State::Browse)
        cancel();
    revertChanges(nullptr);
}

// Drops the changes of the rows with these ids (of every changed row for null).
void ClientDataSet::revertChanges(const QSet<qint64>* ids)
{
    const auto chosen = [ids](const Record& r) { return !ids || ids->contains(r.id); };
    emit aboutToReset();
    QVector<Record> kept;
    kept.reserve(m_records.size());
    // Records are copied, so m_records stays intact until the swap at the end.
    for (Record r : std::as_const(m_records)) {
        if (r.status == UpdateStatus::Inserted && chosen(r))
            continue;
        // Modified rows go back to their stored version.
        if (r.status == UpdateStatus::Modified && chosen(r)) {
            r.current = r.original;
            r.status = UpdateStatus::Unmodified;
        }
        kept.append(r);
    }
    // deleted rows come back where they were, the last deleted first; a position counts the rows that were not
    // inserted, so inserted rows still kept are stepped over
    QVector<Record> stillDeleted;
    for (auto it = m_deleted.crbegin(); it != m_deleted.crend(); ++it) {
        if (!chosen(*it)) {
            // Prepending while walking backwards keeps the deleted rows that were not chosen in
            // their original order.
            stillDeleted.prepend(*it);
            continue;
        }
        Record r = *it;
        r.current = r.original;
        r.status = UpdateStatus::Unmodified;
        // Example: position 2 over kept records Unmodified, Inserted, Modified steps past index 0
        // (seen 1), skips the inserted row at 1, counts index 2 (seen 2) and inserts at 3.
        int at = 0;
        for (int seen = 0; at < kept.size() && seen < r.position; ++at)
            if (kept[at].status != UpdateStatus::Inserted)
                ++seen;
        kept.insert(at, r);
    }
    m_records = std::move(kept);
    m_deleted = std::move(stillDeleted);
    rebuildView();
    // The cursor is clamped to the new row count rather than kept on its record.
    m_cursor = recordCount() > 0 ? std::clamp(m_cursor, 0, recordCount() - 1) : -1;
    m_bof = m_eof = recordCount() == 0;
    emit reset();
    emit currentRowChanged(m_cursor);
    throwFilterError();
}

void ClientDataSet::reconcile(const ApplyResult& result)
{
    requireActive();
    // Rows whose id is not in the applied list keep their change.
    const QSet<qint64> applied(result.applied.cbegin(), result.applied.cend());
    if (applied.isEmpty())
        return;
    for (int i = 0; i < m_records.size(); ++i)
        if (m_records[i].status != UpdateStatus::Unmodified && applied.contains(m_records[i].id))
            mergeRecord(i);
    m_deleted.erase(std::remove_if(m_deleted.begin(), m_deleted.end(),
                                   [&](const Record& r) { return applied.contains(r.id); }),
                    m_deleted.end());
}

// ---- search, order, filter ---------------------------------------------------------------------------------------

int ClientDataSet::compareRecords(int a, int b, const QVector<int>& fields) const
{
    for (int f : fields) {
        const mysql::Cell ca = cellOf(a, f), cb = cellOf(b, f);
        // Nulls sort before any value, and two nulls count as equal for this field.
        if (ca.null || cb.null) {
            if (ca.null != cb.null)
                return ca.null ? -1 : 1;
            continue;
        }
        const QVariant va = decodeValue(m_fields[f], ca.data, ca.size);
        const QVariant vb = decodeValue(m_fields[f], cb.data, cb.size);
        // Unordered values count as equal, and comparison moves on to the next field.
        const QPartialOrdering o = QVariant::compare(va, vb);
        if (o == QPartialOrdering::Less)
            return -1;
        if (o == QPartialOrdering::Greater)
            return 1;
    }
    return 0;
}

bool ClientDataSet::rowPasses(int rec)
{
    if (!m_filtered)
        return true;
    // The filter expression is checked first; onFilterRecord runs only for rows that pass it.
    if (m_boundFilter && !m_boundFilter->matches([&](int field) {
            const mysql::Cell c = cellOf(rec, field);
            return c.null ? QVariant() : decodeValue(m_fields[field], c.data, c.size);
        }))
        return false;
    if (!onFilterRecord)
        return true;
    m_filterRecord = rec;
    // Resets m_filterRecord to -1 even when the handler throws, which lifts
    // refuseWhileFiltering().
    struct Leave {
        int& record;
        ~Leave() { record = -1; }
    } leave{m_filterRecord};
    return onFilterRecord(*this);
}

void ClientDataSet::throwFilterError()
{
    // exchange() clears the held error, so it is raised only once.
    if (m_filterError)
        std::rethrow_exception(std::exchange(m_filterError, nullptr));
}

void ClientDataSet::rebuildView()
{
    m_boundFilter.reset();
    m_view.clear();
    m_viewActive = false;
    if (m_filtered && m_filterTree) // a filter naming a field the data lacks throws; the rows stay unfiltered
        m_boundFilter = m_filterTree->bound([this](QStringView name) { return fieldIndex(name); });
    // A view exists only when rows are ordered or filtered; otherwise shown rows map to records
    // one to one.
    m_viewActive = !m_indexFields.isEmpty() || m_boundFilter || (m_filtered && onFilterRecord);
    if (!m_viewActive)
        return;
    try {
        for (int i = 0; i < m_records.size(); ++i)
            if (rowPasses(i))
                m_view.append(i);
    } catch (...) {
        // a handler that fails on one row would fail on the others: show them all and let the caller hear of it
        m_filterError = std::current_exception();
        m_filtered = false;
        // Rebuilds without the filter; this second pass cannot fail in rowPasses(), because
        // m_filtered is now false.
        rebuildView();
        return;
    }
    // A stable sort, so rows with equal keys keep their record order.
    if (!m_indexFields.isEmpty())
        std::stable_sort(m_view.begin(), m_view.end(),
                         [&](int a, int b) { return compareRecords(a, b, m_indexFields) < 0; });
    // Squeezed so that memoryBytes() counts no spare room.
    m_view.squeeze();
}

bool ClientDataSet::locate(const QString& fieldNames, const QVariantList& values, int options)
{
    requireActive();
    const QStringList names = splitNames(fieldNames);
    if (names.size() != values.size())
        throw Error(QStringLiteral("locate needs one value for each of the fields %1").arg(fieldNames));
    QVector<int> fields;
    QVariantList wanted;
    for (int i = 0; i < names.size(); ++i) {
        fields << fieldByName(names[i]).index();
        wanted << values[i];
    }
    // CaseInsensitive or PartialKey compares display text; otherwise values are compared after
    // normalized(), so 5 matches "5".
    const bool textMatch = options & (CaseInsensitive | PartialKey);
    for (int i = 0; i < fields.size(); ++i)
        if (!textMatch || !wanted[i].isValid())
            wanted[i] = normalized(m_fields[fields[i]], wanted[i]);
    // Names are resolved and counted before the pending row is posted, so a bad name changes
    // nothing.
    checkBrowseMode();
    // Searches in shown order, and the first match wins.
    for (int row = 0; row < recordCount(); ++row) {
        const int rec = recordOfRow(row);
        bool match = true;
        for (int i = 0; i < fields.size() && match; ++i) {
            const mysql::Cell c = cellOf(rec, fields[i]);
            if (!wanted[i].isValid()) {
                match = c.null;
            } else if (c.null) {
                match = false;
            } else if (textMatch) {
                const QString have = displayText(m_fields[fields[i]], c.data, c.size);
                const QString want = wanted[i].toString();
                const auto cs = options & CaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
                // With PartialKey, "Sm" matches "Smith".
                match = options & PartialKey ? have.startsWith(want, cs) : have.compare(want, cs) == 0;
            } else {
                match = decodeValue(m_fields[fields[i]], c.data, c.size) == wanted[i];
            }
        }
        if (match) {
            moveTo(row);
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

void ClientDataSet::setIndexFieldNames(const QString& names)
{
    // While closed the names are only kept; resetContent() resolves them when data arrives.
    if (m_state == State::Inactive) {
        m_indexFieldNames = names;
        return;
    }
    checkBrowseMode();
    QVector<int> fields;
    for (const QString& name : splitNames(names))
        fields << fieldByName(name).index();
    const int rec = recordOfRow(m_cursor);
    emit aboutToReset();
    m_indexFieldNames = names;
    m_indexFields = fields;
    rebuildView();
    // The cursor follows its record to its new place; a record now filtered out sends it to row 0.
    m_cursor = rec >= 0 ? std::max(viewIndexOfRecord(rec), 0) : (recordCount() ? 0 : -1);
    if (recordCount() == 0)
        m_cursor = -1;
    emit reset();
    emit currentRowChanged(m_cursor);
    throwFilterError();
}

bool ClientDataSet::findKey(const QVariantList& values)
{
    requireActive();
    if (m_indexFields.isEmpty())
        throw Error(QStringLiteral("No index is active"));
    QStringList names;
    // Uses the leading index fields, as many as there are values; further values are ignored.
    for (int i = 0; i < values.size() && i < m_indexFields.size(); ++i)
        names << m_fields[m_indexFields[i]].name;
    return locate(names.join(QLatin1Char(';')), values.mid(0, names.size()));
}

void ClientDataSet::refilter()
{
    if (!active())
        return;
    if (m_filtered && m_filterTree)
        m_filterTree->bound([this](QStringView name) { return fieldIndex(name); }); // throws before any change
    checkBrowseMode();
    emit aboutToReset();
    rebuildView();
    // Refiltering always puts the cursor back on the first row.
    m_cursor = recordCount() ? 0 : -1;
    m_bof = true;
    m_eof = recordCount() == 0;
    emit reset();
    emit currentRowChanged(m_cursor);
    throwFilterError();
}

void ClientDataSet::setFilter(const QString& filter)
{
    std::shared_ptr<const Filter> tree;
    // Blank text clears the filter, and a parse error throws before anything is stored.
    if (!filter.trimmed().isEmpty())
        tree = Filter::parse(filter);
    const QString oldFilter = m_filter;
    const auto oldTree = m_filterTree;
    m_filter = filter;
    m_filterTree = tree;
    // While filtering is off, the new text is only stored.
    if (!m_filtered)
        return;
    try {
        refilter();
    } catch (const Error&) {
        m_filter = oldFilter;
        m_filterTree = oldTree;
        throw;
    }
}

void ClientDataSet::setFiltered(bool on)
{
    if (on == m_filtered)
        return;
    m_filtered = on;
    try {
        refilter();
    } catch (const Error&) {
        // Puts the flag back, so a filter that fails to apply leaves filtering as it was.
        m_filtered = !on;
        throw;
    }
}

} // namespace dataset
