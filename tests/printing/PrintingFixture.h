// What the printing tests share: the suite's database with the data module, a private temporary folder per
// test program (the work files of a print live there), templates stored in reporttemplate in the report
// engine's notation, and the preview answered by saving its PDF.
#pragma once

#include "data/WXDMu.h"
#include "report/ReportPreview.h"
#include "report/ReportTestSupport.h"
#include "reports/myRapFuncs.h"
#include "ui/ScriptedPrompts.h"

#include "support/DataModuleTest.h"
#include "support/QtPrinters.h"

#include <QDialog>
#include <QFileDialog>
#include <QTemporaryDir>

namespace printingtest {

// A list report: a title label and one text per field in the detail band.
inline QByteArray listTemplate(const QString& title, const QStringList& fields)
{
    QString detail;
    for (int i = 0; i < fields.size(); ++i)
        detail += QStringLiteral("    object ppDBText%1: TppDBText\n      UserName = 'Field%1'\n      DataField = '%2'\n"
                                 "      DataPipelineName = 'DBPipeline'\n      Font.Name = 'Tahoma'\n"
                                 "      Font.Size = 10\n      mmHeight = 5000\n      mmLeft = %3\n      mmTop = 0\n"
                                 "      mmWidth = 45000\n    end\n")
                      .arg(i + 1)
                      .arg(fields[i])
                      .arg(i * 46000);
    return QStringLiteral("object ppReport1: TppReport\n  DataPipelineName = 'DBPipeline'\n"
                          "  PrinterSetup.PaperName = 'A4'\n  PrinterSetup.mmMarginBottom = 10000\n"
                          "  PrinterSetup.mmMarginLeft = 10000\n  PrinterSetup.mmMarginRight = 10000\n"
                          "  PrinterSetup.mmMarginTop = 10000\n  object ppTitleBand1: TppTitleBand\n"
                          "    mmHeight = 10000\n    object ppLabel1: TppLabel\n      UserName = 'Title'\n"
                          "      Caption = '%1'\n      Font.Name = 'Tahoma'\n      Font.Size = 12\n"
                          "      mmHeight = 6000\n      mmWidth = 150000\n    end\n  end\n"
                          "  object ppDetailBand1: TppDetailBand\n    mmHeight = 6000\n%2  end\nend\n")
        .arg(title, detail)
        .toUtf8();
}

struct StoredTemplate {
    QString name;
    QByteArray layout;
    QString sql;
    QString sqlParam = {};
    QString script = {};
    QString scriptDfm = {};
};

class PrintingTest : public testsupport::DataModuleTest {
protected:
    static void SetUpTestSuite()
    {
        // The work files go into the temporary folder: each test program gets one of its own.
        s_temp = new QTemporaryDir;
        qputenv("TMPDIR", QFile::encodeName(s_temp->path()));
        DataModuleTest::SetUpTestSuite();
        RegisterReportFunctions();
    }
    static void TearDownTestSuite()
    {
        DataModuleTest::TearDownTestSuite();
        delete s_temp;
    }

    // Runs a statement through the data module (values in the quote convention through SqlStr).
    static void exec(const QString& sql)
    {
        dataset::DataPacket none;
        GetSQLDataSet(sql, none);
    }

    static void store(const StoredTemplate& t)
    {
        exec(QStringLiteral("delete from reporttemplate where name=") + SqlStr(t.name));
        const QStringList values{SqlStr(t.name),   SqlStr(QString::fromUtf8(t.layout)), SqlStr(t.sql),
                                 SqlStr(t.script), SqlStr(t.scriptDfm),                 SqlStr(t.sqlParam)};
        exec(QStringLiteral("insert into reporttemplate (name, template, sqltext, script, script_dfm, sqlparam) values (")
             + values.join(u',') + u')');
    }

    // The next modal window is the report's preview: its pages are saved as `pdf` and it is closed.
    void savePreview(const QString& pdf)
    {
        prompts.onModal([](QDialog& dialog) {
            EXPECT_EQ(dialog.objectName(), "ReportPreview");
            static_cast<report::ReportPreview&>(dialog).saveAsPdf();
            return int(QDialog::Accepted);
        });
        prompts.onModal([pdf](QDialog& dialog) {
            static_cast<QFileDialog&>(dialog).selectFile(pdf);
            return int(QDialog::Accepted);
        });
    }

    // The text of a saved PDF, one entry per non-empty line, blanks squeezed.
    static QStringList pdfLines(const QString& pdf)
    {
        QStringList lines;
        for (const QString& line : reporttest::pdfText(pdf).split(u'\n'))
            if (!line.trimmed().isEmpty())
                lines << line.simplified();
        return lines;
    }

    QString tempFile(const QString& name) const { return s_temp->filePath(name); }

    prompts::ScriptedPrompts prompts;
    prompts::ScopedPrompts inForce{prompts};

    static inline QTemporaryDir* s_temp = nullptr;
};

} // namespace printingtest
