// The item model over a dataset: it follows every change of the dataset (checked by Qt's model tester, which
// fails on any signal out of step with the rows), shows NULL as empty, resolves look-ups, ticks check boxes,
// numbers rows, sums up the footer, and carries cell edits into the dataset's change log.
#include "WidgetFixtures.h"

#include "dataset/ClientDataSet.h"
#include "ui/ScriptedPrompts.h"
#include "widgets/DataSetModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using dataset::ClientDataSet;
using widgets::DataSetModel;
using widgets::FooterSummary;
using widgets::GridColumn;

namespace {

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        widgetfixtures::loadServices(services);
        widgetfixtures::loadTypes(types);
        model.setDataSet(&services);
        // the row number is not first: Qt's model tester expects the first column of a row to keep its value
        // when rows are inserted before it
        model.setColumns({GridColumn::field("name", "ชื่อ"), GridColumn::rowNumber("ลำดับ"),
                          GridColumn::lookup("type_id", "บริการ", &types, "type_id", "type_name"),
                          GridColumn::checkBox("code", "Check", "1", QVariant(), "0"),
                          GridColumn::field("amount"), GridColumn::field("visit"), GridColumn::field("stamp")});
    }

    QString text(int row, const QString& column) const { return model.cellText(row, model.columnOf(column)); }
    QStringList column(const QString& name) const
    {
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r)
            out << text(r, name);
        return out;
    }

    prompts::ScriptedPrompts scripted;
    prompts::ScopedPrompts scope{scripted};
    ClientDataSet services;
    ClientDataSet types;
    DataSetModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

} // namespace

TEST_F(ModelTest, ShowsNullAndTheZeroDateAsEmptyAndValuesAsARowReadsThem)
{
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("ชื่อ"));
    EXPECT_EQ(model.headerData(4, Qt::Horizontal).toString(), QStringLiteral("amount")); // no caption: the name
    EXPECT_EQ(column("ลำดับ"), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(column("name"), (QStringList{"สมชาย", "", "Ann"}));
    EXPECT_EQ(column("amount"), (QStringList{"10.50", "", "7.00"}));
    EXPECT_EQ(column("visit"), (QStringList{"05/03/2024", "", ""}));
    EXPECT_EQ(column("stamp"), (QStringList{"05/03/2024 09:15:30", "", "06/03/2024 10:00:00"}));
    EXPECT_FALSE(model.data(model.index(1, model.columnOf("name")), Qt::EditRole).isValid());
    const auto align = model.data(model.index(0, model.columnOf("amount")), Qt::TextAlignmentRole).toInt();
    EXPECT_TRUE(align & Qt::AlignRight);
}

TEST_F(ModelTest, LookUpColumnsShowTheListTextAndFollowTheList)
{
    // key 2 is in the list, 9 is not, the third row has none
    EXPECT_EQ(column("type_id"), (QStringList{"คัดกรองความดัน", "", ""}));
    EXPECT_EQ(model.data(model.index(0, model.columnOf("type_id")), Qt::EditRole), QVariant(2));

    QSignalSpy changed(&model, &DataSetModel::dataChanged);
    types.append();
    types.fieldByName(u"type_id").setValue(9);
    types.fieldByName(u"type_name").setValue(QStringLiteral("ตรวจสุขภาพ"));
    types.post();
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_EQ(column("type_id"), (QStringList{"คัดกรองความดัน", "ตรวจสุขภาพ", ""}));

    // editing writes the key, not the text
    ASSERT_TRUE(model.setData(model.index(2, model.columnOf("type_id")), 1));
    EXPECT_EQ(services.fieldByName(u"type_id").value(), QVariant(1));
    EXPECT_EQ(text(2, "type_id"), QStringLiteral("คัดกรองเบาหวาน"));

    types.close();
    EXPECT_EQ(column("type_id"), (QStringList{"", "", ""}));
}

