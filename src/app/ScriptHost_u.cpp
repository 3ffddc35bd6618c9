/*
 * Answers the identifiers that scripts call on the host, ahead of the script library's own names
 * of the same spelling. Each name is looked up in one table, kIdentifiers, whose entries carry a
 * mask for the program interpreter, the form interpreter or both, and whose handler reads its
 * arguments through HostArgs. TableHost binds one mask to an interpreter and also hands it a
 * unit's source, its form definition and the data providers its client datasets open through.
 * Queries of the data module reach scripts wrapped as TZQuery objects whose SQL lines rewrite the
 * query's own statement. RunHOSxP_ScriptProgram copies a stored script's text and form out of
 * sys_app_script into the script folder and runs it from there, and ExportDatasetToExcel writes a
 * dataset as a spreadsheet and opens it.
 */
#include "app/ScriptHost_u.h"

#include "app/DebugU.h"
#include "base/Clock.h"
#include "bridge/ScriptForm.h"
#include "data/SaveTransaction.h"
#include "data/WXDMu.h"
#include "data/WXDMuCounters.h"
#include "data/WXDMuGlobals.h"
#include "data/WXDMuLookups.h"
#include "data/WXDMuUtils.h"
#include "reports/GetDateRangeInputU.h"
#include "reports/ReportPrintU.h"
#include "script/DataSetAdapter.h"
#include "script/Interpreter.h"
#include "script/Parser.h"
#include "script/ScriptError.h"
#include "thai/ThaiDate.h"
#include "ui/UserPrompts.h"
#include "widgets/DataGrid.h"
#include "widgets/DateEdit.h"
#include "widgets/GridExport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>


using script::Value;

namespace {

// ---- arguments ------------------------------------------------------------------------------------------------

// The arguments of one host identifier, read by position; a missing one is worded like the library's complaints.
class HostArgs {
public:
    // The name is kept as a pointer and the arguments by reference: a HostArgs lives only for one
    // handler call inside answer.
    HostArgs(const char* name, script::Arguments& args) : m_name(name), m_args(args) {}

