// The host bridge with a small host of the test's own: identifiers with and without parentheses, as values and
// as statements, assignments, host objects (properties, indexed properties, methods, with-statements), host
// errors a script catches, values written back into arguments, and a script run started from inside another.
#include "TestHost.h"

#include "script/Format.h"
#include "script/Library.h"
#include "script/ScriptError.h"

#include "support/ExpectThrow.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace script;
using scripttest::TestHost;
using scripttest::runScript;

namespace {

// A little dataset: rows of (hn, name), a cursor, FieldByName giving field objects.
class FakeDataSet : public HostObject {
public:
    // A field object reads and writes column `column` of the owner's current row. Each FieldByName
    // or Fields[i] builds a new one, and it holds only a raw pointer back to the dataset.
    struct Field : HostObject {
        FakeDataSet* owner;
        int column;
        Field(FakeDataSet* o, int c) : owner(o), column(c) {}
        QString className() const override { return QStringLiteral("TField"); }
        // A null QString (the name of the second row) is answered as a script Null, which is how
        // VarIsNull and IsNull see an empty field. Returning nullopt means the field has no member
        // of that name.
        std::optional<Value> get(const QString& name) override
        {
            const QString v = owner->rows[size_t(owner->row)][size_t(column)];
            if (sameName(name, QStringLiteral("AsString")) || sameName(name, QStringLiteral("Value")))
                return v.isNull() ? Value::null() : Value(v);
            if (sameName(name, QStringLiteral("AsInteger")))
                return v.toLongLong();
            if (sameName(name, QStringLiteral("IsNull")))
                return v.isNull();
            return std::nullopt;
        }
        // Only AsString can be assigned; false tells the caller the field has no writable member
        // of that name.
        bool set(const QString& name, const Value& value) override
        {
            if (!sameName(name, QStringLiteral("AsString")))
                return false;
            owner->rows[size_t(owner->row)][size_t(column)] = value.toString();
            return true;
        }
    };

    // The middle row's name is a default-constructed, null QString, not an empty string literal.
    // Field::get relies on that to report the field as Null.
    std::vector<std::vector<QString>> rows{{QStringLiteral("0001"), QStringLiteral("Somchai")},
                                           {QStringLiteral("0002"), QString()},
                                           {QStringLiteral("0003"), QStringLiteral("Malee")}};
    QStringList columns{QStringLiteral("hn"), QStringLiteral("name")};
    int row = 0;
    QString filter;

    QString className() const override { return QStringLiteral("TClientDataSet"); }
    // Adds TDataSet to the base class's answer, so the script's `fcds is TDataSet` is True.
    bool inheritsFrom(const QString& name) const override
    {
        return HostObject::inheritsFrom(name) || sameName(name, QStringLiteral("TDataSet"));
    }

    // Finds a column ignoring case, so FieldByName('HN') finds "hn". An unknown name throws
    // std::runtime_error, whose message reaches the script as the error text "Field 'nothing' not
    // found".
    int columnOf(const QString& name) const
    {
        for (int i = 0; i < columns.size(); ++i)
            if (sameName(columns[i], name))
                return i;
        throw std::runtime_error("Field '" + name.toStdString() + "' not found");
    }

