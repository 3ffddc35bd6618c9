// The host identifiers that scripts of report templates use: values and conversions, the data module's datasets
// and queries applied against their own SELECT, the dialogs, the form interpreter's global values, stored
// scripts, the spreadsheet export and the debug window.
#include "PrintingFixture.h"

#include "app/DebugU.h"
#include "app/ScriptHost_u.h"
#include "base/Clock.h"
#include "data/WXDMuUtils.h"
#include "reports/GetDateRangeInputU.h"
#include "reports/PickupDialogU.h"
#include "reports/ReportPrintU.h"
#include "script/ScriptError.h"
#include "widgets/DateEdit.h"

#include "support/ExpectThrow.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QProcess>

#include <gtest/gtest.h>

using namespace printingtest;

namespace {

class ScriptHostTest : public PrintingTest {
protected:
    void SetUp() override
    {
        // The C++ literal becomes t\\_% and the SQL string literal turns that into the pattern
        // t\_%, so only names that start with t and a literal underscore are deleted, not every
        // name that starts with t.
        exec("delete from sys_var where sys_name like 't\\\\_%'");
        // These two rows are the starting data for every test here: t_one holds 1 and t_two holds
        // 2, and the expected lists below count on both.
        exec("insert into sys_var (sys_name, sys_value) values (\"t_one\", \"1\"), (\"t_two\", \"2\")");
        exec("delete from serial where name=\"t_counter\"");
        // The counter starts at 7, so the first test expects getserialnumber('t_counter') to
        // answer 8.
        exec("insert into serial (name, serial_no) values (\"t_counter\", 7)");
        // The host keeps its last data request and its two date selections between script runs, so
        // both are reset here to keep one test's script from changing the next test's results.
        TScriptHost& host = ScriptHost();
        host.FLastDataRequest.clear();
        host.dateselect1 = host.dateselect2 = 0;
    }
    // Any debug window still open is deleted, so the next test's run() reads only the lines its
    // own program showed.
    void TearDown() override { delete FindFormByClass<TDebugForm>(); }

