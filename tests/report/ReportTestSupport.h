// What the report tests share: templates written in the notation, a script host whose event programs are C++
// functions of the test, and readers of the pages and of PDF files.
#pragma once

#include "report/BandEngine.h"
#include "report/DataPipeline.h"
#include "report/ScriptHost.h"
#include "report/Template.h"
#include "report/TemplateLoader.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <functional>
#include <map>

namespace reporttest {

// Event programs as C++: the handler of a program gets the report's scope and the event's var arguments.
class StubScripts : public report::ScriptHost {
public:
    using Handler = std::function<void(report::ReportScope&, QVariantList&)>;

    StubScripts& on(const QString& programName, Handler handler)
    {
        m_handlers[programName.toLower()] = std::move(handler);
        return *this;
    }
    void begin(const std::vector<report::EventProgram>& programs, report::ReportScope& scope) override
    {
        m_programs = programs;
        m_scope = &scope;
        ++begun;
    }
    void run(const report::EventProgram& program, QVariantList& arguments) override
    {
        runs << program.component + u'.' + program.event;
        const auto it = m_handlers.find(program.name.toLower());
        if (it != m_handlers.end())
            it->second(*m_scope, arguments);
    }
    void end() override { ++ended; }

    const std::vector<report::EventProgram>& programs() const { return m_programs; }
    QStringList runs;
    int begun = 0;
    int ended = 0;

private:
    std::map<QString, Handler> m_handlers;
    std::vector<report::EventProgram> m_programs;
    report::ReportScope* m_scope = nullptr;
};

// A small image of one colour as PNG bytes, as pictures and blob fields hold images.
inline QByteArray pngBytes(QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline report::Template templateOf(const char* text, const QString& name = QStringLiteral("test"))
{
    return report::loadTemplate(QByteArray(text), name);
}

// The texts of each page, in drawing order.
inline std::vector<QStringList> pageTexts(const report::Document& doc)
{
    std::vector<QStringList> pages;
    for (const report::Page& page : doc.pages)
        pages.push_back(report::pageTexts(page));
    return pages;
}

// The first text item on a page with this text; nullptr when there is none.
inline const report::TextItem* findText(const report::Page& page, const QString& text)
{
    for (const report::PageItem& item : page.items)
        if (const auto* t = std::get_if<report::TextItem>(&item); t && t->text == text)
            return t;
    return nullptr;
}

inline QString runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of a PDF as pdftotext reads it, in reading order of the page layout.
inline QString pdfText(const QString& path)
{
    return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

inline int pdfPageCount(const QString& path)
{
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    return pages.match(runTool(QStringLiteral("pdfinfo"), {path})).captured(1).toInt();
}

// Thai as pdftotext gives it back: marks above and below the line that the font draws as shifted glyph
// variants come back as the font's private-use characters (U+F700...), or not at all, and SARA AM comes back
// as NIKHAHIT + SARA AA; pdftotext may also see a blank where a mark moved a glyph. Texts are compared
// without marks and blanks.
inline QString comparable(QString s)
{
    s.replace(QStringLiteral("\u0e33"), QStringLiteral("\u0e32"));
    s.replace(QChar(0xf700), QChar(0x0e10));             // THO THAN and YO YING without their lower part
    s.replace(QChar(0xf70f), QChar(0x0e0d));
    static const QRegularExpression marks(QStringLiteral("[\u0e31\u0e34-\u0e3a\u0e47-\u0e4e\uf700-\uf71f\\s]"));
    return s.remove(marks);
}

// A list of visits with treatment rights: the fixture of the grouped list.
inline report::MemoryCursor visits(int rows = 7)
{
    static const char* const types[][2] = {{"10", "ชำระเงินเอง"}, {"20", "ข้าราชการ"}, {"30", "บัตรทอง"}};
    report::MemoryCursor cursor;
    cursor.setData({QStringLiteral("hn"), QStringLiteral("pttype"), QStringLiteral("pttype_name"),
                    QStringLiteral("total"), QStringLiteral("vstdate")},
                   {});
    for (int i = 0; i < rows; ++i) {
        const int type = i * 3 / rows;
        cursor.append({QStringLiteral("%1").arg(1000 + i, 9, 10, QLatin1Char('0')), QString::fromLatin1(types[type][0]),
                       QString::fromUtf8(types[type][1]), 100.5 * (i + 1), QDate(2024, 1, 1).addDays(i)});
    }
    return cursor;
}

// A list of visits grouped by treatment right: a title, a page header, a group header with the right's name,
// one row per visit, a group footer with the group's total and count, a summary with the grand total, and a
// page footer with "Page N of M".
inline const char* const kGroupedList = R"(object ppReport1: TppReport
  DataPipelineName = 'DBPipeline'
  PrinterSetup.DocumentName = 'Visits'
  PrinterSetup.Orientation = poPortrait
  PrinterSetup.PaperName = 'A4'
  PrinterSetup.mmMarginBottom = 10000
  PrinterSetup.mmMarginLeft = 10000
  PrinterSetup.mmMarginRight = 10000
  PrinterSetup.mmMarginTop = 10000
  PrinterSetup.mmPaperHeight = 297000
  PrinterSetup.mmPaperWidth = 210000
  object ppTitleBand1: TppTitleBand
    mmHeight = 12000
    object ppLabel1: TppLabel
      UserName = 'TitleLabel'
      Caption = 'รายงานสรุปค่ารักษาพยาบาล'
      Font.Name = 'TH SarabunPSK'
      Font.Size = 18
      Font.Style = [fsBold]
      TextAlignment = taCentered
      Transparent = True
      mmHeight = 9000
      mmLeft = 0
      mmTop = 0
      mmWidth = 190000
    end
  end
  object ppHeaderBand1: TppHeaderBand
    mmHeight = 8000
    object ppLabel2: TppLabel
      UserName = 'HeaderLabel'
      Caption = 'HN'
      Font.Name = 'Tahoma'
      Font.Size = 10
      Transparent = True
      mmHeight = 5000
      mmLeft = 0
      mmTop = 1000
      mmWidth = 30000
    end
    object ppLine1: TppLine
      UserName = 'HeaderLine'
      ParentWidth = True
      Position = lpBottom
      Weight = 0.75
      mmHeight = 8000
      mmLeft = 0
      mmTop = 0
      mmWidth = 190000
    end
  end
  object ppDetailBand1: TppDetailBand
    mmHeight = 6000
    object ppDBText1: TppDBText
      UserName = 'Hn'
      DataField = 'hn'
      DataPipelineName = 'DBPipeline'
      Font.Name = 'Tahoma'
      Font.Size = 10
      Transparent = True
      mmHeight = 5000
      mmLeft = 0
      mmTop = 0
      mmWidth = 30000
    end
    object ppDBText2: TppDBText
      UserName = 'Total'
      DataField = 'total'
      DataPipelineName = 'DBPipeline'
      DisplayFormat = '#,##0.00'
      Font.Name = 'Tahoma'
      Font.Size = 10
      TextAlignment = taRightJustified
      Transparent = True
      mmHeight = 5000
      mmLeft = 100000
      mmTop = 0
      mmWidth = 40000
    end
    object ppDBText3: TppDBText
      UserName = 'VisitDate'
      DataField = 'vstdate'
      DataPipelineName = 'DBPipeline'
      DisplayFormat = 'dd/mm/yyyy'
      Font.Name = 'Tahoma'
      Font.Size = 10
      Transparent = True
      mmHeight = 5000
      mmLeft = 40000
      mmTop = 0
      mmWidth = 40000
    end
  end
  object ppFooterBand1: TppFooterBand
    mmHeight = 8000
    object ppSystemVariable1: TppSystemVariable
      UserName = 'PageNumber'
      VarType = vtPageSetDesc
      Font.Name = 'Tahoma'
      Font.Size = 9
      TextAlignment = taRightJustified
      Transparent = True
      mmHeight = 5000
      mmLeft = 140000
      mmTop = 2000
      mmWidth = 50000
    end
  end
  object ppSummaryBand1: TppSummaryBand
    mmHeight = 8000
    object ppLabel3: TppLabel
      UserName = 'GrandLabel'
      Caption = 'รวมทั้งหมด'
      Font.Name = 'TH SarabunPSK'
      Font.Size = 14
      Transparent = True
      mmHeight = 6000
      mmLeft = 0
      mmTop = 0
      mmWidth = 40000
    end
    object ppDBCalc2: TppDBCalc
      UserName = 'GrandTotal'
      DataField = 'total'
      DataPipelineName = 'DBPipeline'
      DisplayFormat = '#,##0.00'
      Font.Name = 'Tahoma'
      Font.Size = 10
      TextAlignment = taRightJustified
      Transparent = True
      mmHeight = 5000
      mmLeft = 100000
      mmTop = 0
      mmWidth = 40000
    end
  end
  object ppGroup1: TppGroup
    UserName = 'GroupRight'
    BreakName = 'pttype'
    DataPipelineName = 'DBPipeline'
    object ppGroupHeaderBand1: TppGroupHeaderBand
      mmHeight = 7000
      object ppDBText4: TppDBText
        UserName = 'RightName'
        DataField = 'pttype_name'
        DataPipelineName = 'DBPipeline'
        Font.Name = 'TH SarabunPSK'
        Font.Size = 14
        Font.Style = [fsBold]
        Transparent = True
        mmHeight = 6000
        mmLeft = 0
        mmTop = 0
        mmWidth = 80000
      end
    end
    object ppGroupFooterBand1: TppGroupFooterBand
      mmHeight = 7000
      object ppDBCalc1: TppDBCalc
        UserName = 'GroupTotal'
        DataField = 'total'
        DataPipelineName = 'DBPipeline'
        DisplayFormat = '#,##0.00'
        ResetGroup = ppGroup1
        Font.Name = 'Tahoma'
        Font.Size = 10
        TextAlignment = taRightJustified
        Transparent = True
        mmHeight = 5000
        mmLeft = 100000
        mmTop = 0
        mmWidth = 40000
      end
      object ppDBCalc3: TppDBCalc
        UserName = 'GroupCount'
        DBCalcType = dcCount
        DataField = 'hn'
        DataPipelineName = 'DBPipeline'
        ResetGroup = ppGroup1
        Font.Name = 'Tahoma'
        Font.Size = 10
        Transparent = True
        mmHeight = 5000
        mmLeft = 150000
        mmTop = 0
        mmWidth = 20000
      end
    end
  end
end
)";

} // namespace reporttest

namespace reporttest {

// Visits with the items of each visit in a subreport over DBPipeLineLink1, which the detail band's BeforePrint
// refills for the visit being printed; a label below the subreport moves down as the subreport grows.
inline const char* const kVisitItems = R"(object ppReport1: TppReport
  DataPipelineName = 'DBPipeline'
  PrinterSetup.PaperName = 'A4'
  PrinterSetup.mmMarginBottom = 10000
  PrinterSetup.mmMarginLeft = 10000
  PrinterSetup.mmMarginRight = 10000
  PrinterSetup.mmMarginTop = 10000
  object ppDetailBand1: TppDetailBand
    UserName = 'Detail'
    PrintHeight = phDynamic
    mmHeight = 18000
    object ppDBText1: TppDBText
      UserName = 'Hn'
      DataField = 'hn'
      DataPipelineName = 'DBPipeline'
      Font.Name = 'Tahoma'
      Font.Size = 10
      Transparent = True
      mmHeight = 5000
      mmLeft = 0
      mmTop = 0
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
            DataField = 'icode'
            DataPipelineName = 'DBPipeLineLink1'
            Font.Name = 'Tahoma'
            Font.Size = 9
            Transparent = True
            mmHeight = 4500
            mmLeft = 0
            mmTop = 0
            mmWidth = 40000
          end
          object ppDBText3: TppDBText
            UserName = 'Qty'
            DataField = 'qty'
            DataPipelineName = 'DBPipeLineLink1'
            Font.Name = 'Tahoma'
            Font.Size = 9
            TextAlignment = taRightJustified
            Transparent = True
            mmHeight = 4500
            mmLeft = 40000
            mmTop = 0
            mmWidth = 20000
          end
        end
        object ppSummaryBand2: TppSummaryBand
          mmHeight = 5000
          object ppDBCalc1: TppDBCalc
            UserName = 'QtyTotal'
            DataField = 'qty'
            DataPipelineName = 'DBPipeLineLink1'
            DisplayFormat = 'รวม 0 ชิ้น'
            Font.Name = 'TH SarabunPSK'
            Font.Size = 12
            TextAlignment = taRightJustified
            Transparent = True
            mmHeight = 4500
            mmLeft = 20000
            mmTop = 0
            mmWidth = 40000
          end
        end
      end
    end
    object ppLabel1: TppLabel
      UserName = 'EndOfVisit'
      Caption = '-- end of visit --'
      ShiftRelativeTo = ppSubReport1
      Font.Name = 'Tahoma'
      Font.Size = 8
      Transparent = True
      mmHeight = 4000
      mmLeft = 0
      mmTop = 12000
      mmWidth = 40000
    end
  end
  object raCodeModule1: TraCodeModule
    object raProgramInfo1: TraEventHandler
      ProgramName = 'DetailBeforePrint'
      ComponentName = 'Detail'
      EventName = 'BeforePrint'
      Source = 
        'procedure DetailBeforePrint;'#13#10'begin'#13#10'  ChangeDBPipeLineLink1SQL(''s' +
        'elect icode, qty from opitemrece where hn = "'' + DBPipeline[''hn''] + ''"'');'#13#10'end;'
    end
  end
end
)";

// A list whose variable is computed by its OnCalc event: twice the row's total.
inline const char* const kOnCalc = R"(object ppReport1: TppReport
  DataPipelineName = 'DBPipeline'
  object ppDetailBand1: TppDetailBand
    mmHeight = 6000
    object ppDBText1: TppDBText
      UserName = 'Hn'
      DataField = 'hn'
      Transparent = True
      mmHeight = 5000
      mmLeft = 0
      mmTop = 0
      mmWidth = 40000
    end
    object ppVariable1: TppVariable
      UserName = 'Doubled'
      DataType = dtDouble
      DisplayFormat = '#,##0.00'
      TextAlignment = taRightJustified
      Transparent = True
      mmHeight = 5000
      mmLeft = 50000
      mmTop = 0
      mmWidth = 40000
    end
  end
  object raCodeModule1: TraCodeModule
    object raProgramInfo1: TraEventHandler
      ProgramName = 'DoubledOnCalc'
      ComponentName = 'Doubled'
      EventName = 'OnCalc'
      Source = 
        'procedure DoubledOnCalc(var Value: Variant);'#13#10'begin'#13#10'  Value := DBPipeline[''total''] * 2;'#13#10'end;'
    end
  end
end
)";

