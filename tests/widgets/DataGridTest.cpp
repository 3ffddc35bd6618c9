// The grid as a person uses it: the grid's current row and the dataset's cursor follow each other, columns that
// cannot take the focus are stepped over, typing in a cell reaches the dataset, the navigator and the keys add,
// delete, post and cancel rows as allowed, and the footer shows its values.
#include "WidgetFixtures.h"

#include "dataset/ClientDataSet.h"
#include "ui/ScriptedPrompts.h"
#include "widgets/DataGrid.h"
#include "widgets/DataNavigator.h"
#include "widgets/DataSetModel.h"
#include "widgets/DateEdit.h"
#include "widgets/LookupComboBox.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using dataset::ClientDataSet;
using widgets::DataGrid;
using widgets::DataNavigator;
using widgets::FooterSummary;
using widgets::GridColumn;

namespace {

class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        widgetfixtures::loadServices(services);
        widgetfixtures::loadTypes(types);
        grid.setDataSet(&services);
        grid.setColumns({GridColumn::field("id", "ลำดับ").setFocusable(false), GridColumn::field("name", "ชื่อ"),
                         GridColumn::lookup("type_id", "บริการ", &types, "type_id", "type_name"),
                         GridColumn::field("amount").setReadOnly()});
        grid.setNavigatorVisible(true);
        grid.resize(600, 300);
        grid.show();
        view = grid.view();
    }

    QModelIndex cell(int row, const QString& column) const
    {
        return grid.model()->index(row, grid.model()->columnOf(column));
    }
    void click(const QModelIndex& index)
    {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }
    QToolButton* button(DataNavigator::Button b) const { return grid.navigator()->button(b); }

    prompts::ScriptedPrompts scripted;
    prompts::ScopedPrompts scope{scripted};
    ClientDataSet services;
    ClientDataSet types;
    DataGrid grid;
    widgets::GridView* view = nullptr;
};

} // namespace

TEST_F(GridTest, CurrentRowFollowsTheDataSetAndTheDataSetFollowsTheGrid)
{
    EXPECT_EQ(view->currentIndex().row(), 0);
    services.last();
    EXPECT_EQ(view->currentIndex().row(), 2);
    EXPECT_TRUE(view->selectionModel()->isRowSelected(2, {}));

    click(cell(1, "name"));
    EXPECT_EQ(services.currentRow(), 1);
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(services.currentRow(), 2);

    // a column that cannot take the focus hands it to the next one
    click(cell(0, "ลำดับ"));
    EXPECT_EQ(view->currentIndex(), cell(0, "name"));
    EXPECT_EQ(services.currentRow(), 0);
    QTest::keyClick(view, Qt::Key_Left);
    EXPECT_EQ(view->currentIndex(), cell(0, "name"));
}

