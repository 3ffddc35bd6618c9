#include "reports/ReportPrintU.h"

#include "ui_ReportPrintForm.h"

#include "app/ScriptHost_u.h"
#include "data/WXDMu.h"
#include "data/WXDMuGlobals.h"
#include "data/WXDMuUtils.h"
#include "report/TemplateLoader.h"
#include "reports/GetDateRangeInputU.h"
#include "reports/RBuilderDMU.h"
#include "reports/myRapFuncs.h"
#include "script/Parser.h"
#include "ui/UserPrompts.h"
#include "widgets/DateEdit.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QScopeGuard>

#include <stdexcept>

QString LastReportName;
ReportParameters ReportValues;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// How many prints are under way: a script may print another report while its own print runs.
int s_depth = 0;
// Each print runs its script in an interpreter of its own, whose call limit does not see the prints around it: a
// template whose script prints itself would otherwise go on until the stack is gone.
constexpr int kMaxNestedPrints = 16;

QPointer<dataset::ClientDataSet> s_tempcds;

std::runtime_error error(const QString& message)
{
    return std::runtime_error(message.toStdString());
}

int wholeNumber(const QString& text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 0)
        throw error(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return n;
}

// The trim of the templates' language: every character up to the blank counts as white space.
QString trimmed(const QString& s)
{
    qsizetype from = 0, to = s.size();
    while (from < to && s[from].unicode() <= 0x20)
        ++from;
    while (to > from && s[to - 1].unicode() <= 0x20)
        --to;
    return s.mid(from, to - from);
}

bool isDateText(const QString& s)
{
    return s.size() == 10 && s[4] == u'-' && s[7] == u'-';
}

ReportTemplateRow readTemplateRow(const QString& name)
{
    dataset::ClientDataSet ds;
    LoadDataSet(ds, QStringLiteral("select * from reporttemplate where name=") + SqlStr(name));
    if (ds.isEmpty())
        throw error(QStringLiteral("Report Not Found ") + name);
    ReportTemplateRow row;
    row.name = name;
    row.layout = ds.fieldByName(u"template").asBytes();
    row.sqlText = ds.fieldByName(u"sqltext").asBytes();
    row.script = ds.fieldByName(u"script").asBytes();
    row.scriptDfm = ds.fieldByName(u"script_dfm").asBytes();
    row.sqlParam = ds.fieldByName(u"sqlparam").asString();
    row.ignorePresetValue = ds.fieldByName(u"ignore_presetvalue").asString();
    return row;
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw error(QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    return file.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw error(QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(path), file.errorString()));
}

struct WorkFile {
    const char* name;
    QByteArray ReportTemplateRow::*blob;
};
const WorkFile kWorkFiles[] = {
    {"VIR-Report.RTM", &ReportTemplateRow::layout},
    {"VIR-Report.SQL", &ReportTemplateRow::sqlText},
    {"VIR-Script.PAS", &ReportTemplateRow::script},
    {"VIR-Script.DFM", &ReportTemplateRow::scriptDfm},
};

// Writes the row's work files into `folder`; a file that already holds its blob is left as it is.
void writeTemplateFiles(const ReportTemplateRow& row, const QString& folder)
{
    QFile::remove(folder + QStringLiteral("VIR-Script.SQL"));
    if (!QDir().mkpath(folder))
        throw error(QStringLiteral("Cannot create the folder \"%1\"").arg(QDir::toNativeSeparators(folder)));
    for (const WorkFile& f : kWorkFiles) {
        const QString path = folder + QLatin1String(f.name);
        const QByteArray& blob = row.*f.blob;
        QFile existing(path);
        if (existing.open(QIODevice::ReadOnly) && existing.size() == blob.size() && existing.readAll() == blob)
            continue;
        writeBytes(path, blob);
    }
}

// The values of the print for GetUserParameter: in the file and in memory.
void writeParamFile(const ReportParameters& values)
{
    QByteArray bytes;
    for (const QString& v : values)
        bytes += v.toUtf8() + "\r\n";
    writeBytes(ReportParamFilePath(), bytes);
    SetReportUserParameters(QStringList(values.begin(), values.end()));
}

// The SQL file's text with every line break as CR LF.
QString readSqlFile(const QString& path)
{
    QString text = script::decodeSource(readBytes(path));
    text.replace(kCrLf, QStringLiteral("\n")).replace(u'\r', u'\n').replace(QStringLiteral("\n"), kCrLf);
    return text;
}