    int size() const { return m_args.size(); }
    // Index i counts from zero but the message counts from one: a 'replacestr' call with two
    // arguments that reads text(2) says "Bad argument 3 to 'replacestr' (String expected, got
    // nothing)".
    const Value& at(int i, const char* expected) const
    {
        if (i >= m_args.size())
            throw script::ScriptError(QStringLiteral("Bad argument %1 to '%2' (%3 expected, got nothing)")
                                          .arg(i + 1)
                                          .arg(QLatin1String(m_name), QLatin1String(expected)),
                                      QStringLiteral("EScriptError"));
        return m_args[i];
    }
    // Each reader checks only that the argument is there; a value of another type is converted by
    // Value's own toString, toInt, toReal or toBool.
    QString text(int i) const { return at(i, "String").toString(); }
    qint64 integer(int i) const { return at(i, "Integer").toInt(); }
    double number(int i) const { return at(i, "Double").toReal(); }
    // A date and time travels as a day count in a double; script::toDays and script::fromDays
    // convert it to and from QDateTime.
    double dateTime(int i) const { return at(i, "TDateTime").toDateTime(); }
    bool flag(int i) const { return at(i, "Boolean").toBool(); }
    // An index from 1 to 10 (report_value, preset_value).
    int parameterIndex(int i) const
    {
        // The range is checked on the 64-bit value before it narrows to int, so 4294967297 is
        // refused instead of wrapping round to 1.
        const qint64 n = integer(i);
        if (n < 1 || n > 10)
            throw script::ScriptError(QStringLiteral("Bad argument %1 to '%2' (1 to 10 expected, got %3)")
                                          .arg(i + 1)
                                          .arg(QLatin1String(m_name))
                                          .arg(n),
                                      QStringLiteral("ERangeError"));
        return int(n);
    }

private:
    const char* m_name;
    script::Arguments& m_args;
};

// ---- objects scripts receive ----------------------------------------------------------------------------------

// The lines of a query's SQL (zquery.SQL.Text, .Add, .Clear, .Count); they are the query's statement.
class SqlLines : public script::HostObject {
public:
    // Holds no text of its own: every read and write goes through the query's sql(), so the lines
    // a script sees always match the statement.
    explicit SqlLines(dataset::QueryDataSet& query) : m_query(query) {}
    QString className() const override { return QStringLiteral("TStrings"); }
    // Clear is reached as a property read, so a bare SQL.Clear statement empties the statement;
    // any name not handled here gives nullopt.
    std::optional<Value> get(const QString& name) override
    {
        if (script::sameName(name, QLatin1String("Text")))
            return Value(m_query.sql());
        if (script::sameName(name, QLatin1String("Count")))
            return Value(qint64(lines().size()));
        if (script::sameName(name, QLatin1String("Clear"))) {
            m_query.setSql({});
            return Value();
        }
        return std::nullopt;
    }
    // Only Text can be assigned; Count and the indexed lines are read-only, so any other name
    // returns false.
    bool set(const QString& name, const Value& value) override
    {
        if (!script::sameName(name, QLatin1String("Text")))
            return false;
        m_query.setSql(value.toString());
        return true;
    }
    std::optional<Value> call(const QString& name, script::Arguments& args) override
    {
        // The new line joins the others with CRLF, and the result is its index: the first Add on
        // an empty statement returns 0, the second returns 1.
        if (script::sameName(name, QLatin1String("Add")) && args.size() == 1) {
            QStringList l = lines();
            l << args[0].toString();
            m_query.setSql(l.join(QStringLiteral("\r\n")));
            return Value(qint64(l.size() - 1));
        }
        return std::nullopt;
    }
    // Serves both SQL.Strings[i] and the default-index form SQL[i], whose name arrives empty; an
    // index past the last line gives an empty string through QStringList::value.
    std::optional<Value> getIndexed(const QString& name, const script::Arguments& index) override
    {
        if ((!name.isEmpty() && !script::sameName(name, QLatin1String("Strings"))) || index.size() != 1)
            return std::nullopt;
        return Value(lines().value(qsizetype(index[0].toInt())));
    }

private:
    QStringList lines() const
    {
        // An empty statement has no lines rather than one empty line, so Count is 0 and the first
        // Add does not leave a blank line ahead of its own.
        return m_query.sql().isEmpty() ? QStringList() : m_query.sql().split(QStringLiteral("\r\n"));
    }
    dataset::QueryDataSet& m_query;
};

// A query object of the data module: a dataset with its SQL lines and ExecSQL. Its SQL is sent as written.
class QueryAdapter : public script::DataSetAdapter {
public:
    // The query goes to DataSetAdapter for the dataset members and is kept here as a QueryDataSet
    // for SQL and ExecSQL.
    explicit QueryAdapter(dataset::QueryDataSet& query) : DataSetAdapter(&query), m_query(query) {}
    QString className() const override { return QStringLiteral("TZQuery"); }
    std::optional<Value> get(const QString& name) override
    {
        // Each read of SQL makes a new SqlLines over the same query; two such objects share
        // nothing but the query's statement.
        if (script::sameName(name, QLatin1String("SQL")))
            return Value(std::shared_ptr<script::HostObject>(std::make_shared<SqlLines>(m_query)));
        // ExecSQL runs on a property read too, so a call written without parentheses still
        // executes the statement.
        if (script::sameName(name, QLatin1String("ExecSQL"))) {
            m_query.execSql();
            return Value();
        }
        return DataSetAdapter::get(name);
    }
    std::optional<Value> call(const QString& name, script::Arguments& args) override
    {
        // ExecSQL with arguments is not answered here and falls through to the dataset adapter's
        // call.
        if (script::sameName(name, QLatin1String("ExecSQL")) && args.empty()) {
            m_query.execSql();
            return Value();
        }
        return DataSetAdapter::call(name, args);
    }

private:
    dataset::QueryDataSet& m_query;
};

// A new adapter is made each time a script names a query, but the query behind it is the data
// module's own and keeps its statement between calls.
Value queryValue(dataset::QueryDataSet& query)
{
    return Value(std::shared_ptr<script::HostObject>(std::make_shared<QueryAdapter>(query)));
}

// ---- small services -------------------------------------------------------------------------------------------

// Lets the window system draw what a script changed; the user's input waits, so no handler runs inside a script.
void processPendingMessages()
{
    // Any exception that escapes the event processing is dropped here, so redrawing never ends the
    // running script.
    try {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    } catch (...) {
    }
}

// The hourglass is a state, not a stack: setting it twice needs one reset.
void setCursorBusy(bool busy)
{
    // shown records whether this function put up the wait cursor; a reset while nothing is shown
    // restores nothing, so override cursors pushed elsewhere stay.
    static bool shown = false;
    if (busy && !shown)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (!busy && shown)
        QApplication::restoreOverrideCursor();
    shown = busy;
}

// "Text|*.txt;*.csv|All|*.*" as a file dialog's filters: "Text (*.txt *.csv)", "All (*)".
QStringList fileFilters(const QString& filter)
{
    // Parts are read in pairs, caption then masks; a trailing caption without masks is dropped, so
    // "Text|*.txt|All" gives only "Text (*.txt)".
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // Empty pieces are skipped, so "*.txt;;*.csv" gives "*.txt *.csv".
        QStringList masks = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& mask : masks)
            if (mask.trimmed() == QLatin1String("*.*"))
                mask = QStringLiteral("*");                   // on Windows "*.*" also matches names without a dot
        filters << QStringLiteral("%1 (%2)").arg(parts[i], masks.join(u' '));
    }
    return filters;
}

