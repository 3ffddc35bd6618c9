/*
 * Exposes a client dataset, its fields, data packets and deltas to scripts as host objects whose
 * properties and methods are matched by name, ignoring case, at run time. Each get, set or call
 * first makes sure the dataset still exists and then runs inside `database`, so a runtime_error
 * from the dataset layer reaches the script as EDatabaseError. A field object keeps only its
 * dataset and column index and fetches the Field anew on each access. fieldValue and setFieldValue
 * convert between field contents and script Values. A nullopt or false answer means the name is
 * not handled here.
 */
#include "script/DataSetAdapter.h"

#include "script/ScriptError.h"

#include "dataset/Error.h"

#include <QDateTime>

namespace script {

namespace {

// Compares a property or method name with an ASCII word, ignoring case: is("recordcount",
// "RecordCount") is true.
bool is(const QString& name, const char* word)
{
    return name.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Runs a dataset operation; what the dataset or the database throws becomes an EDatabaseError.
template <typename F>
auto database(F&& f) -> decltype(f())
{
    // The return type of `f` passes straight through, void included. ScriptError is caught first
    // and rethrown unchanged, so an error the adapter raises itself (EListError, a bad Data value)
    // keeps its own class instead of being rewrapped as EDatabaseError.
    try {
        return f();
    } catch (const ScriptError&) {
        throw;
    } catch (const std::runtime_error& e) {
        throw ScriptError(QString::fromUtf8(e.what()), QStringLiteral("EDatabaseError"));
    }
}

// The values of a key or of several: one value, or an array of them (VarArrayOf, [a, b]).
QVariantList variants(const Value& v)
{
    // A single value gives a list of one. Null items become an invalid QVariant, so a key written
    // as [1, Null] reaches the dataset as {1, QVariant()}.
    QVariantList list;
    if (const ArrayData* arr = v.arrayData()) {
        for (const Value& item : arr->items)
            list << (item.isNull() ? QVariant() : item.toVariant());
    } else {
        list << (v.isNull() ? QVariant() : v.toVariant());
    }
    return list;
}

// Holds a data packet by value and answers only RecordCount and XMLData. packetOf finds it again
// through dynamic_cast, which lets `Data := Other.Data` hand the packet to another dataset.
class PacketObject : public HostObject {
public:
    explicit PacketObject(dataset::DataPacket p) : packet(std::move(p)) {}
    QString className() const override { return QStringLiteral("TDataPacket"); }
    std::optional<Value> get(const QString& name) override
    {
        if (is(name, "RecordCount"))
            return packet.rowCount();
        if (is(name, "XMLData"))
            return packet.toXml();
        return std::nullopt;
    }
    dataset::DataPacket packet;
};

// Holds a delta by value and answers RecordCount and XMLData. deltaOf finds it again, so a delta
// can also be assigned to Data.
class DeltaObject : public HostObject {
public:
    explicit DeltaObject(dataset::Delta d) : delta(std::move(d)) {}
    QString className() const override { return QStringLiteral("TDelta"); }
    std::optional<Value> get(const QString& name) override
    {
        if (is(name, "RecordCount"))
            return delta.count();
        if (is(name, "XMLData"))
            return delta.toXml();
        return std::nullopt;
    }
    dataset::Delta delta;
};

// A field is held as dataset plus column index rather than as a Field, so each access reads the
// dataset's current record.
class FieldObject : public HostObject {
public:
    FieldObject(dataset::ClientDataSet* dataSet, int index) : m_dataSet(dataSet), m_index(index) {}

    QString className() const override { return QStringLiteral("TField"); }
    // The address of the column's field definition, so two objects made for the same column share
    // one identity. It is null once the dataset is gone.
    const void* identity() const override { return m_dataSet ? &m_dataSet->fieldDef(m_index) : nullptr; }

    std::optional<Value> get(const QString& name) override
    {
        const dataset::Field f = field();
        return database([&]() -> std::optional<Value> {
            if (is(name, "AsString") || is(name, "Text") || is(name, "DisplayText"))
                return f.asString();
            if (is(name, "AsInteger") || is(name, "AsLargeInt"))
                return f.asLargeInt();
            if (is(name, "AsFloat") || is(name, "AsCurrency"))
                return f.asFloat();
            if (is(name, "AsBoolean"))
                return f.asBoolean();
            // A null or non-date field reads as day 0 instead of failing: a null field gives Null
            // from fieldValue, which is not a DateTime, so 0 is returned.
            if (is(name, "AsDateTime")) {
                const Value v = fieldValue(f);
                return v.kind() == Kind::DateTime ? v : Value::dateTime(0);
            }
            if (is(name, "Value") || is(name, "AsVariant"))
                return fieldValue(f);
            if (is(name, "IsNull"))
                return f.isNull();
            if (is(name, "FieldName"))
                return f.name();
            if (is(name, "Size"))
                return f.def().size;
            if (is(name, "DataType"))
                return dataset::typeName(f.type());
            if (is(name, "Index"))
                return f.index();
            // An invalid QVariant means there is no old value, and it is answered as Null.
            if (is(name, "OldValue")) {
                const QVariant old = f.oldValue();
                return old.isValid() ? Value::fromVariant(old) : Value::null();
            }
            // Clear is also taken as a property read, so the script may write it with or without
            // parentheses; call handles the form with parentheses.
            if (is(name, "Clear")) {
                f.clear();
                return Value();
            }
            return std::nullopt;
        });
    }

    // Writing Null to AsString or Text stores an empty string, not a null. AsDateTime goes through
    // setFieldValue, so the field's type decides whether the date, the time or both are stored.
    bool set(const QString& name, const Value& value) override
    {
        const dataset::Field f = field();
        return database([&] {
            if (is(name, "AsString") || is(name, "Text"))
                f.setAsString(value.isNull() ? QString() : value.toString());
            else if (is(name, "AsInteger") || is(name, "AsLargeInt"))
                f.setAsInteger(value.toInt());
            else if (is(name, "AsFloat") || is(name, "AsCurrency"))
                f.setAsFloat(value.toReal());
            else if (is(name, "AsBoolean"))
                f.setAsBoolean(value.toBool());
            else if (is(name, "AsDateTime"))
                setFieldValue(f, Value::dateTime(value.toDateTime()));
            else if (is(name, "Value") || is(name, "AsVariant"))
                setFieldValue(f, value);
            else
                return false;
            return true;
        });
    }

    // Only Clear is a method here, and its arguments are not read.
    std::optional<Value> call(const QString& name, Arguments&) override
    {
        if (is(name, "Clear")) {
            database([&] { field().clear(); });
            return Value();
        }
        return std::nullopt;
    }

private:
    // m_dataSet is a QPointer, which becomes null when the dataset is destroyed, so a script still
    // holding a field then gets EAccessViolation instead of touching freed memory.
    dataset::Field field() const
    {
        if (!m_dataSet)
            throw ScriptError(QStringLiteral("Access violation: the dataset has been freed"),
                              QStringLiteral("EAccessViolation"));
        return m_dataSet->field(m_index);
    }

    QPointer<dataset::ClientDataSet> m_dataSet;
    int m_index;
};

Value fieldObject(dataset::ClientDataSet* dataSet, int index)
{
    return Value(std::make_shared<FieldObject>(dataSet, index));
}

// Maps the dataset state to its script constant name. The empty string is returned only for a
// value outside the four cases.
QString stateName(dataset::ClientDataSet::State state)
{
    switch (state) {
    case dataset::ClientDataSet::State::Inactive: return QStringLiteral("dsInactive");
    case dataset::ClientDataSet::State::Browse: return QStringLiteral("dsBrowse");
    case dataset::ClientDataSet::State::Edit: return QStringLiteral("dsEdit");
    case dataset::ClientDataSet::State::Insert: return QStringLiteral("dsInsert");
    }
    return {};
}

} // namespace

// ----------------------------------------------------------------------------------------------------- values

Value fieldValue(const dataset::Field& field)
{
    // A null field reads as Null whatever its type.
    if (field.isNull())
        return Value::null();
    const QVariant v = field.value();
    switch (field.type()) {
    case dataset::FieldType::Date:
        return v.toDate().isValid() ? Value::fromVariant(v) : Value::dateTime(0); // the zero date is day 0
    case dataset::FieldType::DateTime:
        return v.toDateTime().isValid() ? Value::fromVariant(v) : Value::dateTime(0);
    case dataset::FieldType::Time:
        // A time column whose value is not a QTime is passed on as its text.
        return v.metaType().id() == QMetaType::QTime ? Value::fromVariant(v) : Value(v.toString());
    default:
        return Value::fromVariant(v);
    }
}

// Null or Unassigned clears the field rather than storing a value.
void setFieldValue(const dataset::Field& field, const Value& value)
{
    if (value.isNull() || value.isUnassigned()) {
        field.clear();
        return;
    }
    if (value.kind() == Kind::DateTime) {
        const QDateTime dt = value.toQDateTime();
        // A DateTime written into a date, time or date-time column stores the matching part of it.
        switch (field.type()) {
        case dataset::FieldType::Date: field.setValue(dt.date()); return;
        case dataset::FieldType::Time: field.setValue(dt.time()); return;
        case dataset::FieldType::DateTime: field.setValue(dt); return;
        default: break; // a date written into a text or number field: its usual text or day count
        }
        // A text column gets the date's text. Any other column falls through to the variant
        // conversion below.
        if (field.def().isText()) {
            field.setValue(value.toString());
            return;
        }
    }
    field.setValue(value.toVariant());
}

Value packetValue(dataset::DataPacket packet)
{
    return Value(std::make_shared<PacketObject>(std::move(packet)));
}

// The pointer points into the host object held by `value`, so it stays valid only while that value
// lives.
const dataset::DataPacket* packetOf(const Value& value)
{
    if (auto* p = dynamic_cast<PacketObject*>(value.hostObject()))
        return &p->packet;
    return nullptr;
}

Value deltaValue(dataset::Delta delta)
{
    return Value(std::make_shared<DeltaObject>(std::move(delta)));
}

const dataset::Delta* deltaOf(const Value& value)
{
    if (auto* d = dynamic_cast<DeltaObject*>(value.hostObject()))
        return &d->delta;
    return nullptr;
}

// A null dataset becomes nil, so the script can test it with Assigned.
Value wrapDataSet(dataset::ClientDataSet* dataSet)
{
    if (!dataSet)
        return Value::nil();
    return Value(std::make_shared<DataSetAdapter>(dataSet));
}

// ---------------------------------------------------------------------------------------------------- adapter

DataSetAdapter::DataSetAdapter(dataset::ClientDataSet* dataSet) : m_dataSet(dataSet)
{
}

// Every entry point calls this first, so a freed dataset raises EAccessViolation before any name
// is looked up.
dataset::ClientDataSet* DataSetAdapter::checked() const
{
    if (!m_dataSet)
        throw ScriptError(QStringLiteral("Access violation: the dataset has been freed"),
                          QStringLiteral("EAccessViolation"));
    return m_dataSet;
}

QString DataSetAdapter::className() const
{
    return QStringLiteral("TClientDataSet");
}

// Also claims TDataSet, TCustomClientDataSet and TComponent, so tests such as `X is TDataSet`
// succeed.
bool DataSetAdapter::inheritsFrom(const QString& name) const
{
    return HostObject::inheritsFrom(name) || sameName(name, QStringLiteral("TDataSet"))
        || sameName(name, QStringLiteral("TCustomClientDataSet")) || sameName(name, QStringLiteral("TComponent"));
}

std::optional<Value> DataSetAdapter::get(const QString& name)
{
    dataset::ClientDataSet* ds = checked();
    return database([&]() -> std::optional<Value> {
        if (is(name, "Active"))
            return ds->active();
        // RecordCount and ChangeCount answer 0 on a closed dataset instead of asking it.
        if (is(name, "RecordCount"))
            return ds->active() ? ds->recordCount() : 0;
        if (is(name, "Eof"))
            return ds->eof();
        if (is(name, "Bof"))
            return ds->bof();
        if (is(name, "IsEmpty"))
            return !ds->active() || ds->isEmpty();
        if (is(name, "FieldCount"))
            return ds->fieldCount();
        if (is(name, "RecNo"))
            return ds->recNo();
        if (is(name, "CommandText"))
            return ds->commandText();
        if (is(name, "IndexFieldNames"))
            return ds->indexFieldNames();
        if (is(name, "Filter"))
            return ds->filter();
        if (is(name, "Filtered"))
            return ds->filtered();
        if (is(name, "ChangeCount"))
            return ds->active() ? ds->changeCount() : 0;
        if (is(name, "Modified"))
            return ds->modified();
        if (is(name, "State"))
            return stateName(ds->state());
        if (is(name, "Data"))
            return packetValue(ds->data());
        if (is(name, "Delta"))
            return deltaValue(ds->delta());
        if (is(name, "XMLData"))
            return ds->xmlData();
        if (is(name, "Name"))
            return ds->objectName();
        // Any other name is tried as a method with no arguments, so `Open` or `First` written
        // without parentheses still runs. A name known to neither gives nullopt.
        Arguments none;
        return call(name, none);
    });
}

bool DataSetAdapter::set(const QString& name, const Value& value)
{
    dataset::ClientDataSet* ds = checked();
    return database([&] {
        // Active := True opens only a closed dataset. Active := False always calls close.
        if (is(name, "Active")) {
            if (value.toBool() && !ds->active())
                ds->open();
            else if (!value.toBool())
                ds->close();
        } else if (is(name, "RecNo")) {
            ds->setRecNo(int(value.toInt()));
        } else if (is(name, "CommandText")) {
            ds->setCommandText(value.toString());
        } else if (is(name, "IndexFieldNames")) {
            ds->setIndexFieldNames(value.toString());
        } else if (is(name, "Filter")) {
            ds->setFilter(value.toString());
        } else if (is(name, "Filtered")) {
            ds->setFiltered(value.toBool());
        } else if (is(name, "XMLData")) {
            ds->setXmlData(value.toString());
        } else if (is(name, "Data")) {
            if (const dataset::DataPacket* packet = packetOf(value))
                ds->setData(*packet);
            else if (const dataset::Delta* delta = deltaOf(value))
                ds->setData(delta->toPacket());
            else if (value.isNull() || value.isUnassigned() || value.isNil())
                ds->close();
            else
                throw ScriptError(QStringLiteral("Data needs a data packet, not %1").arg(value.typeName()),
                                  QStringLiteral("EDatabaseError"));
        } else {
            return false;
        }
        return true;
    });
}

std::optional<Value> DataSetAdapter::call(const QString& name, Arguments& args)
{
    dataset::ClientDataSet* ds = checked();
    return database([&]() -> std::optional<Value> {
        const int n = args.size();
        if (n == 0) {
            using Action = void (dataset::ClientDataSet::*)();
            // Methods without arguments and without a result, found by name in this table. Each
            // answers Unassigned after running.
            static const std::pair<const char*, Action> actions[] = {
                {"Open", &dataset::ClientDataSet::open},       {"Close", &dataset::ClientDataSet::close},
                {"First", &dataset::ClientDataSet::first},     {"Next", &dataset::ClientDataSet::next},
                {"Prior", &dataset::ClientDataSet::prior},     {"Last", &dataset::ClientDataSet::last},
                {"Edit", &dataset::ClientDataSet::edit},       {"Insert", &dataset::ClientDataSet::insert},
                {"Append", &dataset::ClientDataSet::append},   {"Post", &dataset::ClientDataSet::post},
                {"Cancel", &dataset::ClientDataSet::cancel},   {"Delete", &dataset::ClientDataSet::deleteRecord},
                {"MergeChangeLog", &dataset::ClientDataSet::mergeChangeLog},
                {"CancelUpdates", &dataset::ClientDataSet::cancelUpdates},
                {"CheckBrowseMode", &dataset::ClientDataSet::checkBrowseMode},
            };
            for (const auto& [word, action] : actions) {
                if (is(name, word)) {
                    (ds->*action)();
                    return Value();
                }
            }
            if (is(name, "IsEmpty"))
                return !ds->active() || ds->isEmpty();
            // DisableControls, EnableControls and Refresh are accepted and do nothing.
            if (is(name, "DisableControls") || is(name, "EnableControls") || is(name, "Refresh"))
                return Value();
        }
        // Zero or one argument is accepted, and the argument is not passed on.
        if (is(name, "ApplyUpdates") && n <= 1)
            return ds->applyUpdates();
        // The field object keeps the column index found now, so it goes on naming that column.
        if (is(name, "FieldByName") && n == 1)
            return fieldObject(ds, ds->fieldByName(args[0].toString()).index());
        if (is(name, "FindField") && n == 1) {
            const dataset::Field f = ds->findField(args[0].toString());
            // FindField answers nil for an unknown name, where FieldByName leaves the failure to
            // the dataset.
            return f.isValid() ? fieldObject(ds, f.index()) : Value::nil();
        }
        if (is(name, "Locate") && (n == 2 || n == 3)) {
            int options = dataset::ClientDataSet::NoLocateOptions;
            if (n == 3) {
                // The options may be one value or an array: 0 adds CaseInsensitive and 1 adds
                // PartialKey, so [0, 1] sets both and other numbers are skipped.
                for (const QVariant& option : variants(args[2])) {
                    if (option.toInt() == 0)
                        options |= dataset::ClientDataSet::CaseInsensitive;
                    else if (option.toInt() == 1)
                        options |= dataset::ClientDataSet::PartialKey;
                }
            }
            return ds->locate(args[0].toString(), variants(args[1]), options);
        }
        if (is(name, "FindKey") && n == 1)
            return ds->findKey(variants(args[0]));
        if (is(name, "MoveBy") && n == 1) {
            ds->moveBy(int(args[0].toInt()));
            return Value();
        }
        // Only the first argument, the file name, is used. Any further arguments are ignored.
        if (is(name, "SaveToFile") && n >= 1) {
            ds->saveToFile(args[0].toString());
            return Value();
        }
        if (is(name, "LoadFromFile") && n == 1) {
            ds->loadFromFile(args[0].toString());
            return Value();
        }
        return std::nullopt;
    });
}

std::optional<Value> DataSetAdapter::getIndexed(const QString& name, const Arguments& index)
{
    dataset::ClientDataSet* ds = checked();
    // Only one index is handled; any other count gives nullopt before the dataset is touched.
    if (index.size() != 1)
        return std::nullopt;
    return database([&]() -> std::optional<Value> {
        // An empty name is the default property, so `DS['Name']` reads the same as
        // `DS.FieldValues['Name']`.
        if (name.isEmpty() || is(name, "FieldValues"))
            return fieldValue(ds->fieldByName(index[0].toString()));
        if (is(name, "Fields")) {
            const qint64 i = index[0].toInt();
            // With three fields, Fields[3] raises EListError "List index out of bounds (3)".
            if (i < 0 || i >= ds->fieldCount())
                throw ScriptError(QStringLiteral("List index out of bounds (%1)").arg(i), QStringLiteral("EListError"));
            return fieldObject(ds, int(i));
        }
        return std::nullopt;
    });
}

bool DataSetAdapter::setIndexed(const QString& name, const Arguments& index, const Value& value)
{
    dataset::ClientDataSet* ds = checked();
    // Only the default property and FieldValues take writes, each with one index; any other name
    // or index count gives false.
    if (index.size() != 1 || !(name.isEmpty() || is(name, "FieldValues")))
        return false;
    database([&] { setFieldValue(ds->fieldByName(index[0].toString()), value); });
    return true;
}

} // namespace script
