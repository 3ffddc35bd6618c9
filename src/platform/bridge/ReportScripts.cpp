#include "bridge/ReportScripts.h"

#include "report/FunctionRegistry.h"
#include "script/Interpreter.h"
#include "script/Parser.h"
#include "script/ScriptError.h"

namespace bridge {

namespace {

using script::Arguments;
using script::Value;

QVariantList variants(const script::ValueList& values)
{
    QVariantList list;
    list.reserve(qsizetype(values.size()));
    for (const Value& v : values)
        list << v.toVariant();
    return list;
}

// A component, band or group of the running report (or the report itself): its properties by name.
class ReportObject : public script::HostObject {
public:
    ReportObject(report::ReportScope& scope, QString name)
        : m_scope(scope)
        , m_name(std::move(name))
    {
    }
    QString className() const override { return QStringLiteral("TppComponent"); }
    std::optional<Value> get(const QString& name) override
    {
        if (script::sameName(name, QLatin1String("Name")) || script::sameName(name, QLatin1String("UserName")))
            return Value(m_name);
        return Value::fromVariant(m_scope.property(m_name, name));
    }
    bool set(const QString& name, const Value& value) override
    {
        m_scope.setProperty(m_name, name, value.toVariant());
        return true;
    }

private:
    report::ReportScope& m_scope;
    QString m_name;
};

// A pipeline: DBPipeline['hn'] (also DBPipeline.FieldValues['hn']) is a field of its current row.
class PipelineObject : public script::HostObject {
public:
    PipelineObject(report::ReportScope& scope, QString name)
        : m_scope(scope)
        , m_name(std::move(name))
    {
    }
    QString className() const override { return QStringLiteral("TppDBPipeline"); }
    std::optional<Value> get(const QString& name) override
    {
        if (script::sameName(name, QLatin1String("Name")) || script::sameName(name, QLatin1String("UserName")))
            return Value(m_name);
        return std::nullopt;
    }
    std::optional<Value> getIndexed(const QString& name, const Arguments& index) override
    {
        if ((!name.isEmpty() && !script::sameName(name, QLatin1String("FieldValues"))) || index.size() != 1)
            return std::nullopt;
        const QVariant v = m_scope.fieldValue(m_name, index[0].toString());
        return v.isValid() ? Value::fromVariant(v) : Value::null();
    }

private:
    report::ReportScope& m_scope;
    QString m_name;
};

} // namespace

ReportScripts::ReportScripts() = default;
ReportScripts::~ReportScripts() = default;

void ReportScripts::begin(const std::vector<report::EventProgram>& programs, report::ReportScope& scope)
{
    m_scope = &scope;
    m_interpreter.reset();
    // The shared declarations must stand before the routines that use them.
    QStringList globals, routines;
    for (const report::EventProgram& p : programs)
        (p.event.isEmpty() ? globals : routines) << p.source;
    const QString source = (globals + routines).join(QStringLiteral("\n"));
    auto program = script::compile(source, QStringLiteral("Report"), this);
    for (const report::EventProgram& p : programs)
        if (!p.event.isEmpty() && !program->findRoutine(p.name))
            throw script::ScriptError(QStringLiteral("the program of %1.%2 declares no routine '%3'")
                                          .arg(p.component, p.event, p.name),
                                      QStringLiteral("EScriptError"));
    m_interpreter = std::make_unique<script::Interpreter>(std::move(program), static_cast<script::Host*>(this));
}

void ReportScripts::run(const report::EventProgram& program, QVariantList& arguments)
{
    script::ValueList values;
    values.reserve(size_t(arguments.size()));
    for (const QVariant& a : arguments)
        values.push_back(Value::fromVariant(a));
    m_interpreter->call(program.name, values);
    for (qsizetype i = 0; i < arguments.size() && size_t(i) < values.size(); ++i)
        arguments[i] = values[size_t(i)].toVariant();
}

void ReportScripts::end()
{
    m_interpreter.reset();
    m_scope = nullptr;
}

bool ReportScripts::overridesLibrary(const QString& name) const
{
    return m_scope && m_scope->functions().find(name);
}

bool ReportScripts::getValue(const QString& name, Arguments& args, Value& result)
{
    if (!m_scope)
        return false;
    if (const report::RegisteredFunction* f = m_scope->functions().find(name)) {
        QVariantList values = variants(args.values());
        result = Value::fromVariant(m_scope->functions().call(*f, values));
        for (size_t i = 0; i < f->signature.parameters.size() && qsizetype(i) < values.size(); ++i)
            if (f->signature.parameters[i].byReference)
                args.setOut(int(i), Value::fromVariant(values[qsizetype(i)]));
        return true;
    }
    if (!args.empty())
        return false;
    if (m_scope->hasPipeline(name)) {
        result = Value(std::shared_ptr<script::HostObject>(std::make_shared<PipelineObject>(*m_scope, name)));
        return true;
    }
    if (m_scope->hasObject(name)) {
        result = Value(std::shared_ptr<script::HostObject>(std::make_shared<ReportObject>(*m_scope, name)));
        return true;
    }
    return false;
}

} // namespace bridge
