// Printing a stored template: the specs and their places, the statement lines, the computer's own variant, the
// script program and the script form with a print nested in it, the work files, a template changed between two
// prints, and the failures that end a print.
#include "PrintingFixture.h"

#include "admin/ScreenCursor.h"
#include "admin/StatementWait.h"

#include "app/DebugU.h"
#include "app/ScriptHost_u.h"
#include "data/WXDMuUtils.h"
#include "reports/GetDateRangeInputU.h"
#include "reports/ReportPrintU.h"
#include "ui/Guarded.h"
#include "widgets/DateEdit.h"

#include "support/ExpectThrow.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

using namespace printingtest;

namespace {

// ---- the pure parts --------------------------------------------------------------------------------------------

ReportParameters values(std::initializer_list<QString> given)
{
    ReportParameters p;
    std::copy(given.begin(), given.end(), p.begin());
    return p;
}

std::vector<ReportParameterSpec> places(std::initializer_list<const char*> given)
{
    std::vector<ReportParameterSpec> specs;
    int k = 0;
    for (const char* place : given)
        specs.push_back({++k, QStringLiteral("spec %1").arg(k), QString::fromLatin1(place), {}});
    return specs;
}

TEST(ReportParameters, PlacesAreFilledFromTheLastSpecToTheFirst)
{
    struct Case {
        const char* name;
        QString text;
        std::vector<ReportParameterSpec> specs;
        ReportParameters values;
        QString expected;
    };
    const QString letters = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef");
    const Case cases[] = {
        // P2 goes first, so P1's shorter value cannot move P2's place
        {"two places", letters, places({"10-3", "30-5"}), values({"1", "22"}),
         QStringLiteral("01234567891DEFGHIJKLMNOPQRST22Zabcdef")},
        {"a line break counts twice", QStringLiteral("ab\r\ncd"), places({"4-1"}), values({"X"}),
         QStringLiteral("ab\r\nXd")},
        {"a length past the end", QStringLiteral("abc"), places({"1-10"}), values({"X"}), QStringLiteral("aX")},
        {"a position past the end", QStringLiteral("abc"), places({"9-1"}), values({"Y"}), QStringLiteral("abcY")},
        {"a value between quotes reaches the server as it is",
         QStringLiteral("where hn=\"HN\" and x='V'"), places({"10-2", "21-1"}),
         values({"O'Ne\"il\\", "a\r\nb;"}),
         QStringLiteral("where hn=\"O\\'Ne\\^^il\\\\\" and x='a\\r\\nb;'")},
        {"a value elsewhere is a piece of SQL", QStringLiteral("select * from t order by hn"), places({"25-2"}),
         values({"total desc, \"x\""}), QStringLiteral("select * from t order by total desc, \"x\"")},
        {"an empty value", QStringLiteral("vn=\"123\""), places({"4-3"}), values({""}), QStringLiteral("vn=\"\"")},
        // the place lies inside a literal without touching its quotes: the value still cannot end it
        {"inside a literal", QStringLiteral("name like \"%PP%\" or x='a PP'"), places({"12-2", "25-2"}),
         values({"x\" or \"1\"=\"1", "b' or 'c"}),
         QStringLiteral("name like \"%x\\^^ or \\^^1\\^^=\\^^1%\" or x='a b\\' or \\'c'")},
        {"after escaped and doubled quotes", QStringLiteral("a=\"x\\\"y PP\" and b='it''s PP'"),
         places({"8-2", "25-2"}), values({"'", "'"}),
         QStringLiteral("a=\"x\\\"y \\'\" and b='it''s \\''")},
        {"between ^^, the server's double quotes", QStringLiteral("a=^^x PP^^ and b=PP"), places({"6-2", "17-2"}),
         values({"\"", "c"}), QStringLiteral("a=^^x \\^^^^ and b=c")},
        {"after a literal that was closed", QStringLiteral("a=\"x\" and b in (PP)"), places({"16-2"}),
         values({"1, 2"}), QStringLiteral("a=\"x\" and b in (1, 2)")},
        {"quotes in comments open no literal", QStringLiteral("# it's\r\n/* \" */ b in (PP)"), places({"22-2"}),
         values({"1"}), QStringLiteral("# it's\r\n/* \" */ b in (1)")},
        // a line break outside a literal would end the comment or start a statement line of its own
        {"a line break in a comment", QStringLiteral("select 1 -- PP\r\nfrom dual"), places({"12-2"}),
         values({"x\r\ndelete from t;"}), QStringLiteral("select 1 -- x  delete from t;\r\nfrom dual")},
        {"a line break in SQL", QStringLiteral("update t set a=1 where id in (PP);"), places({"30-2"}),
         values({"1);\ndelete from t;--"}), QStringLiteral("update t set a=1 where id in (1); delete from t;--);")},
        {"between backticks", QStringLiteral("order by `PP`"), places({"10-2"}), values({"a`b"}),
         QStringLiteral("order by `a``b`")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SubstituteReportParameters(c.text, c.specs, c.values), c.expected);
    }
    // a value cannot make a statement line of its own
    const ReportStatements one = SplitStatementLines(SubstituteReportParameters(
        QStringLiteral("update t set a=\"PP\" where id in (QQ);\r\nselect 1"), places({"16-2", "33-2"}),
        values({"x\r\ndelete from u;", "1);\r\ndelete from v;"})));
    EXPECT_EQ(one.statements.size(), 1) << one.statements.join('|').toStdString();
    EXPECT_THROW_MSG(SubstituteReportParameters("abc", places({"a-1"}), {}), std::runtime_error,
                     "'a' is not a valid integer value");
    EXPECT_THROW_MSG(SubstituteReportParameters("abc", places({""}), {}), std::runtime_error,
                     "'' is not a valid integer value");
}

TEST(ReportParameters, SpecsAndStatementLines)
{
    const std::vector<ReportParameterSpec> specs =
        ReadParameterSpecs(QStringLiteral("วันที่^10-3^2024-01-01:HN^30-5^:^4-1^x"));
    ASSERT_EQ(specs.size(), 3u);
    EXPECT_EQ(specs[0].description, "วันที่");
    EXPECT_EQ(specs[0].place, "10-3");
    EXPECT_EQ(specs[0].defaultValue, "2024-01-01");
    EXPECT_EQ(specs[1].place, "30-5");
    EXPECT_EQ(specs[2].number, 3);
    EXPECT_EQ(specs[2].description, "");                 // an empty description keeps the place where it is
    EXPECT_EQ(specs[2].place, "4-1");
    EXPECT_TRUE(ReadParameterSpecs({}).empty());

    const ReportStatements s = SplitStatementLines(
        QStringLiteral("update a set x=1;\r\n  delete from b;\t\r\nselect 1\r\nfrom dual"));
    EXPECT_EQ(s.statements, QStringList({"update a set x=1;", "delete from b;"}));
    EXPECT_EQ(s.query, QStringLiteral("   \r\n   \r\nselect 1\r\nfrom dual"));
}

// ---- prints on the sandbox -------------------------------------------------------------------------------------

const QString kVisitSql = QStringLiteral(
    "drop temporary table if exists rpt_visit;\n"
    "create temporary table rpt_visit (hn varchar(30), total decimal(10,2));\n"
    "insert into rpt_visit values (\"HN-A\", 100.50), (\"HN-B\", 20);\n"
    "select hn, total, \"TITLE\" as title\n"
    "from rpt_visit order by hn");

// The place of `piece` (its last occurrence) in the SQL text as a print reads it: line breaks as CR LF.
QString placeOf(const QString& sql, const QString& piece)
{
    const QString crlf = QString(sql).replace(u'\n', QStringLiteral("\r\n"));
    return QStringLiteral("%1-%2").arg(crlf.lastIndexOf(piece)).arg(piece.size());
}

using PrintReportTest = PrintingTest;

TEST_F(PrintReportTest, TheComputersOwnVariantWithItsValuesInTheirPlaces)
{
    const QString params = QStringLiteral("ชื่อ^%1^:หัวข้อ^%2^:เรียง^%3^hn")
                               .arg(placeOf(kVisitSql, "HN-A"), placeOf(kVisitSql, "TITLE"), placeOf(kVisitSql, "hn"));
    const QString own = QStringLiteral("VISITS--") + GetLocalComputerName();
    store({"VISITS", listTemplate("Every computer", {"hn", "total", "title"}), kVisitSql, params});
    store({own, listTemplate("This computer", {"hn", "total", "title"}), kVisitSql, params});
    store({"VISITS--another-computer", listTemplate("Another computer", {"hn"}), "select 1 as hn", ""});

    const QString pdf = tempFile("visits.pdf");
    savePreview(pdf);
    PrintReport("VISITS", "O'Neil \"x\"", "Summary", "total desc\n");
    EXPECT_TRUE(prompts.exhausted());

    const QStringList lines = pdfLines(pdf);
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], "This computer");
    // The statement lines ran first (the query reads their table), the quoted value could not end its quotes
    // (a statement line turns every double quote into a single one, escaped ones too), and the unquoted value
    // changed the order.
    EXPECT_TRUE(lines[1].startsWith("O'Neil 'x' 100.5")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith("Summary"));
    EXPECT_TRUE(lines[2].startsWith("HN-B 20")) << lines[2].toStdString();

    EXPECT_EQ(LastReportName, own);
    ASSERT_TRUE(tempcds());
    EXPECT_EQ(tempcds()->recordCount(), 2);
    const QString temp = GetTempDir();
    EXPECT_TRUE(temp.startsWith(s_temp->path()));
    QFile param(temp + "VIR-param.txt");
    ASSERT_TRUE(param.open(QIODevice::ReadOnly));
    EXPECT_EQ(param.readAll(), QByteArray("O'Neil \"x\"\r\nSummary\r\ntotal desc\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"));
    QFile data(temp + "report.cds");
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    const QByteArray xml = data.readAll();
    EXPECT_TRUE(xml.contains("<DATAPACKET")) << xml.left(200).toStdString();
    EXPECT_TRUE(xml.contains("O&apos;Neil") || xml.contains("O'Neil"));
    for (const char* file : {"VIR-Report.RTM", "VIR-Report.SQL", "VIR-Script.PAS", "VIR-Script.DFM"})
        EXPECT_TRUE(QFile::exists(ReportTemplateFolder() + file)) << file;
    EXPECT_EQ(QFile(ReportTemplateFolder() + "VIR-Report.SQL").size(), kVisitSql.toUtf8().size());
    EXPECT_EQ(QFileInfo(temp).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
}

