// An in-memory dataset: rows from a data packet, a cursor, editing states, and a change log that remembers
// the original values of every changed row until the changes are written (delta, reconcile) or dropped.
//
// States: Inactive (no data), Browse, Edit (the current row is being changed), Insert (a new row is pending;
// it is not counted by recordCount() until posted). Moving, inserting or appending while a row is pending
// first posts it when it was modified and cancels it otherwise (checkBrowseMode).
//
// Hooks are plain functions that may throw: a throwing before* hook abandons its action (beforePost leaves the
// row pending, beforeDelete keeps the row, beforeScroll keeps the cursor, beforeCancel keeps the pending row,
// beforeOpen and beforeClose leave the dataset as it was). An unset hook costs a test of an empty function. Signals let an item model and bound editors follow the
// dataset; row numbers in signals and in the row* accessors count the rows as shown, a pending inserted row
// included.
#pragma once

#include "dataset/DataPacket.h"
#include "dataset/Delta.h"
#include "dataset/FieldDef.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVector>

#include <exception>
#include <functional>
#include <optional>
#include <memory>

namespace dataset {

class ClientDataSet;
class Filter;
class Provider;

// A handle to one column of a dataset, reading and writing the current row (the pending row while editing).
class Field {
public:
    Field() = default;
    Field(ClientDataSet* dataSet, int index) : m_dataSet(dataSet), m_index(index) {}

    bool isValid() const { return m_dataSet != nullptr && m_index >= 0; }
    int index() const { return m_index; }
    const FieldDef& def() const;
    const QString& name() const;
    FieldType type() const;

    QVariant value() const;
    bool isNull() const;
    QString asString() const;       // "" for NULL
    int asInteger() const;          // 0 for NULL
    qlonglong asLargeInt() const;   // 0 for NULL
    double asFloat() const;         // 0 for NULL
    QDateTime asDateTime() const;   // invalid for NULL and for the zero date
    QDate asDate() const;
    bool asBoolean() const;         // false for NULL; numbers: not 0; texts: "true"/"y"/"yes"/"1"
    QByteArray asBytes() const;
    // The value of the current row before its pending changes (the stored one); invalid for new rows.
    QVariant oldValue() const;

    // Setters need the dataset in Edit or Insert state; they throw dataset::Error otherwise and when the value
    // does not fit the field. An empty text put into a numeric or date field stores NULL.
    void setValue(const QVariant& value) const;
    void setAsString(const QString& value) const { setValue(value); }
    void setAsInteger(qlonglong value) const { setValue(value); }
    void setAsFloat(double value) const { setValue(value); }
    void setAsDateTime(const QDateTime& value) const { setValue(value); }
    void setAsBoolean(bool value) const { setValue(value); }
    void clear() const { setValue(QVariant()); }

private:
    ClientDataSet* m_dataSet = nullptr;
    int m_index = -1;
};

class ClientDataSet : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    Q_ENUM(State)
    enum LocateOption { NoLocateOptions = 0, CaseInsensitive = 1, PartialKey = 2 };
    using Hook = std::function<void(ClientDataSet&)>;

    explicit ClientDataSet(QObject* parent = nullptr);
    ~ClientDataSet() override;

    // ---- content -------------------------------------------------------------------------------------------
    // Takes the packet's columns and rows; the change log is emptied and the cursor is on the first row.
    // A delta's packet (rows with RowState) loads as the rows after it; its own XML is Delta::toXml().
    // Field handles taken before stay valid only while the columns stay the same.
    void setData(const DataPacket& packet);
    // The current rows (pending changes included, as if merged), as a packet.
    DataPacket data() const;
    // An empty dataset with these columns.
    void createDataSet(const QVector<FieldDef>& fields);
    // Drops the rows and the change log; runs afterClose.
    void close();
    bool active() const { return m_state != State::Inactive; }

    // XML data packet of data() (the change log is not part of it), and its reverse.
    QString xmlData() const;
    void setXmlData(const QString& xml);
    void saveToFile(const QString& path) const;
    void loadFromFile(const QString& path);