    // Runs a program in JvInter; returns the lines it showed in the debug window, and "error: " with the message
    // when it failed.
    static QStringList run(const QString& program)
    {
        // RunJvInter runs whatever program text JvInter.Pas holds, so the text must be set before
        // the call.
        ScriptHost().JvInter.Pas = program;
        QStringList lines;
        // A ScriptError ends the run but not the test; its message is added as a line so the
        // caller can check where and why the script stopped.
        try {
            ScriptHost().RunJvInter();
        } catch (const script::ScriptError& e) {
            lines << QStringLiteral("error: ") + e.message();
        }
        // When the script showed nothing there is no debug window, and the result holds only the
        // error line or nothing at all, as in the export test.
        if (auto* debug = FindFormByClass<TDebugForm>()) {
            // The debug lines go first and the error line last, matching the order in which they
            // happened; the window is deleted so the next run starts empty.
            lines = debug->DebugMemo()->toPlainText().split(u'\n') + lines;
            delete debug;
        }
        return lines;
    }
};

// Each expected line pairs, in order, with one ShowDebugText. Calls that show nothing, such as
// resyncvn or setstatuslabel, only need to run without raising.
TEST_F(ScriptHostTest, IdentifiersAnswerInAnyLetterCase)
{
    // Worked values: IncYear moves 29 Feb 2024 10:30 one year to 28/02/2025 and keeps the time,
    // and -1 gives 28/02/2023. ReplaceStr with an empty search string returns 'a-b' unchanged. The
    // GUID is 38 characters long and starts with '{'. An unset date_result1 prints as day zero,
    // 30/12/1899.
    EXPECT_EQ(run(R"(var v: Variant;
begin
  ShowDebugText(GETSQLDATA('select sys_value from sys_var where sys_name="t_one"'));
  v := getsqldata('select sys_value from sys_var where sys_name="none"');
  if VarIsNull(v) then ShowDebugText('null');
  ShowDebugText(ReplaceStr('a-b-c', '-', '') + ' ' + replacestr('a-b', '', 'x'));
  ShowDebugText(FormatDateTime('dd/mm/yyyy hh:nn', IncYear(EncodeDate(2024, 2, 29) + EncodeTime(10, 30, 0, 0), 1)));
  ShowDebugText(FormatDateTime('dd/mm/yyyy', incyear(EncodeDate(2024, 2, 29), -1)));
  ShowDebugText(getsqlsubquerydata('select sys_name from sys_var where sys_name like "t^_%" escape "^" order by 1'));
  ShowDebugText(MoneyToThaiString(21.5));
  ShowDebugText(IntToStr(Length(get_new_guid)) + ' ' + Copy(get_new_guid, 1, 1));
  ShowDebugText('[' + encrypt_password('x') + '|' + get_onlineid + '|' + preset_value(3) + ']');
  ShowDebugText(FormatDateTime('dd/mm/yyyy', date_result1));
  ShowDebugText(IntToStr(getserialnumber('t_counter')));
  resyncvn('1'); CreateDatasetReport; ShowOPDPatientFindDialog; PrintReportToPrinterWithParam('a', 'b');
  setstatuslabel('x'); setprogressbar(1); setcursorbusy(True); setcursorbusy(True); setcursorbusy(False);
  if VarIsEmpty(GetGlobalValue('x')) then ShowDebugText('no globals here');
  RunHOSxP_ScriptProgram('none');
end.)"),
              QStringList({"1", "null", "abc a-b", "28/02/2025 10:30", "28/02/2023", "'t_one','t_two'",
                           "ยี่สิบเอ็ดบาท ห้าสิบสตางค์", "38 {", "[||]", "30/12/1899", "8", "no globals here"}));
    // The busy cursor is set twice and cleared once, yet no override cursor is left, so the calls
    // switch a single state on and off rather than stacking.
    EXPECT_FALSE(QGuiApplication::overrideCursor());
}

TEST_F(ScriptHostTest, ErrorsOfIdentifiersReachTheScript)
{
    // A server error from getsqldata can be caught by the script's own try/except. update_delta
    // with a Null delta does not raise. report_value(11) ends the script because it is outside 1
    // to 10.
    EXPECT_EQ(run(R"(begin
  try
    getsqldata('select nothing from nowhere_at_all');
  except
    on E: Exception do ShowDebugText('caught');
  end;
  update_delta(Null, 'select * from sys_var');
  ShowDebugText(report_value(11));
end.)"),
              QStringList({"caught", "error: Bad argument 1 to 'report_value' (1 to 10 expected, got 11)"}));
    // A missing argument is reported with the name of the identifier and the type it expected.
    EXPECT_EQ(run("begin\n  getsqldata;\nend."),
              QStringList({"error: Bad argument 1 to 'getsqldata' (String expected, got nothing)"}));
    // A report that cannot be found shows a message instead of raising, and the script goes on to
    // its next line.
    EXPECT_EQ(run("begin\n  PrintReportWithParam('NO-SUCH');\n  ShowDebugText('goes on');\nend."),
              QStringList({"goes on"}));
    EXPECT_EQ(prompts.messages(), QStringList({"Report NO-SUCH Not found !!!!\nPlease contact system administrator"}));
}

// A script's own dataset filled by HOSxP_GetDataSet and written through update_delta and HOSxP_UpdateDelta with
// a real delta: the rows the server takes are written, and the result counts the rows it refused.
TEST_F(ScriptHostTest, DeltasOfAScriptsDatasetAreWrittenAndTheirRefusedRowsCounted)
{
    // First delta: an edit of t_one plus an appended t_two, whose name is already taken, so the
    // server refuses one row. Second delta, after a fresh fetch: an edit of t_two, a duplicate
    // t_one and a new t_three, so again one row is refused.
    EXPECT_EQ(run(R"(var n: Integer;
begin
  fcds3.Data := HOSxP_GetDataSet('select * from sys_var where sys_name like "t^_%" escape "^" order by sys_name');
  ShowDebugText(IntToStr(fcds3.RecordCount) + ' ' + fcds3.FieldByName('sys_value').AsString);
  fcds3.First; fcds3.Edit; fcds3.FieldByName('sys_value').AsString := 'by update_delta'; fcds3.Post;
  fcds3.Append; fcds3.FieldByName('sys_name').AsString := 't_two'; fcds3.Post;
  n := update_delta(fcds3.Delta, 'select * from sys_var');
  ShowDebugText('update_delta ' + IntToStr(n));
  fcds3.Data := HOSxP_GetDataSet('select * from sys_var where sys_name like "t^_%" escape "^" order by sys_name');
  fcds3.Last; fcds3.Edit; fcds3.FieldByName('sys_value').AsString := 'by HOSxP_UpdateDelta'; fcds3.Post;
  fcds3.Append; fcds3.FieldByName('sys_name').AsString := 't_one'; fcds3.Post;
  fcds3.Append; fcds3.FieldByName('sys_name').AsString := 't_three'; fcds3.FieldByName('sys_value').AsString := '3'; fcds3.Post;
  n := HOSxP_UpdateDelta(fcds3.Delta, 'select * from sys_var');
  ShowDebugText('HOSxP_UpdateDelta ' + IntToStr(n));
end.)"),
              QStringList({"2 1", "update_delta 1", "HOSxP_UpdateDelta 1"}));
    // each refused row was a name taken already; the others were written once
    EXPECT_EQ(db().rows("select sys_name, sys_value from sys_var where sys_name like 't\\_%' order by 1"),
              QStringList({"t_one|by update_delta", "t_three|3", "t_two|by HOSxP_UpdateDelta"}));
}

TEST_F(ScriptHostTest, DatasetsAreWrittenAgainstTheirOwnSelectAndKeepFailedRows)
{
    // Trace: both apply calls write their edits and leave 0 refused and 0 pending changes.
    // Renaming the last row to t_one is refused, so the call returns 1 and the row stays pending
    // (ChangeCount 1) until CancelUpdates drops it. Applying a closed dataset raises, and that
    // ends the script.
    EXPECT_EQ(run(R"(var n: Integer;
begin
  datarequest('select * from sys_var where sys_name like "t^_%" escape "^" order by sys_name');
  ShowDebugText(IntToStr(fcds.RecordCount));
  fcds.First; fcds.Edit; fcds.FieldByName('sys_value').AsString := 'changed'; fcds.Post;
  fcds2.CommandText := 'select * from serial where name="t_counter"';
  fcds2.Open; fcds2.Edit; fcds2.FieldByName('serial_no').AsInteger := 42; fcds2.Post;
  applyupdate_fcds;
  n := applyupdate_fcds2;
  ShowDebugText(IntToStr(n) + ' ' + IntToStr(fcds.ChangeCount) + ' ' + IntToStr(fcds2.ChangeCount));
  fcds.Last; fcds.Edit; fcds.FieldByName('sys_name').AsString := 't_one'; fcds.Post;
  n := applyupdate_fcds;
  ShowDebugText(IntToStr(n) + ' ' + IntToStr(fcds.ChangeCount));
  fcds.CancelUpdates;
  zquery.SQL.Text := 'update sys_var set sys_value=''q'' where sys_name=''t_two''';
  execsql;
  zquery2.SQL.Clear;
  zquery2.SQL.Add('select sys_value from sys_var');
  zquery2.SQL.Add('where sys_name=''t_two''');
  zquery2.Open;
  ShowDebugText(zquery2.FieldByName('sys_value').AsString);
  fcds2.IndexFieldNames := 'name';
  if fcds2_findkey('t_counter') then ShowDebugText('found');
  fcds.Close;
  applyupdate_fcds;
end.)"),
              QStringList({"2", "0 0 0", "1 1", "q", "found", "error: Cannot perform this operation on a closed dataset"}));
    // t_two holds q and not its old name change, because the refused rename was cancelled and the
    // later update came from zquery's execsql.
    EXPECT_EQ(db().rows("select sys_name, sys_value from sys_var where sys_name like 't\\\\_%' order by 1"),
              QStringList({"t_one|changed", "t_two|q"}));
    EXPECT_EQ(db().scalar("select serial_no from serial where name='t_counter'"), "42");
}

// The modal handlers answer the dialogs in the order they open: two date ranges, two pick lists,
// two file dialogs.
TEST_F(ScriptHostTest, DialogsOfTheScripts)
{
    // A cancelled range leaves date_result1 at day zero, so the script prints the year 1899. The
    // default range runs from 30 days ago to today.
    prompts.onModal([](QDialog& dialog) {
        auto& range = static_cast<TGetDateRangeInputForm&>(dialog);
        EXPECT_EQ(range.dxDateEdit2()->date(), base::today());
        EXPECT_EQ(range.dxDateEdit1()->date(), base::today().addDays(-30));
        return int(QDialog::Rejected);
    });
    prompts.onModal([](QDialog& dialog) {
        auto& range = static_cast<TGetDateRangeInputForm&>(dialog);
        range.dxDateEdit1()->setDate(QDate(2024, 5, 1));
        range.dxDateEdit2()->setDate(QDate(2024, 5, 31));
        return int(QDialog::Accepted);
    });
    prompts.onModal([](QDialog& dialog) {
        // The pick list offers one item per row of the query, here t_one and t_two; cancelling
        // gives an empty string, and choosing index 1 gives t_two.
        EXPECT_EQ(static_cast<TPickupDialog&>(dialog).dxPickEdit1()->count(), 2);
        return int(QDialog::Rejected);
    });
    prompts.onModal([](QDialog& dialog) {
        auto& pick = static_cast<TPickupDialog&>(dialog);
        pick.dxPickEdit1()->setCurrentIndex(1);
        return int(QDialog::Accepted);
    });
    QStringList filters;
    prompts.onModal([&](QDialog& dialog) {
        auto& files = static_cast<QFileDialog&>(dialog);
        filters = files.nameFilters();
        files.selectFile(tempFile("chosen.txt"));
        return int(QDialog::Accepted);
    });
    prompts.onModal([](QDialog&) { return int(QDialog::Rejected); });
    // The file is created first, so the open dialog selects a file that exists.
    QFile(tempFile("chosen.txt")).open(QIODevice::WriteOnly);
    EXPECT_EQ(run(R"(begin
  if not getdaterange then ShowDebugText('cancelled ' + FormatDateTime('yyyy', date_result1));
  if getdaterange then
    ShowDebugText(FormatDateTime('dd/mm/yyyy', date_result1) + '-' + FormatDateTime('dd/mm/yyyy', date_result2));
  ShowDebugText('[' + getpickuplist('select sys_name from sys_var where sys_name like "t^_%" escape "^" order by 1') + ']');
  ShowDebugText(getpickuplist('select sys_name from sys_var where sys_name like "t^_%" escape "^" order by 1'));
  ShowDebugText(ExtractFileName(fileopendialog('Text|*.txt;*.csv|All|*.*')));
  ShowDebugText('[' + fileopendialog('All|*.*') + ']');
end.)"),
              QStringList({"cancelled 1899", "01/05/2024-31/05/2024", "[]", "t_two", "chosen.txt", "[]"}));
    // The Delphi-style filter becomes Qt name filters: ';' between patterns turns into a space,
    // and '*.*' becomes '*'.
    EXPECT_EQ(filters, QStringList({"Text (*.txt *.csv)", "All (*)"}));
    // The host keeps the filter of the last dialog it opened, even though that dialog was
    // cancelled.
    EXPECT_EQ(ScriptHost().OpenDialog1Filter, "All|*.*");
    // Every queued handler was used, so exactly six modal dialogs were opened.
    EXPECT_TRUE(prompts.exhausted());
}

TEST_F(ScriptHostTest, TheFormInterpretersGlobalValues)
{
    TScriptHost& host = ScriptHost();
    // The helper fails the test if the form table does not handle the name, and returns whatever
    // value the identifier produced.
    auto call = [&](const QString& name, script::ValueList values) {
        script::Arguments args(std::move(values));
        script::Value result;
        EXPECT_TRUE(host.JvInterFmGetValue(name, args, result)) << name.toStdString();
        return result;
    };
    call("SetGlobalValue", {QString("hn"), QString("0001")});
    // The lower-case name reaches the same identifier and overwrites the value rather than adding
    // a second global, as the record count of 1 shows.
    call("setglobalvalue", {QString("hn"), QString("0002")});
    EXPECT_EQ(call("GetGlobalValue", {QString("hn")}).toString(), "0002");
    EXPECT_EQ(host.GlobalDataset().recordCount(), 1);
    // A global that was never set answers Null and shows a message naming it.
    EXPECT_TRUE(call("GetGlobalValue", {QString("vn")}).isNull());
    EXPECT_EQ(prompts.messages(), QStringList({"Global Value not found or not set vn"}));

    // The program table answers neither as the form table does.
    script::Arguments none;
    script::Value result;
    EXPECT_FALSE(host.JvInterGetValue("SetGlobalValue", none, result));
    const QStringList program = TScriptHost::identifierNames(TScriptHost::Table::Program);
    const QStringList form = TScriptHost::identifierNames(TScriptHost::Table::Form);
    // The form table has one more name than the program table; the checks on neighbouring
    // positions show where GetGlobalValue, SetGlobalValue and ShowDebugText sit in it.
    EXPECT_EQ(program.size(), 43);
    EXPECT_EQ(form.size(), 44);
    EXPECT_EQ(program.first(), "zquery");
    EXPECT_EQ(program.last(), "MoneyToThaiString");
    EXPECT_EQ(form.indexOf("SetGlobalValue"), form.indexOf("GetGlobalValue") + 1);
    EXPECT_EQ(form.indexOf("ShowDebugText"), form.indexOf("SetGlobalValue") + 1);
}

TEST_F(ScriptHostTest, StoredScriptsAreWrittenBesideTheProgramAndRunAsForms)
{
    const QString unit = QStringLiteral(
        "unit two_words;\ninterface\nuses Forms;\ntype\n  TForm1 = class(TForm)\n"
        "    procedure FormCreate(Sender: TObject);\n  end;\nvar\n  Form1: TForm1;\nimplementation\n"
        "procedure TForm1.FormCreate(Sender: TObject);\nbegin\n  Caption := 'stored ' + report_value(1);\nend;\nend.\n");
    const QString form = QStringLiteral("object Form1: TForm1\n  Caption = 'x'\n  OnCreate = FormCreate\nend\n");
    // Every stored script is deleted, so the lookup by name can find only the row inserted here.
    exec("delete from sys_app_script");
    exec("insert into sys_app_script (app_script_id, script_name, script_text, script_dfm) values (1, "
         "\"two words\", " + SqlStr(unit) + ", " + SqlStr(form) + ")");
    QString caption;
    prompts.onModal([&](QDialog& dialog) {
        caption = dialog.windowTitle();
        return int(QDialog::Accepted);
    });
    // The space in the name becomes an underscore in the file names. The form's OnCreate sets the
    // caption from report_value(1), which is ReportValues[0], so the index is 1-based.
    ScriptHost().RunHOSxP_ScriptProgram("two words");
    ScriptHost().RunHOSxP_ScriptProgram("no such script");      // nothing written, nothing run
    EXPECT_TRUE(prompts.exhausted());
    EXPECT_EQ(caption, "stored " + ReportValues[0]);
    const QString folder = TScriptHost::scriptFolder();
    QFile written(folder + "two_words.pas");
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), unit.toUtf8());
    EXPECT_TRUE(QFile::exists(folder + "two_words.dfm"));
    EXPECT_EQ(ScriptHost().fcurrent_interpreter_unitname, folder + "two_words.pas");
    EXPECT_FALSE(QFile::exists(folder + "no_such_script.pas"));

    // A name cannot lead the files out of the folder.
    exec("update sys_app_script set script_name=\"../up\"");
    // The renamed row still holds the same unit and form, so showing its form needs one more
    // handler.
    prompts.onModal([](QDialog&) { return int(QDialog::Accepted); });
    ScriptHost().RunHOSxP_ScriptProgram("../up");
    // The '/' in the name becomes '_', so the files stay inside the script folder; the folder is
    // then removed so no files are left behind.
    EXPECT_TRUE(QFile::exists(folder + ".._up.pas"));
    EXPECT_FALSE(QFile::exists(folder + "../up.pas"));
    QDir(folder).removeRecursively();
}

