// A report whose figures come from its code module, printed from reporttemplate over the charges of a visit:
// group totals computed by OnCalc events, variables shared by the module's programs, captions set as the bands
// print. The page model of the preview is read back.
#include "PrintingFixture.h"

#include "reports/ReportPrintU.h"

#include <gtest/gtest.h>

using namespace printingtest;

namespace {

// The charges of a visit grouped by income: each group's quantity and total in its footer (OnCalc), the grand
// total and the number of groups in the summary (the module's variables). The template is written as the
// designer writes it: program objects with prefixed properties and the notation's defaults left out.
const char* const kChargesTemplate = R"(object ppReport1: TppReport
  DataPipelineName = 'DBPipeline'
  PrinterSetup.mmMarginBottom = 10000
  PrinterSetup.mmMarginLeft = 10000
  PrinterSetup.mmMarginRight = 10000
  PrinterSetup.mmMarginTop = 10000
  object ppTitleBand1: TppTitleBand
    mmHeight = 10000
    object ppLabel1: TppLabel
      UserName = 'Heading'
      Caption = 'Charges of the visit'
      mmHeight = 6000
      mmWidth = 100000
    end
  end
  object ppDetailBand1: TppDetailBand
    mmHeight = 6000
    object ppLabel2: TppLabel
      UserName = 'Line'
      Caption = 'item'
      mmHeight = 5000
      mmLeft = 10000
      mmWidth = 60000
    end
    object ppDBText1: TppDBText
      UserName = 'Price'
      DataField = 'sum_price'
      DisplayFormat = '#,##0.00'
      TextAlignment = taRightJustified
      mmHeight = 5000
      mmLeft = 100000
      mmWidth = 40000
    end
  end
  object ppSummaryBand1: TppSummaryBand
    mmHeight = 8000
    object ppLabel3: TppLabel
      UserName = 'GrandLabel'
      Caption = 'no total'
      mmHeight = 5000
      mmWidth = 150000
    end
  end
  object ppGroup1: TppGroup
    BreakName = 'income'
    DataPipelineName = 'DBPipeline'
    object ppGroupHeaderBand1: TppGroupHeaderBand
      mmHeight = 7000
      object ppDBText2: TppDBText
        UserName = 'Income'
        DataField = 'income'
        mmHeight = 5000
        mmWidth = 30000
      end
    end
    object ppGroupFooterBand1: TppGroupFooterBand
      mmHeight = 7000
      object ppLabel4: TppLabel
        UserName = 'GroupCaption'
        Caption = 'group'
        mmHeight = 5000
        mmWidth = 60000
      end
      object ppVariable1: TppVariable
        UserName = 'GroupCount'
        DataType = dtInteger
        ResetComponent = ppGroup1
        ResetType = veGroupStart
        mmHeight = 5000
        mmLeft = 60000
        mmWidth = 30000
      end
      object ppVariable2: TppVariable
        UserName = 'GroupTotal'
        DataType = dtDouble
        DisplayFormat = '#,##0.00'
        ResetComponent = ppGroup1
        ResetType = veGroupStart
        TextAlignment = taRightJustified
        mmHeight = 5000
        mmLeft = 100000
        mmWidth = 40000
      end
    end
  end
  object raCodeModule1: TraCodeModule
    object raProgramInfo1: TraProgramInfo
      raClassName = 'TraProgram'
      raProgram.ProgramName = 'Variables'
      raProgram.Source = 'procedure Variables;'#13#10'var'#13#10'  GrandTotal: Double;'#13#10'  Groups: Integer;'#13#10'begin'#13#10'end;'#13#10
    end
    object raProgramInfo2: TraProgramInfo
      raClassName = 'TraProgram'
      raProgram.ProgramName = 'GlobalOnCreate'
      raProgram.Source = 'procedure GlobalOnCreate;'#13#10'begin'#13#10'  GrandTotal := 0;'#13#10'  Groups := 0;'#13#10'end;'#13#10
    end
    object raProgramInfo3: TraProgramInfo
      raClassName = 'TraEventHandler'
      raProgram.ProgramName = 'GroupTotalOnCalc'
      raProgram.ProgramType = ttProcedure
      raProgram.Source = 
        'procedure GroupTotalOnCalc(var Value: Variant);'#13#10'begin'#13#10'  Value := Value + DBPipeline[''sum_price''];'#13#10'  GrandTotal := GrandTotal + DBPipeline[''sum_price''];'#13#10'end;'#13#10
      raProgram.ComponentName = 'GroupTotal'
      raProgram.EventName = 'OnCalc'
      raProgram.EventID = 33
    end
    object raProgramInfo4: TraProgramInfo
      raClassName = 'TraEventHandler'
      raProgram.ProgramName = 'GroupCountOnCalc'
      raProgram.Source = 'procedure GroupCountOnCalc(var Value: Variant);'#13#10'begin'#13#10'  GroupCount.AsInteger := GroupCount.AsInteger + DBPipeline[''qty''];'#13#10'end;'#13#10
      raProgram.ComponentName = 'GroupCount'
      raProgram.EventName = 'OnCalc'
    end
    object raProgramInfo5: TraProgramInfo
      raClassName = 'TraEventHandler'
      raProgram.ProgramName = 'GroupHeaderBand1BeforePrint'
      raProgram.Source = 'procedure GroupHeaderBand1BeforePrint;'#13#10'begin'#13#10'  Groups := Groups + 1;'#13#10'end;'#13#10
      raProgram.ComponentName = 'GroupHeader1'
      raProgram.EventName = 'BeforePrint'
    end
    object raProgramInfo6: TraProgramInfo
      raClassName = 'TraEventHandler'
      raProgram.ProgramName = 'DetailBeforePrint'
      raProgram.Source = 'procedure DetailBeforePrint;'#13#10'begin'#13#10'  Line.Caption := DBPipeline[''icode''] + '' x '' + IntToStr(DBPipeline[''qty'']);'#13#10'end;'#13#10
      raProgram.ComponentName = 'Detail'
      raProgram.EventName = 'BeforePrint'
    end
    object raProgramInfo7: TraProgramInfo
      raClassName = 'TraEventHandler'
      raProgram.ProgramName = 'GroupFooterBand1BeforePrint'
      raProgram.Source = 'procedure GroupFooterBand1BeforePrint;'#13#10'begin'#13#10'  GroupCaption.Caption := ''Income '' + DBPipeline[''income''] + '' total'';'#13#10'end;'#13#10
      raProgram.ComponentName = 'GroupFooter1'
      raProgram.EventName = 'BeforePrint'
    end
    object raProgramInfo8: TraProgramInfo
      raClassName = 'TraEventHandler'
      raProgram.ProgramName = 'SummaryBeforePrint'
      raProgram.Source = 
        'procedure SummaryBeforePrint;'#13#10'begin'#13#10'  GrandLabel.Caption := ''Grand total '' + FormatFloat(''#,##0.00'', GrandTotal) +'#13#10'    '' in '' + IntToStr(Groups) + '' groups'';'#13#10'end;'#13#10
      raProgram.ComponentName = 'Summary'
      raProgram.EventName = 'BeforePrint'
    end
  end
end
)";

