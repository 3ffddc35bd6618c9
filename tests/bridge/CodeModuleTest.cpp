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

QByteArray fixture(const QString& name)
{
    QFile file(QStringLiteral(REPORT_TEMPLATES_DIR "/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// The pipelines of rows.json: Main (three rows in groups A, A, B) and Items (eight rows).
struct Rows {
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
            report::MemoryCursor& cursor = cursors.emplace_back();
            cursor.setData(fields, std::move(rows));
            pipes.bind(it.key(), &cursor);
        }
    }
    std::deque<report::MemoryCursor> cursors;
    report::PipelineSet pipes;
};

enum class Form { Text, Binary };

report::Template load(const QByteArray& text, Form form, const QString& name = QStringLiteral("case"))
{
    if (form == Form::Text)
        return report::loadTemplate(text, name);
    return report::loadTemplate(dfm::writeBinary(dfm::read(text)), name);
}

report::Document print(const QByteArray& text, Form form, const QString& name = QStringLiteral("case"))
{
    Rows rows;
    bridge::ReportScripts scripts;
    return report::generate(load(text, form, name), rows.pipes, &scripts);
}

// Each text of the first page with where it lands: "text @ left,top" in whole points.
QStringList placed(const report::Document& doc)
{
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
    const Case cases[] = {
        {"prefixed-program-objects.rtm", {"from script @ 18,18", "from script @ 18,35", "from script @ 18,52"}},
        {"program-stream.rtm", {"first program @ 18,18", "second program @ 18,35"}},
        {"variable-as-integer.rtm", {"1 @ 18,18", "2 @ 18,35", "3 @ 18,52"}},
        {"band-default-name.rtm",
         {"set in Detail.BeforePrint @ 18,18", "set in Detail.BeforePrint @ 18,35", "set in Detail.BeforePrint @ 18,52"}},
        {"variables-program.rtm", {"1 @ 18,18", "2 @ 18,35", "3 @ 18,52"}},
    };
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
    ASSERT_TRUE(text.contains("0000}"));
    text.replace("0000}", "}");
    for (Form form : {Form::Text, Form::Binary}) {
        SCOPED_TRACE(form == Form::Text ? "text" : "binary");
        const report::Document doc = print(text, form, QStringLiteral("ward list"));
        // The texts print as designed: no program of the module runs.
        EXPECT_EQ(report::pageTexts(doc.pages.at(0)), QStringList({"design caption 1", "design caption 2"}));
        ASSERT_EQ(doc.warnings.size(), 1);
        EXPECT_TRUE(doc.warnings[0].startsWith("Report template \"ward list\": the programs of code module "
                                               "raCodeModule1 cannot be read (byte "))
            << doc.warnings[0].toStdString();
        EXPECT_TRUE(doc.warnings[0].endsWith("unexpected end of data); its events do not run"))
            << doc.warnings[0].toStdString();
    }
}

} // namespace