// A stored script's name as a file name: blanks and path separators become "_", so the files stay in the folder.
QString scriptFileName(const QString& name)
{
    // For example "lab report/2" becomes "lab_report_2".
    QString m = name;
    for (QChar& c : m)
        if (c == u' ' || c == u'/' || c == u'\\')
            c = u'_';
    return m;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Truncate replaces any earlier copy; a short write is treated like a failed open and thrown
    // with Qt's error text for the path.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()).toStdString());
}

// The changes of a script dataset written against the SELECT that loaded it: the rows that fail stay in its
// change log with their values, the others leave it. Returns the rows that failed.
int applyUpdates(dataset::ClientDataSet& ds, const QString& selectSql)
{
    // Nothing is sent when the change log is empty, but mergeChangeLog still runs.
    if (ds.changeCount() == 0) {
        ds.mergeChangeLog();                                // a closed dataset says so here
        return 0;
    }
    // writeDelta reports each row's outcome through result, and reconcile runs whatever the error
    // count, because it is what moves the written rows out of the change log.
    dataset::ApplyResult result;
    const int errors = SaveTransaction::writeDelta(ds.delta(), selectSql, &result);
    ds.reconcile(result);
    return errors;
}

// ---- the table ------------------------------------------------------------------------------------------------

using Handler = Value (*)(TScriptHost& host, HostArgs& a);

// One bit per interpreter; InBoth is both bits, so an entry marked 3 is found from either table by
// the AND in findIdentifier.
enum TableMask : unsigned { InProgram = 1, InForm = 2, InBoth = 3 };

// name is compared with script::sameName, tables is a TableMask set of bits, and handler is a
// lambda without captures held as a plain function pointer.
struct HostIdentifier {
    const char* name;
    unsigned tables;
    Handler handler;
};

// Every handler reaches the data module through this one accessor, so all scripts share its
// queries and datasets.
TWXDM& dm()
{
    return WXDM();
}