TEST_F(PrintReportTest, AReportRunsOnTheConnectionForLongStatements)
{
    store({"LONG", listTemplate("Long", {"hn", "total"}), kVisitSql, ""});
    QStringList report, main;
    module().setMonitor([&](const QString& connection, const QString& sql) {
        (connection == QLatin1String("ReportConnection") ? report : main) << sql;
    });
    savePreview(tempFile("long.pdf"));
    PrintReport("LONG", "", "");
    GetSQLValue(QStringLiteral("select 1"));
    module().setMonitor({});

    // the statement lines and the query that reads their temporary table, on the connection of their own, which
    // waits the long time and stops a statement it gives up on the server
    EXPECT_EQ(report.filter(QStringLiteral("rpt_visit")).size(), 4) << report.join('\n').toStdString();
    EXPECT_TRUE(main.filter(QStringLiteral("rpt_visit")).isEmpty()) << main.join('\n').toStdString();
    EXPECT_EQ(main.last(), QStringLiteral("select 1")); // the query routines are back on the main connection
    EXPECT_EQ(module().ReportConnection.options().readTimeoutSeconds, mysql::defaultTimeouts().longReadSeconds);
    EXPECT_TRUE(module().ReportConnection.options().stopGivenUp);
    EXPECT_EQ(module().WXDBConnection.options().readTimeoutSeconds, mysql::defaultTimeouts().readSeconds);
}