using ReportProgramsTest = PrintingTest;

// Texts with where they land, in millimetres from the paper's top left corner.
QStringList placed(const report::Page& page)
{
    // Only text items are kept; other page item kinds are skipped. Positions are in points (1/72
    // inch), so each coordinate is converted with 25.4/72 and rounded to whole millimetres. For
    // example, a left edge of 28.35 points becomes 28.35 × 25.4 / 72 ≈ 10.0, which gives 10.
    QStringList out;
    // The list keeps the order of page.items, so the expected list below also checks the order in
    // which the preview laid the texts out.
    for (const report::PageItem& item : page.items)
        if (const auto* t = std::get_if<report::TextItem>(&item))
            out << QStringLiteral("%1 @ %2,%3")
                       .arg(t->text)
                       .arg(qRound(t->rect.left() * 25.4 / 72))
                       .arg(qRound(t->rect.top() * 25.4 / 72));
    // Each entry reads "text @ left,top", which makes a mismatch easy to see in the test output.
    return out;
}

// The grouped figures in this test come only from the template's programs. Per-group quantity and
// total come from the OnCalc handlers, which reset at each group start. The grand total and group
// count are kept in the Variables program's globals, which GlobalOnCreate sets to zero.
TEST_F(ReportProgramsTest, GroupTotalsAndCaptionsComeFromTheCodeModule)
{
    // The visit's old rows are removed first so that a rerun prints the same six rows and not
    // duplicates.
    exec("delete from opitemrece where vn = 'RP1'");
    // Rows are inserted out of icode order (1000002 before 1000001), so only the report query's
    // order by can put them in the expected order. The RP2 row belongs to another visit and must
    // not be printed. Income 03 adds up as 299.97 + 0.03 + 400.00 = 700.00.
    exec("insert into opitemrece (hos_guid, vn, icode, qty, sum_price, income) values "
         "('g1', 'RP1', '1000002', 1, 1200.25, '01'), ('g2', 'RP1', '1000001', 2, 25.00, '01'),"
         "('g3', 'RP1', '1000003', 10, 3.50, '02'), ('g4', 'RP1', '1000004', 3, 299.97, '03'),"
         "('g5', 'RP1', '1000005', 1, 0.03, '03'), ('g6', 'RP1', '1000006', 4, 400.00, '03'),"
         "('g7', 'RP2', '1000007', 9, 999.99, '01')");
    // What the database itself adds up for the visit.
    EXPECT_EQ(db().rows("select income, sum(qty), sum(sum_price) from opitemrece where vn = 'RP1' "
                        "group by income order by income"),
              QStringList({"01|3|1225.25", "02|10|3.50", "03|8|700.00"}));

    // The template's group breaks on income, so the query sorts by income and then icode to keep
    // each group's rows together. The visit is quoted with double quotes inside the stored SQL
    // text, and sqlParam is left empty.
    store({"CHARGES", kChargesTemplate,
           "select income, icode, qty, sum_price from opitemrece where vn = \"RP1\" order by income, icode", ""});
    // This is filled by the modal handler below while PrintReport runs, so it is only meaningful
    // after that call returns.
    report::Document doc;
    // Unlike savePreview, this handler copies the preview's page model instead of saving a PDF. It
    // then accepts the dialog so that PrintReport can return.
    prompts.onModal([&doc](QDialog& dialog) {
        doc = static_cast<report::ReportPreview&>(dialog).document();
        return int(QDialog::Accepted);
    });
    // The template is looked up by the name it was stored under. The preview opens during this
    // call, and the handler above runs there.
    PrintReport("CHARGES");
    // The test stops here unless there is exactly one page, so pages[0] below always exists.
    ASSERT_EQ(doc.pages.size(), 1u);
    // Positions follow from the 10 mm margins and the band heights. The title band is 10 mm, so
    // the first group header sits at 20. That header is 7 mm, so its first detail is at 27, and
    // each further detail adds 6 (33). The footer follows at 39 and the next header at 39 + 7 =
    // 46. The detail label sits at 10 + 10 = 20, the count at 10 + 60 = 70 and the prices at 10 +
    // 100 = 110. The grand total is 1225.25 + 3.50 + 700.00 = 1,928.75. The count of 3 comes from
    // the three group header BeforePrint calls.
    EXPECT_EQ(placed(doc.pages[0]),
              QStringList({"Charges of the visit @ 10,10",
                           "01 @ 10,20",
                           "1000001 x 2 @ 20,27", "25.00 @ 110,27",
                           "1000002 x 1 @ 20,33", "1,200.25 @ 110,33",
                           "Income 01 total @ 10,39", "3 @ 70,39", "1,225.25 @ 110,39",
                           "02 @ 10,46",
                           "1000003 x 10 @ 20,53", "3.50 @ 110,53",
                           "Income 02 total @ 10,59", "10 @ 70,59", "3.50 @ 110,59",
                           "03 @ 10,66",
                           "1000004 x 3 @ 20,73", "299.97 @ 110,73",
                           "1000005 x 1 @ 20,79", "0.03 @ 110,79",
                           "1000006 x 4 @ 20,85", "400.00 @ 110,85",
                           "Income 03 total @ 10,91", "8 @ 70,91", "700.00 @ 110,91",
                           "Grand total 1,928.75 in 3 groups @ 10,98"}));
    // An empty list means loading the template and running its programs produced no warnings in
    // the document.
    EXPECT_EQ(doc.warnings, QStringList());
}

} // namespace