// In the order the names are compared; the first equal name answers.
const HostIdentifier kIdentifiers[] = {
    {"zquery", InBoth, [](TScriptHost&, HostArgs&) { return queryValue(dm().zmysqlquery3); }},
    {"execsql", InBoth, [](TScriptHost&, HostArgs&) { dm().zmysqlquery3.execSql(); return Value(); }},
    {"zquery2", InBoth, [](TScriptHost&, HostArgs&) { return queryValue(dm().zmysqlquery2); }},
    {"datarequest", InBoth, [](TScriptHost& h, HostArgs& a) {
         // The text always goes through GetSQLDataSet; an executed statement then closes BCDS1 so
         // fcds shows no rows from before, any other text loads the fetched rows into BCDS1. The
         // text is kept in FLastDataRequest for applyupdate_fcds.
         const QString sql = a.text(0);
         dataset::DataPacket packet;
         GetSQLDataSet(sql, packet);
         if (IsExecutedSQL(sql))
             dm().BCDS1.close();                            // an executed text gives no rows
         else
             dm().BCDS1.setData(packet);
         h.FLastDataRequest = sql;
         return Value();
     }},
    {"update_delta", InBoth, [](TScriptHost&, HostArgs& a) {
         // A failure is not the script's business here; the rows that failed come back as the result.
         try {
             // A missing or failing write gives the script null instead of an error;
             // HOSxP_UpdateDelta below throws in the same cases.
             const dataset::Delta* delta = script::deltaOf(a.at(0, "Delta"));
             if (!delta)
                 return Value();
             return Value(SaveTransaction::writeDelta(*delta, a.text(1)));
         } catch (const std::exception&) {
             return Value();
         }
     }},
    {"getdaterange", InBoth, [](TScriptHost& h, HostArgs&) {
         // The dialog opens on the thirty days before today up to today; after Cancel the script
         // gets false and dateselect1 and dateselect2 keep their earlier values.
         TGetDateRangeInputForm dialog;
         dialog.dxDateEdit1()->setDate(base::today().addDays(-30));
         dialog.dxDateEdit2()->setDate(base::today());
         if (prompts::userPrompts().execModal(dialog) != QDialog::Accepted)
             return Value(false);
         // Both dates are stored as day counts at midnight, the form date_result1 and date_result2
         // hand back; an empty date edit gives a null QDate.
         h.dateselect1 = script::toDays(QDateTime(dialog.dxDateEdit1()->date().value_or(QDate()), QTime(0, 0)));
         h.dateselect2 = script::toDays(QDateTime(dialog.dxDateEdit2()->date().value_or(QDate()), QTime(0, 0)));
         return Value(true);
     }},
    {"date_result1", InBoth, [](TScriptHost& h, HostArgs&) { return Value::dateTime(h.dateselect1); }},
    {"date_result2", InBoth, [](TScriptHost& h, HostArgs&) { return Value::dateTime(h.dateselect2); }},
    {"fcds", InBoth, [](TScriptHost&, HostArgs&) { return script::wrapDataSet(&dm().BCDS1); }},
    {"fcds2", InBoth, [](TScriptHost&, HostArgs&) { return script::wrapDataSet(&dm().BCDS2); }},
    {"fcds3", InBoth, [](TScriptHost&, HostArgs&) { return script::wrapDataSet(&dm().FCDS3); }},
    {"getsqldata", InBoth, [](TScriptHost&, HostArgs& a) {
         // A value that is absent and one that is SQL NULL both reach the script as null.
         const QVariant v = GetSQLValue(a.text(0));
         return v.isValid() && !v.isNull() ? Value::fromVariant(v) : Value::null();
     }},
    {"HOSxP_GetDataSet", InBoth, [](TScriptHost&, HostArgs& a) {
         // The rows move into a new script value; unlike datarequest this leaves BCDS1 as it was.
         dataset::DataPacket packet;
         GetSQLDataSet(a.text(0), packet);
         return script::packetValue(std::move(packet));
     }},
    {"HOSxP_UpdateDelta", InBoth, [](TScriptHost&, HostArgs& a) {
         // A first argument that is not a delta is an error naming the type that was given, and
         // any error of writeDelta reaches the script.
         const dataset::Delta* delta = script::deltaOf(a.at(0, "Delta"));
         if (!delta)
             throw script::ScriptError(QStringLiteral("Bad argument 1 to 'HOSxP_UpdateDelta' (Delta expected, got %1)")
                                           .arg(a.at(0, "Delta").typeName()),
                                       QStringLiteral("EScriptError"));
         return Value(SaveTransaction::writeDelta(*delta, a.text(1)));
     }},
    {"getsqlsubquerydata", InBoth, [](TScriptHost&, HostArgs& a) { return Value(GetSQLList(a.text(0))); }},
    {"report_value", InBoth, [](TScriptHost&, HostArgs& a) {
         // parameterIndex has already refused anything outside 1 to 10, so index 1 reads
         // ReportValues[0] and index 10 reads ReportValues[9].
         return Value(ReportValues[size_t(a.parameterIndex(0) - 1)]);
     }},
    {"preset_value", InBoth, [](TScriptHost&, HostArgs& a) {
         // The index is checked only for its error; the value returned is an empty text whatever
         // the index.
         a.parameterIndex(0);
         return Value(QString());
     }},
    {"setstatuslabel", InBoth, [](TScriptHost&, HostArgs&) { processPendingMessages(); return Value(); }},
    {"setprogressbar", InBoth, [](TScriptHost&, HostArgs&) { processPendingMessages(); return Value(); }},
    {"get_patient_address", InBoth, [](TScriptHost&, HostArgs& a) {
         // The address is read first and pending drawing is processed before it is returned.
         Value address(GetPatientAddress(a.text(0)));
         processPendingMessages();
         return address;
     }},
    {"getpickuplist", InBoth, [](TScriptHost&, HostArgs& a) {
         // The strings that the query returns are offered through PickFromList, whose answer goes
         // back to the script.
         return Value(PickFromList(GetSQLStringList(a.text(0))));
     }},
    {"applyupdate_fcds", InBoth, [](TScriptHost& h, HostArgs&) {
         // BCDS1's changes are written against the last datarequest text, or against BCDS1's own
         // command text while no datarequest has run.
         dataset::ClientDataSet& ds = dm().BCDS1;
         return Value(applyUpdates(ds, h.FLastDataRequest.isEmpty() ? ds.commandText() : h.FLastDataRequest));
     }},
    {"applyupdate_fcds2", InBoth, [](TScriptHost&, HostArgs&) {
         // BCDS2 and FCDS3 have no remembered request and use their own command text.
         return Value(applyUpdates(dm().BCDS2, dm().BCDS2.commandText()));
     }},
    {"applyupdate_fcds3", InBoth, [](TScriptHost&, HostArgs&) {
         return Value(applyUpdates(dm().FCDS3, dm().FCDS3.commandText()));
     }},
    {"get_onlineid", InBoth, [](TScriptHost&, HostArgs&) { return Value(OnlineID); }},
    {"incyear", InBoth, [](TScriptHost&, HostArgs& a) {
         // The day count becomes a QDateTime, moves by whole years and turns back into days; as
         // with QDateTime::addYears, a 29 February moved to a year without one becomes 28
         // February.
         const QDateTime moved = script::fromDays(a.dateTime(0)).addYears(int(a.integer(1)));
         return Value::dateTime(script::toDays(moved));
     }},
    {"getserialnumber", InBoth, [](TScriptHost&, HostArgs& a) { return Value(GetSerialNumber(a.text(0))); }},
    {"resyncvn", InBoth, [](TScriptHost&, HostArgs& a) { ResyncVN(a.text(0)); return Value(); }},
    {"get_new_guid", InBoth, [](TScriptHost&, HostArgs&) { return Value(GetNewGUID()); }},
    {"replacestr", InBoth, [](TScriptHost&, HostArgs& a) {
         return Value(ReplaceAll(a.text(0), a.text(1), a.text(2)));
     }},
    {"setcursorbusy", InBoth, [](TScriptHost&, HostArgs& a) { setCursorBusy(a.flag(0)); return Value(); }},
    {"fileopendialog", InBoth, [](TScriptHost& h, HostArgs& a) {
         // The filter text is kept on the host before the dialog opens. Only an existing file can
         // be chosen; Cancel or an empty selection gives an empty string, and a chosen path comes
         // back with the platform's separators.
         h.OpenDialog1Filter = a.text(0);
         QFileDialog dialog(prompts::mainWindow());
         dialog.setObjectName(QStringLiteral("OpenDialog1"));
         dialog.setFileMode(QFileDialog::ExistingFile);
         dialog.setNameFilters(fileFilters(h.OpenDialog1Filter));
         if (prompts::userPrompts().execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
             return Value(QString());
         return Value(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
     }},
    {"ExportDatasetToExcel", InBoth, [](TScriptHost&, HostArgs& a) {
         // The export writes only BCDS1, whatever dataset the script last used.
         ExportDatasetToExcel(dm().BCDS1, a.text(0));
         return Value();
     }},
    {"CreateDatasetReport", InBoth, [](TScriptHost&, HostArgs&) { return Value(); }},
    {"fcds2_findkey", InBoth, [](TScriptHost&, HostArgs& a) {
         // The one argument is the key value, and the script gets whether BCDS2 found it.
         return Value(dm().BCDS2.findKey({a.at(0, "Variant").toVariant()}));
     }},
    {"ShowOPDPatientFindDialog", InBoth, [](TScriptHost&, HostArgs&) { return Value(); }},
    // The program table answers these two without any effect; the form interpreter's runs and reads.
    {"RunHOSxP_ScriptProgram", InProgram, [](TScriptHost&, HostArgs&) { return Value(); }},
    {"RunHOSxP_ScriptProgram", InForm, [](TScriptHost& h, HostArgs& a) {
         // From the form table a script starts a stored program by name, which writes it into the
         // script folder and runs it.
         h.RunHOSxP_ScriptProgram(a.text(0));
         return Value();
     }},
    {"GetGlobalValue", InProgram, [](TScriptHost&, HostArgs&) { return Value(); }},
    {"GetGlobalValue", InForm, [](TScriptHost& h, HostArgs& a) {
         // The name is looked up in the Name column of the globals; a missing name shows a message
         // and returns null, not an empty text.
         const QString name = a.text(0);
         dataset::ClientDataSet& globals = h.GlobalDataset();
         if (globals.locate(QStringLiteral("Name"), {name}))
             return Value(globals.fieldByName(u"Value").asString());
         prompts::userPrompts().showMessage(QStringLiteral("Global Value not found or not set ") + name);
         return Value::null();
     }},
    {"SetGlobalValue", InForm, [](TScriptHost& h, HostArgs& a) {
         // An existing name is edited in place and a new one appended, so as long as values are
         // set only through here each name keeps one row.
         const QString name = a.text(0);
         const QString value = a.text(1);
         dataset::ClientDataSet& globals = h.GlobalDataset();
         if (globals.locate(QStringLiteral("Name"), {name}))
             globals.edit();
         else
             globals.append();
         globals.fieldByName(u"Name").setAsString(name);
         globals.fieldByName(u"Value").setAsString(value);
         globals.post();
         return Value();
     }},
    {"ShowDebugText", InBoth, [](TScriptHost&, HostArgs& a) { ShowDebugText(a.text(0)); return Value(); }},
    {"encrypt_password", InBoth, [](TScriptHost&, HostArgs&) { return Value(QString()); }},
    {"PrintReportWithParam", InBoth, [](TScriptHost&, HostArgs& a) {
         // Argument 1 names the report and arguments 2 to 11 fill its ten parameters; fewer are
         // padded with empty texts, so ("r", "a") gives "a" then nine empty values, and arguments
         // past the eleventh are ignored.
         ReportParameters values;
         for (int i = 0; i < 10; ++i)
             values[size_t(i)] = i + 1 < a.size() ? a.text(i + 1) : QString();
         PrintReport(a.text(0), values);
         return Value();
     }},
    {"PrintReportToPrinterWithParam", InBoth, [](TScriptHost&, HostArgs&) { return Value(); }},
    {"MoneyToThaiString", InBoth, [](TScriptHost&, HostArgs& a) { return Value(MoneyToThaiString(a.number(0))); }},
};

// Any table other than Program counts as the form table.
unsigned maskOf(TScriptHost::Table table)
{
    return table == TScriptHost::Table::Program ? InProgram : InForm;
}

// The first entry whose mask holds the table and whose name matches wins; the paired
// RunHOSxP_ScriptProgram and GetGlobalValue entries are told apart by their masks alone.
const HostIdentifier* findIdentifier(TScriptHost::Table table, const QString& name)
{
    for (const HostIdentifier& id : kIdentifiers)
        if ((id.tables & maskOf(table)) && script::sameName(name, QLatin1String(id.name)))
            return &id;
    return nullptr;
}

// Only checks that the path exists and does not read the file.
std::optional<QString> existingFile(const QString& path)
{
    return QFileInfo::exists(path) ? std::optional<QString>(path) : std::nullopt;
}

// A file that cannot be opened gives nullopt; its bytes go through script::decodeSource to become
// text.
std::optional<QString> fileText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return script::decodeSource(file.readAll());
}

} // namespace

