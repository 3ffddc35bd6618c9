// The registry of custom functions that report scripts may call: each has its declaration text (kept verbatim),
// a category, and a body that reads its arguments from slots 0..n-1 and writes its result into slot n. The
// program registers its functions once at start; script hosts look names up here before their own built-ins.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <vector>

namespace report {

enum class FunctionCategory { String, DateTime, Math };

struct FunctionParameter {
    QString name;
    QString type;                                       // as declared: string, integer, double, TDateTime ...
    bool byReference = false;                           // declared var or out, or registered as written back
};

struct FunctionSignature {
    QString declaration;                                // the text as registered
    QString name;
    std::vector<FunctionParameter> parameters;
    QString resultType;                                 // empty for a procedure
};

// Reads "function Name(a,b:string;var d:TDateTime): Integer;" or "procedure Name;". Parameter names may be
// words that the script language reserves (label). Throws report::Error naming the declaration.
FunctionSignature parseDeclaration(const QString& declaration);

// Slots 0..n-1 hold the arguments converted to their declared types (string: QString, integer: qint64,
// floating types: double, TDateTime: QDateTime, boolean: bool); slot n receives the result.
using FunctionBody = std::function<void(QVariantList& values)>;

struct RegisteredFunction {
    FunctionSignature signature;
    FunctionCategory category = FunctionCategory::String;
    FunctionBody body;
};

class FunctionRegistry {
public:
    // Adds a function, or replaces the one of the same name in its place. Throws report::Error for a
    // declaration that cannot be read.
    void add(FunctionCategory category, const QString& declaration, FunctionBody body);
    // As add(), and the arguments of the value parameters named in `writtenBack` are written back as those of
    // var parameters are: for functions that answer through parameters their declaration lists by value. The
    // declaration text stays as given. Throws report::Error for a name the declaration does not list.
    void add(FunctionCategory category, const QString& declaration, FunctionBody body,
             const QStringList& writtenBack);
    // By name in any letter case; nullptr when there is none.
    const RegisteredFunction* find(QStringView name) const;
    // In registration order.
    const std::vector<RegisteredFunction>& all() const { return m_functions; }

    // Calls a function: converts `arguments` to the declared types, runs the body, and returns the result
    // (an empty text when the body set none). Arguments of var parameters are written back. Throws
    // report::Error when the number of arguments is wrong; whatever the body throws passes through.
    QVariant call(const RegisteredFunction& function, QVariantList& arguments) const;

private:
    void place(RegisteredFunction function);

    std::vector<RegisteredFunction> m_functions;
};

// The registry of the process; the program fills it at start.
FunctionRegistry& functionRegistry();

// A TDateTime as scripts hold it (days since 30 December 1899, the fraction the time of day) and back, on the
// wall clock: no time zone is applied.
QDateTime dateTimeFromDays(double days);
double daysFromDateTime(const QDateTime& dateTime);

} // namespace report
