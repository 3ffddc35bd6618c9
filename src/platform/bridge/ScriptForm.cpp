/*
 * Runs a script unit as a modal form. runScriptForm compiles the unit with a FormHost, which
 * answers event words first and then defers to the caller's host. It then reads the form
 * definition and builds the Qt window with an event handler. The handler wraps the sender and the
 * arguments as script values, calls the named method on the form object, and writes the changed
 * arguments back in their original types. Components reach scripts through wrapComponent, which
 * chooses an adapter for client datasets, persistent fields or any other component.
 */
#include "bridge/ScriptForm.h"

#include "dfm/ComponentProperties.h"
#include "dfm/FormWindow.h"
#include "dfm/Inheritance.h"
#include "dfm/QtFormBuilder.h"
#include "dfm/Reader.h"
#include "script/DataSetAdapter.h"
#include "script/Interpreter.h"
#include "script/Parser.h"
#include "script/ScriptError.h"
#include "ui/UserPrompts.h"

#include <QFileInfo>
#include <QMetaMethod>

namespace bridge {

using script::Value;

namespace {

// Compares ignoring case, reading `b` as Latin-1.
bool same(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Walks from the object itself up its parents and returns the first FormWindow, or null if there
// is none.
dfm::FormWindow* formOf(QObject* object)
{
    for (QObject* o = object; o; o = o->parent())
        if (auto* form = qobject_cast<dfm::FormWindow*>(o))
            return form;
    return nullptr;
}

// The names events pass and take back as texts: the close actions of OnClose, the update kinds and the
// reconcile actions of OnReconcileError.
constexpr const char* kEventWords[] = {
    "caNone",  "caHide",    "caFree",   "caMinimize", "ukModify", "ukInsert",  "ukDelete",
    "raSkip",  "raAbort",   "raMerge",  "raCorrect",  "raCancel", "raRefresh",
};

// The host of a script form's run: the words of its events, then the caller's host.
class FormHost : public script::Host {
public:
    explicit FormHost(script::Host* outer) : m_outer(outer) {}

    // Event words are answered only without arguments, with their own text: caFree gives 'caFree',
    // matching the texts events pass. With a null outer host, other names are left unanswered.
    bool getValue(const QString& name, script::Arguments& args, Value& result) override
    {
        for (const char* action : kEventWords)
            if (args.empty() && same(name, action)) {
                result = Value(QString::fromLatin1(action));
                return true;
            }
        return m_outer && m_outer->getValue(name, args, result);
    }
    bool setValue(const QString& name, const Value& value) override
    {
        return m_outer && m_outer->setValue(name, value);
    }
    bool overridesLibrary(const QString& name) const override { return m_outer && m_outer->overridesLibrary(name); }
    std::optional<QString> unitSource(const QString& unitName) override
    {
        return m_outer ? m_outer->unitSource(unitName) : std::nullopt;
    }
    std::optional<QString> formDefinition(const QString& unitName) override
    {
        return m_outer ? m_outer->formDefinition(unitName) : std::nullopt;
    }
    dataset::Provider* dataProvider(const QString& providerName) override
    {
        return m_outer ? m_outer->dataProvider(providerName) : nullptr;
    }

private:
    script::Host* m_outer;
};

// A client dataset of a form: the dataset as every script dataset is, and what its definition adds (ProviderName,
// CreateDataSet from its persistent fields).
class FormDataSetAdapter : public script::DataSetAdapter {
public:
    using DataSetAdapter::DataSetAdapter;

    // Tries the base dataset adapter first, then an argument-less method of the dataset, then the
    // definition's property. An invalid property gives nullopt.
    std::optional<Value> get(const QString& name) override
    {
        if (auto v = DataSetAdapter::get(name))
            return v;
        if (auto v = invoke(name))
            return v;
        const QVariant v = dfm::readProperty(dataSet(), name);
        return v.isValid() ? std::optional<Value>(Value::fromVariant(v)) : std::nullopt;
    }
    bool set(const QString& name, const Value& value) override
    {
        // The definition's property is written only when the base adapter did not handle the name.
        return DataSetAdapter::set(name, value) || dfm::writeProperty(dataSet(), name, value.toVariant());
    }
    std::optional<Value> call(const QString& name, script::Arguments& args) override
    {
        if (auto v = DataSetAdapter::call(name, args))
            return v;
        // Only argument-less methods are invoked by name.
        return args.empty() ? invoke(name) : std::nullopt;
    }

private:
    // A method of the form's dataset without arguments, by its name in any letter case.
    std::optional<Value> invoke(const QString& name)
    {
        QObject* ds = dataSet();
        if (!ds)
            return std::nullopt;
        const QMetaObject* meta = ds->metaObject();
        // Starting at methodOffset looks only at methods the dataset's own class declares, and
        // only plain methods, not signals or slots; the first match wins. A std::runtime_error
        // from the method becomes an EDatabaseError script error, and success yields an empty
        // value.
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod m = meta->method(i);
            if (m.methodType() == QMetaMethod::Method && m.parameterCount() == 0 && same(name, m.name().constData())) {
                try {
                    m.invoke(ds);
                } catch (const std::runtime_error& e) {
                    throw script::ScriptError(QString::fromUtf8(e.what()), QStringLiteral("EDatabaseError"));
                }
                return Value();
            }
        }
        return std::nullopt;
    }
};

// A persistent field of a form's dataset: the dataset's field of that name, looked up at each use, since the
// dataset may be closed when the form is made and reopened with other columns later.
class PersistentFieldAdapter : public script::HostObject {
public:
    PersistentFieldAdapter(dataset::ClientDataSet* dataSet, QString fieldName)
        : m_dataSet(dataSet), m_fieldName(std::move(fieldName)) {}