// ---- the hosts of the two tables ------------------------------------------------------------------------------

class TScriptHost::TableHost : public script::Host {
public:
    // The owner must outlive the host; TScriptHost holds both of its hosts through unique_ptr, so
    // they end with it.
    TableHost(TScriptHost& owner, Table table) : m_owner(owner), m_table(table) {}

    bool getValue(const QString& name, script::Arguments& args, Value& result) override
    {
        return m_owner.answer(m_table, name, args, result);
    }
    // A name found in this interpreter's table takes the place of the library's identifier of the
    // same name.
    bool overridesLibrary(const QString& name) const override { return findIdentifier(m_table, name) != nullptr; }
    std::optional<QString> unitSource(const QString& unitName) override
    {
        // The unit name asked for is passed on, but the four getters ignore it: the program table
        // reads the current unit in the script folder, the form table always reads hosxp.pas
        // beside the program.
        return m_table == Table::Program ? m_owner.JvInterpreterFm1GetUnitSource(unitName)
                                         : m_owner.JvInterFmGetUnitSource(unitName);
    }
    std::optional<QString> formDefinition(const QString& unitName) override
    {
        return m_table == Table::Program ? m_owner.JvInterpreterFm1GetDfmFileName(unitName)
                                         : m_owner.JvInterFmGetDfmFileName(unitName);
    }
    // A script form's client datasets open through the data module's providers, as its script datasets do.
    dataset::Provider* dataProvider(const QString& providerName) override
    {
        // Only these two names are known, compared with sameName; any other provider name gives
        // null.
        const std::pair<const char*, dataset::QueryProvider*> providers[] = {
            {"DataSetProvider1", &dm().DataSetProvider1}, {"ReportProvider", &dm().ReportProvider}};
        for (const auto& [name, provider] : providers)
            if (script::sameName(providerName, QLatin1String(name)))
                return provider;
        return nullptr;
    }

private:
    TScriptHost& m_owner;
    Table m_table;
};

