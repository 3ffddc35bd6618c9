// Report event programs run in the script language: variables computed by OnCalc, texts by OnGetText,
// components changed by BeforePrint, pipelines read by field name, the registry's functions called (var
// parameters included), and the errors of a program named with its event.
#include "bridge/ReportScripts.h"

#include "report/BandEngine.h"
#include "report/DataPipeline.h"
#include "report/Error.h"
#include "report/FunctionRegistry.h"
#include "report/TemplateLoader.h"

#include "support/ExpectThrow.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Visits with a variable (total doubled by its OnCalc), a label that BeforePrint fills, and a total whose
// OnGetText adds the registry's text.
QByteArray visitsTemplate(const QString& code)
{
    // Each line of the globals becomes a quoted string with its quotes doubled and #13#10 after
    // it, so a line a'b turns into 'a''b'#13#10; the '' after %1 in the template closes the run of
    // strings, which also gives empty code a valid Source.
    QString program;
    for (const QString& line : code.split(u'\n'))
        program += QStringLiteral("'%1'#13#10").arg(QString(line).replace(u'\'', QStringLiteral("''")));
    // The report reads DBPipeline; Heading starts as 'not set', so a BeforePrint that keeps the
    // old caption shows it at the end, and Doubled carries the #,##0.00 format that its OnGetText
    // receives as Text.
    return QStringLiteral(R"(object ppReport1: TppReport
  DataPipelineName = 'DBPipeline'
  object ppTitleBand1: TppTitleBand
    mmHeight = 6000
    object ppLabel1: TppLabel
      UserName = 'Heading'
      Caption = 'not set'
      mmHeight = 5000
      mmWidth = 100000
    end
  end
  object ppDetailBand1: TppDetailBand
    UserName = 'Detail'
    mmHeight = 6000
    object ppDBText1: TppDBText
      UserName = 'Hn'
      DataField = 'hn'
      mmHeight = 5000
      mmWidth = 40000
    end
    object ppVariable1: TppVariable
      UserName = 'Doubled'
      DataType = dtDouble
      DisplayFormat = '#,##0.00'
      mmHeight = 5000
      mmLeft = 50000
      mmWidth = 40000
    end
  end
  object raCodeModule1: TraCodeModule
    object raProgramInfo1: TraProgram
      ProgramName = 'Globals'
      Source = %1''
    end
  end
end
)")
        .arg(program)
        .toUtf8();
}

// Event handlers are listed after the globals in the code module.
QByteArray withHandlers(QByteArray tmpl, const QList<std::array<QString, 4>>& handlers)
{
    QString objects;
    // Numbering starts at 2 because raProgramInfo1 is already the Globals program.
    int n = 2;
    // Each entry is component, event, program name and source, in that order.
    for (const auto& [component, event, name, source] : handlers) {
        QString lines;
        for (const QString& line : source.split(u'\n'))
            lines += QStringLiteral("'%1'#13#10").arg(QString(line).replace(u'\'', QStringLiteral("''")));
        // The first arg fills %1 with the object number; the second fills %2 to %5 in order, so
        // name becomes ProgramName, component ComponentName, event EventName and the quoted lines
        // Source.
        objects += QStringLiteral("    object raProgramInfo%1: TraEventHandler\n      ProgramName = '%2'\n"
                                  "      ComponentName = '%3'\n      EventName = '%4'\n      Source = %5''\n    end\n")
                       .arg(n++)
                       .arg(name, component, event, lines);
    }
    // The last "  end\nend" is the code module's closing end followed by the report's, so
    // inserting there places the handlers inside the code module, after Globals.
    const qsizetype at = tmpl.lastIndexOf("  end\nend");
    tmpl.insert(at, objects.toUtf8());
    return tmpl;
}

// Each test gets two rows bound as DBPipeline and registers three functions in the shared registry
// before it runs.
struct ReportScriptsTest : ::testing::Test {
    ReportScriptsTest()
    {
        // The totals 10.5 and 20 are what Doubled's OnCalc doubles into 21 and 40.
        data.setData({"hn", "total"}, {{"0001", 10.5}, {"0002", 20}});
        pipes.bind("DBPipeline", &data);
        // In a registry callback the arguments come first and the result slot follows, so for one
        // argument v[0] is s and v[1] is the returned string.
        report::functionRegistry().add(report::FunctionCategory::String, "function TestLabel(s: string): string;",
                                       [](QVariantList& v) { v[1] = "<" + v[0].toString() + ">"; });
        // Writing v[0] and v[1] passes values back through the var parameters d1 and d2; v[2] is
        // the boolean result.
        report::functionRegistry().add(report::FunctionCategory::String,
                                       "function TestRange(var d1, d2: TDateTime): boolean;", [](QVariantList& v) {
                                           v[0] = QDateTime(QDate(2024, 2, 1), QTime(0, 0));
                                           v[1] = QDateTime(QDate(2024, 2, 29), QTime(0, 0));
                                           v[2] = true;
                                       });
        // A registered function wins over the library's routine of the same name.
        report::functionRegistry().add(report::FunctionCategory::String, "function UpperCase(s: string): string;",
                                       [](QVariantList& v) { v[1] = "registry " + v[0].toString(); });
    }