    // ---- opening through a provider ------------------------------------------------------------------------
    void setProvider(Provider* provider) { m_provider = provider; }
    Provider* provider() const { return m_provider; }
    void setCommandText(const QString& text) { m_commandText = text; }
    const QString& commandText() const { return m_commandText; }
    // Fetches commandText through the provider (throws when there is none).
    void open();
    // Writes the change log through the provider and reconciles (asking onReconcileError about each failed row);
    // returns the number of rows that failed.
    int applyUpdates();
    // Passes a request to the provider.
    QVariant dataRequest(const QVariant& input);

    // ---- fields --------------------------------------------------------------------------------------------
    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    const QVector<FieldDef>& fieldDefs() const { return m_fields; }
    const FieldDef& fieldDef(int index) const { return m_fields.at(index); }
    // Case-insensitive; -1 when absent.
    int fieldIndex(QStringView name) const;
    Field field(int index);
    // Throws dataset::Error "Field 'x' not found" when absent.
    Field fieldByName(QStringView name);
    // An invalid Field when absent.
    Field findField(QStringView name);

    // ---- cursor --------------------------------------------------------------------------------------------
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    // 1-based position of the current row; 0 when there is none (and for a pending inserted row).
    int recNo() const;
    void setRecNo(int recNo);
    void first();
    void last();
    void next();
    void prior();
    void moveBy(int distance);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }

    // ---- rows as shown (for item models) -------------------------------------------------------------------
    int rowCount() const;
    // The current row as shown; -1 when there is none.
    int currentRow() const;
    QVariant rowValue(int row, int field) const;
    bool rowIsNull(int row, int field) const;
    QString rowText(int row, int field) const;
    UpdateStatus rowStatus(int row) const;
    // Moves the cursor to a shown row (posting or cancelling a pending row first).
    void setCurrentRow(int row);

    // ---- editing -------------------------------------------------------------------------------------------
    State state() const { return m_state; }
    // True when a field of the pending row was set since edit(), insert() or append().
    bool modified() const { return m_modified; }
    void append();
    void insert();
    // On an empty dataset edit() inserts.
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    // Posts a modified pending row, cancels an unmodified one.
    void checkBrowseMode();

    Hook beforeOpen;        // open() and createDataSet(), before anything is fetched: it may set commandText
    Hook beforeClose;       // close() of an active dataset
    Hook beforeInsert;
    Hook onNewRecord;
    Hook beforeEdit;
    Hook beforePost;
    Hook afterPost;
    Hook beforeCancel;      // cancel() of a pending row, also the cancel of an unmodified row by a move
    Hook afterCancel;
    Hook beforeDelete;
    Hook afterDelete;
    Hook beforeScroll;      // a move that changes the current row; runs after a pending row was posted
    Hook afterScroll;
    Hook afterClose;

    // Asked for every row while filtered() (after the filter text, if any, let the row through): the row is the
    // current one for the fields while it runs, and false leaves it out. Moving, editing or reloading from inside
    // throws dataset::Error. When it throws, filtering is switched off, the rows are shown unfiltered, and the
    // operation that filtered them ends by throwing that error. It is asked again at the next filtering (open,
    // setFiltered, setFilter, a post), not when it is assigned.
    std::function<bool(ClientDataSet&)> onFilterRecord;

    // What applyUpdates() does with a row the provider could not write: Skip keeps its change in the log, Cancel
    // drops the change (the row gets its original values back), Abort keeps it and asks about no further rows.
    enum class ReconcileAction { Skip, Cancel, Abort };
    // Asked for each failed row in order; without it every failed row is skipped.
    std::function<ReconcileAction(ClientDataSet&, const RowError&)> onReconcileError;

    // ---- change log ----------------------------------------------------------------------------------------
    // Rows with a pending change (inserted, modified or deleted).
    int changeCount() const;
    Delta delta() const;
    // Makes the current values the original ones and empties the log.
    void mergeChangeLog();
    // Drops every pending change: modified rows get their original values, inserted rows go, deleted rows
    // come back.
    void cancelUpdates();
    // Merges the rows the apply wrote; failed rows, and rows changed again since the delta was taken, stay.
    void reconcile(const ApplyResult& result);

    // ---- search, order, filter -----------------------------------------------------------------------------
    // Field names separated by ';'. Moves to the first matching row; false (cursor unchanged) when none.
    bool locate(const QString& fieldNames, const QVariantList& values, int options = NoLocateOptions);
    // Rows ordered by these fields (';'-separated); empty for the order of the data.
    void setIndexFieldNames(const QString& names);
    const QString& indexFieldNames() const { return m_indexFieldNames; }
    // Moves to the row whose index fields equal `values` (the first values when fewer are given).
    bool findKey(const QVariantList& values);
    // A filter of comparisons joined by AND/OR (NOT and parentheses allowed):
    //   field = 'text' | field <> 5 | field >= 1.5 | field like 'abc%' | field is null | field is not null
    // A text ending in '*' compared with = matches by prefix. Throws dataset::Error on a malformed filter.
    void setFilter(const QString& filter);
    const QString& filter() const { return m_filter; }
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }

    qsizetype memoryBytes() const;