// ---- the host -------------------------------------------------------------------------------------------------

void TJvInterpreterProgram::Run(script::Host& host) const
{
    // The text compiles under the name JvInter with this host, and the interpreter runs with the
    // same host.
    std::shared_ptr<const script::Program> program = script::compile(Pas, QStringLiteral("JvInter"), &host);
    script::Interpreter run(program, &host);
    // A text without a heading that declares procedure main runs it, as a unit would.
    if (program->kind() == script::Program::Kind::Script && !program->mainUnit().initialization
        && program->findRoutine(QStringLiteral("main")))
        run.call(QStringLiteral("main"));
    else
        run.run();
}

// Both table hosts point back at this object; the constructor only builds them.
TScriptHost::TScriptHost()
    : m_programHost(std::make_unique<TableHost>(*this, Table::Program))
    , m_formHost(std::make_unique<TableHost>(*this, Table::Form))
{
}

TScriptHost::~TScriptHost() = default;

TScriptHost& ScriptHost()
{
    // One function-local instance, made on first use and shared by every caller.
    static TScriptHost host;
    return host;
}

void TScriptHost::RunJvInter()
{
    // JvInter runs against the program table.
    JvInter.Run(*m_programHost);
}

// A name missing from the table returns false and leaves result untouched; an exception from a
// handler passes on to the interpreter.
bool TScriptHost::answer(Table table, const QString& name, script::Arguments& args, Value& result)
{
    const HostIdentifier* id = findIdentifier(table, name);
    if (!id)
        return false;
    HostArgs a(id->name, args);
    result = id->handler(*this, a);
    return true;
}

