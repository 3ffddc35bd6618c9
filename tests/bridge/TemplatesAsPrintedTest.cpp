// Templates as hospitals keep them, printed over the rows of grouped-rows.json and read back from the pages: the
// values their variables show (money, numbers as text, totals per group), what a group's bands see of its rows,
// fields of a pipeline a subreport has read to its end, the order of columns, merge tags with a format, and rich
// text in other code pages. Each is printed from its text form and from its binary form.
#include "bridge/ReportScripts.h"

#include "dfm/BinaryWriter.h"
#include "dfm/Reader.h"
#include "report/BandEngine.h"
#include "report/DataPipeline.h"
#include "report/TemplateLoader.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

QByteArray fixture(const QString& name)
{
    QFile file(QStringLiteral(REPORT_TEMPLATES_DIR "/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// Rows whose position a linked pipeline follows.
class MasterRows : public report::MemoryCursor {
public:
    using MemoryCursor::MemoryCursor;
    void first() override
    {
        MemoryCursor::first();
        m_at = 0;
    }
    void next() override
    {
        if (!eof())
            ++m_at;
        MemoryCursor::next();
    }
    // The current row from 0; past the end, the last row, which a dataset keeps current there.
    qsizetype at() const { return std::min<qsizetype>(m_at, rowCount() - 1); }

private:
    qsizetype m_at = 0;
};

// The detail rows of the master's current row, as a linked dataset shows them: its rows name their master
// row from 1 in their last field.
class LinkedRows : public report::MemoryCursor {
public:
    LinkedRows(const MasterRows& master, QStringList fields, std::vector<QVariantList> rows)
        : m_master(master)
        , m_fields(std::move(fields))
        , m_all(std::move(rows))
    {
        first();
    }
    void first() override
    {
        std::vector<QVariantList> shown;
        for (const QVariantList& row : m_all)
            if (row.last().toInt() == m_master.at() + 1)
                shown.push_back(row);
        setData(m_fields, std::move(shown));
    }

private:
    const MasterRows& m_master;
    QStringList m_fields;
    std::vector<QVariantList> m_all;
};

// The pipelines of grouped-rows.json: Main (name, code, amt: six rows), Items (four), Grp (six rows in the groups
// A, B and C) and Det, one detail row for each row of Grp, linked to it.
struct GroupedRows {
    GroupedRows()
    {
        const QJsonObject pipelines =
            QJsonDocument::fromJson(fixture("grouped-rows.json")).object()["pipelines"].toObject();
        auto read = [](const QJsonObject& p, QStringList& fields) {
            for (const QJsonValue f : p["fields"].toArray())
                fields << f.toObject()["name"].toString();
            std::vector<QVariantList> rows;
            for (const QJsonValue r : p["rows"].toArray()) {
                QVariantList row;
                for (const QString& f : fields)
                    row << r.toObject()[f].toVariant();
                rows.push_back(row);
            }
            return rows;
        };
        for (const QString& name : pipelines.keys()) {
            const QJsonObject p = pipelines[name].toObject();
            if (p.contains("master"))
                continue;
            QStringList fields;
            std::vector<QVariantList> rows = read(p, fields);
            cursors[name] = std::make_unique<MasterRows>(fields, std::move(rows));
        }
        for (const QString& name : pipelines.keys()) {
            const QJsonObject p = pipelines[name].toObject();
            if (!p.contains("master"))
                continue;
            QStringList fields;
            std::vector<QVariantList> rows = read(p, fields);
            const auto& master = static_cast<const MasterRows&>(*cursors.at(p["master"].toString()));
            cursors[name] = std::make_unique<LinkedRows>(master, fields, std::move(rows));
        }
        for (const auto& [name, cursor] : cursors)
            pipes.bind(name, cursor.get());
    }
    GroupedRows(const GroupedRows&) = delete;
    GroupedRows& operator=(const GroupedRows&) = delete;

    std::map<QString, std::unique_ptr<report::MemoryCursor>> cursors;
    report::PipelineSet pipes;
};

// Every text with its page and where it lands: "page: text @ left,top" in whole points from the paper's corner.
QStringList placed(const report::Document& doc)
{
    QStringList out;
    for (size_t p = 0; p < doc.pages.size(); ++p)
        for (const report::PageItem& item : doc.pages[p].items)
            if (const auto* t = std::get_if<report::TextItem>(&item))
                out << QStringLiteral("%1: %2 @ %3,%4")
                           .arg(p + 1)
                           .arg(t->text)
                           .arg(qRound(t->rect.left()))
                           .arg(qRound(t->rect.top()));
    return out;
}

} // namespace

// The margins are the notation's default of 6.35 mm (18 pt); bands of 6 mm are 17 pt apart.
TEST(TemplatesAsPrinted, WhatTheirTextsShowAndWhere)
{
    struct Case {
        const char* file;
        QStringList placed;
    };
    const Case cases[] = {
        // a dtCurrency variable keeps four decimals: 100000.1 - 100000 is 0.1
        {"currency-variable.rtm",
         {"1: row-1 @ 18,18", "1: 0.1 @ 160,18", "1: row-2 @ 18,35", "1: 0.1 @ 160,35", "1: row-3 @ 18,52",
          "1: 0.1 @ 160,52", "1: row-4 @ 18,69", "1: 0.1 @ 160,69", "1: row-5 @ 18,86", "1: 0.1 @ 160,86",
          "1: row-6 @ 18,103", "1: 0.1 @ 160,103"}},
        // ResetType = veGroupEnd starts both variables again after each group's footer, whether the program
        // writes Value or AsDouble
        {"reset-at-group-end.rtm",
         {"1: A-1 @ 46,18", "1: A-2 @ 46,35", "1: 2 @ 18,52", "1: 2 @ 146,52", "1: B-1 @ 46,69", "1: B-2 @ 46,86",
          "1: 2 @ 18,103", "1: 2 @ 146,103", "1: C-1 @ 46,120", "1: C-2 @ 46,137", "1: 2 @ 18,154",
          "1: 2 @ 146,154"}},
        // a number that a variable holds as text reads as the script language's FloatToStr writes it
        {"float-variable-text.rtm",
         {"1: row-1 @ 18,18", "1: 0.1 @ 160,18", "1: row-2 @ 18,35", "1: 0.2 @ 160,35", "1: row-3 @ 18,52",
          "1: 0.3 @ 160,52", "1: row-4 @ 18,69", "1: 0.4 @ 160,69", "1: row-5 @ 18,86", "1: 0.5 @ 160,86",
          "1: row-6 @ 18,103", "1: 0.6 @ 160,103"}},
        // the header's variable is calculated for the group's first row before the header prints
        {"variable-in-group-header.rtm",
         {"1: Group A @ 18,18", "1: A-1 @ 46,35", "1: A-2 @ 46,52", "1: Group B @ 18,69", "1: B-1 @ 46,86",
          "1: B-2 @ 46,103", "1: Group C @ 18,120", "1: C-1 @ 46,137", "1: C-2 @ 46,154"}},
        // the footer's subreport reads the detail of the group's last row, the last group's too
        {"subreport-in-group-footer.rtm",
         {"1: A-1 @ 46,18", "1: A-2 @ 46,35", "1: A-2 @ 18,52", "1: detail of A-2 @ 131,52", "1: B-1 @ 46,69",
          "1: B-2 @ 46,86", "1: B-2 @ 18,103", "1: detail of B-2 @ 131,103", "1: C-1 @ 46,120",
          "1: C-2 @ 46,137", "1: C-2 @ 18,154", "1: detail of C-2 @ 131,154"}},
        // ColumnTraversal kept in the detail band: the rows go across the two columns, 90 mm apart
        {"traversal-in-detail-band.rtm",
         {"1: row-1 @ 18,18", "1: row-2 @ 273,18", "1: row-3 @ 18,35", "1: row-4 @ 273,35", "1: row-5 @ 18,52",
          "1: row-6 @ 273,52"}},
        // a merge tag's displayformat formats its value
        {"merge-display-format.rtm",
         {"1: row-1 owes 10.00 @ 18,18", "1: row-2 owes 20.00 @ 18,41", "1: row-3 owes 30.00 @ 18,63",
          "1: row-4 owes 40.00 @ 18,86", "1: row-5 owes 50.00 @ 18,109", "1: row-6 owes 60.00 @ 18,131"}},
        // \'hh bytes are characters of the document's code page, or of its font's character set
        {"rich-text-cp1252.rtm", {"1: Quote: \u201cTotal\u201d \u2013 \u20ac5 @ 18,18"}},
        {"rich-text-fcharset-gbk.rtm", {"1: Chinese: \u4f60\u597d @ 18,18"}},
        {"rich-text-ansicpg-big5.rtm", {"1: Big5: \u4f60\u597d @ 18,18"}},
        // the page header shows the last row of the pipeline that the title's subreport read to its end (on the
        // first page too: the title is made, its subreport included, before the page it starts)
        {"field-after-subreport-end.rtm",
         {"1: item-04 @ 18,18", "1: item-01 @ 301,46", "1: item-02 @ 301,63", "1: item-03 @ 301,80",
          "1: item-04 @ 301,97", "1: row-1 @ 18,114", "1: row-2 @ 18,398", "2: item-04 @ 18,18",
          "2: row-3 @ 18,46", "2: row-4 @ 18,330", "3: item-04 @ 18,18", "3: row-5 @ 18,46",
          "3: row-6 @ 18,330"}},
    };
    for (const Case& c : cases) {
        const QByteArray text = fixture(c.file);
        for (const bool binary : {false, true}) {
            SCOPED_TRACE(std::string(c.file) + (binary ? " (binary)" : " (text)"));
            const report::Template t = binary ? report::loadTemplate(dfm::writeBinary(dfm::read(text)), c.file)
                                              : report::loadTemplate(text, c.file);
            GroupedRows rows;
            bridge::ReportScripts scripts;
            const report::Document doc = report::generate(t, rows.pipes, &scripts);
            EXPECT_EQ(placed(doc), c.placed);
            EXPECT_EQ(doc.warnings, QStringList());
        }
    }
}