// Where a place lies in the SQL text, as the server will read it once the quote convention has made every
// double quote a single one and every ^^ a double quote.
enum class SqlContext { Code, Literal, Name, Comment };

SqlContext contextAt(const QString& text, qsizetype place)
{
    enum class State { Code, Single, Double, Name, LineComment, BlockComment };
    State state = State::Code;
    const auto at = [&text](qsizetype i, QStringView s) { return QStringView(text).mid(i).startsWith(s); };
    const auto singleQuote = [&text](qsizetype i) {
        return i < text.size() && (text[i] == u'"' || text[i] == u'\'');
    };
    for (qsizetype i = 0; i < place; ++i) {
        const QChar c = text[i];
        switch (state) {
        case State::Code:
            if (singleQuote(i)) {
                state = State::Single;
            } else if (at(i, u"^^")) {
                state = State::Double;
                ++i;
            } else if (c == u'`') {
                state = State::Name;
            } else if (c == u'#' || (at(i, u"--") && (i + 2 >= text.size() || text[i + 2].unicode() <= 0x20))) {
                state = State::LineComment;
            } else if (at(i, u"/*")) {
                state = State::BlockComment;
                ++i;
            }
            break;
        case State::Single:
        case State::Double: {
            const bool single = state == State::Single;
            const qsizetype quote = single ? 1 : 2;
            if (c == u'\\')
                i += at(i + 1, u"^^") ? 2 : 1;          // the escaped character, a double quote being two
            else if (single ? singleQuote(i) : at(i, u"^^")) {
                if (single ? singleQuote(i + 1) : at(i + 2, u"^^"))
                    i += 2 * quote - 1;                 // a doubled quote stays inside
                else {
                    state = State::Code;
                    i += quote - 1;
                }
            }
            break;
        }
        case State::Name:
            if (c == u'`') {
                if (at(i + 1, u"`"))
                    ++i;
                else
                    state = State::Code;
            }
            break;
        case State::LineComment:
            if (c == u'\r' || c == u'\n')
                state = State::Code;
            break;
        case State::BlockComment:
            if (at(i, u"*/")) {
                state = State::Code;
                ++i;
            }
            break;
        }
    }
    switch (state) {
    case State::Single:
    case State::Double: return SqlContext::Literal;
    case State::Name: return SqlContext::Name;
    case State::LineComment:
    case State::BlockComment: return SqlContext::Comment;
    case State::Code: break;
    }
    return SqlContext::Code;
}

// A value as its place needs it. Inside a literal it is escaped as SqlStr escapes it, its line breaks too, so
// that it can neither end the literal nor make a statement line of its own. Elsewhere the template wants a
// piece of SQL (a column to sort by, a list of codes), which goes in as it is, except that a line break becomes
// a blank: it would end a comment, or start a line that the print runs as a statement.
QString valueFor(SqlContext context, const QString& value)
{
    QString out;
    if (context == SqlContext::Literal) {
        out = SqlStr(value);
        out = out.mid(1, out.size() - 2);
        return out.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
    }
    out = value;
    out.replace(u'\r', u' ').replace(u'\n', u' ');
    if (context == SqlContext::Name)
        out.replace(QStringLiteral("`"), QStringLiteral("``"));
    return out;
}

} // namespace

// ---- specs, places and statement lines ---------------------------------------------------------------------------

std::vector<ReportParameterSpec> ReadParameterSpecs(const QString& sqlParam)
{
    std::vector<ReportParameterSpec> specs;
    for (int k = 1; k <= 10; ++k) {
        const QString field = FieldOfColonList(sqlParam, k);
        if (field == QLatin1String(" "))
            continue;
        const QStringList parts = QString(field).replace(u'^', u':').split(u':');
        specs.push_back({k, parts.value(0), parts.value(1), parts.value(2)});
    }
    return specs;
}

QString SubstituteReportParameters(const QString& sqlCrlf, const std::vector<ReportParameterSpec>& specs,
                                   const ReportParameters& values)
{
    QString text = sqlCrlf;
    for (auto it = specs.rbegin(); it != specs.rend(); ++it) {
        const qsizetype dash = it->place.indexOf(u'-');
        const int position = wholeNumber(dash < 0 ? it->place : it->place.left(dash));
        const int length = wholeNumber(dash < 0 ? QString() : it->place.mid(dash + 1));
        const qsizetype from = std::min<qsizetype>(position, text.size());
        const qsizetype count = std::min<qsizetype>(length, text.size() - from);
        const QString& value = values[size_t(it->number - 1)];
        text.replace(from, count, valueFor(contextAt(text, from), value));
    }
    return text;
}

