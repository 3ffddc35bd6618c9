/*
 * Checks that report templates load into a Template whose page, sections, bands, groups,
 * components and event programs hold the values the file sets. The file may be the text form of an
 * object file or the binary form that begins with "TPF0". Templates come from shared text
 * constants through templateOf and loadTemplate, or from a dfm::Object tree that a test builds or
 * edits and gives to templateFromTree. Parts the loader skips become entries in
 * Template::warnings, and the generated Document repeats them. Files that cannot be read at all
 * throw Error, with a message that names the template. Lengths are in thousandths of a millimetre,
 * so 210000 is 210 mm.
 */
#include "ReportTestSupport.h"

#include "dfm/BinaryWriter.h"
#include "dfm/Reader.h"
#include "report/Error.h"
#include "support/ExpectThrow.h"

#include <gtest/gtest.h>

using namespace report;
using namespace reporttest;

namespace {

// The texts and frames of every page, to compare two renderings.
QStringList layoutOf(const Document& doc)
{
    // Each entry reads "page|text|x,y,width,height". Two renderings compare equal only when every
    // text lands on the same page, with the same frame and in the same order.
    QStringList out;
    for (size_t p = 0; p < doc.pages.size(); ++p)
        for (const PageItem& item : doc.pages[p].items)
            if (const auto* t = std::get_if<TextItem>(&item))
                out << QStringLiteral("%1|%2|%3,%4,%5,%6")
                           .arg(p)
                           .arg(t->text)
                           .arg(t->rect.x())
                           .arg(t->rect.y())
                           .arg(t->rect.width())
                           .arg(t->rect.height());
    return out;
}

} // namespace

TEST(TemplateLoader, ReadsPageBandsGroupsAndComponents)
{
    const Template t = templateOf(kGroupedList, "visits");
    EXPECT_EQ(t.name, "visits");
    EXPECT_EQ(t.documentName, "Visits");
    // 210000 by 297000 is 210 x 297 mm, and landscape is false, so the page is portrait.
    EXPECT_EQ(t.page.paperWidth, 210000);
    EXPECT_EQ(t.page.paperHeight, 297000);
    EXPECT_FALSE(t.page.landscape);
    EXPECT_EQ(t.page.marginLeft, 10000);
    ASSERT_EQ(t.sections.size(), 1u);
    const Section& s = t.sections[0];
    EXPECT_EQ(s.pipeline, "DBPipeline");
    ASSERT_TRUE(s.title && s.header && s.detail && s.footer && s.summary);
    EXPECT_EQ(s.detail->height, 6000);
    ASSERT_EQ(s.groups.size(), 1u);
    const Group& g = s.groups[0];
    EXPECT_EQ(g.scriptName(), "GroupRight");
    EXPECT_EQ(g.breakName, "pttype");
    ASSERT_TRUE(g.header && g.footer);
    // Components keep the order of the file, so index 1 of the group footer is its second
    // component.
    const Component& count = g.footer->components[1];
    EXPECT_EQ(count.kind, ComponentKind::DBCalc);
    EXPECT_EQ(count.calcType, CalcType::Count);
    EXPECT_EQ(count.resetGroup, "ppGroup1");
    const Component& total = s.detail->components[1];
    EXPECT_EQ(total.kind, ComponentKind::DBText);
    EXPECT_EQ(total.scriptName(), "Total");
    EXPECT_EQ(total.field, "total");
    EXPECT_EQ(total.displayFormat, "#,##0.00");
    EXPECT_EQ(total.alignment, Alignment::Right);
    EXPECT_EQ((std::array{total.left, total.top, total.width, total.height}), (std::array{100000, 0, 40000, 5000}));
    EXPECT_EQ(qAlpha(total.background), 0);            // Transparent = True
    const Component& line = s.header->components[1];
    EXPECT_EQ(line.kind, ComponentKind::Line);
    EXPECT_TRUE(line.parentWidth);
    EXPECT_EQ(line.linePosition, LinePosition::Bottom);
    EXPECT_EQ(s.footer->components[0].systemValue, SystemValue::PageSetDesc);
    EXPECT_EQ(s.title->components[0].font, (FontSpec{"TH SarabunPSK", 18, true, false, false, false}));
    EXPECT_TRUE(t.warnings.isEmpty());
}