    // First, Next and Delete are answered as property reads that act and return an empty Value. A
    // parameterless routine named without parentheses, as a statement or inside `with`, therefore
    // arrives here. Eof holds once `row` reaches the row count.
    std::optional<Value> get(const QString& name) override
    {
        if (sameName(name, QStringLiteral("RecordCount")))
            return qint64(rows.size());
        if (sameName(name, QStringLiteral("Eof")))
            return row >= int(rows.size());
        if (sameName(name, QStringLiteral("Filter")))
            return filter;
        if (sameName(name, QStringLiteral("First"))) {
            row = 0;
            return Value();
        }
        if (sameName(name, QStringLiteral("Next"))) {
            ++row;
            return Value();
        }
        if (sameName(name, QStringLiteral("Delete"))) {
            rows.erase(rows.begin() + row);
            return Value();
        }
        return std::nullopt;
    }
    // Only Filter can be assigned. The value is kept as text, and false tells the caller any other
    // name is not writable.
    bool set(const QString& name, const Value& value) override
    {
        if (!sameName(name, QStringLiteral("Filter")))
            return false;
        filter = value.toString();
        return true;
    }
    // FieldByName resolves the column first, so an unknown field throws before any Field is
    // created.
    std::optional<Value> call(const QString& name, Arguments& args) override
    {
        if (sameName(name, QStringLiteral("FieldByName")))
            return Value(std::make_shared<Field>(this, columnOf(args[0].toString())));
        return std::nullopt;
    }
    // An empty name is the default indexed property, as in ds['hn'], read from the current row.
    // Fields[i] takes a column number.
    std::optional<Value> getIndexed(const QString& name, const Arguments& index) override
    {
        if (name.isEmpty()) // ds['hn']
            return Value(rows[size_t(row)][size_t(columnOf(index[0].toString()))]);
        if (sameName(name, QStringLiteral("Fields")))
            return Value(std::make_shared<Field>(this, int(index[0].toInt())));
        return std::nullopt;
    }
};

// A host class the script can name as a type and construct from. Only Create is answered, and its
// arguments (the script passes nil) are ignored.
class DataSetClass : public HostClass {
public:
    QString name() const override { return QStringLiteral("TClientDataSet"); }
    std::optional<Value> construct(const QString& name, Arguments&) override
    {
        if (!sameName(name, QStringLiteral("Create")))
            return std::nullopt;
        return Value(std::make_shared<FakeDataSet>());
    }
};

TEST(HostIdentifiers, AnsweredWithAndWithoutParenthesesAsValuesAndStatements)
{
    TestHost host;
    QStringList calls;
    // Each call is logged with its first argument, or nothing when called without arguments, so
    // the test can tell `getsqldata` from `getsqldata('...')`.
    host.names.insert(QStringLiteral("getsqldata"), [&](Arguments& args) {
        calls << QStringLiteral("getsqldata(%1)").arg(args.empty() ? QString() : args[0].toString());
        return Value(QStringLiteral("value"));
    });
    host.names.insert(QStringLiteral("getdaterange"), [&](Arguments& args) {
        calls << QStringLiteral("getdaterange/%1").arg(args.size());
        return Value(true);
    });
    host.names.insert(QStringLiteral("execsql"), [&](Arguments&) {
        calls << QStringLiteral("execsql");
        return Value();
    });
    // The same routines are used in every form: upper case, without parentheses as a condition,
    // with empty parentheses, as a bare statement, and as a WriteLn argument with no arguments.
    const QString output = runScript(QStringLiteral(
                                         "var s: string;\n"
                                         "begin\n"
                                         "  s := GETSQLDATA('select ' + IntToStr(1 + 1));\n"
                                         "  if getdaterange then WriteLn('confirmed ', s);\n"
                                         "  if GetDateRange() then WriteLn('again');\n"
                                         "  execsql;\n"
                                         "  ExecSQL();\n"
                                         "  WriteLn(getsqldata);\n"
                                         "end."),
                                     host);
    EXPECT_EQ(output, QStringLiteral("confirmed value\nagain\nvalue\n"));
    // One host call per use, in source order. The no-parentheses and empty-parentheses forms both
    // arrive with zero arguments.
    EXPECT_EQ(calls, QStringList({"getsqldata(select 2)", "getdaterange/0", "getdaterange/0", "execsql", "execsql",
                                  "getsqldata()"}));
    // The names reach the host as written; comparing without regard to case is the host's table's business.
    EXPECT_TRUE(host.asked.contains(QStringLiteral("GETSQLDATA")));
    EXPECT_TRUE(host.asked.contains(QStringLiteral("ExecSQL")));
}

TEST(HostIdentifiers, AssignmentsGoToTheHostAndUnknownNamesAreErrors)
{
    TestHost host;
    // Only names already in the `assigned` table accept assignment. StatusLabel reaches the entry
    // stored as "statuslabel", and NoSuchThing, absent from it, ends the run.
    host.assigned.insert(QStringLiteral("statuslabel"), Value(QString()));
    const QString output = runScript(QStringLiteral("begin\n"
                                                    "  StatusLabel := 'Printing ' + IntToStr(3);\n"
                                                    "  WriteLn(statuslabel);\n"
                                                    "  NoSuchThing := 1;\n"
                                                    "end."),
                                     host);
    EXPECT_EQ(output, QStringLiteral("Printing 3\nerror: test:4:3: Unknown identifier 'NoSuchThing'\n"));
}

TEST(HostIdentifiers, HostErrorsAreExceptionsTheScriptMayCatch)
{
    TestHost host;
    // The thrown std::runtime_error becomes a script exception whose Message is the what() text.
    host.names.insert(QStringLiteral("getsqldata"), [](Arguments&) -> Value {
        throw std::runtime_error("Table 'hos.nothing' doesn't exist");
    });
    const QString source = QStringLiteral("begin\n"
                                          "  try\n"
                                          "    getsqldata('select * from nothing');\n"
                                          "  except\n"
                                          "    on E: Exception do WriteLn('caught: ', E.Message);\n"
                                          "  end;\n"
                                          "  WriteLn(getsqldata('again'));\n"
                                          "end.");
    // The first failure is caught by the script's handler. The second is uncaught and ends the run
    // at column 11, where getsqldata follows "  WriteLn(".
    EXPECT_EQ(runScript(source, host),
              QStringLiteral("caught: Table 'hos.nothing' doesn't exist\n"
                             "error: test:7:11: Table 'hos.nothing' doesn't exist\n"));
}

TEST(HostIdentifiers, AHostMayWriteBackIntoVariableArguments)
{
    TestHost host;
    // Writes two date values back into the first and second arguments. Traced through the expected
    // output, 45000 prints as 15/03/2023 and 45030, thirty days later, as 14/04/2023.
    host.names.insert(QStringLiteral("getdaterangedialog"), [](Arguments& args) {
        args.setOut(0, Value::dateTime(45000));
        args.setOut(1, Value::dateTime(45030));
        return Value(true);
    });
    const QString output = runScript(QStringLiteral("var d1, d2: TDateTime;\n"
                                                    "begin\n"
                                                    "  if GetDateRangeDialog(d1, d2) then\n"
                                                    "    WriteLn(DateToStr(d1), ' - ', DateToStr(d2));\n"
                                                    "  GetDateRangeDialog(Now, Date + 1);\n"
                                                    "end."),
                                     host);
    // The second call passes Now and Date + 1, which are not variables. The expected output has no
    // error line, so writing back into them does not stop the run.
    EXPECT_EQ(output, QStringLiteral("15/03/2023 - 14/04/2023\n"));
}

// The host runs script code that resizes the array before it writes back into the var argument, an item of it.
TEST(HostIdentifiers, AWriteBackReachesAnItemWhoseArrayMovedMeanwhile)
{
    TestHost host;
    // Runs the routine passed as the first argument (Grow, which resizes `a` from 2 to 1000 items)
    // before writing 99 into the second argument. That argument is the var parameter x naming
    // a[1].
    host.names.insert(QStringLiteral("later"), [](Arguments& args) {
        Interpreter::invoke(args[0]);
        args.setOut(1, 99);
        return Value();
    });
    const QString output = runScript(QStringLiteral("var a: array of Integer;\n"
                                                    "procedure Grow;\n"
                                                    "begin\n"
                                                    "  SetLength(a, 1000);\n"
                                                    "end;\n"
                                                    "procedure Pass(var x: Integer);\n"
                                                    "begin\n"
                                                    "  Later(@Grow, x);\n"
                                                    "end;\n"
                                                    "begin\n"
                                                    "  SetLength(a, 2);\n"
                                                    "  Pass(a[1]);\n"
                                                    "  WriteLn(a[1], ' ', Length(a));\n"
                                                    "end."),
                                     host);
    // The write-back reaches a[1] in the resized array, and the array keeps its new length of
    // 1000.
    EXPECT_EQ(output, QStringLiteral("99 1000\n"));
}

TEST(HostIdentifiers, AHostNameMayReplaceALibraryRoutine)
{
    // Only InputQuery is claimed over the library's routine of that name. The host routine then
    // gets the script's arguments, and args[1] is 'HN'.
    struct Replacing : TestHost {
        bool overridesLibrary(const QString& name) const override { return sameName(name, QStringLiteral("InputQuery")); }
    } host;
    host.names.insert(QStringLiteral("inputquery"), [](Arguments& args) {
        return Value(QStringLiteral("typed for ") + args[1].toString());
    });
    EXPECT_EQ(runScript(QStringLiteral("begin WriteLn(InputQuery('Title', 'HN')); end."), host),
              QStringLiteral("typed for HN\n"));
}

TEST(HostIdentifiers, TheLibraryLeavesTheScriptHostsNamesAlone)
{
    // The names the program's script host answers must reach it: the library may declare none of them.
    const QStringList hostNames{
        "zquery", "execsql", "zquery2", "datarequest", "update_delta", "getdaterange", "date_result1",
        "date_result2", "fcds", "fcds2", "fcds3", "getsqldata", "HOSxP_GetDataSet", "HOSxP_UpdateDelta",
        "getsqlsubquerydata", "report_value", "preset_value", "setstatuslabel", "setprogressbar",
        "get_patient_address", "getpickuplist", "applyupdate_fcds", "applyupdate_fcds2", "applyupdate_fcds3",
        "get_onlineid", "incyear", "getserialnumber", "resyncvn", "get_new_guid", "replacestr", "setcursorbusy",
        "fileopendialog", "ExportDatasetToExcel", "CreateDatasetReport", "fcds2_findkey",
        "ShowOPDPatientFindDialog", "RunHOSxP_ScriptProgram", "GetGlobalValue", "SetGlobalValue", "ShowDebugText",
        "encrypt_password", "PrintReportWithParam", "PrintReportToPrinterWithParam", "MoneyToThaiString"};
    // Compared ignoring case, so the library may not declare a host name in any spelling.
    const QStringList library = libraryNames();
    for (const QString& name : hostNames)
        EXPECT_FALSE(library.contains(name, Qt::CaseInsensitive)) << name.toStdString();
}

TEST(HostObjects, PropertiesMethodsIndexedPropertiesAndWith)
{
    TestHost host;
    auto ds = std::make_shared<FakeDataSet>();
    // The lambda returns the same shared dataset on every lookup, so the script's edits can be
    // checked on `ds` afterwards.
    host.names.insert(QStringLiteral("fcds"), [&](Arguments&) { return Value(ds); });
    const QString output = runScript(QStringLiteral(
                                         "var n: Integer;\n"
                                         "begin\n"
                                         "  WriteLn(fcds.RecordCount, ' ', fcds.FieldByName('HN').AsString, ' ', fcds['name'],"
                                         " ' ', fcds.Fields[1].AsString);\n"
                                         "  fcds.Next;\n"
                                         "  WriteLn(VarIsNull(fcds.FieldByName('name').Value), ' ', fcds.FieldByName('name').IsNull);\n"
                                         "  fcds.Filter := 'hn > 1';\n"
                                         "  fcds.FieldByName('name').AsString := 'Dang';\n"
                                         "  with fcds do\n"
                                         "  begin\n"
                                         "    First;\n"
                                         "    n := 0;\n"
                                         "    while not Eof do\n"
                                         "    begin\n"
                                         "      Write(FieldByName('name').AsString, ';');\n"
                                         "      Inc(n);\n"
                                         "      Next;\n"
                                         "    end;\n"
                                         "    WriteLn(' ', n, ' ', Filter, ' ', Length(Filter));\n"
                                         "    First;\n"
                                         "    Delete;\n"
                                         "  end;\n"
                                         "  WriteLn(fcds.RecordCount, ' ', fcds is TDataSet, ' ', fcds.ClassName);\n"
                                         "  fcds.FieldByName('nothing');\n"
                                         "end."),
                                     host);
    // Traced: 3 rows; "HN" found ignoring case; row 0's name through the default index and through
    // Fields[1]; after Next, row 1's null name; 'Dang' written into row 1. The with-loop visits
    // all 3 rows, and Length('hn > 1') is 6. First then Delete removes row 0, leaving 2. The
    // uncaught FieldByName('nothing') stops at column 8 of the last statement.
    EXPECT_EQ(output, QStringLiteral("3 0001 Somchai Somchai\n"
                                     "True True\n"
                                     "Somchai;Dang;Malee; 3 hn > 1 6\n"
                                     "2 True TClientDataSet\n"
                                     "error: test:23:8: Field 'nothing' not found\n"));
    EXPECT_EQ(ds->filter, QStringLiteral("hn > 1"));
}

TEST(HostObjects, ScriptsCreateObjectsOfHostClasses)
{
    TestHost host;
    // The class name answers with a HostClass, so TClientDataSet.Create(nil) goes to its construct
    // and yields a fresh FakeDataSet with its three rows.
    host.names.insert(QStringLiteral("tclientdataset"), [](Arguments&) { return Value(std::make_shared<DataSetClass>()); });
    const QString output = runScript(QStringLiteral("var ds: TClientDataSet;\n"
                                                    "begin\n"
                                                    "  ds := TClientDataSet.Create(nil);\n"
                                                    "  WriteLn(ds.RecordCount, ' ', ds = ds, ' ', Assigned(ds));\n"
                                                    "  ds.Free;\n"
                                                    "end."),
                                     host);
    EXPECT_EQ(output, QStringLiteral("3 True True\n"));
}

TEST(NestedRuns, AScriptStartedFromAHostCallLeavesTheOuterRunAlone)
{
    // The inner run is another Interpreter of the same compiled program, as a report printed from a script
    // form would start one.
    TestHost host;
    const QString source = QStringLiteral("var depth: Integer;\n"
                                          "    log: string;\n"
                                          "procedure Work(level: Integer);\n"
                                          "var i: Integer;\n"
                                          "begin\n"
                                          "  for i := 1 to 2 do\n"
                                          "  begin\n"
                                          "    log := log + IntToStr(level) + ':' + IntToStr(i) + ' ';\n"
                                          "    if (level = 1) and (i = 1) then RunNested;\n"
                                          "  end;\n"
                                          "end;\n"
                                          "begin\n"
                                          "  depth := Depth0;\n"
                                          "  Work(depth + 1);\n"
                                          "  WriteLn('run ', depth, ': ', log);\n"
                                          "end.");
    // Compiled once and shared by both interpreters. Each Interpreter holds its own globals, which
    // is what keeps the outer run's depth and log untouched.
    std::shared_ptr<const Program> program = compile(source, QStringLiteral("nested"), &host);
    int depth = 0;
    // The outer run reads 0 at its start; the inner run starts while `depth` is 1.
    host.names.insert(QStringLiteral("depth0"), [&](Arguments&) { return Value(depth); });
    // Increments before the inner run and restores afterwards, so only that inner run sees depth
    // 1. The inner run calls Work(2), which never calls RunNested again, since that needs level 1.
    host.names.insert(QStringLiteral("runnested"), [&](Arguments&) {
        ++depth;
        Interpreter inner(program, &host);
        inner.run();
        --depth;
        return Value();
    });
    Interpreter outer(program, &host);
    outer.run();
    // The inner run finishes and prints first, during the outer run's first iteration. The outer
    // log still holds only its own entries.
    EXPECT_EQ(host.output, QStringLiteral("run 1: 2:1 2:2 \nrun 0: 1:1 1:2 \n"));
    EXPECT_EQ(outer.global(QStringLiteral("LOG")).toString(), QStringLiteral("1:1 1:2 "));
}

TEST(NestedRuns, AnErrorInTheInnerRunReachesTheOuterScriptAsAnException)
{
    TestHost host;
    // Compiles a separate program with its own host. The inner run's division by zero propagates
    // out of inner.run() and through this host call into the outer script.
    host.names.insert(QStringLiteral("runreport"), [&](Arguments&) {
        TestHost innerHost;
        Interpreter inner(compile(QStringLiteral("begin\n  WriteLn(1 div 0);\nend."), QStringLiteral("VIR-Script")),
                          &innerHost);
        inner.run();
        return Value();
    });
    // The first RunReport is caught as EDivByZero. The second is uncaught, and the run ends with
    // the inner program's unit and position, not the outer one's.
    EXPECT_EQ(runScript(QStringLiteral("begin\n"
                                       "  try RunReport; except on E: EDivByZero do WriteLn('inner: ', E.Message); end;\n"
                                       "  RunReport;\n"
                                       "end."),
                        host),
              QStringLiteral("inner: Division by zero\nerror: VIR-Script:2:13: Division by zero\n"));
}

TEST(Units, UsedUnitsComeFromTheHostOrFilesAndLibraryUnitsAreSkipped)
{
    TestHost host;
    // Money's initialization section runs before the main block, so "money ready" prints first.
    // Tax(250) = 250 × 7 / 100 = 17.5, formatted as 17.50. SysUtils, Classes and Dialogs have no
    // entry in the host's units and do not stop the compile.
    host.units.insert(QStringLiteral("money"), QStringLiteral("unit Money;\ninterface\n"
                                                              "const Rate = 7;\n"
                                                              "function Tax(amount: Double): Double;\n"
                                                              "implementation\n"
                                                              "var calls: Integer;\n"
                                                              "function Tax(amount: Double): Double;\n"
                                                              "begin Inc(calls); Result := amount * Rate / 100; end;\n"
                                                              "initialization\n  calls := 0;\n  WriteLn('money ready');\n"
                                                              "end."));
    const QString output = runScript(QStringLiteral("program Bill;\n"
                                                    "uses SysUtils, Classes, Dialogs, Money;\n"
                                                    "begin\n"
                                                    "  WriteLn(FormatFloat('0.00', Tax(250)), ' at ', Rate, '%');\n"
                                                    "end."),
                                     host);
    EXPECT_EQ(output, QStringLiteral("money ready\n17.50 at 7%\n"));
}

TEST(Interpreter, EventProceduresAreCalledByNameWithVarParameters)
{
    TestHost host;
    // A source with declarations but no main block compiles as Program::Kind::Script. Its routines
    // are then called one by one from the host.
    Interpreter interpreter(compile(QStringLiteral("var Total: Integer = 10;\n"
                                                   "procedure OnCalc(var Value: Variant; Factor: Integer);\n"
                                                   "begin\n"
                                                   "  Total := Total + Factor;\n"
                                                   "  Value := Total * Factor;\n"
                                                   "end;\n"
                                                   "function Describe: string;\n"
                                                   "begin Result := 'total ' + IntToStr(Total); end;"),
                                    QStringLiteral("events"), &host),
                            &host);
    EXPECT_EQ(interpreter.program().kind(), Program::Kind::Script);
    EXPECT_TRUE(interpreter.hasRoutine(QStringLiteral("oncalc")));
    ValueList args{Value(), Value(2)};
    // Total becomes 10 + 2 = 12, and the var parameter Value is written back into args[0] as 12 ×
    // 2 = 24.
    interpreter.call(QStringLiteral("OnCalc"), args);
    EXPECT_EQ(args[0].toInt(), 24);
    // The string "100" is stored into an Integer global. The kind check below shows it was
    // converted to the declared type, not stored as a string.
    EXPECT_TRUE(interpreter.setGlobal(QStringLiteral("total"), Value(QStringLiteral("100"))));
    EXPECT_EQ(interpreter.call(QStringLiteral("Describe")).toString(), QStringLiteral("total 100"));
    EXPECT_EQ(interpreter.global(QStringLiteral("Total")).kind(), Kind::Integer);
    // Calling a routine the program lacks throws ScriptError rather than returning an empty Value.
    EXPECT_THROW_MSG(interpreter.call(QStringLiteral("Missing")), ScriptError, "the script has no routine 'Missing'");
}

} // namespace

