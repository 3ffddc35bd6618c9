/*
 * Serves a script's host calls: getValue appends WriteLn and Write arguments to output, then tries
 * test handlers in names, then values stored in assigned, recording each requested name in asked.
 * setValue stores only under names already known, and runScript turns a ScriptError into an
 * "error: " line.
 */
#include "TestHost.h"

#include "script/ScriptError.h"

namespace scripttest {

using namespace script;

bool TestHost::getValue(const QString& name, Arguments& args, Value& result)
{
    // Recorded before any lookup, so unknown names appear too.
    asked << name;
    const QString key = name.toLower();
    if (key == QLatin1String("writeln") || key == QLatin1String("write")) {
        for (int i = 0; i < args.size(); ++i)
            output += args[i].displayText();
        if (key == QLatin1String("writeln"))
            output += QLatin1Char('\n');
        return true;
    }
    // Handlers win over assigned, so assigning to a handler's name never changes what reading it
    // returns.
    if (auto it = names.constFind(key); it != names.constEnd()) {
        result = it.value()(args);
        return true;
    }
    if (auto it = assigned.constFind(key); it != assigned.constEnd()) {
        result = it.value();
        return true;
    }
    return false;
}

bool TestHost::setValue(const QString& name, const Value& value)
{
    // Unknown names are refused, so a script cannot create new ones.
    if (!assigned.contains(name.toLower()) && !names.contains(name.toLower()))
        return false;
    assigned.insert(name.toLower(), value);
    return true;
}

std::optional<QString> TestHost::unitSource(const QString& unitName)
{
    if (auto it = units.constFind(unitName.toLower()); it != units.constEnd())
        return it.value();
    return std::nullopt;
}

QString runScript(const QString& source, TestHost& host, const QString& name)
{
    try {
        // Compiling inside the try also reports compile errors as output.
        Interpreter interpreter(compile(source, name, &host), &host);
        interpreter.run();
    } catch (const ScriptError& e) {
        host.output += QStringLiteral("error: ") + QString::fromUtf8(e.what()) + QLatin1Char('\n');
    }
    return host.output;
}

QString runScript(const QString& source)
{
    TestHost host;
    return runScript(source, host);
}

} // namespace scripttest