TEST(TemplateLoader, ReadsComponentDetails)
{
    // The image data is one length byte, then the 11-character graphic class name it counts (12
    // bytes in all), then the PNG bytes. The test writes it into the file as upper-case hex inside
    // braces.
    const QByteArray picture = QByteArray("\x0bTPngGraphic", 12) + pngBytes(QSize(4, 2), Qt::red);
    const QByteArray text = QByteArray(R"(object ppReport1: TppReport
  PrinterSetup.PaperName = 'A5'
  PrinterSetup.Orientation = poLandscape
  PassSetting = psTwoPass
  object ppDetailBand1: TppDetailBand
    mmHeight = 30000
    object ppLabel1: TppLabel
      Caption = 'Red on blue'
      Font.Color = clRed
      Font.Height = -16
      Color = 16764057
      Border.BorderPositions = [bpLeft, bpBottom]
      Border.Weight = 1.5
      Alignment = taCenter
      mmWidth = 20000
    end
    object ppMemo1: TppMemo
      Lines.Strings = (
        'first'
        'second')
      Stretch = True
    end
    object ppRichText1: TppRichText
      RichText = '{\rtf1\ansi Rich\par text}'
    end
    object ppImage1: TppImage
      Picture.Data = {)" + picture.toHex().toUpper() + R"(}
      Stretch = True
      MaintainAspectRatio = True
    end
    object ppVariable1: TppVariable
      DataType = dtInteger
      CalcType = veGroupEnd
      CalcComponent = ppGroup1
      ResetType = vePageStart
    end
    object ppSystemVariable1: TppSystemVariable
      VarType = vtBarcodeFont
    end
    object ppRegion1: TppRegion
      object ppShape1: TppShape
        Shape = stCircle
        Brush.Style = bsClear
        Pen.Width = 2
        Pen.Color = clBlue
      end
    end
  end
end
)");
    const Template t = loadTemplate(text, "details");
    EXPECT_EQ(t.page.paperWidth, 210000);               // A5 turned
    // A5 is 148 by 210 mm, so in landscape the width gets 210000 and the height 148000.
    EXPECT_EQ(t.page.paperHeight, 148000);
    EXPECT_TRUE(t.page.landscape);
    EXPECT_TRUE(t.twoPass);
    const std::vector<Component>& c = t.sections[0].detail->components;
    // There are seven components: label, memo, rich text, image, variable, system variable and
    // region. The shape counts only as the region's child.
    ASSERT_EQ(c.size(), 7u);
    EXPECT_EQ(c[0].fontColor, qRgb(255, 0, 0));
    EXPECT_EQ(c[0].font.size, 12);
    // The colour 16764057 is 0xFFCC99 with red in the low byte, so it loads as red 0x99, green
    // 0xCC and blue 0xFF.
    EXPECT_EQ(c[0].background, qRgb(0x99, 0xcc, 0xff));
    EXPECT_TRUE(c[0].border.left && c[0].border.bottom && !c[0].border.top);
    EXPECT_EQ(c[0].border.pen.width, 1.5);
    EXPECT_EQ(c[0].alignment, Alignment::Center);
    EXPECT_EQ(c[1].text, "first\nsecond");
    EXPECT_TRUE(c[1].stretch);
    // The rich text is kept as its plain text, and its \par becomes a line break.
    EXPECT_EQ(c[2].text, "Rich\ntext");
    EXPECT_EQ(c[3].picture.size(), QSize(4, 2));
    EXPECT_TRUE(c[3].pictureStretch && c[3].keepAspectRatio);
    EXPECT_EQ(c[4].valueType, ValueType::Integer);
    EXPECT_EQ(c[4].calcTiming, CalcTiming::GroupEnd);
    EXPECT_EQ(c[4].calcComponent, "ppGroup1");
    EXPECT_EQ(c[4].resetTiming, CalcTiming::PageStart);
    EXPECT_EQ(c[6].kind, ComponentKind::Region);
    ASSERT_EQ(c[6].children.size(), 1u);
    EXPECT_EQ(c[6].children[0].shape, ShapeKind::Circle);
    EXPECT_EQ(qAlpha(c[6].children[0].brushColor), 0);
    EXPECT_EQ(c[6].children[0].pen.color, qRgb(0, 0, 255));
    // Pen.Width = 2 in the file loads as a pen width of 1.5.
    EXPECT_EQ(c[6].children[0].pen.width, 1.5);
    // The unsupported system variable still loads at index 5 and only adds this warning.
    EXPECT_EQ(t.warnings, QStringList({"System variable ppSystemVariable1 prints vtBarcodeFont, which is not "
                                       "supported; it prints its page number instead"}));
}

