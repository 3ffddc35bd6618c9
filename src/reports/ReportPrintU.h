// Printing a report whose whole definition lives in one reporttemplate row: its layout, its SQL text with the
// places where the ten values go, and an optional script (a program run in JvInter, or a script form). The one
// entry is PrintReport: it picks the template (a row named NAME--COMPUTER wins on that computer), prepares it,
// writes the work files into the private temporary folder, runs the script, substitutes the values, runs the
// statement lines and the query, and shows the report in the modal preview.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

namespace dataset {
class ClientDataSet;
}
namespace Ui {
class TReportPrintForm;
}
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTreeWidget;

// The ten values P1 to P10 of a print (P1 at index 0).
using ReportParameters = std::array<QString, 10>;

// The template name (after the computer's own variant was chosen) of the last print that reached its data.
extern QString LastReportName;
// The values of the print under way, set just before its script runs and cleared when the next print is
// prepared; report_value(i) reads ReportValues[i - 1]. A print started by a script gives them back to the outer
// print when it ends.
extern ReportParameters ReportValues;

// One reporttemplate row as one read gives it.
struct ReportTemplateRow {
    QString name;
    QByteArray layout;                                  // template
    QByteArray sqlText;                                 // sqltext
    QByteArray script;                                  // script
    QByteArray scriptDfm;                               // script_dfm
    QString sqlParam;
    QString ignorePresetValue;
};

// One parameter spec of sqlparam: description, place ("position-length") and default value.
struct ReportParameterSpec {
    int number = 0;                                     // 1 to 10: the value Pk it receives
    QString description;
    QString place;
    QString defaultValue;
};

// The specs of a sqlparam text: field k (1 to 10) of the ":"-list, "^" read as ":" inside it; absent fields
// are left out.
std::vector<ReportParameterSpec> ReadParameterSpecs(const QString& sqlParam);

// The SQL text with the values put in their places, from the last spec to the first. Line breaks count as two
// characters (the text's breaks are CR LF); a place past the end of the text stops at its end. A value whose
// place stands between two equal quotes is a SQL value: it is escaped (line breaks included) so that it reaches
// the server exactly; any other value is a piece of SQL and goes in as it is. Throws std::runtime_error
// "'x' is not a valid integer value" for a place that is not two whole numbers joined by "-".
QString SubstituteReportParameters(const QString& sqlCrlf, const std::vector<ReportParameterSpec>& specs,
                                   const ReportParameters& values);

// The statement lines of a SQL text (lines that, trimmed, end with ";") and the text that remains, each of those
// lines replaced by three blanks.
struct ReportStatements {
    QStringList statements;                             // trimmed, ";" kept
    QString query;                                      // lines joined with CR LF
};
ReportStatements SplitStatementLines(const QString& sqlCrlf);

// The report's preparation: an invisible window that holds the template's name, the SQL text, one row per
// spec ("Value", "Description") and the list of specs.
class TReportPrintForm : public QWidget {
    Q_OBJECT
public:
    explicit TReportPrintForm(QWidget* parent = nullptr);
    ~TReportPrintForm() override;

    // Reads the template row (once: what the print uses afterwards is this row), fills the parameter rows and
    // list, clears ReportValues and JvInter's text and sets the template's script as JvInter's text when it
    // contains " main". When the defaults of specs 1 and 2 are dates (yyyy-mm-dd) and `askDateRange` is true,
    // asks for a date range; its dates become the values of rows 1 and 2. Throws std::runtime_error
    // "Report Not Found " + name when there is no row.
    void PrepareReport(const QString& ReportName, bool askDateRange = true);

    const ReportTemplateRow& templateRow() const { return m_row; }
    const std::vector<ReportParameterSpec>& specs() const { return m_specs; }
    // The "Value" of row k (1 to 10 by parameter number); empty when that parameter is absent.
    QString rowValue(int number) const;
    // True when the date-range question was answered with OK.
    bool dateRangeChosen() const { return m_dateRangeChosen; }

    QLineEdit* ReportNameEdit() const;
    QPlainTextEdit* SqlEdit() const;
    QTreeWidget* cxTreeList1() const;
    QListWidget* ListBox1() const;

private:
    std::unique_ptr<Ui::TReportPrintForm> ui;
    ReportTemplateRow m_row;
    std::vector<ReportParameterSpec> m_specs;
    bool m_dateRangeChosen = false;
};

// Prints the template `ReportName` with the values P1 to P10. A name without a row shows
// "Report NAME Not found !!!!" and "Please contact system administrator" and does nothing else. Errors of the
// preparation, of the work files, of the script, of the query and of the report end the print and reach the
// caller (std::exception); the statement lines' own errors do not stop it. A print started by the scripts of
// 16 prints around it is an error. The report's event programs read the values of the print by the
// descriptions of their specs: Report.Parameters['description'] (empty for a description no spec has).
void PrintReport(const QString& ReportName, const ReportParameters& values);
void PrintReport(const QString& ReportName, const QString& P1 = {}, const QString& P2 = {}, const QString& P3 = {},
                 const QString& P4 = {}, const QString& P5 = {}, const QString& P6 = {}, const QString& P7 = {},
                 const QString& P8 = {}, const QString& P9 = {}, const QString& P10 = {});

// Writes the four work files of a template (VIR-Report.RTM, VIR-Report.SQL, VIR-Script.PAS, VIR-Script.DFM)
// into the template folder and deletes VIR-Script.SQL; a name without a row writes nothing. Never raises.
void FetchReportTemplate(const QString& ReportName);

// Has no effect.
void PrintReportToPrinter(const QString& ReportName, const QString& P1, const QString& P2, const QString& P3,
                          const QString& P4, const QString& P5, const QString& P6, const QString& P7,
                          const QString& P8);

// The folder of the template's work files of the print under way, ending with "/": "ulo/" in the private
// temporary folder, and a folder of its own below it for a print started while another runs.
QString ReportTemplateFolder();
// The values file of the report functions: VIR-param.txt in the temporary folder, ten lines in UTF-8, CR LF
// after each.
QString ReportParamFilePath();

// The data of the latest print (the main window's tempcds); nullptr before the first one.
dataset::ClientDataSet* tempcds();