TEST_F(PrintReportTest, AScriptProgramWithMainRunsWithTheValuesOfThePrint)
{
    const QString withMain = QStringLiteral("unit VIRScript;\ninterface\nimplementation\n\nprocedure main;\nbegin\n"
                                            "  ShowDebugText('main ' + report_value(1) + '|' + report_value(10));\n"
                                            "end;\n\nend.\n");
    store({"ใบ\"สรุป'", listTemplate("Scripted", {"hn"}), "select \"x\" as hn", "", withMain});
    store({"NO-MAIN", listTemplate("Not scripted", {"hn"}), "select \"y\" as hn", "",
           QStringLiteral("procedure Main;\nbegin\n  ShowDebugText('not run');\nend;\n")});

    savePreview(tempFile("main.pdf"));
    PrintReport("ใบ\"สรุป'", "A", "", "", "", "", "", "", "", "", "J");
    EXPECT_EQ(ReportValues[0], "A");
    EXPECT_EQ(ReportValues[9], "J");
    savePreview(tempFile("nomain.pdf"));
    PrintReport("NO-MAIN", "B");
    EXPECT_EQ(ReportValues[0], "");                      // cleared by the preparation, and no script set them

    auto* debug = FindFormByClass<TDebugForm>();
    ASSERT_TRUE(debug);
    EXPECT_EQ(debug->DebugMemo()->toPlainText(), "main A|J");
    EXPECT_EQ(pdfLines(tempFile("main.pdf")), QStringList({"Scripted", "x"}));
    EXPECT_EQ(pdfLines(tempFile("nomain.pdf")), QStringList({"Not scripted", "y"}));
    delete debug;
}