TEST(TemplateLoader, ReadsEventProgramsFromObjectsAndFromTheProgramStream)
{
    // Three program objects of different classes: an event handler, a global program, and a
    // TraProgramInfo whose properties carry a raProgram. prefix.
    dfm::Object handler;
    handler.name = "raProgramInfo2";
    handler.className = "TraEventHandler";
    handler.properties = {{"ProgramName", dfm::Value::string("TotalOnGetText")},
                          {"ComponentName", dfm::Value::string("Total")},
                          {"EventName", dfm::Value::string("OnGetText")},
                          {"Source", dfm::Value::string("procedure TotalOnGetText(var Text: String);\r\nbegin\r\nend;")}};
    dfm::Object global;
    global.name = "raProgramInfo3";
    global.className = "TraProgram";
    global.properties = {{"ProgramName", dfm::Value::string("Globals")},
                         {"Source", dfm::Value::string("var Count: Integer;")}};
    dfm::Object unknown;
    unknown.name = "raProgramInfo4";
    unknown.className = "TraProgramInfo";
    unknown.properties = {{"raProgram.ProgramName", dfm::Value::string("Later")},
                          {"raProgram.Code", dfm::Value::string("procedure Later; begin end;")}};
    dfm::Object programs;
    programs.className = "TraProgramList";
    programs.children = {handler, global, unknown};

    // The code module is the last child of the kOnCalc tree and already supplies the Doubled
    // OnCalc program. The stream is added beside it.
    dfm::Object root = dfm::read(QByteArray(kOnCalc));
    dfm::Object& module = root.children.back();
    // writeBinary output begins with the four-byte "TPF0" signature. mid(4) drops it, so the
    // stream holds the list object alone.
    module.properties.push_back({"ProgramStream", dfm::Value::binary(dfm::writeBinary(programs).mid(4))});
    const Template t = templateFromTree(root, "events");
    // Of the four programs only the TraProgramInfo one is dropped. The module's own program comes
    // first, then the stream's programs in list order.
    ASSERT_EQ(t.programs.size(), 3u);
    EXPECT_EQ(t.programs[0].component, "Doubled");
    EXPECT_EQ(t.programs[0].event, "OnCalc");
    EXPECT_EQ(t.programs[0].name, "DoubledOnCalc");
    EXPECT_EQ(t.programs[1].name, "TotalOnGetText");
    EXPECT_EQ(t.programs[2].name, "Globals");
    // A TraProgram belongs to no component and no event.
    EXPECT_TRUE(t.programs[2].component.isEmpty() && t.programs[2].event.isEmpty());
    EXPECT_EQ(t.warnings, QStringList({"Report template \"events\": program Later (TraProgramInfo) of the code module "
                                       "holds no text that can be read; it was left out"}));

    // The stream is replaced with bytes that are not a list, so reading fails at byte 0. The
    // template still loads, and the failure becomes a warning rather than an Error.
    module.properties.back().value = dfm::Value::binary("not a stream");
    EXPECT_EQ(templateFromTree(root, "events").warnings,
              QStringList({"Report template \"events\": the programs of code module raCodeModule1 cannot be read "
                           "(byte 0: list item expected); its events do not run"}));
}

// Scripts call a band without a UserName by its kind, and a group's bands by the group's number.
TEST(TemplateLoader, BandsWithoutAUserNameAreNamedByTheirKind)
{
    const Template t = templateOf(R"(object ppReport1: TppReport
  object ppTitleBand1: TppTitleBand
  end
  object ppDetailBand1: TppDetailBand
    UserName = 'Rows'
  end
  object ppSummaryBand1: TppSummaryBand
  end
  object ppGroup1: TppGroup
    object ppGroupHeaderBand1: TppGroupHeaderBand
    end
  end
  object ppGroup2: TppGroup
    object ppGroupHeaderBand2: TppGroupHeaderBand
    end
    object ppGroupFooterBand2: TppGroupFooterBand
    end
  end
end
)");
    const Section& s = t.sections.at(0);
    // Title and Summary come from the band kind, while Rows is the detail band's UserName.
    EXPECT_EQ(s.title->scriptName(), "Title");
    EXPECT_EQ(s.detail->scriptName(), "Rows");
    EXPECT_EQ(s.summary->scriptName(), "Summary");
    ASSERT_EQ(s.groups.size(), 2u);
    EXPECT_EQ(s.groups[0].header->scriptName(), "GroupHeader1");
    EXPECT_EQ(s.groups[1].header->scriptName(), "GroupHeader2");
    EXPECT_EQ(s.groups[1].footer->scriptName(), "GroupFooter2");
}

