/*
 * Builds the data components of a form definition: client datasets with their persistent field
 * children, and data sources that relay a dataset's changes. For TClientDataSet, the create
 * function turns each child node into a PersistentField and a FieldComponent and wires the
 * dataset's hooks to the form's script handlers; the finish function defers opening until the
 * window is built. FormDataSet wraps the named provider in AddingProvider, so each fetched packet
 * gains null columns for calculated and look-up fields. After the next reset, fillAllRows fills
 * those columns row by row, with signals and hooks suspended. DataSourceComponent re-emits a
 * dataset's row, value, reset and state signals, and resolves the dataset late because a
 * definition may name it before it exists.
 */
#include "dfm/DataClasses_p.h"

#include "dfm/FormWindow.h"
#include "dfm/QtFormBuilder.h"

#include "dataset/Error.h"
#include "dataset/Provider.h"

#include <QSignalBlocker>

#include <algorithm>
#include <utility>

namespace dfm::detail {

namespace {

// Case-insensitive comparison against a Latin-1 literal, used for class names, FieldKind values
// and the string "True".
bool same(QStringView a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Walks from the object itself up its parent chain and returns the nearest FormWindow, or nullptr
// if there is none; the const_cast is only there to walk the chain.
FormWindow* formOf(const QObject* object)
{
    for (QObject* o = const_cast<QObject*>(object); o; o = o->parent())
        if (auto* form = qobject_cast<FormWindow*>(o))
            return form;
    return nullptr;
}

// ---------------------------------------------------------------------------------------- persistent fields

struct FieldClass {
    const char* className;
    dataset::FieldType type;
};

// Several class names share a type: TCurrencyField reads as Float and TAutoIncField as Integer,
// whose auto-increment flag is set separately from the class name.
constexpr FieldClass kFieldClasses[] = {
    {"TStringField", dataset::FieldType::String},     {"TWideStringField", dataset::FieldType::String},
    {"TIntegerField", dataset::FieldType::Integer},   {"TSmallintField", dataset::FieldType::SmallInt},
    {"TLargeintField", dataset::FieldType::LargeInt}, {"TAutoIncField", dataset::FieldType::Integer},
    {"TFloatField", dataset::FieldType::Float},       {"TCurrencyField", dataset::FieldType::Float},
    {"TBCDField", dataset::FieldType::Decimal},       {"TDateTimeField", dataset::FieldType::DateTime},
    {"TDateField", dataset::FieldType::Date},         {"TTimeField", dataset::FieldType::Time},
    {"TBooleanField", dataset::FieldType::Boolean},   {"TMemoField", dataset::FieldType::Memo},
};

// FieldName defaults to the component's own name. A class missing from the table leaves cls null,
// raises a warning, and makes the field a String.
PersistentField persistentField(BuildContext& ctx, const Object& node)
{
    PersistentField f;
    f.componentName = node.name;
    f.fieldName = node.stringValue(u"FieldName", node.name);
    const FieldClass* cls = nullptr;
    for (const FieldClass& c : kFieldClasses)
        if (same(node.className, c.className))
            cls = &c;
    if (!cls)
        ctx.warn(BuildContext::describe(node, node.line)
                 + QStringLiteral(": this field class is not supported, the field is read as text"));
    f.def.name = f.fieldName;
    f.def.type = cls ? cls->type : dataset::FieldType::String;
    // For Decimal, Precision becomes the size and Size becomes the decimals: Precision 20 with
    // Size 2 gives size 20 and 2 decimals, and Precision 0 is raised to 1. A text field without
    // Size gets 20, or 0 for a memo.
    if (f.def.type == dataset::FieldType::Decimal) {
        f.def.size = int(std::clamp<qint64>(node.intValue(u"Precision", 15), 1, 65));
        f.def.decimals = int(std::clamp<qint64>(node.intValue(u"Size", 4), 0, 30));
    } else if (f.def.isText()) {
        f.def.size = int(std::clamp<qint64>(node.intValue(u"Size", f.def.type == dataset::FieldType::Memo ? 0 : 20), 0,
                                            1 << 24));
    }
    f.def.autoIncrement = same(node.className, "TAutoIncField");
    f.def.required = node.boolValue(u"Required");
    // fkInternalCalc counts as calculated, and so do the boolean Calculated and Lookup flags; when
    // both apply, calculated is checked first and wins.
    const QString kind = node.stringValue(u"FieldKind", QStringLiteral("fkData"));
    if (same(kind, "fkCalculated") || same(kind, "fkInternalCalc") || node.boolValue(u"Calculated"))
        f.kind = PersistentField::Kind::Calculated;
    else if (same(kind, "fkLookup") || node.boolValue(u"Lookup"))
        f.kind = PersistentField::Kind::Lookup;
    f.displayLabel = node.stringValue(u"DisplayLabel");
    f.displayWidth = int(std::clamp<qint64>(node.intValue(u"DisplayWidth"), 0, 1000));
    f.visible = node.boolValue(u"Visible", true);
    // Any calculated or look-up field is read-only whatever ReadOnly says.
    f.readOnly = node.boolValue(u"ReadOnly") || f.kind != PersistentField::Kind::Data;
    f.keyFields = node.stringValue(u"KeyFields");
    f.lookupDataSet = node.stringValue(u"LookupDataSet");
    f.lookupKeyFields = node.stringValue(u"LookupKeyFields");
    f.lookupResultField = node.stringValue(u"LookupResultField");
    return f;
}

// ------------------------------------------------------------------------------------------- the builders

// The dataset events the script may handle and the hooks that raise them. A handler's exception reaches the
// operation that raised the event: a Before event that raises an error (or calls Abort) stops its action, so a
// BeforePost keeps the row pending and a BeforeScroll keeps the cursor.
struct DataSetEvent {
    const char16_t* name;
    // A pointer to a Hook member, so one loop can assign every event through ds->*hook.
    dataset::ClientDataSet::Hook dataset::ClientDataSet::*hook;
};

const DataSetEvent kDataSetEvents[] = {
    {u"BeforeOpen", &dataset::ClientDataSet::beforeOpen},     {u"BeforeClose", &dataset::ClientDataSet::beforeClose},
    {u"BeforeInsert", &dataset::ClientDataSet::beforeInsert}, {u"OnNewRecord", &dataset::ClientDataSet::onNewRecord},
    {u"BeforeEdit", &dataset::ClientDataSet::beforeEdit},     {u"BeforePost", &dataset::ClientDataSet::beforePost},
    {u"AfterPost", &dataset::ClientDataSet::afterPost},       {u"BeforeCancel", &dataset::ClientDataSet::beforeCancel},
    {u"AfterCancel", &dataset::ClientDataSet::afterCancel},   {u"BeforeDelete", &dataset::ClientDataSet::beforeDelete},
    {u"AfterDelete", &dataset::ClientDataSet::afterDelete},   {u"BeforeScroll", &dataset::ClientDataSet::beforeScroll},
    {u"AfterScroll", &dataset::ClientDataSet::afterScroll},   {u"AfterClose", &dataset::ClientDataSet::afterClose},
};

// The update kinds and reconcile actions as scripts name them.
QString updateKindName(dataset::UpdateStatus status)
{
    // Any status other than Inserted or Deleted, including unmodified, is reported as ukModify.
    switch (status) {
    case dataset::UpdateStatus::Inserted: return QStringLiteral("ukInsert");
    case dataset::UpdateStatus::Deleted: return QStringLiteral("ukDelete");
    default: return QStringLiteral("ukModify");
    }
}

// raSkip, and the actions that need the server's row (raMerge, raCorrect, raRefresh), keep the row's change.
dataset::ClientDataSet::ReconcileAction reconcileAction(const QString& name)
{
    // Matching ignores case, and any unrecognised name, including an empty one, falls through to
    // Skip.
    if (same(name, "raCancel"))
        return dataset::ClientDataSet::ReconcileAction::Cancel;
    if (same(name, "raAbort"))
        return dataset::ClientDataSet::ReconcileAction::Abort;
    return dataset::ClientDataSet::ReconcileAction::Skip;
}

// An unknown ProviderName only warns; the dataset is still built, without a form provider.
QObject* clientDataSet(BuildContext& ctx, const Object& node, QWidget*)
{
    auto* ds = new FormDataSet(&ctx.form());
    ds->setProviderName(node.stringValue(u"ProviderName"));
    if (!ds->providerName().isEmpty()) {
        if (dataset::Provider* provider = ctx.provider(ds->providerName()))
            ds->setFormProvider(provider);
        else
            ctx.warn(BuildContext::describe(node, node.line)
                     + QStringLiteral(": there is no provider '%1' to open it through").arg(ds->providerName()));
    }
    ds->setCommandText(node.stringValue(u"CommandText"));

    QVector<PersistentField> fields;
    // Each child becomes a persistent field and a FieldComponent parented to the dataset,
    // registered with the form under the child's name; fields.back() is read before the vector is
    // moved away.
    for (const Object& child : node.children) {
        fields.push_back(persistentField(ctx, child));
        auto* component = new FieldComponent(ds, fields.back().fieldName);
        component->setObjectName(child.name);
        component->setProperty("dfmClass", child.className);
        ctx.form().addComponent(component);
    }
    ds->setPersistentFields(std::move(fields));

    // Every handler captures the form through a QPointer, so hooks that fire after the form is
    // gone do nothing.
    QPointer<FormWindow> form(&ctx.form());
    for (const DataSetEvent& e : kDataSetEvents) {
        const Value* handler = node.value(QStringView(e.name));
        // Skips events whose value is missing or not an identifier, and those that ctx.event
        // declines.
        if (!handler || !handler->isIdentifier() || !ctx.event(node, QStringView(e.name), ds))
            continue;                                   // ctx.event marks the event as bound
        ds->*e.hook = [form, event = QString::fromUtf16(e.name), name = handler->toString()](dataset::ClientDataSet& d) {
            if (form)
                form->callEvent(&d, event, name);
        };
    }
    if (const Value* handler = node.value(u"OnCalcFields");
        handler && handler->isIdentifier() && ctx.event(node, u"OnCalcFields", ds))
        ds->setOnCalcFields([form, name = handler->toString()](dataset::ClientDataSet& d) {
            if (form)
                form->callEvent(&d, QStringLiteral("OnCalcFields"), name);
        });
    // OnFilterRecord(DataSet, var Accept): the row asked about is the dataset's current one for its fields.
    if (const Value* handler = node.value(u"OnFilterRecord");
        handler && handler->isIdentifier() && ctx.event(node, u"OnFilterRecord", ds))
        ds->onFilterRecord = [form, name = handler->toString()](dataset::ClientDataSet& d) {
            // Accept goes in as true and the handler's first returned argument decides; without
            // the form every row is accepted.
            return !form || form->callEvent(&d, QStringLiteral("OnFilterRecord"), name, {true}).value(0).toBool();
        };
    // OnReconcileError(DataSet, E, UpdateKind, var Action) for each row the provider could not write.
    if (const Value* handler = node.value(u"OnReconcileError");
        handler && handler->isIdentifier() && ctx.event(node, u"OnReconcileError", ds))
        ds->onReconcileError = [form, name = handler->toString()](dataset::ClientDataSet& d,
                                                                 const dataset::RowError& error) {
            if (!form)
                return dataset::ClientDataSet::ReconcileAction::Skip;
            // A temporary object carries Message and ErrorCode as dynamic properties for the
            // script's E, and lives only for this call.
            QObject e;
            e.setProperty("Message", error.message);
            e.setProperty("ErrorCode", int(error.code));
            const QVariantList args = form->callEvent(
                &d, QStringLiteral("OnReconcileError"), name,
                {QVariant::fromValue(&e), updateKindName(error.status), QStringLiteral("raSkip")});
            // The third argument comes back as the var Action the handler may have changed; raSkip
            // is its starting value.
            return reconcileAction(args.value(2).toString());
        };
    // A posted row gets its calculated and look-up fields anew, after the script's own BeforePost.
    ds->beforePost = [ds, own = ds->beforePost](dataset::ClientDataSet& d) {
        if (own)
            own(d);
        ds->fillAddedFields();
    };
    // The events that follow a change of state.
    const auto stateEvent = [&](const char16_t* event, auto test) {
        if (auto fire = ctx.event(node, QStringView(event), ds))
            QObject::connect(ds, &dataset::ClientDataSet::stateChanged, &ctx.form(),
                             [fire, test](dataset::ClientDataSet::State s) {
                                 if (test(s))
                                     fire();
                             });
    };
    stateEvent(u"AfterInsert", [](auto s) { return s == dataset::ClientDataSet::State::Insert; });
    stateEvent(u"AfterEdit", [](auto s) { return s == dataset::ClientDataSet::State::Edit; });
    // The reset that closing emits is ignored because the dataset is no longer active; since the
    // constructor connected fillAllRows to reset earlier, AfterOpen sees rows that are already
    // filled.
    if (auto fire = ctx.event(node, u"AfterOpen", ds))
        QObject::connect(ds, &dataset::ClientDataSet::reset, &ctx.form(), [ds, fire] {
            if (ds->active())
                fire();
        });
    return ds;
}

// Active in the definition opens the dataset once the window is built: through its provider when it names one,
// else as an empty table of its persistent fields.
void openClientDataSet(BuildContext& ctx, const Object& node, QObject* built)
{
    auto* ds = static_cast<FormDataSet*>(built);
    // activeFromFile is only set by writing Active while the form is loading.
    if (!ds->activeFromFile())
        return;
    // ctx and node are captured by reference, so both must still be alive when the deferred call
    // runs. A failure to open becomes a warning instead of stopping the build; only std::exception
    // is caught.
    ctx.later([&ctx, &node, ds] {
        try {
            if (ds->provider())
                ds->open();
            else
                ds->CreateDataSet();
        } catch (const std::exception& e) {
            ctx.warn(BuildContext::describe(node, node.line) + QStringLiteral(": it could not be opened: ")
                     + QString::fromUtf8(e.what()));
        }
    });
}

QObject* dataSource(BuildContext& ctx, const Object& node, QWidget*)
{
    auto* source = new DataSourceComponent(&ctx.form());
    // OnDataChange(Sender, Field): the field is nil, as for a move to another row.
    if (const Value* handler = node.value(u"OnDataChange");
        handler && handler->isIdentifier() && ctx.event(node, u"OnDataChange", source)) {
        QPointer<FormWindow> form(&ctx.form());
        QObject::connect(source, &DataSourceComponent::dataChanged, &ctx.form(), [form, source, name = handler->toString()] {
            if (form)
                form->fireEvent(source, QStringLiteral("OnDataChange"), name, {QVariant::fromValue<QObject*>(nullptr)});
        });
    }
    if (auto fire = ctx.event(node, u"OnStateChange", source))
        QObject::connect(source, &DataSourceComponent::stateChanged, &ctx.form(), fire);
    // The dataset may be defined after its source.
    if (const QString name = node.stringValue(u"DataSet"); !name.isEmpty())
        ctx.later([&ctx, &node, source, name] {
            auto* ds = qobject_cast<dataset::ClientDataSet*>(ctx.component(name));
            if (!ds)
                ctx.warn(BuildContext::describe(node, node.line)
                         + QStringLiteral(": its dataset '%1' is not a client dataset of this window").arg(name));
            source->setDataSet(ds);
        });
    return source;
}

} // namespace

// --------------------------------------------------------------------------------------------- FormDataSet

// The provider a form's dataset opens through: the named one, with the added fields' columns in its packets.
class FormDataSet::AddingProvider : public dataset::Provider {
public:
    // Holds a reference to the dataset that owns it through m_formProvider.
    AddingProvider(FormDataSet& dataSet, dataset::Provider* provider) : m_dataSet(dataSet), m_provider(provider) {}