TEST_F(GridTest, TypingInACellWritesTheDataSetAndMovingAwayPostsIt)
{
    click(cell(2, "name"));
    QTest::keyClick(view, Qt::Key_J); // any key opens the editor and replaces the text
    auto* editor = view->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("ane"));
    EXPECT_EQ(services.state(), ClientDataSet::State::Edit);
    EXPECT_EQ(services.fieldByName(u"name").asString(), QStringLiteral("jane"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(services.state(), ClientDataSet::State::Browse);
    EXPECT_EQ(services.changeCount(), 1);

    // a read-only column opens no editor
    click(cell(0, "amount"));
    QTest::keyClicks(view, QStringLiteral("5"));
    EXPECT_EQ(services.state(), ClientDataSet::State::Browse);
}

TEST_F(GridTest, TheNavigatorTakesWhatTheOpenEditorHolds)
{
    grid.setColumns({GridColumn::field("name"), GridColumn::field("amount"), GridColumn::field("visit")});
    view->setCurrentIndex(cell(1, "amount"));
    QTest::keyClick(view, Qt::Key_3);
    QTest::keyClicks(view->viewport()->findChild<QLineEdit*>(), QStringLiteral(".25"));
    EXPECT_EQ(services.state(), ClientDataSet::State::Edit); // typing begins the edit; the number is not read yet
    EXPECT_TRUE(services.fieldByName(u"amount").isNull());
    grid.navigator()->press(DataNavigator::Button::Post);
    EXPECT_EQ(services.state(), ClientDataSet::State::Browse);
    EXPECT_EQ(services.fieldByName(u"amount").asString(), QStringLiteral("3.25"));

    view->setCurrentIndex(cell(1, "visit"));
    QTest::keyClick(view, Qt::Key_0); // a date is read when complete
    QTest::keyClicks(view->viewport()->findChild<widgets::DateEdit*>()->lineEdit(), QStringLiteral("7/03/2024"));
    grid.navigator()->press(DataNavigator::Button::Post);
    EXPECT_EQ(services.fieldByName(u"visit").value(), QVariant(QDate(2024, 3, 7)));
    EXPECT_EQ(services.changeCount(), 1);
}

TEST_F(GridTest, AnEditorClosedWithoutAChangeWritesNothing)
{
    // the zero date shows as an empty editor, which must not turn it into NULL
    grid.setColumns({GridColumn::field("name"), GridColumn::field("visit")});
    view->setCurrentIndex(cell(1, "visit"));
    view->edit(cell(1, "visit"));
    auto* editor = view->viewport()->findChild<widgets::DateEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isNull());
    view->commitEditor();
    QTest::keyClick(editor->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(services.fieldByName(u"visit").value(), QVariant(QDate()));
    EXPECT_EQ(services.changeCount(), 0);
    EXPECT_EQ(services.state(), ClientDataSet::State::Browse);

    // emptying a date the row holds still writes NULL
    view->setCurrentIndex(cell(0, "visit"));
    view->edit(cell(0, "visit"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the first editor goes
    editor = view->viewport()->findChild<widgets::DateEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->clear();
    EXPECT_TRUE(services.fieldByName(u"visit").isNull());
    // and taking back the date it had writes it again
    editor->setDate(QDate(2024, 3, 5));
    EXPECT_EQ(services.fieldByName(u"visit").value(), QVariant(QDate(2024, 3, 5)));
}

TEST_F(GridTest, LookUpCellsPickFromTheListAndWriteTheKey)
{
    view->edit(cell(2, "type_id"));
    auto* box = view->viewport()->findChild<widgets::LookupComboBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->count(), 2);
    box->setCurrentIndex(0);
    emit box->activated(0); // the user's choice
    EXPECT_EQ(services.fieldByName(u"type_id").value(), QVariant(1));
    EXPECT_EQ(cell(2, "type_id").data().toString(), QStringLiteral("คัดกรองเบาหวาน"));
}

TEST_F(GridTest, NavigatorAndKeysAddDeletePostAndCancelAsAllowed)
{
    using B = DataNavigator::Button;
    EXPECT_FALSE(button(B::First)->isEnabled());
    EXPECT_FALSE(button(B::Post)->isEnabled());
    button(B::Next)->click();
    EXPECT_EQ(view->currentIndex().row(), 1);
    EXPECT_TRUE(button(B::First)->isEnabled());

    button(B::Insert)->click();
    EXPECT_EQ(services.state(), ClientDataSet::State::Insert);
    EXPECT_EQ(view->currentIndex().row(), 1);
    EXPECT_TRUE(button(B::Post)->isEnabled());
    button(B::Cancel)->click();
    EXPECT_EQ(grid.model()->rowCount(), 3);

    // Down on the last row appends one row; Down again on that untouched row adds no other; Escape drops it
    services.last();
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(grid.model()->rowCount(), 4);
    EXPECT_EQ(view->currentIndex().row(), 3);
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(grid.model()->rowCount(), 4);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(services.state(), ClientDataSet::State::Browse);

    // delete asks first: No keeps the row, Yes deletes it (also with Ctrl+Delete)
    scripted.answer(prompts::Answer::No).answer(prompts::Answer::Yes).answer(prompts::Answer::Yes);
    button(B::Delete)->click();
    EXPECT_EQ(services.recordCount(), 3);
    button(B::Delete)->click();
    EXPECT_EQ(services.recordCount(), 2);
    QTest::keyClick(view, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(services.recordCount(), 1);
    EXPECT_EQ(scripted.questions(), QStringList(3, QStringLiteral("ต้องการลบรายการนี้หรือไม่ ?")));

    grid.setAppendAllowed(false);
    grid.setDeleteAllowed(false);
    EXPECT_FALSE(button(B::Insert)->isEnabled());
    EXPECT_FALSE(button(B::Delete)->isEnabled());
    QTest::keyClick(view, Qt::Key_Insert);
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(grid.model()->rowCount(), 1);
}

TEST_F(GridTest, ARefusedPostKeepsTheGridOnThePendingRow)
{
    services.beforePost = [](ClientDataSet&) { throw std::runtime_error("invalid เจ้าหน้าที่ !"); };
    QTest::keyClick(view, Qt::Key_X); // into the current cell: the first row's name
    ASSERT_EQ(services.state(), ClientDataSet::State::Edit);
    click(cell(2, "name"));
    EXPECT_EQ(scripted.errors(), QStringList{"invalid เจ้าหน้าที่ !"});
    EXPECT_EQ(services.currentRow(), 0);
    EXPECT_EQ(view->currentIndex().row(), 0);
    EXPECT_EQ(services.state(), ClientDataSet::State::Edit);
}

TEST_F(GridTest, FooterShowsItsValuesUnderTheirColumns)
{
    EXPECT_FALSE(grid.isFooterVisible());
    grid.setFooterSummaries({FooterSummary::count("name"), FooterSummary::sum("amount")});
    EXPECT_TRUE(grid.isFooterVisible());
    EXPECT_EQ(grid.footerText("ชื่อ"), QStringLiteral("2"));
    EXPECT_EQ(grid.footerText("amount"), QStringLiteral("17.50"));
    services.last();
    services.deleteRecord();
    EXPECT_EQ(grid.footerText("amount"), QStringLiteral("10.50"));
}