TEST_F(ScriptHostTest, ExportDatasetToExcelWritesTheRowsBeforeOpeningTheFile)
{
    QStringList opened;
    // The previous opener is put back before the ASSERTs below, so a failing assertion cannot
    // leave the opener pointing at this test's local list.
    const auto previous = ShellOpen();
    ShellOpen() = [&](const QString& file) { opened << file; };
    // The first export runs while fcds is closed and opens nothing; only the second, after
    // datarequest, opens a file. '%%' in the argument template leaves a single '%' in the SQL.
    EXPECT_EQ(run(QStringLiteral("begin\n  fcds.Close;\n  ExportDatasetToExcel('%1');\n"
                                 "  datarequest('select * from sys_var where sys_name like \"t^_%%\" escape \"^\" order by 1');\n"
                                 "  ExportDatasetToExcel('%1');\nend.")
                      .arg(tempFile("list.xls"))),
              QStringList());
    ShellOpen() = previous;
    // The file is written as .xlsx even though the script asked for list.xls.
    ASSERT_EQ(opened, QStringList({tempFile("list.xlsx")}));
    QProcess unzip;
    // The .xlsx is a zip archive; its shared strings hold both the column header and the cell
    // text, so finding all three strings shows the rows were written.
    unzip.start("unzip", {"-p", opened[0], "xl/sharedStrings.xml"});
    ASSERT_TRUE(unzip.waitForFinished());
    const QString strings = QString::fromUtf8(unzip.readAllStandardOutput());
    for (const char* text : {"sys_name", "t_one", "t_two"})
        EXPECT_TRUE(strings.contains(text)) << text;
}

} // namespace