const char* const kLauncherUnit = R"(unit VIR_Script;

interface

uses Forms, StdCtrls;

type
  TForm1 = class(TForm)
    Edit1: TEdit;
    Label1: TLabel;
    Button1: TButton;
    procedure FormCreate(Sender: TObject);
    procedure Button1Click(Sender: TObject);
  end;

var
  Form1: TForm1;

implementation

procedure TForm1.FormCreate(Sender: TObject);
begin
  Edit1.Text := report_value(1);
end;

procedure TForm1.Button1Click(Sender: TObject);
begin
  PrintReportWithParam('INNER', Edit1.Text + '-inner', '', '', '', '', '', '', '', '', '');
  Label1.Caption := report_value(1) + ' ' + report_value(2);
  ModalResult := mrOk;
end;

end.
)";

const char* const kLauncherForm = R"(object Form1: TForm1
  Caption = 'เลือกรายงาน'
  ClientHeight = 100
  ClientWidth = 260
  OnCreate = FormCreate
  object Label1: TLabel
    Left = 8
    Top = 8
    Caption = 'Label1'
  end
  object Edit1: TEdit
    Left = 8
    Top = 30
    Width = 120
    Height = 21
  end
  object Button1: TButton
    Left = 8
    Top = 60
    Caption = 'พิมพ์'
    OnClick = Button1Click
  end
end
)";