ReportStatements SplitStatementLines(const QString& sqlCrlf)
{
    ReportStatements result;
    QStringList lines = sqlCrlf.split(kCrLf);
    for (QString& line : lines) {
        const QString t = trimmed(line);
        if (!t.isEmpty() && t.endsWith(u';')) {
            result.statements << t;
            line = QStringLiteral("   ");
        }
    }
    result.query = lines.join(kCrLf);
    return result;
}

// ---- the preparation window ---------------------------------------------------------------------------------------

TReportPrintForm::TReportPrintForm(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TReportPrintForm>())
{
    ui->setupUi(this);
}

TReportPrintForm::~TReportPrintForm() = default;

QLineEdit* TReportPrintForm::ReportNameEdit() const
{
    return ui->ReportNameEdit;
}

QPlainTextEdit* TReportPrintForm::SqlEdit() const
{
    return ui->SqlEdit;
}

QTreeWidget* TReportPrintForm::cxTreeList1() const
{
    return ui->cxTreeList1;
}

QListWidget* TReportPrintForm::ListBox1() const
{
    return ui->ListBox1;
}

QString TReportPrintForm::rowValue(int number) const
{
    for (size_t i = 0; i < m_specs.size(); ++i)
        if (m_specs[i].number == number)
            return ui->cxTreeList1->topLevelItem(int(i))->text(0);
    return {};
}

void TReportPrintForm::PrepareReport(const QString& ReportName, bool askDateRange)
{
    ScriptHost().JvInter.Pas.clear();
    ReportValues = {};
    m_dateRangeChosen = false;
    ui->ReportNameEdit->setText(ReportName);
    m_row = readTemplateRow(ReportName);

    m_specs = ReadParameterSpecs(m_row.sqlParam);
    ui->ListBox1->clear();
    ui->cxTreeList1->clear();
    for (const ReportParameterSpec& spec : m_specs) {
        ui->ListBox1->addItem(spec.description + u':' + spec.place + u':' + spec.defaultValue);
        // Preset values would replace the defaults unless ignore_presetvalue is "Y"; nothing sets any.
        const QString value = spec.defaultValue == QLatin1String("{onlineid}") ? OnlineID : spec.defaultValue;
        ui->cxTreeList1->addTopLevelItem(new QTreeWidgetItem(QStringList{value, spec.description}));
    }
    const QString script = script::decodeSource(m_row.script);
    if (script.contains(QLatin1String(" main")))
        ScriptHost().JvInter.Pas = script;

    if (askDateRange && m_specs.size() >= 2 && m_specs[0].number == 1 && m_specs[1].number == 2
        && isDateText(m_specs[0].defaultValue) && isDateText(m_specs[1].defaultValue)) {
        TGetDateRangeInputForm dialog;
        if (prompts::userPrompts().execModal(dialog) == QDialog::Accepted) {
            m_dateRangeChosen = true;
            const auto date = [](widgets::DateEdit* edit) {
                return FormatDateTimeEx(QStringLiteral("yyyy-mm-dd"), QDateTime(edit->date().value_or(QDate()), QTime(0, 0)));
            };
            ui->cxTreeList1->topLevelItem(0)->setText(0, date(dialog.dxDateEdit1()));
            ui->cxTreeList1->topLevelItem(1)->setText(0, date(dialog.dxDateEdit2()));
        }
    }
}

// ---- printing -----------------------------------------------------------------------------------------------------

QString ReportTemplateFolder()
{
    QString folder = GetTempDir() + QStringLiteral("ulo/");
    if (s_depth > 1)
        folder += QStringLiteral("print%1/").arg(s_depth);
    return folder;
}

QString ReportParamFilePath()
{
    return GetTempDir() + QStringLiteral("VIR-param.txt");
}

dataset::ClientDataSet* tempcds()
{
    return s_tempcds;
}

void FetchReportTemplate(const QString& ReportName)
{
    try {
        writeTemplateFiles(readTemplateRow(ReportName), ReportTemplateFolder());
    } catch (...) {
    }
}

void PrintReportToPrinter(const QString&, const QString&, const QString&, const QString&, const QString&,
                          const QString&, const QString&, const QString&, const QString&)
{
}

