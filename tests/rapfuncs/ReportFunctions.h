// The report functions as a report's script reaches them: by name through a registry that the program's
// registration routine filled, with the arguments a script passes.
#pragma once

#include "report/FunctionRegistry.h"
#include "reports/myRapFuncs.h"

#include <QVariant>
#include <QVariantList>

#include <gtest/gtest.h>

namespace testsupport {

inline const report::FunctionRegistry& reportFunctions()
{
    static const report::FunctionRegistry registry = [] {
        report::FunctionRegistry r;
        RegisterReportFunctions(r);
        return r;
    }();
    return registry;
}

// Calls `name` with `arguments`, which receive what the function writes back.
inline QVariant callFunction(const char* name, QVariantList& arguments)
{
    const report::RegisteredFunction* f = reportFunctions().find(QString::fromUtf8(name));
    if (!f) {
        ADD_FAILURE() << "no function " << name;
        return {};
    }
    return reportFunctions().call(*f, arguments);
}

inline QVariant callFunction(const char* name, QVariantList&& arguments = {})
{
    QVariantList args = std::move(arguments);
    return callFunction(name, args);
}

} // namespace testsupport