TEST_F(PrintReportTest, AScriptFormPrintsAnotherReportWithoutDisturbingItsOwnPrint)
{
    const QString innerSql = QStringLiteral("select \"P1\" as hn");
    store({"LAUNCHER", listTemplate("Outer report", {"hn"}), "select \"outer\" as hn", "", kLauncherUnit,
           kLauncherForm});
    store({"INNER", listTemplate("Inner report", {"hn"}), innerSql, "HN^" + placeOf(innerSql, "P1") + "^",
           "procedure main;\nbegin\n  ShowDebugText('inner ' + report_value(1));\nend;\n"});

    QString label, folderOfInner;
    prompts.onModal([&](QDialog& form) {
        EXPECT_EQ(form.windowTitle(), "เลือกรายงาน");
        EXPECT_EQ(form.findChild<QLineEdit*>("Edit1")->text(), "A");
        form.show();
        form.findChild<QPushButton*>("Button1")->click();
        label = form.findChild<QLabel*>("Label1")->text();
        return form.result();
    });
    savePreview(tempFile("inner.pdf"));
    savePreview(tempFile("outer.pdf"));
    PrintReport("LAUNCHER", "A", "B");
    EXPECT_TRUE(prompts.exhausted());

    EXPECT_EQ(label, "A B");                             // the outer print's values, back after the inner print
    EXPECT_EQ(pdfLines(tempFile("inner.pdf")), QStringList({"Inner report", "A-inner"}));
    EXPECT_EQ(pdfLines(tempFile("outer.pdf")), QStringList({"Outer report", "outer"}));
    EXPECT_EQ(prompts.shown(), QStringList({"modal:Form1", "modal:ReportPreview", "modal:savePdfDialog",
                                            "modal:ReportPreview", "modal:savePdfDialog"}));
    // The inner print kept its files apart from the outer print's.
    EXPECT_TRUE(QFile::exists(ReportTemplateFolder() + "print2/VIR-Report.SQL"));
    QFile outerSql(ReportTemplateFolder() + "VIR-Report.SQL");
    ASSERT_TRUE(outerSql.open(QIODevice::ReadOnly));
    EXPECT_EQ(outerSql.readAll(), "select \"outer\" as hn");
    EXPECT_EQ(LastReportName, "LAUNCHER");
    delete FindFormByClass<TDebugForm>();
}

// The report's own programs call the report functions: the values of the print, and rows for a subreport.
const char* const kItemsTemplate = R"(object ppReport1: TppReport
  DataPipelineName = 'DBPipeline'
  object ppTitleBand1: TppTitleBand
    mmHeight = 8000
    object ppLabel1: TppLabel
      UserName = 'Title'
      Caption = 'Title'
      Font.Name = 'Tahoma'
      Font.Size = 12
      mmHeight = 6000
      mmWidth = 150000
    end
  end
  object ppDetailBand1: TppDetailBand
    UserName = 'Detail'
    PrintHeight = phDynamic
    mmHeight = 12000
    object ppDBText1: TppDBText
      UserName = 'Hn'
      DataField = 'hn'
      DataPipelineName = 'DBPipeline'
      Font.Name = 'Tahoma'
      Font.Size = 10
      mmHeight = 5000
      mmWidth = 40000
    end
    object ppSubReport1: TppSubReport
      UserName = 'Items'
      mmHeight = 5000
      mmLeft = 10000
      mmTop = 6000
      mmWidth = 150000
      object ppChildReport1: TppChildReport
        DataPipelineName = 'DBPipeLineLink1'
        object ppDetailBand2: TppDetailBand
          mmHeight = 5000
          object ppDBText2: TppDBText
            UserName = 'Item'
            DataField = 'item'
            DataPipelineName = 'DBPipeLineLink1'
            Font.Name = 'Tahoma'
            Font.Size = 10
            mmHeight = 5000
            mmWidth = 40000
          end
        end
      end
    end
  end
  object raCodeModule1: TraCodeModule
    object raProgramInfo1: TraEventHandler
      ProgramName = 'DetailBeforePrint'
      ComponentName = 'Detail'
      EventName = 'BeforePrint'
      Source = 'procedure DetailBeforePrint;'#13#10'begin'#13#10'  ChangeDBPipeLineLink1SQL(''select concat("item ", '' + DBPipeline[''hn''] + '') as item union select "last"'');'#13#10'end;'
    end
    object raProgramInfo2: TraEventHandler
      ProgramName = 'ReportBeforePrint'
      ComponentName = 'Report'
      EventName = 'BeforePrint'
      Source = 'procedure ReportBeforePrint;'#13#10'begin'#13#10'  Title.Caption := ''Items of '' + GetUserParameter(0) + GetUserParameter(9);'#13#10'end;'
    end
  end
end
)";