void PrintReport(const QString& ReportName, const QString& P1, const QString& P2, const QString& P3, const QString& P4,
                 const QString& P5, const QString& P6, const QString& P7, const QString& P8, const QString& P9,
                 const QString& P10)
{
    PrintReport(ReportName, ReportParameters{P1, P2, P3, P4, P5, P6, P7, P8, P9, P10});
}

void PrintReport(const QString& ReportName, const ReportParameters& values)
{
    // A report's statements may run for minutes: they wait on a connection of their own (temporary tables they
    // make are seen by the query and the scripts that follow), and a statement given up is stopped on the server.
    const LongStatements longStatements;
    if (GetSQLValue(QStringLiteral("select count(*) as cc from reporttemplate where name=") + SqlStr(ReportName)).toInt()
        == 0) {
        prompts::userPrompts().showMessage(QStringLiteral("Report ") + ReportName
                                           + QStringLiteral(" Not found !!!!\nPlease contact system administrator"));
        return;
    }
    QString name = ReportName;
    const QString own = ReportName + QStringLiteral("--") + GetLocalComputerName();
    if (GetSQLValue(QStringLiteral("select count(*) as cc from reporttemplate where name = ") + SqlStr(own)).toInt() > 0)
        name = own;

    // A report printed by the script of another print gets its own work files and script run; the outer print
    // finds its values and program text as it left them.
    if (s_depth >= kMaxNestedPrints)
        throw error(QStringLiteral("Report %1: more than %2 prints started by each other's scripts")
                        .arg(name)
                        .arg(kMaxNestedPrints));
    TJvInterpreterProgram& program = ScriptHost().JvInter;
    const ReportParameters outerValues = ReportValues;
    const QString outerProgram = program.Pas;
    ++s_depth;
    const auto restore = qScopeGuard([&] {
        if (--s_depth > 0) {
            ReportValues = outerValues;
            program.Pas = outerProgram;
        }
    });

    program.Pas.clear();
    writeParamFile(values);
    TReportPrintForm form;
    ReportParameters p = values;
    const bool askDates = p[0].isEmpty() && p[1].isEmpty();
    form.PrepareReport(name, askDates);
    if (form.dateRangeChosen()) {
        p[0] = form.rowValue(1);
        p[1] = form.rowValue(2);
        writeParamFile(p);
    }
    const ReportTemplateRow& row = form.templateRow();
    const QString folder = ReportTemplateFolder();
    writeTemplateFiles(row, folder);

    if (!row.scriptDfm.isEmpty()) {
        ReportValues = p;
        ScriptHost().RunScriptProgramEx(folder + QStringLiteral("VIR-Script.PAS"));
    } else if (program.Pas.contains(QLatin1String(" main"))) {
        ReportValues = p;
        ScriptHost().RunJvInter();
    }

    QString sql = SubstituteReportParameters(readSqlFile(folder + QStringLiteral("VIR-Report.SQL")), form.specs(), p);
    form.SqlEdit()->setPlainText(sql);
    delete s_tempcds;
    s_tempcds = new dataset::ClientDataSet(&WXDM());
    s_tempcds->setObjectName(QStringLiteral("tempcds"));
    const ReportStatements lines = SplitStatementLines(sql);
    for (const QString& statement : lines.statements)
        WXDM().ReportProviderDataRequest(QStringLiteral("EXEC ") + statement);
    // A template that only runs its script has no query.
    if (!trimmed(lines.query).isEmpty()) {
        dataset::DataPacket packet;
        GetSQLDataSet(lines.query, packet);
        if (!IsExecutedSQL(lines.query))
            s_tempcds->setData(packet);
    }
    if (s_tempcds->active())
        s_tempcds->saveToFile(GetTempDir() + QStringLiteral("report.cds"));
    else
        QFile::remove(GetTempDir() + QStringLiteral("report.cds"));
    LastReportName = name;

    const QByteArray layout = readBytes(folder + QStringLiteral("VIR-Report.RTM"));
    if (trimmed(QString::fromLatin1(layout)).isEmpty())
        return;
    writeParamFile(p);                                  // a report printed by the script wrote its own values
    TRBuilderDM builder;
    builder.values = p;
    if (s_tempcds->active())
        builder.ReportCDS.setData(s_tempcds->data());
    builder.ppReport = report::loadTemplate(layout, name);
    // The report's programs read the values of the print by their specs' descriptions (Report.Parameters).
    for (const ReportParameterSpec& spec : form.specs())
        builder.ppReport.parameters.push_back({spec.description, p[size_t(spec.number - 1)]});
    builder.print();
}