    QString className() const override { return QStringLiteral("TField"); }
    std::optional<Value> get(const QString& name) override { return field()->get(name); }
    bool set(const QString& name, const Value& value) override { return field()->set(name, value); }
    std::optional<Value> call(const QString& name, script::Arguments& args) override
    {
        return field()->call(name, args);
    }

private:
    // Looks the field up anew through FieldByName on each use. m_dataSet is a QPointer and becomes
    // null once the dataset is deleted.
    std::shared_ptr<script::HostObject> field()
    {
        script::Arguments args({Value(m_fieldName)});
        return FormDataSetAdapter(m_dataSet).call(QStringLiteral("FieldByName"), args)->sharedHostObject();
    }

    QPointer<dataset::ClientDataSet> m_dataSet;
    QString m_fieldName;
};

// An event's argument as the window expects it back: the type it was given in.
QVariant backTo(const QVariant& original, const Value& value)
{
    // Bool, Int and QString go back in the type they came in, so an int argument returns as int
    // rather than the script's 64-bit integer; other types use toVariant.
    switch (original.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
        return int(value.toInt());
    case QMetaType::QString:
        return value.toString();
    default:
        return value.toVariant();
    }
}

} // namespace

// On a window, ModalResult reads its modal result. Otherwise the definition's property is read,
// and then the Qt adapter is asked.
std::optional<Value> FormComponentAdapter::get(const QString& name)
{
    QObject* object = checked();
    if (auto* form = qobject_cast<dfm::FormWindow*>(object); form && same(name, "ModalResult"))
        return Value(form->modalResult());
    const QVariant v = dfm::readProperty(object, name);
    if (v.isValid())
        return Value::fromVariant(v);
    return QtObjectAdapter::get(name);
}

bool FormComponentAdapter::set(const QString& name, const Value& value)
{
    QObject* object = checked();
    if (auto* form = qobject_cast<dfm::FormWindow*>(object); form && same(name, "ModalResult")) {
        form->setModalResult(int(value.toInt()));
        return true;
    }
    // Methods, nil and host values are not written as plain properties. A dataset adapter instead
    // gives its dataset's object name, and anything else falls to the Qt adapter.
    if (value.kind() != script::Kind::Method && !value.isNil() && value.kind() != script::Kind::Host
        && dfm::writeProperty(object, name, value.toVariant()))
        return true;
    // `DataSource1.DataSet := ClientDataSet2`: a property that names a component takes the component's name.
    if (auto* adapter = dynamic_cast<script::DataSetAdapter*>(value.hostObject()); adapter && adapter->dataSet()
        && dfm::writeProperty(object, name, adapter->dataSet()->objectName()))
        return true;
    return QtObjectAdapter::set(name, value);
}

std::optional<Value> FormComponentAdapter::call(const QString& name, script::Arguments& args)
{
    // Only without arguments: ShowModal runs through the prompts in force and returns the modal
    // result. Close sets the modal result to mrCancel and returns an empty value.
    if (auto* form = qobject_cast<dfm::FormWindow*>(checked()); form && args.empty() && same(name, "ShowModal"))
        return Value(prompts::userPrompts().execModal(*form));
    if (auto* form = qobject_cast<dfm::FormWindow*>(checked()); form && args.empty() && same(name, "Close")) {
        form->setModalResult(dfm::mrCancel);
        return Value();
    }
    return QtObjectAdapter::call(name, args);
}

std::optional<Value> FormComponentAdapter::getIndexed(const QString& name, const script::Arguments& index)
{
    // The name is lowercased before the lookup, and exactly one index is taken. A null item falls
    // through to the Qt adapter.
    if (auto* custom = dynamic_cast<dfm::ComponentProperties*>(checked()); custom && index.size() == 1)
        if (QObject* item = custom->componentItem(name.toLower(), index[0].toInt()))
            return wrapComponent(item);
    return QtObjectAdapter::getIndexed(name, index);
}

// Children and objects the base adapter hands out get form adapters too.
Value FormComponentAdapter::wrap(QObject* object) const
{
    return wrapComponent(object);
}

Value wrapComponent(QObject* object)
{
    // Client datasets are checked before persistent fields, since a field's check looks at its
    // parent.
    if (!object)
        return Value::nil();
    if (auto* ds = qobject_cast<dataset::ClientDataSet*>(object))
        return Value(std::shared_ptr<script::HostObject>(std::make_shared<FormDataSetAdapter>(ds)));
    // A persistent field is the dataset's field of its name.
    if (auto* ds = qobject_cast<dataset::ClientDataSet*>(object->parent());
        ds && object->property("_dfm_fieldname").isValid())
        return Value(std::shared_ptr<script::HostObject>(
            std::make_shared<PersistentFieldAdapter>(ds, object->property("_dfm_fieldname").toString())));
    return Value(std::shared_ptr<script::HostObject>(std::make_shared<FormComponentAdapter>(object)));
}

int runScriptForm(const QString& unitFile, script::Host* host, QWidget* parent)
{
    // Lives for the whole run; the compiled program, the interpreter and the builder's callbacks
    // all refer to it.
    FormHost formHost(host);
    auto program = script::compileFile(unitFile, &formHost);
    const QString definition = script::formDefinitionFile(&formHost, unitFile);
    // An empty path means no definition was found; the error names the unit and the expected
    // UNIT.dfm.
    if (definition.isEmpty())
        throw script::ScriptError(QStringLiteral("the form definition of unit '%1' is not there (%2.dfm)")
                                      .arg(program->name(), QFileInfo(unitFile).completeBaseName()),
                                  QStringLiteral("EScriptError"));
    const dfm::Object root = dfm::readFileWithAncestors(definition);

    script::Interpreter interpreter(program, &formHost);
    Value formObject;
    // Creates the form object once. An event fired during build may come first, so it is made from
    // the sender's enclosing window, and later calls reuse it. The call after build makes it even
    // if no event fired.
    auto ensureFormObject = [&](QObject* anyComponent) {
        if (formObject.isUnassigned())
            formObject = interpreter.createFormObject(
                std::make_shared<FormComponentAdapter>(formOf(anyComponent)));
    };
    dfm::QtFormBuilder builder;
    builder.setProviders([&formHost](const QString& name) { return formHost.dataProvider(name); });
    builder.setEventHandler([&](dfm::EventCall& call) {
        ensureFormObject(call.sender);
        // The script's first argument is the sender, followed by the event's own arguments;
        // QObject pointers are wrapped as components.
        script::ValueList args{wrapComponent(call.sender)};
        for (const QVariant& a : call.args)
            args.push_back(a.typeId() == QMetaType::QObjectStar ? wrapComponent(a.value<QObject*>())
                                                                : Value::fromVariant(a));
        interpreter.callEvent(formObject, call.handlerName, args);
        // Script argument i + 1 is written back to event argument i, in the event argument's
        // original type.
        for (qsizetype i = 0; i < call.args.size() && size_t(i) + 1 < args.size(); ++i)
            call.args[i] = backTo(call.args[i], args[size_t(i) + 1]);
    });
    std::unique_ptr<dfm::FormWindow> form = builder.build(root, parent);
    ensureFormObject(form.get());
    // Returns the modal result; the window and the interpreter are destroyed when the function
    // returns.
    return prompts::userPrompts().execModal(*form);
}

} // namespace bridge