TEST(TemplateLoader, SkipsWhatItDoesNotKnowWithAWarning)
{
    const Template t = templateOf(R"(object ppReport1: TppReport
  object ppParameterList1: TppParameterList
  end
  object ppPageStyle1: TppPageStyle
    mmHeight = 1000
  end
  object ppDetailBand1: TppDetailBand
    mmHeight = 5000
    object ppChart1: TppTeeChart
      mmHeight = 1000
    end
    object ppLabel1: TppLabel
      Caption = 'kept'
    end
  end
end
)");
    // The parameter list and the page style are skipped without a warning. Only the chart, a
    // component, is reported.
    EXPECT_EQ(t.warnings, QStringList({"Component ppChart1 (TppTeeChart) is not supported and was left out"}));
    ASSERT_EQ(t.sections[0].detail->components.size(), 1u);
    MemoryCursor none;
    PipelineSet pipes;
    // An empty PipelineSet is enough to generate the label's page.
    const Document doc = generate(t, pipes);
    EXPECT_EQ(pageTexts(doc)[0], QStringList({"kept"}));
    EXPECT_EQ(doc.warnings, t.warnings);                // the preview lists them
}

TEST(TemplateLoader, ExplainsTemplatesItCannotRead)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* message;
    };
    // The kOnCalc tree is written in binary and then cut by 40 bytes, so the reader runs out of
    // data partway through.
    QByteArray truncated = dfm::writeBinary(dfm::read(QByteArray(kOnCalc)));
    truncated.chop(40);
    const Case cases[] = {
        {"empty", "  \r\n", "The report template \"broken\" cannot be read: it is empty"},
        {"syntax", "object ppReport1: TppReport\n  mmHeight = \nend\n",
         "The report template \"broken\" cannot be read: line 3, column 1: expected a value, found 'end'"},
        {"unclosed", "object ppReport1: TppReport\n  object ppDetailBand1: TppDetailBand\n",
         "The report template \"broken\" cannot be read: line 3, column 1: expected 'end' to close object "
         "'ppDetailBand1' from line 2, found end of input"},
        {"truncated stream", truncated,
         "The report template \"broken\" cannot be read: byte 514: unexpected end of data"},
        {"a form, not a report", "object Form1: TForm1\n  Caption = 'x'\nend\n",
         "The report template \"broken\" cannot be read: it holds no report (TForm1)"},
        {"margins wider than the paper",
         "object ppReport1: TppReport\n  PrinterSetup.mmMarginLeft = 150000\n  PrinterSetup.mmMarginRight = 70000\nend\n",
         "The report template \"broken\" cannot be read: its paper (210 x 297 mm) leaves no room inside the margins"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case must throw Error with exactly this message, and SCOPED_TRACE names the case
        // when one fails.
        EXPECT_THROW_MSG(loadTemplate(c.bytes, "broken"), Error, c.message);
    }
}

TEST(TemplateLoader, BinaryFormGivesTheSamePages)
{
    // The same 150 rows render the text template and each of its binary copies, and the layouts
    // must match entry for entry.
    MemoryCursor data = visits(150);
    PipelineSet pipes;
    pipes.bind("DBPipeline", &data);
    const QStringList fromText = layoutOf(generate(templateOf(kGroupedList), pipes));
    const dfm::Object tree = dfm::read(QByteArray(kGroupedList));
    // Strings are written once as UTF-8 and once in code page 874, and both must read back to the
    // same pages as the text form.
    for (dfm::StringEncoding encoding : {dfm::StringEncoding::Utf8, dfm::StringEncoding::Cp874}) {
        const QByteArray binary = dfm::writeBinary(tree, encoding);
        ASSERT_TRUE(binary.startsWith("TPF0"));
        EXPECT_EQ(layoutOf(generate(loadTemplate(binary, "binary"), pipes)), fromText);
    }
}