TEST_F(ModelTest, CheckColumnsTickTheirValueGreyTheGreyedOneAndWriteOnClick)
{
    const int check = model.columnOf("code");
    const auto state = [&](int row) { return model.data(model.index(row, check), Qt::CheckStateRole).toInt(); };
    EXPECT_EQ(state(0), Qt::Checked);
    EXPECT_EQ(state(1), Qt::PartiallyChecked);
    EXPECT_EQ(state(2), Qt::Unchecked); // a code that is neither value
    EXPECT_FALSE(model.data(model.index(0, check), Qt::DisplayRole).isValid());
    EXPECT_TRUE(model.flags(model.index(0, check)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.flags(model.index(0, check)) & Qt::ItemIsEditable);

    ASSERT_TRUE(model.setData(model.index(2, check), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(services.fieldByName(u"code").value(), QVariant(QStringLiteral("1")));
    EXPECT_EQ(state(2), Qt::Checked);
    ASSERT_TRUE(model.setData(model.index(0, check), Qt::Unchecked, Qt::CheckStateRole)); // posts row 3 first
    EXPECT_TRUE(services.fieldByName(u"code").isNull());
    EXPECT_EQ(state(0), Qt::Unchecked);
    services.post();
    EXPECT_EQ(services.changeCount(), 2);
}

TEST_F(ModelTest, FollowsTheDataSetThroughInsertPostCancelDeleteFilterReloadAndClose)
{
    QSignalSpy current(&model, &DataSetModel::currentRowChanged);
    services.setRecNo(2);
    services.insert(); // before row 2, as shown
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(current.last().at(0).toInt(), 1);
    EXPECT_EQ(column("name"), (QStringList{"สมชาย", "", "", "Ann"})); // the pending row shows, empty
    EXPECT_EQ(column("ลำดับ"), (QStringList{"1", "2", "3", "4"}));
    services.fieldByName(u"id").setValue(4);
    services.fieldByName(u"name").setValue(QStringLiteral("ใหม่"));
    EXPECT_EQ(text(1, "name"), QStringLiteral("ใหม่")); // typed values show before the post
    services.post();
    EXPECT_EQ(column("name"), (QStringList{"สมชาย", "ใหม่", "", "Ann"}));

    services.append();
    EXPECT_EQ(model.rowCount(), 5);
    services.cancel();
    EXPECT_EQ(model.rowCount(), 4);

    services.setRecNo(1);
    services.deleteRecord();
    EXPECT_EQ(column("name"), (QStringList{"ใหม่", "", "Ann"}));
    EXPECT_EQ(column("ลำดับ"), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(model.currentRow(), 0);

    services.setFilter(QStringLiteral("name is not null"));
    services.setFiltered(true);
    EXPECT_EQ(column("name"), (QStringList{"ใหม่", "Ann"}));
    services.setFiltered(false);

    widgetfixtures::loadServices(services); // a reload drops everything and shows the new rows
    EXPECT_EQ(column("name"), (QStringList{"สมชาย", "", "Ann"}));
    EXPECT_EQ(current.last().at(0).toInt(), 0);

    services.close();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.currentRow(), -1);
}

TEST_F(ModelTest, AnEditInACellPutsTheRowIntoEditAndReachesTheChangeLog)
{
    const QModelIndex cell = model.index(2, model.columnOf("name"));
    EXPECT_TRUE(model.flags(cell) & Qt::ItemIsEditable);
    ASSERT_TRUE(model.setData(cell, QStringLiteral("แอน")));
    EXPECT_EQ(services.currentRow(), 2);
    EXPECT_EQ(services.state(), ClientDataSet::State::Edit);
    EXPECT_EQ(cell.data().toString(), QStringLiteral("แอน"));

    // writing a cell's own value again does nothing (an editor closed without a change); moving on posts
    ASSERT_TRUE(model.setData(model.index(0, model.columnOf("name")), QStringLiteral("สมชาย")));
    EXPECT_EQ(services.currentRow(), 2);
    ASSERT_TRUE(model.setCurrentRow(0));
    EXPECT_EQ(services.state(), ClientDataSet::State::Browse);
    ASSERT_EQ(services.changeCount(), 1);
    const dataset::Delta delta = services.delta();
    ASSERT_EQ(delta.rows.size(), 1);
    EXPECT_EQ(delta.rows[0].status, dataset::UpdateStatus::Modified);

    // a value the field refuses is shown and not written
    ASSERT_FALSE(model.setData(model.index(0, model.columnOf("amount")), QStringLiteral("ten")));
    EXPECT_EQ(scripted.errors(), QStringList{"'ten' is not a valid floating point value for field 'amount'"});
    EXPECT_EQ(services.state(), ClientDataSet::State::Browse);

    // a refused post keeps the pending row where it is
    services.beforePost = [](ClientDataSet&) { throw std::runtime_error("no post"); };
    ASSERT_TRUE(model.setData(model.index(1, model.columnOf("name")), QStringLiteral("x")));
    EXPECT_FALSE(model.setCurrentRow(0));
    EXPECT_EQ(services.currentRow(), 1);
    EXPECT_EQ(services.state(), ClientDataSet::State::Edit);
    EXPECT_EQ(scripted.errors().last(), QStringLiteral("no post"));
}

TEST_F(ModelTest, LeavingAnUntouchedNewRowLandsOnTheRowThatWasChosen)
{
    services.first();
    services.insert(); // pending at row 0; "Ann" is shown at row 3
    ASSERT_TRUE(model.setCurrentRow(3));
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(services.fieldByName(u"name").asString(), QStringLiteral("Ann"));

    // the row just below the new row takes its place
    services.first();
    services.insert();
    ASSERT_TRUE(model.setCurrentRow(1));
    EXPECT_EQ(services.state(), ClientDataSet::State::Browse);
    EXPECT_EQ(services.fieldByName(u"id").asInteger(), 1);

    // so does an edit made in another row's cell: it reaches the row it was made in
    services.first();
    services.insert(); // "สมชาย" is shown at row 1
    ASSERT_TRUE(model.setData(model.index(1, model.columnOf("name")), QStringLiteral("สมหญิง")));
    EXPECT_EQ(services.fieldByName(u"id").asInteger(), 1);
    EXPECT_EQ(services.fieldByName(u"name").asString(), QStringLiteral("สมหญิง"));
    services.post();
    EXPECT_EQ(column("name"), (QStringList{"สมหญิง", "", "Ann"}));
}

TEST_F(ModelTest, ReadOnlyAndUnfocusableColumnsRefuseEdits)
{
    QVector<GridColumn> columns = model.columns();
    columns[0].setReadOnly();
    columns[4].setFocusable(false);
    model.setColumns(columns);
    for (int c : {0, 1, 4}) { // read-only, computed, unfocusable
        EXPECT_FALSE(model.flags(model.index(0, c)) & Qt::ItemIsEditable) << c;
        EXPECT_FALSE(model.setData(model.index(0, c), QStringLiteral("1"))) << c;
    }
    model.setReadOnly(true);
    EXPECT_FALSE(model.flags(model.index(0, model.columnOf("visit"))) & Qt::ItemIsEditable);
    EXPECT_EQ(services.changeCount(), 0);
}

TEST_F(ModelTest, FooterCountsSumsAndFollowsTheRows)
{
    QSignalSpy footer(&model, &DataSetModel::footerChanged);
    model.setFooterSummaries({FooterSummary::count("name"), FooterSummary::count({}, "ลำดับ"),
                              FooterSummary::sum("amount"), FooterSummary::sum("type_id", "บริการ")});
    const auto under = [&](const QString& c) { return model.footerText(model.columnOf(c)); };
    EXPECT_EQ(under("name"), QStringLiteral("2")); // NULL names are not counted
    EXPECT_EQ(under("ลำดับ"), QStringLiteral("3"));
    EXPECT_EQ(under("amount"), QStringLiteral("17.50"));
    EXPECT_EQ(under("type_id"), QStringLiteral("11"));
    EXPECT_EQ(under("visit"), QString());

    footer.clear();
    services.append();
    services.fieldByName(u"amount").setValue(QStringLiteral("2.25"));
    EXPECT_FALSE(footer.isEmpty());
    EXPECT_EQ(under("amount"), QStringLiteral("19.75"));
    EXPECT_EQ(under("ลำดับ"), QStringLiteral("4"));
    services.cancel();
    services.first();
    services.deleteRecord();
    EXPECT_EQ(under("amount"), QStringLiteral("7.00"));
    EXPECT_EQ(under("name"), QStringLiteral("1"));
}