signals:
    void currentRowChanged(int row);
    void rowValuesChanged(int row);
    void rowsAboutToBeInserted(int first, int last);
    void rowsInserted(int first, int last);
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved(int first, int last);
    void aboutToReset();
    void reset();
    void stateChanged(dataset::ClientDataSet::State state);

private:
    friend class Field;
    struct Record;

    void requireActive() const;
    void requireEditing() const;
    void setState(State state);
    void resetContent(QVector<FieldDef> fields, mysql::RowSet rows);
    void rebuildView();
    void refilter();
    bool rowPasses(int rec);
    void refuseWhileFiltering() const;
    void throwFilterError();
    void revertChanges(const QSet<qint64>* ids);
    int viewIndexOfRecord(int rec) const;
    QByteArrayView recordRow(int rec) const;
    QByteArrayView originalRow(int rec) const;
    mysql::Cell cellOf(int rec, int field) const;
    mysql::Cell currentCell(int field) const;
    int recordOfRow(int row) const;
    bool insertingAt(int row) const;
    QVariant currentValue(int field) const;
    QVariant originalValue(int field) const;
    void setCurrentValue(int field, const QVariant& value);
    void startPending(bool append);
    void moveTo(int index);
    void runHook(const Hook& hook);
    void mergeRecord(int rec);
    int compareRecords(int a, int b, const QVector<int>& fields) const;

    QVector<FieldDef> m_fields;
    DataPacket m_packet;              // the rows as loaded; records refer to them
    mysql::RowSet m_extra;            // rows written since: new and changed values
    QVector<Record> m_records;        // the rows in data order
    QVector<Record> m_deleted;        // deleted rows whose deletion is still in the log
    QVector<int> m_view;              // records shown, in order (index, filter); empty when the data order
    bool m_viewActive = false;
    int m_cursor = -1;                // index into the shown rows
    bool m_eof = true;
    bool m_bof = true;
    State m_state = State::Inactive;
    bool m_modified = false;

    // the pending row of Edit and Insert
    QVector<std::optional<QByteArray>> m_buffer;
    int m_insertAt = -1;              // shown row where the pending insert sits
    qint64 m_nextId = 1;
    quint32 m_nextVersion = 1;
    int m_changes = 0;

    Provider* m_provider = nullptr;
    QString m_commandText;
    QString m_indexFieldNames;
    QVector<int> m_indexFields;
    QString m_filter;
    bool m_filtered = false;
    std::shared_ptr<const Filter> m_filterTree; // parsed filter, field names not yet bound
    std::shared_ptr<const Filter> m_boundFilter; // the same with the fields of the current data
    int m_filterRecord = -1;          // the row onFilterRecord is being asked about
    std::exception_ptr m_filterError; // what onFilterRecord threw, for the operation that filtered to throw
};

} // namespace dataset