// Both entry points go through answer, each with its own table.
bool TScriptHost::JvInterGetValue(const QString& name, script::Arguments& args, Value& result)
{
    return answer(Table::Program, name, args, result);
}

bool TScriptHost::JvInterFmGetValue(const QString& name, script::Arguments& args, Value& result)
{
    return answer(Table::Form, name, args, result);
}

// Names come in table order, one for each entry whose mask holds the table.
QStringList TScriptHost::identifierNames(Table table)
{
    QStringList names;
    for (const HostIdentifier& id : kIdentifiers)
        if (id.tables & maskOf(table))
            names << QLatin1String(id.name);
    return names;
}

// Beside the program when its folder can be written, otherwise under the per-user application data
// location; both end with a slash so a file name can follow directly.
QString TScriptHost::scriptFolder()
{
    const QString program = QCoreApplication::applicationDirPath();
    if (QFileInfo(program).isWritable())
        return program + QStringLiteral("/hosxp_script/");
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/hosxp_script/");
}

// The path is built from the unit name that RunScriptProgramEx stored last.
std::optional<QString> TScriptHost::JvInterpreterFm1GetUnitSource(const QString&)
{
    return fileText(scriptFolder() + fcurrent_interpreter_unitname + QStringLiteral(".pas"));
}

std::optional<QString> TScriptHost::JvInterpreterFm1GetDfmFileName(const QString&)
{
    return existingFile(scriptFolder() + fcurrent_interpreter_unitname + QStringLiteral(".dfm"));
}