    dataset::DataPacket fetch(const QString& commandText) override
    {
        // Every fetch passes through withAddedFields. A packet with columns marks the dataset for
        // a fill, which the next reset carries out; an empty packet leaves nothing to fill.
        const dataset::DataPacket packet = m_dataSet.withAddedFields(m_provider->fetch(commandText));
        m_dataSet.m_fillPending = packet.fieldCount() > 0;
        return packet;
    }
    dataset::ApplyResult apply(const dataset::Delta& delta, const QString& commandText) override
    {
        return m_provider->apply(delta, commandText);
    }
    QVariant dataRequest(const QVariant& input) override { return m_provider->dataRequest(input); }

private:
    FormDataSet& m_dataSet;
    dataset::Provider* m_provider;
};

FormDataSet::FormDataSet(QObject* parent) : ClientDataSet(parent)
{
    // Connected before any control binds, so controls see the rows with their added fields filled.
    connect(this, &ClientDataSet::reset, this, &FormDataSet::fillAllRows);
}

FormDataSet::~FormDataSet() = default;

void FormDataSet::setFormProvider(dataset::Provider* provider)
{
    // Replaces any earlier adapter; the dataset gets a raw pointer while m_formProvider keeps
    // ownership.
    m_formProvider = std::make_unique<AddingProvider>(*this, provider);
    setProvider(m_formProvider.get());
}

// Only calculated and look-up fields; the copy loses required, primary key and auto-increment so
// the dataset never demands or generates values for them.
QVector<dataset::FieldDef> FormDataSet::addedFieldDefs() const
{
    QVector<dataset::FieldDef> defs;
    for (const PersistentField& f : m_fields)
        if (f.kind != PersistentField::Kind::Data) {
            dataset::FieldDef d = f.def;
            d.name = f.fieldName;
            d.required = d.primaryKey = d.autoIncrement = false;
            d.originTable.clear();                      // no table: saving leaves the column out
            d.originColumn.clear();
            defs.push_back(d);
        }
    return defs;
}

// Adds only the added columns the packet lacks. For example, 3 given columns and two calculated
// fields, one of which the server already sends, give given 3 and added 1: each row copies its 3
// cells and then appends one null. Nothing added returns the packet unchanged.
dataset::DataPacket FormDataSet::withAddedFields(const dataset::DataPacket& packet) const
{
    QVector<dataset::FieldDef> fields = packet.fields();
    for (const dataset::FieldDef& d : addedFieldDefs())
        if (packet.fieldIndex(d.name) < 0)
            fields.push_back(d);
    const int given = packet.fieldCount();
    const int added = int(fields.size()) - given;
    if (added == 0)
        return packet;
    const mysql::RowSet& rows = packet.rows();
    mysql::RowSet extended(int(fields.size()));
    // One buffer of given cells is reused for every row.
    QVector<mysql::Cell> cells(given);
    for (int r = 0; r < rows.rowCount(); ++r) {
        mysql::RowSet::decodeRow(rows.rowBytes(r), cells.data(), given);
        extended.beginRow();
        for (const mysql::Cell& c : cells)
            c.null ? extended.appendNull() : extended.appendCell(c.data, c.size);
        for (int i = 0; i < added; ++i)
            extended.appendNull();
    }
    return dataset::DataPacket(fields, extended);
}

// One table per look-up field, in field order, even when its look-up dataset is missing or closed,
// so fillAddedFields can pair the tables by position. Only the first of semicolon-separated key
// fields is used. Rows are walked from last to first, so an earlier row overwrites a later one
// with the same key.
QVector<FormDataSet::LookupTable> FormDataSet::lookupTables() const
{
    QVector<LookupTable> tables;
    FormWindow* form = formOf(this);
    for (const PersistentField& f : m_fields) {
        if (f.kind != PersistentField::Kind::Lookup)
            continue;
        LookupTable& table = tables.emplace_back();
        auto* list = form ? qobject_cast<dataset::ClientDataSet*>(form->component(f.lookupDataSet)) : nullptr;
        if (!list || !list->active())
            continue;
        const int keyColumn = list->fieldIndex(f.lookupKeyFields.section(u';', 0, 0));
        const int resultColumn = list->fieldIndex(f.lookupResultField);
        for (int row = list->rowCount() - 1; keyColumn >= 0 && resultColumn >= 0 && row >= 0; --row)
            table.insert(list->rowText(row, keyColumn), list->rowValue(row, resultColumn));   // the first row wins
    }
    return tables;
}

// Does nothing outside Edit or Insert. The counter pairs the n-th look-up field with lookups[n]. A
// missing or null key stores an invalid value. OnCalcFields runs last, so it can read the
// looked-up results.
void FormDataSet::fillAddedFields(const QVector<LookupTable>& lookups)
{
    if (state() != State::Edit && state() != State::Insert)
        return;
    qsizetype next = 0;
    for (const PersistentField& f : m_fields) {
        if (f.kind != PersistentField::Kind::Lookup)
            continue;
        const LookupTable& table = lookups.at(next++);
        const dataset::Field target = findField(f.fieldName);
        const dataset::Field key = findField(f.keyFields.section(u';', 0, 0));
        if (target.isValid())
            target.setValue(key.isValid() && !key.isNull() ? table.value(key.asString()) : QVariant());
    }
    if (m_onCalcFields)
        m_onCalcFields(*this);
}

// Rows that have just arrived get their added fields, quietly: no events, no signals, and no change log.
void FormDataSet::fillAllRows()
{
    // The pending flag is cleared before any work, so a second reset without a new fetch does not
    // fill again.
    if (!m_fillPending || !active())
        return;
    m_fillPending = false;
    if (addedFieldDefs().isEmpty() || isEmpty())
        return;
    // Blocks this dataset's signals for the scope, and Hooks empties four hooks and restores them
    // in its destructor, also when an exception leaves.
    const QSignalBlocker quiet(this);
    struct Hooks {
        ClientDataSet& ds;
        Hook beforeEdit, beforePost, afterPost, afterScroll;
        explicit Hooks(ClientDataSet& d)
            : ds(d), beforeEdit(std::exchange(d.beforeEdit, {})), beforePost(std::exchange(d.beforePost, {})),
              afterPost(std::exchange(d.afterPost, {})), afterScroll(std::exchange(d.afterScroll, {}))
        {
        }
        ~Hooks()
        {
            ds.beforeEdit = beforeEdit;
            ds.beforePost = beforePost;
            ds.afterPost = afterPost;
            ds.afterScroll = afterScroll;
        }
    } suspended(*this);
    // Look-up tables are built once for all rows.
    const QVector<LookupTable> lookups = lookupTables();
    for (first(); !eof(); next()) {
        edit();
        try {
            fillAddedFields(lookups);
            post();
        } catch (...) {
            cancel();
            first();
            mergeChangeLog();
            throw;
        }
    }
    // Merging makes the filled values part of the rows, so they leave no pending changes to apply.
    mergeChangeLog();
    first();
}

// Case-insensitive first match; the pointer refers into m_fields and lasts only until the fields
// are replaced.
const PersistentField* FormDataSet::persistentField(QStringView fieldName) const
{
    for (const PersistentField& f : m_fields)
        if (fieldName.compare(f.fieldName, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// Builds an empty table of the data fields followed by the added fields; a dataset without any
// data field throws instead.
void FormDataSet::CreateDataSet()
{
    QVector<dataset::FieldDef> defs;
    for (const PersistentField& f : m_fields)
        if (f.kind == PersistentField::Kind::Data)
            defs.push_back(f.def);
    if (defs.isEmpty())
        throw dataset::Error(QStringLiteral("%1: Missing data provider or data packet").arg(objectName()));
    createDataSet(defs + addedFieldDefs());
}

QVariant FormDataSet::readComponentProperty(QStringView name) const
{
    // Names arrive lower-cased; providername gives the stored name whether or not a provider was
    // found.
    if (name == u"providername")
        return m_providerName;
    if (name == u"active")
        return active();
    if (name == u"commandtext")
        return commandText();
    if (name == u"filter")
        return filter();
    if (name == u"filtered")
        return filtered();
    return {};
}

bool FormDataSet::writeComponentProperty(QStringView name, const QVariant& value)
{
    if (name == u"providername") {
        m_providerName = value.toString();
        return true;
    }
    if (name == u"commandtext") {
        setCommandText(value.toString());
        return true;
    }
    // Both only store the setting until the dataset is open, so their order in the file does not matter.
    if (name == u"filter") {
        setFilter(value.toString());
        return true;
    }
    if (name == u"filtered") {
        // A string counts as true only when it is "True" in any case; any other type goes through
        // toBool.
        setFiltered(value.typeId() == QMetaType::QString ? same(value.toString(), "True") : value.toBool());
        return true;
    }
    if (name == u"active") {
        const bool on = value.typeId() == QMetaType::QString ? same(value.toString(), "True") : value.toBool();
        // While the form loads, the value is only remembered for openClientDataSet. Afterwards
        // false closes the dataset, and true opens an inactive one through its provider or as an
        // empty table.
        if (FormWindow* form = formOf(this); form && form->isLoading())
            m_activeFromFile = on;
        else if (!on)
            close();
        else if (!active())
            provider() ? open() : CreateDataSet();
        return true;
    }
    return false;
}

// ------------------------------------------------------------------------------------------ FieldComponent

FieldComponent::FieldComponent(FormDataSet* dataSet, const QString& fieldName)
    : QObject(dataSet), m_dataSet(dataSet), m_fieldName(fieldName)
{
    setProperty("_dfm_fieldname", fieldName);           // the bridge hands scripts the dataset's field of this name
}

// Looks the field up by name on each call, so it is null when there is no dataset or no field of
// that name; the const_cast lets writes change the dataset's field in place.
PersistentField* FieldComponent::field() const
{
    return m_dataSet ? const_cast<PersistentField*>(m_dataSet->persistentField(m_fieldName)) : nullptr;
}

QVariant FieldComponent::readComponentProperty(QStringView name) const
{
    const PersistentField* f = field();
    if (!f)
        return {};
    if (name == u"fieldname")
        return f->fieldName;
    if (name == u"displaylabel")
        return f->shownLabel();
    if (name == u"displaywidth")
        return f->displayWidth;
    if (name == u"visible")
        return f->visible;
    // Size reports the decimals of a Decimal field, matching how persistentField read Size.
    if (name == u"size")
        return f->def.type == dataset::FieldType::Decimal ? f->def.decimals : f->def.size;
    return {};
}

bool FieldComponent::writeComponentProperty(QStringView name, const QVariant& value)
{
    PersistentField* f = field();
    if (!f)
        return false;
    // Only these three names are writable; the width is bounded as on loading.
    if (name == u"displaylabel")
        f->displayLabel = value.toString();
    else if (name == u"displaywidth")
        f->displayWidth = qBound(0, value.toInt(), 1000);
    else if (name == u"visible")
        f->visible = value.toBool();
    else
        return false;
    return true;
}

// ------------------------------------------------------------------------------------- DataSourceComponent

void DataSourceComponent::setDataSet(dataset::ClientDataSet* dataSet)
{
    // The same dataset changes nothing and emits nothing. All four links are dropped before
    // binding again.
    if (m_dataSet == dataSet)
        return;
    for (QMetaObject::Connection& c : m_links)
        disconnect(c);
    m_dataSet = dataSet;
    if (dataSet) {
        m_links[0] = connect(dataSet, &dataset::ClientDataSet::currentRowChanged, this, &DataSourceComponent::dataChanged);
        m_links[1] = connect(dataSet, &dataset::ClientDataSet::rowValuesChanged, this, &DataSourceComponent::dataChanged);
        m_links[2] = connect(dataSet, &dataset::ClientDataSet::reset, this, &DataSourceComponent::dataChanged);
        m_links[3] = connect(dataSet, &dataset::ClientDataSet::stateChanged, this, &DataSourceComponent::stateChanged);
    }
    // Emitted for nullptr too, so listeners learn of unbinding.
    emit dataSetChanged(dataSet);
}

QVariant DataSourceComponent::readComponentProperty(QStringView name) const
{
    // The dataset's object name, or an empty string when unbound.
    if (name == u"dataset")
        return m_dataSet ? m_dataSet->objectName() : QString();
    return {};
}

bool DataSourceComponent::writeComponentProperty(QStringView name, const QVariant& value)
{
    if (name != u"dataset")
        return false;
    // While the form loads, an unknown name keeps the current binding and reports success; at run
    // time it unbinds and returns false unless the name was empty.
    FormWindow* form = formOf(this);
    auto* ds = form ? qobject_cast<dataset::ClientDataSet*>(form->component(value.toString())) : nullptr;
    if (ds || !form || !form->isLoading())              // while loading, the dataset may come later
        setDataSet(ds);
    return ds || value.toString().isEmpty() || (form && form->isLoading());
}

// ------------------------------------------------------------------------------------------- registration

void registerDataClasses(ClassRegistry& r)
{
    // A dataset gets both a create and a finish step, so it can open only after the whole window
    // exists.
    ClassBuilder data;
    data.create = clientDataSet;
    data.finish = openClientDataSet;
    data.buildChildren = false;                         // its children are its persistent fields
    r.add({"TClientDataSet"}, data);

    ClassBuilder source;
    source.create = dataSource;
    r.add({"TDataSource"}, source);

    // The data-aware control classes are registered along with these.
    registerDataControls(r);
}

} // namespace dfm::detail
