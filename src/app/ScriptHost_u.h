// The script host of the main window: the program interpreter JvInter that runs the scripts of report
// templates, the run of a script unit as a modal form (RunScriptProgramEx) and of a stored script
// (RunHOSxP_ScriptProgram), and the table of host identifiers through which scripts reach the database, the
// data module's datasets, the dialogs and the printing of reports. The main window keeps the host; everything
// else reaches it through ScriptHost().
#pragma once

#include "script/HostBridge.h"

#include <QString>

#include <functional>
#include <memory>

namespace dataset {
class ClientDataSet;
}

// A program's text (JvInter). Every run compiles the text into a run of its own, so a script that starts
// another script (a report printed from a script) cannot disturb the one that is running.
class TJvInterpreterProgram {
public:
    // The program text; cleared and set by the report printing.
    QString Pas;

    // Compiles and runs the text with `host` answering the names it does not declare: a program's main block,
    // or the procedure main of a unit (or of a text with no heading). Throws script::ScriptError.
    void Run(script::Host& host) const;
};

class TScriptHost {
public:
    // The table a name is looked up in: JvInterGetValue's (JvInter and the script forms of
    // RunScriptProgramEx) or JvInterFmGetValue's (the form interpreter JvInterFm).
    enum class Table { Program, Form };

    TScriptHost();
    ~TScriptHost();
    TScriptHost(const TScriptHost&) = delete;
    TScriptHost& operator=(const TScriptHost&) = delete;

    TJvInterpreterProgram JvInter;
    // Runs JvInter's text with the identifiers of JvInterGetValue.
    void RunJvInter();

    // Runs the script unit in FileName as a modal form (its form definition: the unit's name with ".dfm" beside
    // it); returns when the form has closed. The names the script does not declare are answered by
    // JvInterGetValue. Throws script::ScriptError (a missing unit or form definition included).
    void RunScriptProgramEx(const QString& FileName);
    // Writes the sys_app_script row of that name into the script folder as NAME.pas and NAME.dfm (blanks and
    // path separators of the name as "_") and runs it with RunScriptProgramEx; a name without a row does
    // nothing.
    void RunHOSxP_ScriptProgram(const QString& Name);

    // The host identifiers: true when `name` is one of the table's (letter case ignored; `result` set for a
    // function, left Unassigned for a procedure). What a handler throws reaches the script as its error.
    bool JvInterGetValue(const QString& name, script::Arguments& args, script::Value& result);
    bool JvInterFmGetValue(const QString& name, script::Arguments& args, script::Value& result);
    // Every name of a table, in its order.
    static QStringList identifierNames(Table table);

    // The unit and form-definition look-ups of the script forms: the file of the script folder named
    // fcurrent_interpreter_unitname with ".pas" (".dfm") when it exists; nullopt leaves the look-up to the
    // interpreter (the folder of the unit).
    std::optional<QString> JvInterpreterFm1GetUnitSource(const QString& unitName);
    std::optional<QString> JvInterpreterFm1GetDfmFileName(const QString& unitName);
    // The form interpreter's look-ups: hosxp.pas and hosxp.dfm of the program folder when they exist.
    std::optional<QString> JvInterFmGetUnitSource(const QString& unitName);
    std::optional<QString> JvInterFmGetDfmFileName(const QString& unitName);

    // The folder of the stored scripts, ending with "/": hosxp_script beside the program, or in the user's data
    // folder when the program's folder cannot be written.
    static QString scriptFolder();

    // The Name/Value table of SetGlobalValue and GetGlobalValue: the main window's GlobalDataset while there is
    // one, else the host's own.
    dataset::ClientDataSet& GlobalDataset();
    void setGlobalDataset(dataset::ClientDataSet* dataSet) { m_globalDataset = dataSet; }

    // State kept from one script to the next.
    QString FLastDataRequest;                           // the SELECT of the latest datarequest
    double dateselect1 = 0;                             // the dates of the latest confirmed getdaterange
    double dateselect2 = 0;
    QString fcurrent_interpreter_unitname;              // RunScriptProgramEx's file, blanks as "_"
    QString OpenDialog1Filter = QStringLiteral("all|*.*"); // the filter of fileopendialog, as scripts set it

private:
    class TableHost;
    bool answer(Table table, const QString& name, script::Arguments& args, script::Value& result);

    std::unique_ptr<TableHost> m_programHost;
    std::unique_ptr<TableHost> m_formHost;
    std::unique_ptr<dataset::ClientDataSet> m_ownGlobals;
    dataset::ClientDataSet* m_globalDataset = nullptr;
};

// The script host of the process (made when first asked for).
TScriptHost& ScriptHost();

// Writes the rows of DataSet into a spreadsheet file (.xlsx; a name ending in ".xls" gets ".xlsx", an empty
// name is excel.xlsx in the temporary folder) and opens it with the desktop's program for its type. A closed
// DataSet does nothing. Returns the file written (empty when nothing was done). Throws std::runtime_error when
// the file cannot be written; an error of the opening program is not reported.
QString ExportDatasetToExcel(dataset::ClientDataSet& DataSet, const QString& FileName);

// How files are opened with the desktop's program (the shell's "open"); tests replace it.
std::function<void(const QString& fileName)>& ShellOpen();
