/*
 * Checks that a DataSetCursor over a dataset::ClientDataSet feeds a report the same way a
 * MemoryCursor does. fill copies a MemoryCursor's rows into a client dataset with typed fields.
 * The first test prints the grouped list from both sources and compares their page texts. The
 * second binds a never-opened dataset as the link pipeline and expects each visit to print no
 * items.
 */
#include "ReportTestSupport.h"

#include "dataset/ClientDataSet.h"
#include "report/DataSetCursor.h"

#include <gtest/gtest.h>

using namespace report;
using namespace reporttest;

namespace {

// The rows of `cursor` copied into a client dataset with typed fields.
void fill(dataset::ClientDataSet& ds, MemoryCursor& cursor)
{
    using dataset::FieldType;
    // Values are copied by column index, so this order must match the column order of the cursor
    // being copied. The second element gives each field's type.
    const std::pair<const char*, FieldType> fields[] = {{"hn", FieldType::String},
                                                        {"pttype", FieldType::String},
                                                        {"pttype_name", FieldType::String},
                                                        {"total", FieldType::Float},
                                                        {"vstdate", FieldType::Date}};
    QVector<dataset::FieldDef> defs;
    for (const auto& [name, type] : fields) {
        dataset::FieldDef def;
        def.name = QString::fromLatin1(name);
        def.type = type;
        def.size = 50;
        defs << def;
    }
    // The fields must exist before any row is appended. Each row then goes through append, one
    // setValue per field, and post, which stores it.
    ds.createDataSet(defs);
    for (cursor.first(); !cursor.eof(); cursor.next()) {
        ds.append();
        for (int i = 0; i < defs.size(); ++i)
            ds.field(i).setValue(cursor.value(i));
        ds.post();
    }
}

} // namespace

TEST(DataSetCursor, ReportsPrintClientDataSetsAsTheyPrintRows)
{
    MemoryCursor rows = visits(40);
    dataset::ClientDataSet visitsData;
    fill(visitsData, rows);
    // The cursor wraps visitsData itself and does not take a copy. Its moves are made on the
    // dataset, which the eof check at the end of the test relies on.
    DataSetCursor cursor(visitsData);
    PipelineSet pipes;
    pipes.bind("DBPipeline", &cursor);
    const Document fromDataSet = generate(templateOf(kGroupedList), pipes);

    PipelineSet memory;
    memory.bind("DBPipeline", &rows);
    // Both reports use the same template, so matching page texts mean the dataset cursor yields
    // the same values in the same order as the rows it was filled from.
    EXPECT_EQ(pageTexts(fromDataSet), pageTexts(generate(templateOf(kGroupedList), memory)));
    EXPECT_TRUE(fromDataSet.warnings.isEmpty());
    EXPECT_TRUE(visitsData.eof());                      // the report moved the dataset itself
}

TEST(DataSetCursor, ClosedLinkDataSetPrintsNoRows)
{
    MemoryCursor rows = visits(2);
    dataset::ClientDataSet closed;
    // closed never had createDataSet called on it, so as the link pipeline it offers no rows.
    DataSetCursor link(closed);
    PipelineSet pipes;
    pipes.bind("DBPipeline", &rows);
    pipes.bind("DBPipeLineLink1", &link);
    const Document doc = generate(templateOf(kVisitItems), pipes);
    // Each visit still prints its number and its footer, but its item count is 0 because the
    // closed link gives no detail rows.
    EXPECT_EQ(pageTexts(doc)[0], QStringList({"000001000", "รวม 0 ชิ้น", "-- end of visit --", "000001001",
                                              "รวม 0 ชิ้น", "-- end of visit --"}));
}