    // The template is loaded under the name "visits", which every error message quotes; a new
    // ReportScripts serves each generation and only the first page's texts are returned.
    QStringList texts(const QByteArray& tmpl)
    {
        bridge::ReportScripts scripts;
        return report::pageTexts(report::generate(report::loadTemplate(tmpl, "visits"), pipes, &scripts).pages.at(0));
    }

    report::MemoryCursor data;
    report::PipelineSet pipes;
};

TEST_F(ReportScriptsTest, EventsRunInTheInterpreterWithTheReportInScope)
{
    // Rows counts OnCalc calls across the detail rows, and Factor is read as a global constant.
    const QByteArray tmpl = withHandlers(
        visitsTemplate("var Rows: Integer;\nconst Factor = 2;"),
        {{"Doubled", "OnCalc", "DoubledOnCalc",
          "procedure DoubledOnCalc(var Value: Variant);\nbegin\n  Rows := Rows + 1;\n"
          "  Value := DBPipeline['total'] * Factor + DBPipeline.FieldValues['total'] * 0;\nend;"},
         {"Doubled", "OnGetText", "DoubledOnGetText",
          "procedure DoubledOnGetText(var Text: String);\nbegin\n  Text := TestLabel(Text) + ' ' + IntToStr(Rows);\nend;"},
         {"Report", "BeforePrint", "ReportBeforePrint",
          "procedure ReportBeforePrint;\nvar d1, d2: TDateTime;\nbegin\n"
          "  if TestRange(d1, d2) then\n"
          "    Heading.Caption := UpperCase('x') + ' ' + FormatDateTime('dd/mm/yyyy', d1) + '-' +"
          " FormatDateTime('dd/mm/yyyy', d2) + ' ' + Heading.Caption;\nend;"}});
    // Row 1: Rows becomes 1 and Value 10.5*2 + 0 = 21, formatted as 21.00, and OnGetText gives
    // "<21.00> 1"; row 2 gives 40 and "<40.00> 2". The heading shows the registry's UpperCase, the
    // two dates from TestRange's var parameters and then the old caption.
    EXPECT_EQ(texts(tmpl), QStringList({"registry x 01/02/2024-29/02/2024 not set", "0001", "<21.00> 1", "0002",
                                        "<40.00> 2"}));
}

TEST_F(ReportScriptsTest, ErrorsNameTheTemplateAndTheEvent)
{
    struct Case {
        const char* name;
        QString source;
        const char* message;
    };
    // Run-time errors name Component.Event, the program, line and column; syntax errors and a
    // missing routine stop the whole report first. Column 22 is the '[' after DBPipeline, and
    // column 12 is where the expression starts.
    const Case cases[] = {
        {"run-time error",
         "procedure DoubledOnCalc(var Value: Variant);\nbegin\n  Value := DBPipeline['nofield'];\nend;",
         "Report \"visits\", Doubled.OnCalc: program DoubledOnCalc, line 3, column 22: Pipeline DBPipeline has no "
         "field nofield"},
        {"unknown component",
         "procedure DoubledOnCalc(var Value: Variant);\nbegin\n  Value := Nothing.Caption;\nend;",
         "Report \"visits\", Doubled.OnCalc: program DoubledOnCalc, line 3, column 12: Unknown identifier 'Nothing'"},
        {"syntax",
         "procedure DoubledOnCalc(var Value: Variant);\nbegin\n  Value := ;\nend;",
         "Report \"visits\": its event programs cannot be run: program DoubledOnCalc, line 3, column 12: expected an "
         "expression but found ';'"},
        {"routine missing",
         "procedure Other(var Value: Variant);\nbegin\nend;",
         "Report \"visits\": its event programs cannot be run: the program of Doubled.OnCalc declares no routine "
         "'DoubledOnCalc'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has only the OnCalc handler and empty globals.
        const QByteArray tmpl = withHandlers(visitsTemplate(""), {{"Doubled", "OnCalc", "DoubledOnCalc", c.source}});
        EXPECT_THROW_MSG(texts(tmpl), report::Error, c.message);
    }
}

} // namespace