namespace {

TEST(FormatSettings, ThaiNamesAndTheBuddhistEraWhenTheHostSetsThem)
{
    // The format settings are process-wide, so the previous ones are saved and put back before the
    // checks.
    const script::FormatSettings saved = script::formatSettings();
    script::setFormatSettings(script::FormatSettings::thai());
    const QString output = runScript(QStringLiteral("var d: TDateTime;\n"
                                                    "begin\n"
                                                    "  d := EncodeDate(2024, 2, 29);\n"
                                                    "  WriteLn(FormatDateTime('d mmmm e, dddd', d), ' | ', FormatDateTime('dd mmm yyyy', d));\n"
                                                    "end."));
    script::setFormatSettings(saved);
    // The `e` specifier gives the Buddhist-era year 2024 + 543 = 2567, while `yyyy` still prints
    // 2024. mmmm, mmm and dddd use the Thai month and day names.
    EXPECT_EQ(output, QStringLiteral("29 กุมภาพันธ์ 2567, วันพฤหัสบดี | 29 ก.พ. 2024\n"));
}

} // namespace

#include "text/CodePage874.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// ASSERT_TRUE in a void helper returns only from writeFile, so a failed open leaves the file
// unwritten and the test carries on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(Units, FilesBesideTheScriptInTheirCodePageAndLetterCase)
{
    // The directory and the files written into it are removed when it goes out of scope.
    QTemporaryDir dir;
    // The main file in the Thai code page, its unit in UTF-8 with a byte-order mark, names in another case.
    writeFile(dir.filePath(QStringLiteral("VIR-Script.PAS")),
              text::toCp874(QStringLiteral("unit VIRScript;\ninterface\nuses helper;\nprocedure main;\nimplementation\n"
                                           "procedure main;\nbegin\n  WriteLn(Greet('สมชาย'));\nend;\nend.")));
    // The first three bytes are the UTF-8 byte-order mark; it must be skipped, not read as part of
    // the unit's text.
    writeFile(dir.filePath(QStringLiteral("HELPER.PAS")),
              QByteArray("\xEF\xBB\xBF") + QStringLiteral("unit Helper;\ninterface\nfunction Greet(const s: string): string;\n"
                                                          "implementation\nfunction Greet(const s: string): string;\n"
                                                          "begin Result := 'สวัสดี ' + s; end;\nend.").toUtf8());
    // The form file's name differs in case from the script's, and formDefinitionFile must still
    // find it.
    writeFile(dir.filePath(QStringLiteral("vir-script.DFM")), "object Form1: TForm1\nend\n");
    TestHost host;
    // `uses helper` must find HELPER.PAS beside the main file despite the different letter case.
    Interpreter interpreter(compileFile(dir.filePath(QStringLiteral("VIR-Script.PAS")), &host), &host);
    interpreter.run();
    EXPECT_EQ(host.output, QStringLiteral("สวัสดี สมชาย\n"));
    // The program's file name is the base name without its directory or extension.
    EXPECT_EQ(interpreter.program().fileName(), QStringLiteral("VIR-Script"));
    EXPECT_EQ(formDefinitionFile(&host, dir.filePath(QStringLiteral("VIR-Script.PAS"))),
              dir.filePath(QStringLiteral("vir-script.DFM")));
    // A missing script file throws ScriptError naming the full path.
    EXPECT_THROW_MSG(compileFile(dir.filePath(QStringLiteral("none.pas"))), ScriptError,
                     ("Cannot open the script file '" + dir.filePath(QStringLiteral("none.pas")) + "'").toStdString());
}

} // namespace
