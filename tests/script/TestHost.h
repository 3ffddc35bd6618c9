// A small host for the script tests: WriteLn and Write collect what a script prints, and a test may add its own
// identifiers and objects.
#pragma once

#include "script/HostBridge.h"
#include "script/Interpreter.h"
#include "script/Parser.h"

#include "support/QtPrinters.h"

#include <QHash>
#include <QString>

#include <functional>

namespace scripttest {

class TestHost : public script::Host {
public:
    using Handler = std::function<script::Value(script::Arguments&)>;

    // Everything printed so far, lines ending in "\n".
    QString output;
    // Extra identifiers by lower-case name.
    QHash<QString, Handler> names;
    // Values scripts assign to unknown names (`name := value`).
    QHash<QString, script::Value> assigned;
    QHash<QString, QString> units;
    QStringList asked; // every name the host was asked for, in order

    bool getValue(const QString& name, script::Arguments& args, script::Value& result) override;
    bool setValue(const QString& name, const script::Value& value) override;
    std::optional<QString> unitSource(const QString& unitName) override;
};

// Compiles and runs `source` with `host`; returns the output, followed by "error: " and the error's text when
// the run ends with one.
QString runScript(const QString& source, TestHost& host, const QString& name = QStringLiteral("test"));
QString runScript(const QString& source);

} // namespace scripttest