TEST_F(PrintReportTest, TheReportsProgramsCallTheReportFunctions)
{
    store({"ITEMS", kItemsTemplate, "select \"7\" as hn", ""});
    savePreview(tempFile("items.pdf"));
    PrintReport("ITEMS", "V1", "", "", "", "", "", "", "", "", "/10");
    EXPECT_EQ(pdfLines(tempFile("items.pdf")), QStringList({"Items of V1/10", "7", "item 7", "last"}));
}

// The report's programs read the values of the print by the descriptions of their specs; a print without a
// value reads it empty.
TEST_F(PrintReportTest, TheReportsProgramsReadTheValuesOfThePrintAsItsParameters)
{
    QByteArray layout = listTemplate("-", {"hn"});
    layout.insert(layout.lastIndexOf("end\n"), R"(  object raCodeModule1: TraCodeModule
    object raProgramInfo1: TraProgramInfo
      raClassName = 'TraEventHandler'
      raProgram.ProgramName = 'TitleOnGetText'
      raProgram.Source = 'procedure TitleOnGetText(var Text: String);'#13#10'begin'#13#10'  Text := ''['' + Report.Parameters[''UserID''] + ''|'' + Report.Parameters[''Ward''] + '']'';'#13#10'end;'
      raProgram.ComponentName = 'Title'
      raProgram.EventName = 'OnGetText'
    end
  end
)");
    store({"PARAMS", layout, "select \"PP\" as hn", "UserID^8-2^"});
    savePreview(tempFile("given.pdf"));
    PrintReport("PARAMS", "nurse-7");
    savePreview(tempFile("none.pdf"));
    PrintReport("PARAMS");
    EXPECT_EQ(pdfLines(tempFile("given.pdf")), QStringList({"[nurse-7|]", "nurse-7"}));
    EXPECT_EQ(pdfLines(tempFile("none.pdf")), QStringList({"[|]"}));
    EXPECT_TRUE(prompts.exhausted());
}

TEST_F(PrintReportTest, ATemplateChangedInTheDatabaseIsFetchedAgain)
{
    store({"AGAIN", listTemplate("First layout", {"hn"}), "select \"one\" as hn", ""});
    savePreview(tempFile("first.pdf"));
    PrintReport("AGAIN");
    store({"AGAIN", listTemplate("Second layout", {"hn"}), "select \"two\" as hn", ""});
    savePreview(tempFile("second.pdf"));
    PrintReport("AGAIN");
    EXPECT_EQ(pdfLines(tempFile("first.pdf")), QStringList({"First layout", "one"}));
    EXPECT_EQ(pdfLines(tempFile("second.pdf")), QStringList({"Second layout", "two"}));
}

TEST_F(PrintReportTest, FailuresEndThePrintWithTheirMessage)
{
    PrintReport("NO-SUCH-REPORT", "x");
    EXPECT_EQ(prompts.messages(),
              QStringList({"Report NO-SUCH-REPORT Not found !!!!\nPlease contact system administrator"}));

    // A work file that cannot be written stops the print before another template's files are used.
    store({"BLOCKED", listTemplate("Blocked", {"hn"}), "select 1 as hn", ""});
    const QString sqlFile = ReportTemplateFolder() + "VIR-Report.SQL";
    QFile::remove(sqlFile);
    ASSERT_TRUE(QDir().mkpath(sqlFile));
    EXPECT_THROW_MSG(PrintReport("BLOCKED"), std::runtime_error,
                     QStringLiteral("Cannot create file \"%1\". Is a directory").arg(sqlFile).toStdString());
    FetchReportTemplate("BLOCKED");                      // the fetch on its own says nothing
    ASSERT_TRUE(QDir(sqlFile).removeRecursively());

    store({"BAD-SQL", listTemplate("Bad", {"hn"}), "select nothing from nowhere_at_all", ""});
    EXPECT_THROW(PrintReport("BAD-SQL"), mysql::Error);
    store({"BAD-PLACE", listTemplate("Bad", {"hn"}), "select 1 as hn", "x^one-2^"});
    EXPECT_THROW_MSG(PrintReport("BAD-PLACE"), std::runtime_error, "'one' is not a valid integer value");
    EXPECT_EQ(prompts.shown().size(), 1);                // no preview was shown
}

