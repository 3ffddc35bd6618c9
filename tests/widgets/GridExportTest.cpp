// Export of a grid to an .xlsx file, read back from the file itself: captions, every row as shown (look-ups
// resolved, computed columns, check boxes), numbers and dates as numbers, NULL as no cell, the footer, and
// the error for a file that cannot be written.
#include "WidgetFixtures.h"
#include "XlsxReader.h"

#include "dataset/ClientDataSet.h"
#include "support/ExpectThrow.h"
#include "widgets/DataGrid.h"
#include "widgets/GridExport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using widgets::DataGrid;
using widgets::FooterSummary;
using widgets::GridColumn;

TEST(GridExport, WritesEveryRowAsShownWithLookUpsResolvedAndTheFooter)
{
    dataset::ClientDataSet services, types;
    widgetfixtures::loadServices(services);
    widgetfixtures::loadTypes(types);
    DataGrid grid;
    grid.setDataSet(&services);
    grid.setColumns({GridColumn::rowNumber("ลำดับ"), GridColumn::field("name", "ชื่อ"),
                     GridColumn::lookup("type_id", "บริการ", &types, "type_id", "type_name"),
                     GridColumn::checkBox("code", "Check", "1", QVariant(), "0"), GridColumn::field("amount"),
                     GridColumn::field("visit", "วันที่"), GridColumn::field("id")});
    grid.view()->setColumnHidden(6, true);
    grid.setFooterSummaries({FooterSummary::count({}, "ลำดับ"), FooterSummary::sum("amount")});
    services.setIndexFieldNames(QStringLiteral("name")); // the grid's order, NULL first

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ส่งออก.xlsx"));
    widgets::exportGridToXlsx(grid, path);

    const QMap<QString, QString> cells = xlsx::readSheet(path);
    const QMap<QString, QString> expected{
        {"A1", "ลำดับ"}, {"B1", "ชื่อ"}, {"C1", "บริการ"}, {"D1", "Check"}, {"E1", "amount"}, {"F1", "วันที่"},
        {"A2", "1"}, {"C2", ""}, {"D2", ""}, {"F2", ""}, // NULL name, unknown key, greyed, zero date: no value
        {"A3", "2"}, {"B3", "Ann"}, {"D3", "FALSE"}, {"E3", "7"},
        {"A4", "3"}, {"B4", "สมชาย"}, {"C4", "คัดกรองความดัน"}, {"D4", "TRUE"}, {"E4", "10.5"},
        {"F4", "45356"}, // 5 March 2024 as the spreadsheet's day number
        {"A5", "3"}, {"E5", "17.5"}};
    QMap<QString, QString> present = expected;
    present.removeIf([](const auto& cell) { return cell.value().isEmpty(); });
    EXPECT_EQ(cells, present);
}

TEST(GridExport, AFileThatCannotBeWrittenIsAnError)
{
    dataset::ClientDataSet services;
    widgetfixtures::loadServices(services);
    DataGrid grid;
    grid.setDataSet(&services);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing/export.xlsx"));
    EXPECT_THROW_MSG(widgets::exportGridToXlsx(grid, path), std::runtime_error,
                     "Cannot write the spreadsheet file " + path.toStdString()
                         + ": Error creating output xlsx file. Usually a permissions error.");
}