// The items of a visit, as the detail band's BeforePrint would fetch them: (hn's last digit % 3) + 1 items.
inline void fillItems(report::MemoryCursor& items, const QString& hn)
{
    std::vector<QVariantList> rows;
    const int count = hn.right(1).toInt() % 3 + 1;
    for (int i = 0; i < count; ++i)
        rows.push_back({QStringLiteral("%1-%2").arg(hn.right(2)).arg(i + 1), i + 1});
    items.setData({QStringLiteral("icode"), QStringLiteral("qty")}, std::move(rows));
}

// The pipelines and the event programs that kVisitItems and kOnCalc expect, over `rows` visits.
struct ScriptedVisits {
    explicit ScriptedVisits(int rows)
        : data(visits(rows))
    {
        scripts.on("DetailBeforePrint", [this](report::ReportScope& scope, QVariantList&) {
            fillItems(items, scope.fieldValue("DBPipeline", "hn").toString());
        });
        scripts.on("DoubledOnCalc", [](report::ReportScope& scope, QVariantList& args) {
            args[0] = scope.fieldValue("DBPipeline", "total").toDouble() * 2;
        });
        pipes.bind("DBPipeline", &data);
        pipes.bind("DBPipeLineLink1", &items);
    }
    ScriptedVisits(const ScriptedVisits&) = delete;
    ScriptedVisits& operator=(const ScriptedVisits&) = delete;

    report::Document generate(const char* templateText) { return report::generate(templateOf(templateText), pipes, &scripts); }

    report::MemoryCursor data;
    report::MemoryCursor items;
    StubScripts scripts;
    report::PipelineSet pipes;
};

} // namespace reporttest