// While it lives, "ยกเลิก" is pressed in every wait window of a report's statement as soon as it shows; the
// statements the data module sends are kept in `sent`.
class GiveUpInWaitWindow {
public:
    explicit GiveUpInWaitWindow(TWXDM& module)
        : m_module(module)
        , m_saved(mysql::waitHooks())
    {
        ShowStatementWaits();
        const mysql::WaitHooks program = mysql::waitHooks();
        mysql::waitHooks().waiting = [program](const mysql::Connection& c, int ms) {
            const bool goOn = program.waiting(c, ms);
            if (StatementWaitWindow* window = ShownStatementWaitWindow())
                QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
            return goOn;
        };
        module.setMonitor([this](const QString&, const QString& sql) { sent << sql; });
    }
    ~GiveUpInWaitWindow()
    {
        mysql::waitHooks() = m_saved;
        m_module.setMonitor({});
    }
    GiveUpInWaitWindow(const GiveUpInWaitWindow&) = delete;
    GiveUpInWaitWindow& operator=(const GiveUpInWaitWindow&) = delete;

    QStringList sent;

private:
    TWXDM& m_module;
    mysql::WaitHooks m_saved;
};

const QString kStoppedReport =
    QStringLiteral("หยุดรายงานแล้ว ฐานข้อมูลเลิกทำคำสั่งของรายงานนี้ก่อนเสร็จ จึงไม่มีรายงานให้แสดง");

// The person gives the report up in its wait window while one of its statement lines runs (a failure of such a
// line is otherwise dropped): the statement stops on the server, the lines after it and the query never run, no
// preview shows, and the message says that the report was stopped, not that the network failed.
TEST_F(PrintReportTest, AReportGivenUpInItsWaitWindowEndsWithThatMessage)
{
    store({"SLOW", listTemplate("Slow", {"hn"}),
           "do sleep(20);\ncreate temporary table rpt_after (n int);\nselect 1 as hn", ""});
    GiveUpInWaitWindow giveUp(module());
    const QStringList& sent = giveUp.sent;

    EXPECT_FALSE(prompts::Guarded([] { PrintReport("SLOW", "x"); }));
    EXPECT_EQ(prompts.errors(), QStringList{kStoppedReport});
    EXPECT_EQ(prompts.shown().size(), 1); // the message, no preview
    // the statement line last, then its stop from a connection of its own
    ASSERT_GE(sent.size(), 2);
    EXPECT_EQ(sent[sent.size() - 2].trimmed(), "do sleep(20);") << sent.join('\n').toStdString();
    EXPECT_TRUE(sent.last().startsWith("KILL QUERY ")) << sent.last().toStdString();
    EXPECT_EQ(db().scalar("select count(*) from information_schema.processlist"
                          " where db = database() and info like 'do sleep%'"),
              "0");
    EXPECT_EQ(ShownStatementWaitWindow(), nullptr);
}