// The form table's unit lives in the program's own folder, not in the script folder.
std::optional<QString> TScriptHost::JvInterFmGetUnitSource(const QString&)
{
    return fileText(QCoreApplication::applicationDirPath() + QStringLiteral("/hosxp.pas"));
}

std::optional<QString> TScriptHost::JvInterFmGetDfmFileName(const QString&)
{
    return existingFile(QCoreApplication::applicationDirPath() + QStringLiteral("/hosxp.dfm"));
}

// A dataset set in m_globalDataset takes precedence; otherwise one dataset of its own, with two
// 200-character text columns Name and Value, is made on first use and kept for the host's life.
dataset::ClientDataSet& TScriptHost::GlobalDataset()
{
    if (m_globalDataset)
        return *m_globalDataset;
    if (!m_ownGlobals) {
        m_ownGlobals = std::make_unique<dataset::ClientDataSet>();
        m_ownGlobals->setObjectName(QStringLiteral("GlobalDataset"));
        dataset::FieldDef name, value;
        name.name = QStringLiteral("Name");
        value.name = QStringLiteral("Value");
        name.size = value.size = 200;
        m_ownGlobals->createDataSet({name, value});
    }
    return *m_ownGlobals;
}

void TScriptHost::RunScriptProgramEx(const QString& FileName)
{
    // Blanks are changed to underscores before the form runs, because the program table's unit and
    // form getters build their paths from this name.
    fcurrent_interpreter_unitname = QString(FileName).replace(u' ', u'_');
    bridge::runScriptForm(FileName, m_programHost.get(), prompts::mainWindow());
}

// A name with no row in sys_app_script does nothing.
void TScriptHost::RunHOSxP_ScriptProgram(const QString& Name)
{
    QString unitFile;
    {
        // The block ends before the script runs, so the loaded row is released for the whole run.
        dataset::ClientDataSet script;
        LoadDataSet(script, QStringLiteral("select * from sys_app_script where script_name = ") + SqlStr(Name)
                                + QStringLiteral(" "));
        if (script.isEmpty())
            return;
        const QString folder = scriptFolder();
        // mkpath also succeeds when the folder already exists, so only a folder that cannot be
        // made fails here.
        if (!QDir().mkpath(folder))
            throw std::runtime_error(QStringLiteral("Cannot create the folder %1").arg(folder).toStdString());
        const QString base = folder + scriptFileName(Name);
        // Both files are rewritten on each run, so the stored text and form replace any earlier
        // copy on disk; they are written as the stored bytes.
        writeFile(base + QStringLiteral(".pas"), script.fieldByName(u"script_text").asBytes());
        writeFile(base + QStringLiteral(".dfm"), script.fieldByName(u"script_dfm").asBytes());
        unitFile = base + QStringLiteral(".pas");
    }
    RunScriptProgramEx(unitFile);
}

// ---- spreadsheet export ---------------------------------------------------------------------------------------

std::function<void(const QString&)>& ShellOpen()
{
    // The returned reference lets the opener be replaced; by default StartProcess is asked to open
    // the file.
    static std::function<void(const QString&)> open = [](const QString& fileName) {
        StartProcess(QStringLiteral("open"), fileName, {}, {});
    };
    return open;
}

QString ExportDatasetToExcel(dataset::ClientDataSet& DataSet, const QString& FileName)
{
    // A closed dataset gives an empty name and writes no file.
    if (!DataSet.active())
        return {};
    setCursorBusy(true);
    // The guard clears the busy cursor on every way out, an exception from the export included.
    struct Default {
        ~Default() { setCursorBusy(false); }
    } restore;
    // With no name the file is excel.xlsx in the temporary folder; a name such as "report.XLS"
    // becomes "report.XLSx".
    QString file = FileName.isEmpty() ? GetTempDir() + QStringLiteral("excel.xlsx") : FileName;
    if (file.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        file += u'x';                                       // the file holds the spreadsheet program's own format
    // A grid over the dataset is built only to reuse the grid export; the name returned is the
    // file that was written and opened.
    widgets::DataGrid grid;
    grid.setDataSet(&DataSet);
    widgets::exportGridToXlsx(grid, file);
    ShellOpen()(file);
    return file;
}
