// Templates as hospitals keep them, with their code module: program objects with prefixed properties, the
// binary program stream, typed variable values, bands known by their kind, the module's shared variables and
// its global events. Each is printed from its text form and from its binary form, and the page is read back.
#include "bridge/ReportScripts.h"

#include "dfm/BinaryWriter.h"
#include "dfm/Reader.h"
#include "report/BandEngine.h"
#include "report/DataPipeline.h"
#include "report/Error.h"
#include "report/FunctionRegistry.h"
#include "report/Template.h"
#include "report/TemplateLoader.h"

#include "support/ExpectThrow.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <deque>

namespace {

// Reads a fixture from the directory built in as REPORT_TEMPLATES_DIR. A file that fails to open
// records a failed expectation naming it but does not stop the test. readAll on the unopened file
// then gives an empty array, so the caller goes on with empty input.
QByteArray fixture(const QString& name)
{
    QFile file(QStringLiteral(REPORT_TEMPLATES_DIR "/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// The pipelines of rows.json: Main (three rows in groups A, A, B) and Items (eight rows).
struct Rows {
    // For each pipeline, the field names are taken from "fields" in order, and each row's values
    // are looked up by those names. A row's list therefore lines up with the field list whatever
    // order the JSON keys have. A field a row lacks gives an invalid QVariant in its place.
    Rows()
    {
        const QJsonObject pipelines = QJsonDocument::fromJson(fixture("rows.json")).object()["pipelines"].toObject();
        for (auto it = pipelines.begin(); it != pipelines.end(); ++it) {
            QStringList fields;
            for (const QJsonValue f : it->toObject()["fields"].toArray())
                fields << f.toObject()["name"].toString();
            std::vector<QVariantList> rows;
            for (const QJsonValue r : it->toObject()["rows"].toArray()) {
                QVariantList row;
                for (const QString& f : fields)
                    row << r.toObject()[f].toVariant();
                rows.push_back(row);
            }
            // A deque keeps earlier cursors where they are when a new one is added at the end.
            // pipes is handed each cursor's address, which a growing vector could move.
            report::MemoryCursor& cursor = cursors.emplace_back();
            cursor.setData(fields, std::move(rows));
            pipes.bind(it.key(), &cursor);
        }
    }
    // Owns the cursors whose addresses pipes holds, so a Rows must outlive any report generated
    // from its pipes.
    std::deque<report::MemoryCursor> cursors;
    report::PipelineSet pipes;
};

// Text is the template notation as written. Binary is the same object tree after dfm::read and
// dfm::writeBinary, so each test can require the same page from both.
enum class Form { Text, Binary };

// Both forms go through the one loadTemplate; Binary only converts first. The name is what
// warnings and errors call the template, e.g. "ward list" in its quoted form.
report::Template load(const QByteArray& text, Form form, const QString& name = QStringLiteral("case"))
{
    if (form == Form::Text)
        return report::loadTemplate(text, name);
    return report::loadTemplate(dfm::writeBinary(dfm::read(text)), name);
}

// Each call builds new cursors and a new ReportScripts, so every print starts from the first row
// of each pipeline. Both live only for the generate call.
report::Document print(const QByteArray& text, Form form, const QString& name = QStringLiteral("case"))
{
    Rows rows;
    bridge::ReportScripts scripts;
    return report::generate(load(text, form, name), rows.pipes, &scripts);
}

// A program's text as the notation writes strings: 'line'#13#10'line'.
QString quoted(const QString& source)
{
    // Splits on '\n' only, doubles each single quote and quotes each line, then joins with #13#10.
    // For example, "a'b\nc" becomes 'a''b'#13#10'c', and a trailing newline adds an empty '' part.
    QStringList parts;
    for (const QString& line : source.split(u'\n'))
        parts << u'\'' + QString(line).replace(u'\'', QStringLiteral("''")) + u'\'';
    return parts.join(QStringLiteral("#13#10"));
}

struct Program {
    QString component;                                  // empty: a declaration of the module
    // Decides the class written. Empty gives TraProgram with no ComponentName or EventName lines;
    // otherwise it gives TraEventHandler with both lines.
    QString event;
    QString name;
    QString source;
};

// A code module as real files write it: program objects whose properties carry the holder's prefix.
QString codeModule(const QList<Program>& programs)
{
    QString out = QStringLiteral("  object raCodeModule1: TraCodeModule\n");
    // Program objects are numbered from 1 in list order (raProgramInfo1, raProgramInfo2, ...), so
    // the list order is the order of the stream.
    int n = 1;
    for (const Program& p : programs) {
        out += QStringLiteral("    object raProgramInfo%1: TraProgramInfo\n").arg(n++);
        out += QStringLiteral("      raClassName = '%1'\n")
                   .arg(p.event.isEmpty() ? QStringLiteral("TraProgram") : QStringLiteral("TraEventHandler"));
        out += QStringLiteral("      raProgram.ProgramName = '%1'\n").arg(p.name);
        // The source goes through quoted(), so a program of many lines stays one property line of
        // the notation.
        out += QStringLiteral("      raProgram.Source = %1\n").arg(quoted(p.source));
        if (!p.event.isEmpty())
            out += QStringLiteral("      raProgram.ComponentName = '%1'\n      raProgram.EventName = '%2'\n")
                       .arg(p.component, p.event);
        out += QStringLiteral("    end\n");
    }
    return out + QStringLiteral("  end\n");
}

// A template of `body` (bands and groups) over Main, with a code module of `programs`.
QByteArray withModule(const QString& body, const QList<Program>& programs)
{
    // The module is rpt's last child, after the body's bands and groups. The body must already be
    // indented as rpt's children. DataPipelineName 'Main' makes the report run over Main's three
    // rows.
    return (QStringLiteral("object rpt: TppReport\n  DataPipelineName = 'Main'\n") + body + codeModule(programs)
            + QStringLiteral("end\n"))
        .toUtf8();
}

// A label of the notation with only what differs from the defaults.
QString label(const QString& name, const QString& caption, int top = 0)
{
    // UserName equals the object name so scripts reach the label by it. The mm values are
    // thousandths of a millimetre: mmHeight 5000 is 5 mm. The two-string arg fills %1 and %2, and
    // the next arg fills %3 with top.
    return QStringLiteral("    object %1: TppLabel\n      UserName = '%1'\n      Caption = '%2'\n"
                          "      mmHeight = 5000\n      mmTop = %3\n      mmWidth = 80000\n    end\n")
        .arg(name, caption)
        .arg(top);
}

// A variable of `type` (dtInteger ...), likewise.
QString variable(const QString& name, const char* type, int left = 0, const QString& format = {})
{
    // %3 is either nothing or a whole DisplayFormat line, so a variable without a format has no
    // such property at all. The type is written unquoted as an enumeration identifier. The last
    // arg fills %4 with left.
    return QStringLiteral("    object %1: TppVariable\n      UserName = '%1'\n      DataType = %2\n%3"
                          "      mmHeight = 5000\n      mmLeft = %4\n      mmWidth = 30000\n    end\n")
        .arg(name, QLatin1String(type),
             format.isEmpty() ? QString() : QStringLiteral("      DisplayFormat = '%1'\n").arg(format))
        .arg(left);
}

// Each text of the first page with where it lands: "text @ left,top" in whole points.
QStringList placed(const report::Document& doc)
{
    // Only TextItems of page 0 are listed; boxes and other items are skipped. Positions go through
    // qRound, so a left of 131.4 pt reads 131.
    QStringList out;
    for (const report::PageItem& item : doc.pages.at(0).items)
        if (const auto* t = std::get_if<report::TextItem>(&item))
            out << QStringLiteral("%1 @ %2,%3").arg(t->text).arg(qRound(t->rect.left())).arg(qRound(t->rect.top()));
    return out;
}

// The margins are the notation's default of 6.35 mm (18 pt); bands of 6 mm are 17 pt apart.
TEST(CodeModule, TemplatesAsHospitalsKeepThemRunTheirPrograms)
{
    struct Case {
        const char* file;
        QStringList placed;
    };
    // Detail-band texts fall one per Main row at the 18 pt margin and then 17 pt apart: 18, 35,
    // 52.
    const Case cases[] = {
        {"prefixed-program-objects.rtm", {"from script @ 18,18", "from script @ 18,35", "from script @ 18,52"}},
        {"program-stream.rtm", {"first program @ 18,18", "second program @ 18,35"}},
        {"variable-as-integer.rtm", {"1 @ 18,18", "2 @ 18,35", "3 @ 18,52"}},
        {"band-default-name.rtm",
         {"set in Detail.BeforePrint @ 18,18", "set in Detail.BeforePrint @ 18,35", "set in Detail.BeforePrint @ 18,52"}},
        {"variables-program.rtm", {"1 @ 18,18", "2 @ 18,35", "3 @ 18,52"}},
    };
    // Each fixture runs in both forms, and the warnings must be empty. A program that failed and
    // left the design caption would show both in the texts and in the warnings.
    for (const Case& c : cases) {
        for (Form form : {Form::Text, Form::Binary}) {
            SCOPED_TRACE(std::string(c.file) + (form == Form::Text ? " (text)" : " (binary)"));
            const report::Document doc = print(fixture(c.file), form);
            EXPECT_EQ(placed(doc), c.placed);
            EXPECT_EQ(doc.warnings, QStringList());
        }
    }
}

// The program stream of program-stream.rtm without the ends of its last item and of the list.
TEST(CodeModule, AModuleThatCannotBeReadIsNamedInTheWarnings)
{
    QByteArray text = fixture("program-stream.rtm");
    // The assertion only proves the marker is there; replace then changes every occurrence of it.
    ASSERT_TRUE(text.contains("0000}"));
    text.replace("0000}", "}");
    for (Form form : {Form::Text, Form::Binary}) {
        SCOPED_TRACE(form == Form::Text ? "text" : "binary");
        // The name given here is what the warning quotes as the template's name.
        const report::Document doc = print(text, form, QStringLiteral("ward list"));
        // The texts print as designed: no program of the module runs.
        EXPECT_EQ(report::pageTexts(doc.pages.at(0)), QStringList({"design caption 1", "design caption 2"}));
        // Exactly one warning is expected. The byte position in its middle is not fixed by the
        // test, so only its start and end are compared.
        ASSERT_EQ(doc.warnings.size(), 1);
        EXPECT_TRUE(doc.warnings[0].startsWith("Report template \"ward list\": the programs of code module "
                                               "raCodeModule1 cannot be read (byte "))
            << doc.warnings[0].toStdString();
        EXPECT_TRUE(doc.warnings[0].endsWith("unexpected end of data); its events do not run"))
            << doc.warnings[0].toStdString();
    }
}

// Every band of the report answers to its kind's name; a child report's detail band does not take the name
// from the report's own.
TEST(CodeModule, BandsAnswerToTheirKindsNames)
{
    // Each %n is a label placed in the band of that kind. The title band also holds a subreport
    // whose child detail band cd prints Items. QString::arg takes at most nine strings at once, so
    // the first call fills %1 to %9 and the second fills %10, the lowest marker left.
    const QString body = QStringLiteral(R"(  object t: TppTitleBand
    mmHeight = 6000
%1    object sub: TppSubReport
      mmTop = 6000
      mmHeight = 5000
      mmWidth = 80000
      object child: TppChildReport
        DataPipelineName = 'Items'
        object cd: TppDetailBand
          mmHeight = 5000
          object it: TppDBText
            DataField = 'item'
            mmHeight = 5000
            mmWidth = 30000
          end
        end
      end
    end
  end
  object h: TppHeaderBand
    mmHeight = 6000
%2  end
  object d: TppDetailBand
    mmHeight = 6000
%3  end
  object f: TppFooterBand
    mmHeight = 6000
%4  end
  object s: TppSummaryBand
    mmHeight = 6000
%5  end
  object g: TppGroup
    BreakName = 'grp'
    object gh: TppGroupHeaderBand
      mmHeight = 6000
%6    end
    object gf: TppGroupFooterBand
      mmHeight = 6000
%7    end
  end
  object ch: TppColumnHeaderBand
    mmHeight = 6000
%8  end
  object cf: TppColumnFooterBand
    mmHeight = 6000
%9  end
  object ps: TppPageStyle
    mmHeight = 6000
    mmWidth = 197300
%10  end
)")
                             .arg(label("LTitle", "-"), label("LHeader", "-"), label("LDetail", "-"),
                                  label("LFooter", "-"), label("LSummary", "-"), label("LGroupHeader1", "-"),
                                  label("LGroupFooter1", "-"), label("LColumnHeader", "-"), label("LColumnFooter", "-"))
                             .arg(label("LPageStyle", "-"));
    // Rows is the module's shared counter. It is declared once here and read by both the detail
    // and the summary programs.
    QList<Program> programs{{{}, {}, "Variables", "procedure Variables;\nvar\n  Rows: Integer;\nbegin\nend;"}};
    // Each handler is bound by the band kind's name (Title, GroupHeader1, PageStyle ...), not by
    // the object name (t, gh, ps). Each sets its label to the kind plus the current row's grp.
    // Bands printed at the first row read A, bands at the end read B, and the group bands print
    // once per group.
    for (const char* band :
         {"Title", "Header", "Footer", "GroupHeader1", "GroupFooter1", "ColumnHeader", "ColumnFooter", "PageStyle"})
        programs.append({band, "BeforePrint", QStringLiteral("%1BeforePrint").arg(band),
                         QStringLiteral("procedure %1BeforePrint;\nbegin\n  L%1.Caption := '%1 ' + Main['grp'];\nend;")
                             .arg(band)});
    // Rows counts detail prints: 1, 2, 3 for Main's three rows. The summary therefore reads "3
    // rows".
    programs.append({"Detail", "BeforePrint", "DetailBeforePrint",
                     "procedure DetailBeforePrint;\nbegin\n  Rows := Rows + 1;\n"
                     "  LDetail.Caption := Main['name'] + ' is row ' + IntToStr(Rows);\nend;"});
    programs.append({"Summary", "BeforePrint", "SummaryBeforePrint",
                     "procedure SummaryBeforePrint;\nbegin\n  LSummary.Caption := IntToStr(Rows) + ' rows';\nend;"});
    for (Form form : {Form::Text, Form::Binary}) {
        SCOPED_TRACE(form == Form::Text ? "text" : "binary");
        const report::Document doc = print(withModule(body, programs), form);
        ASSERT_EQ(doc.pages.size(), 1u);
        // Sorting compares the set of texts without depending on the order bands put items on the
        // page. The child's eight item texts print unchanged, showing that cd did not take the
        // Detail handler.
        QStringList texts = report::pageTexts(doc.pages[0]);
        texts.sort();
        EXPECT_EQ(texts, QStringList({"3 rows", "ColumnFooter B", "ColumnHeader A", "Footer B", "GroupFooter1 A",
                                      "GroupFooter1 B", "GroupHeader1 A", "GroupHeader1 B", "Header A", "PageStyle A",
                                      "Title A", "item-01", "item-02", "item-03",
                                      "item-04", "item-05", "item-06", "item-07", "item-08", "row-1 is row 1",
                                      "row-2 is row 2", "row-3 is row 3"}));
        EXPECT_EQ(doc.warnings, QStringList());
    }
}

// What scripts read and write: a variable's typed values, a component's font, place and visibility, and the
// fields of a pipeline's current row.
TEST(CodeModule, ComponentsOfferWhatTheirEventsTouch)
{
    // Labels stand at tops of 6, 12 and 18 mm, and variables at lefts of 0, 40, 80 and 120 mm.
    // With utMillimeters, 40 mm is 113.4 pt, plus the 18 pt margin gives 131.4, read as 131.
    const QString body = QStringLiteral("  object t: TppTitleBand\n    mmHeight = 30000\n")
                       + variable("VInt", "dtInteger") + variable("VDbl", "dtDouble", 40000, "0.00")
                       + variable("VDate", "dtDateTime", 80000, "dd/mm/yyyy") + variable("VBool", "dtBoolean", 120000)
                       + label("Out", "-", 6000) + label("Big", "big", 12000) + label("Hidden", "hidden", 18000)
                       + QStringLiteral("  end\n");
    // Trace: VInt goes 41, then 42, and AsString appends '0' to give 420. VDbl goes 2.5, then 7.5,
    // shown through 0.00 as 7.50 but by FloatToStr as 7.5, and its AsInteger reads 8. VBool is 42
    // > 40, so True. Big's font grows by 4, gets bold and italic, and its caption takes the first
    // row's name and grp.
    const QString source = QStringLiteral(
        "procedure TitleBeforePrint;\nbegin\n"
        "  VInt.AsInteger := 41;\n"
        "  VInt.Value := VInt.AsInteger + 1;\n"
        "  VDbl.AsDouble := 2.5;\n"
        "  VDbl.AsDouble := VDbl.AsDouble * 3;\n"
        "  VDate.AsDateTime := EncodeDate(2024, 2, 29);\n"
        "  VBool.AsBoolean := VInt.AsInteger > 40;\n"
        "  VInt.AsString := VInt.AsString + '0';\n"
        "  Out.Caption := FloatToStr(VDbl.Value) + ' ' + FormatDateTime('yyyy-mm-dd', VDate.AsDateTime) + ' '\n"
        "    + VInt.AsString + ' ' + BoolToStr(VBool.AsBoolean, True) + ' ' + IntToStr(Round(VDbl.AsInteger));\n"
        "  Big.Font.Size := Big.Font.Size + 4;\n"
        "  Big.Font.Style := [fsBold, fsItalic];\n"
        "  Big.Font.Color := clRed;\n"
        "  if (fsBold in Big.Font.Style) and not (fsUnderline in Big.Font.Style) then\n"
        "    Big.Caption := Big.Caption + ' ' + Main['name'] + ' ' + Main.GetFieldValue('grp');\n"
        "  Big.Left := Big.Left + 20;\n"
        "  Big.Width := 100;\n"
        "  Hidden.Visible := False;\n"
        "end;");
    for (Form form : {Form::Text, Form::Binary}) {
        SCOPED_TRACE(form == Form::Text ? "text" : "binary");
        const report::Document doc = print(
            withModule(QStringLiteral("  Units = utMillimeters\n") + body,
                       {{"Title", "BeforePrint", "TitleBeforePrint", source}}),
            form);
        // Hidden has no text here because its Visible was set false. Big's left of 20 mm added in
        // script is 56.7 pt, plus 18 gives 74.7, read as 75.
        EXPECT_EQ(placed(doc), QStringList({"420 @ 18,18", "7.50 @ 131,18", "29/02/2024 @ 245,18", "True @ 358,18",
                                            "7.5 2024-02-29 420 True 8 @ 18,35", "big row-1 A @ 75,52"}));
        // Big is expected to be the page's last item.
        const auto* big = std::get_if<report::TextItem>(&doc.pages.at(0).items.back());
        ASSERT_TRUE(big);
        // Width 100 in millimetres is 100 × 72 / 25.4 ≈ 283.46 pt.
        EXPECT_NEAR(big->rect.width(), 100 * 72 / 25.4, 0.01);
        // The item holds an index into doc.fonts, not the font itself.
        const report::FontSpec& font = doc.fonts.at(size_t(big->font));
        // The size is 14 after adding 4, so the label's font was 10 before the script ran.
        EXPECT_EQ(font.size, 14);
        EXPECT_TRUE(font.bold && font.italic && !font.underline);
        EXPECT_EQ(big->color, qRgb(255, 0, 0));
        EXPECT_EQ(doc.warnings, QStringList());
    }
}

// A memo's lines change in place; a shape's brush and pen take colours.
TEST(CodeModule, MemoLinesAndShapeColours)
{
    // Notes starts with lines a and b; Other has no lines; Box is the only shape.
    const QString body = QStringLiteral(R"(  object t: TppTitleBand
    mmHeight = 40000
    object m1: TppMemo
      UserName = 'Notes'
      Lines.Strings = (
        'a'
        'b')
      mmHeight = 10000
      mmWidth = 50000
    end
    object m2: TppMemo
      UserName = 'Other'
      mmHeight = 15000
      mmLeft = 60000
      mmWidth = 50000
    end
    object sh: TppShape
      UserName = 'Box'
      mmHeight = 10000
      mmTop = 20000
      mmWidth = 20000
    end
  end
)");
    // Trace for Notes: Add('a' + '2') gives [a, b, a2], Delete(0) gives [b, a2], and the
    // assignment gives [B, a2]. For Other, setting Text to x CRLF y CRLF gives [x, y] with no
    // empty third line, and Add then appends the count, 2.
    const QString source = QStringLiteral(
        "procedure TitleBeforePrint;\nbegin\n"
        "  Notes.Lines.Add(Notes.Lines[0] + IntToStr(Notes.Lines.Count));\n"
        "  Notes.Lines.Delete(0);\n"
        "  Notes.Lines[0] := 'B';\n"
        "  Other.Lines.Text := 'x'#13#10'y'#13#10;\n"
        "  Other.Lines.Add(IntToStr(Other.Lines.Count));\n"
        "  Box.Brush.Color := clRed;\n"
        "  Box.Pen.Color := clBlue;\n"
        "end;");
    for (Form form : {Form::Text, Form::Binary}) {
        SCOPED_TRACE(form == Form::Text ? "text" : "binary");
        const report::Document doc = print(withModule(body, {{"Title", "BeforePrint", "TitleBeforePrint", source}}), form);
        EXPECT_EQ(report::pageTexts(doc.pages.at(0)), QStringList({"B", "a2", "x", "y", "2"}));
        // box ends as the last BoxItem on the page.
        const report::BoxItem* box = nullptr;
        for (const report::PageItem& item : doc.pages.at(0).items)
            if (const auto* b = std::get_if<report::BoxItem>(&item))
                box = b;
        ASSERT_TRUE(box);
        EXPECT_EQ(box->fillColor, qRgb(255, 0, 0));
        EXPECT_EQ(box->penColor, qRgb(0, 0, 255));
    }
}

// The module's own events run once: OnCreate before the first page (here it starts a count that a routine of
// the module carries on), OnDestroy after the last. Constants stand before the variables that use them.
TEST(CodeModule, TheModulesDeclarationsAndGlobalEvents)
{
    // notes is static so the captureless lambda can reach it. The lambda registers TestNote with
    // the global function registry, and each call appends its string argument.
    static QStringList notes;
    report::functionRegistry().add(report::FunctionCategory::String, "procedure TestNote(s: string);",
                                   [](QVariantList& v) { notes << v[0].toString(); });
    const QString body = QStringLiteral("  object d: TppDetailBand\n    mmHeight = 6000\n")
                       + variable("Counted", "dtInteger") + QStringLiteral("  end\n");
    // Trace: OnCreate sets Count to 100. Each row's OnCalc calls NextCount, giving 101, 102 and
    // 103, and stores the row's name in Seen[1] to Seen[3]. OnDestroy then sees Count 103 and
    // Seen[3] = row-3. Seen's bound Slots comes from Constants, which is listed after Variables.
    const QList<Program> common{
        {{}, {}, "Variables", "procedure Variables;\nvar\n  Count: Integer;\n  Seen: array[1..Slots] of String;\nbegin\nend;"},
        {{}, {}, "Constants", "procedure Constants;\nconst\n  Start = 100;\n  Slots = 5;\nbegin\nend;"},
        {{}, {}, "NextCount", "function NextCount: Integer;\nbegin\n  Count := Count + 1;\n  Result := Count;\nend;"},
        {"Counted", "OnCalc", "CountedOnCalc",
         "procedure CountedOnCalc(var Value: Variant);\nbegin\n  Value := NextCount;\n"
         "  Seen[Count - Start] := Main['name'];\nend;"},
    };
    struct Way {
        const char* name;
        Program create, destroy;
    };
    // The same two global events are written two ways. One is as module declarations named
    // GlobalOnCreate and GlobalOnDestroy. The other is as handlers of the component Global; both
    // ways must behave the same.
    const Way ways[] = {
        {"declared as programs",
         {{}, {}, "GlobalOnCreate", "procedure GlobalOnCreate;\nbegin\n  Count := Start;\n  TestNote('create');\nend;"},
         {{}, {}, "GlobalOnDestroy",
          "procedure GlobalOnDestroy;\nbegin\n  TestNote('destroy ' + IntToStr(Count) + ' ' + Seen[3]);\nend;"}},
        {"as handlers of Global",
         {"Global", "OnCreate", "GlobalOnCreate",
          "procedure GlobalOnCreate;\nbegin\n  Count := Start;\n  TestNote('create');\nend;"},
         {"Global", "OnDestroy", "GlobalOnDestroy",
          "procedure GlobalOnDestroy;\nbegin\n  TestNote('destroy ' + IntToStr(Count) + ' ' + Seen[3]);\nend;"}},
    };
    for (const Way& way : ways) {
        for (Form form : {Form::Text, Form::Binary}) {
            SCOPED_TRACE(std::string(way.name) + (form == Form::Text ? " (text)" : " (binary)"));
            // notes is static and outlives each run, so it is emptied before every run.
            notes.clear();
            // OnDestroy is placed before OnCreate in the stream, so the expected order of notes
            // shows the run order comes from the event, not from the program's place.
            const report::Document doc = print(withModule(body, common + QList<Program>{way.destroy, way.create}), form);
            EXPECT_EQ(report::pageTexts(doc.pages.at(0)), QStringList({"101", "102", "103"}));
            EXPECT_EQ(notes, QStringList({"create", "destroy 103 row-3"}));
            EXPECT_EQ(doc.warnings, QStringList());
        }
    }
}

// A two-pass report runs its programs in both passes over the module's one set of variables: what the first
// pass added up is still there in the second unless the programs ask which pass it is.
TEST(CodeModule, TwoPassesShareTheModulesVariables)
{
    // PassSetting psTwoPass makes the report run its programs in two passes.
    const QString body = QStringLiteral("  PassSetting = psTwoPass\n  object d: TppDetailBand\n    mmHeight = 6000\n")
                       + variable("Counted", "dtInteger") + QStringLiteral("  end\n");
    // Trace: the first pass takes All to 1, 2 and 3 with Second at 0. The second pass continues
    // All at 4, 5 and 6, and the condition holds only there, so Second goes 1, 2, 3. The printed
    // values are 41, 52 and 63.
    const QList<Program> programs{
        {{}, {}, "Variables", "procedure Variables;\nvar\n  All, Second: Integer;\nbegin\nend;"},
        {"Counted", "OnCalc", "CountedOnCalc",
         "procedure CountedOnCalc(var Value: Variant);\nbegin\n  All := All + 1;\n"
         "  if Report.SecondPass and not Report.FirstPass then\n    Second := Second + 1;\n"
         "  Value := All * 10 + Second;\nend;"},
    };
    EXPECT_EQ(report::pageTexts(print(withModule(body, programs), Form::Text).pages.at(0)),
              QStringList({"41", "52", "63"}));
}

// A variable computed at a group's end names the group by its object name, also when the group has a UserName.
TEST(CodeModule, VariablesCalculatedAtTheGroupsEnd)
{
    // CalcComponent names ppGroup1, the object name, while the group's UserName is ByGroup.
    // CalcType veGroupEnd makes the variable calculate at each group's end.
    const QString body = QStringLiteral("  object d: TppDetailBand\n    mmHeight = 6000\n  end\n"
                                        "  object ppGroup1: TppGroup\n    UserName = 'ByGroup'\n    BreakName = 'grp'\n"
                                        "    object gf: TppGroupFooterBand\n      mmHeight = 6000\n"
                                        "    object v: TppVariable\n      UserName = 'Groups'\n      DataType = dtInteger\n"
                                        "      CalcComponent = ppGroup1\n      CalcType = veGroupEnd\n"
                                        "      mmHeight = 5000\n      mmWidth = 30000\n    end\n    end\n  end\n");
    // Value keeps its total across groups: the end of group A gives 1 and the end of group B gives
    // 2, each shown in that group's footer.
    const Program onCalc{"Groups", "OnCalc", "GroupsOnCalc",
                         "procedure GroupsOnCalc(var Value: Variant);\nbegin\n  Value := Value + 1;\nend;"};
    EXPECT_EQ(report::pageTexts(print(withModule(body, {onCalc}), Form::Text).pages.at(0)), QStringList({"1", "2"}));
}

// Lengths that programs read and write are in the template's units; a template without a Units line measures
// in inches, so the header of lengths-in-template-units.rtm, whose BeforePrint sets its height to 1, is an inch
// tall and the rows start below it (18 pt of margin and 72 pt of header).
TEST(CodeModule, LengthsInProgramsAreInTheTemplatesUnits)
{
    for (Form form : {Form::Text, Form::Binary}) {
        SCOPED_TRACE(form == Form::Text ? "text" : "binary");
        const report::Document doc = print(fixture("lengths-in-template-units.rtm"), form);
        // Rows begin at 18 + 72 = 90 pt and then go 17 pt apart: 90, 107, 124.
        EXPECT_EQ(placed(doc),
                  QStringList({"Header text @ 18,61", "row-1 @ 18,90", "row-2 @ 18,107", "row-3 @ 18,124"}));
        EXPECT_EQ(doc.warnings, QStringList());
    }
    // The same inch in each unit, read back to put the label at the header's foot: 72 pt less its 5 mm.
    struct Case {
        const char* units;                              // the Units line; empty: none
        const char* inch;
    };
    // Each inch is one inch in its unit: 25.4 mm, 96 screen pixels, 600 printer pixels, 72 points,
    // 25400 thousandths of a millimetre.
    const Case cases[] = {
        {"", "1"},
        {"utInches", "1"},
        {"utMillimeters", "25.4"},
        {"utScreenPixels", "96"},
        {"utPrinterPixels", "600"},
        {"utPoints", "72"},
        {"utMMThousandths", "25400"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        QByteArray text = fixture("lengths-in-template-units.rtm");
        // The added line puts the label's foot at the header's foot. Its top is then 18 + 72 − 5 ×
        // 72 / 25.4 ≈ 75.83 pt, read as 76.
        text.replace("Header.Height := 1;",
                     "Header.Height := " + QByteArray(c.inch) + "; hdrLabel.Top := Header.Height - hdrLabel.Height;");
        if (*c.units)
            text.replace("  DataPipelineName", "  Units = " + QByteArray(c.units) + "\n  DataPipelineName");
        for (Form form : {Form::Text, Form::Binary}) {
            const report::Document doc = print(text, form);
            // Only the first two texts are compared; the rows after them follow as in the first
            // loop.
            ASSERT_EQ(placed(doc).mid(0, 2), QStringList({"Header text @ 18,76", "row-1 @ 18,90"}));
            for (const report::PageItem& item : doc.pages.at(0).items)
                if (const auto* t = std::get_if<report::TextItem>(&item); t && t->text == "Header text") {
                    EXPECT_NEAR(t->rect.top(), 18 + 72 - 5 * 72 / 25.4, 0.01);
                }
        }
    }
}

// Report.Parameters['name'] reads what the printing window gives the report; a name it does not give reads
// empty.
TEST(CodeModule, ReportParametersAreThoseThePrintingWindowGives)
{
    struct Case {
        const char* name;
        std::vector<report::ReportParameter> given;
        const char* shown;
    };
    const Case cases[] = {
        {"given", {{"Title", "-"}, {"userid", "nurse-7"}}, "nurse-7"},
        {"not among them", {{"Title", "-"}}, ""},
        {"none", {}, ""},
    };
    for (const Case& c : cases) {
        for (Form form : {Form::Text, Form::Binary}) {
            SCOPED_TRACE(std::string(c.name) + (form == Form::Text ? " (text)" : " (binary)"));
            // Parameters are set on the loaded template before generating, which print() cannot
            // do, so the rest of print is written out here.
            report::Template t = load(fixture("report-parameters.rtm"), form);
            t.parameters = c.given;
            Rows rows;
            bridge::ReportScripts scripts;
            const report::Document doc = report::generate(t, rows.pipes, &scripts);
            const QString shown = QString::fromLatin1(c.shown);
            // Every row prints its name and then the parameter at a left of 216 pt. An empty value
            // still places an empty text there.
            EXPECT_EQ(placed(doc), QStringList({"row-1 @ 18,18", shown + " @ 216,18", "row-2 @ 18,35",
                                                shown + " @ 216,35", "row-3 @ 18,52", shown + " @ 216,52"}));
            EXPECT_EQ(doc.warnings, QStringList());
        }
    }
}

// A failing program is named with the line and column in its own text, wherever in the module it stands.
TEST(CodeModule, FailuresNameTheProgramTheLineAndTheColumn)
{
    // The detail band holds the label L. onPrint calls Helper, which some cases define in another
    // program of the module.
    const QString body = QStringLiteral("  object d: TppDetailBand\n    mmHeight = 6000\n%1  end\n").arg(label("L", "-"));
    const Program onPrint{"L", "OnPrint", "LOnPrint", "procedure LOnPrint;\nbegin\n  L.Caption := Helper(Main['name']);\nend;"};
    struct Case {
        const char* name;
        QList<Program> programs;
        const char* message;
    };
    const Case cases[] = {
        {"in a routine of the module",
         {{{}, {}, "Variables", "procedure Variables;\nvar\n  N: Integer;\nbegin\nend;"},
          {{}, {}, "Helpers", "function Helper(s: String): String;\nbegin\n  N := N + 1;\n  Result := s + Main['nofield'];\nend;"},
          onPrint},
         "Report \"ward\", L.OnPrint: program Helpers, line 4, column 21: Pipeline Main has no field nofield"},
        {"in the module's variables",
         {{{}, {}, "Variables", "procedure Variables;\nvar\n  N: Integer\nbegin\nend;"},
          {{}, {}, "Helpers", "function Helper(s: String): String;\nbegin\n  Result := s;\nend;"}, onPrint},
         "Report \"ward\": its event programs cannot be run: program Variables, line 4, column 1: expected ';' but "
         "found 'begin'"},
        {"in the module's OnCreate",
         {{{}, {}, "Helpers", "function Helper(s: String): String;\nbegin\n  Result := s;\nend;"},
          {{}, {}, "GlobalOnCreate", "procedure GlobalOnCreate;\nbegin\n  Helper(IntToStr(1 div 0));\nend;"}, onPrint},
         "Report \"ward\", Global.OnCreate: program GlobalOnCreate, line 3, column 21: Division by zero"},
        {"a line the label does not have",
         {{"L", "OnPrint", "LOnPrint", "procedure LOnPrint;\nbegin\n  L.Caption := L.Lines[1];\nend;"}},
         "Report \"ward\", L.OnPrint: program LOnPrint, line 3, column 23: List index out of bounds (1)"},
        {"a property the report does not have",
         {{"L", "OnPrint", "LOnPrint", "procedure LOnPrint;\nbegin\n  L.Caption := Report.Parameter['UserID'];\nend;"}},
         "Report \"ward\", L.OnPrint: program LOnPrint, line 3, column 23: Report has no property Parameter"},
    };
    for (const Case& c : cases) {
        for (Form form : {Form::Text, Form::Binary}) {
            SCOPED_TRACE(std::string(c.name) + (form == Form::Text ? " (text)" : " (binary)"));
            // The expectation requires print to throw report::Error carrying c.message, in both
            // forms.
            EXPECT_THROW_MSG(print(withModule(body, c.programs), form, "ward"), report::Error, c.message);
        }
    }
}

} // namespace