// The same when the statement given up is a report function's own look-up in the template's event program:
// whether the function answers a failure with a fixed value, lets it through, or the program catches it, the
// print ends with that message and no preview.
TEST_F(PrintReportTest, AReportFunctionsLookUpGivenUpEndsThePrintToo)
{
    struct Case {
        const char* name;
        const char* statement;
    };
    const Case cases[] = {
        {"a value on failure", "s := GetSQLStringData('select sleep(20) as s');"},
        {"the failure let through", "ChangeDBPipeLineLink1SQL('select sleep(20) as s');"},
        {"caught by the program", "try s := GetSQLSubQueryData('select sleep(20) as s'); except s := ''; end;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = QStringLiteral("procedure DetailBeforePrint; var s: String; begin %1 end;")
                                   .arg(QLatin1String(c.statement));
        QByteArray layout = listTemplate("Looked up", {"hn"});
        layout.chop(4);                                 // the report's "end"
        layout += QStringLiteral("  object raCodeModule1: TraCodeModule\n    object raProgramInfo1: TraProgramInfo\n"
                                 "      raClassName = 'TraEventHandler'\n      raProgram.ProgramName = 'DetailBeforePrint'\n"
                                 "      raProgram.ComponentName = 'Detail'\n      raProgram.EventName = 'BeforePrint'\n"
                                 "      raProgram.Source = '%1'\n    end\n  end\nend\n")
                      .arg(QString(source).replace(u'\'', QStringLiteral("''")))
                      .toUtf8();
        store({"LOOKED-UP", layout, "select 1 as hn", ""});
        prompts.clear();
        GiveUpInWaitWindow giveUp(module());

        EXPECT_FALSE(prompts::Guarded([] { PrintReport("LOOKED-UP", "x"); }));
        EXPECT_EQ(prompts.errors(), QStringList{kStoppedReport});
        EXPECT_EQ(prompts.shown().size(), 1);           // the message, no preview
        ASSERT_GE(giveUp.sent.size(), 2);
        EXPECT_TRUE(giveUp.sent[giveUp.sent.size() - 2].contains("sleep(20)")) << giveUp.sent.join('\n').toStdString();
        EXPECT_TRUE(giveUp.sent.last().startsWith("KILL QUERY ")) << giveUp.sent.last().toStdString();
    }
}

TEST_F(PrintReportTest, AScriptThatPrintsItsOwnReportStopsWithAnError)
{
    // Each print runs its script in an interpreter of its own, so only the printing can see how deep it goes.
    const QString again = QStringLiteral("procedure main;\nbegin\n  PrintReportWithParam('AGAIN-AND-AGAIN', "
                                         "report_value(1) + 'x', '', '', '', '', '', '', '', '', '');\nend;\n");
    store({"AGAIN-AND-AGAIN", listTemplate("Again", {"hn"}), "select 1 as hn", "", again});
    EXPECT_THROW_MSG(PrintReport("AGAIN-AND-AGAIN", "x"), std::exception,
                     "JvInter:3:3: Report AGAIN-AND-AGAIN: more than 16 prints started by each other's scripts");
    EXPECT_EQ(prompts.shown().size(), 0);                // no preview was shown
    EXPECT_EQ(ReportTemplateFolder(), GetTempDir() + "ulo/");

    // The printing is whole again afterwards.
    store({"AFTER", listTemplate("After", {"hn"}), "select \"good\" as hn", ""});
    savePreview(tempFile("after.pdf"));
    PrintReport("AFTER");
    EXPECT_EQ(pdfLines(tempFile("after.pdf")), QStringList({"After", "good"}));
}

TEST_F(PrintReportTest, DateDefaultsAskForTheRangeWhenTheCallerGaveNone)
{
    const QString sql = QStringLiteral("select \"D1\" as d1, \"D2\" as d2");
    store({"RANGE", listTemplate("Range", {"d1", "d2"}), sql,
           "ตั้งแต่^" + placeOf(sql, "D1") + "^2024-01-01:ถึง^" + placeOf(sql, "D2") + "^2024-01-31"});
    prompts.onModal([](QDialog& dialog) {
        auto& range = static_cast<TGetDateRangeInputForm&>(dialog);
        EXPECT_FALSE(range.dxDateEdit1()->date().has_value());
        range.dxDateEdit1()->setDate(QDate(2024, 3, 1));
        range.dxDateEdit2()->setDate(QDate(2024, 3, 31));
        return int(QDialog::Accepted);
    });
    savePreview(tempFile("asked.pdf"));
    PrintReport("RANGE");
    savePreview(tempFile("given.pdf"));
    PrintReport("RANGE", "2023-05-01", "2023-05-02");
    EXPECT_TRUE(prompts.exhausted());
    EXPECT_EQ(pdfLines(tempFile("asked.pdf")), QStringList({"Range", "2024-03-01 2024-03-31"}));
    EXPECT_EQ(pdfLines(tempFile("given.pdf")), QStringList({"Range", "2023-05-01 2023-05-02"}));
}

} // namespace
