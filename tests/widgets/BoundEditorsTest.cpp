// Bound editors: each shows its field of the current row (NULL as empty, unticked or unselected), follows the
// cursor and reloads, and the user's edit puts the dataset into edit mode and writes the field; a value the
// field refuses is shown as an error and the editor shows the row's value again.
#include "dataset/ClientDataSet.h"
#include "dataset/Fixtures.h"
#include "ui/ScriptedPrompts.h"
#include "widgets/BoundEditors.h"

#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using dataset::ClientDataSet;
using dataset::FieldType;

namespace {

// note | score | flag | purpose | visit (date) | stamp (date and time) | at (time) | memo
void loadRecords(ClientDataSet& ds)
{
    using fixtures::field;
    // Two rows: the first holds a value in every field and the second is all NULL. The note field
    // holds five characters, and flag and purpose hold one each.
    ds.setData(fixtures::packet(
        {field("note", FieldType::String, false, 5), field("score", FieldType::Integer),
         field("flag", FieldType::String, false, 1), field("purpose", FieldType::String, false, 1),
         field("visit", FieldType::Date), field("stamp", FieldType::DateTime), field("at", FieldType::Time),
         field("memo", FieldType::Memo)},
        {{"abc", "7", "Y", "2", "2024-03-05", "2024-03-05 09:15:30", "08:30:00", "line 1\nline 2"},
         {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
          std::nullopt}}));
}

// Types over what a line edit shows and leaves it with Enter, as a person would.
void retype(QLineEdit* line, const QString& text)
{
    // Select all and Delete clear whatever the box held. Return then ends the edit, which is when
    // number, date and time editors write their value.
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Delete);
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Return);
}

class EditorsTest : public ::testing::Test {
protected:
    // Every test starts from the same two rows with the first row current. The scope is declared
    // after scripted, so the prompts are installed while scripted exists.
    void SetUp() override { loadRecords(records); }

    prompts::ScriptedPrompts scripted;
    prompts::ScopedPrompts scope{scripted};
    ClientDataSet records;
};

} // namespace

TEST_F(EditorsTest, TextBoxWritesAsTypedAndFollowsTheRow)
{
    widgets::DBEdit edit;
    edit.setDataField(&records, QStringLiteral("note"));
    EXPECT_EQ(edit.text(), QStringLiteral("abc"));
    // The box's maximum length is taken from the field's size of five.
    EXPECT_EQ(edit.maxLength(), 5);
    // One keystroke puts the dataset into Edit, and a string field follows the box keystroke by
    // keystroke.
    QTest::keyClicks(&edit, QStringLiteral("d"));
    EXPECT_EQ(records.state(), ClientDataSet::State::Edit);
    EXPECT_EQ(records.fieldByName(u"note").asString(), QStringLiteral("abcd"));
    records.next(); // posts; NULL shows empty
    EXPECT_EQ(edit.text(), QString());
    // Moving to the next row posted the edit, counting as one change.
    EXPECT_EQ(records.changeCount(), 1);
    records.prior();
    EXPECT_EQ(edit.text(), QStringLiteral("abcd"));
    records.close();
    EXPECT_EQ(edit.text(), QString());
    QTest::keyClicks(&edit, QStringLiteral("x")); // a closed dataset refuses, and the box shows nothing again
    EXPECT_EQ(scripted.errors(), QStringList{"Cannot perform this operation on a closed dataset"});
    EXPECT_EQ(edit.text(), QString());
}

TEST_F(EditorsTest, NumbersAreWrittenWhenEditingEndsAndRefusedOnesComeBack)
{
    widgets::DBEdit edit;
    edit.setDataField(&records, QStringLiteral("score"));
    QTest::keyClicks(&edit, QStringLiteral("1"));
    EXPECT_EQ(records.state(), ClientDataSet::State::Edit);
    EXPECT_EQ(records.fieldByName(u"score").asInteger(), 7); // half-typed: not yet
    // Return ends the edit, so "7" followed by a typed "1" is written as 71.
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(records.fieldByName(u"score").asInteger(), 71);
    retype(&edit, QStringLiteral("x"));
    // The refused text is shown as an error, and the box goes back to the row's 71.
    EXPECT_EQ(scripted.errors(), QStringList{"'x' is not a valid integer value for field 'score'"});
    EXPECT_EQ(edit.text(), QStringLiteral("71"));

    widgets::DBSpinEdit spin;
    spin.setDataField(&records, QStringLiteral("score"));
    EXPECT_EQ(spin.text(), QStringLiteral("71"));
    // The spin box is edited through its inner line edit, and emptying that line edit writes NULL.
    retype(spin.findChild<QLineEdit*>(), QString());
    EXPECT_TRUE(records.fieldByName(u"score").isNull()); // an emptied box writes NULL
    EXPECT_EQ(spin.text(), QString());
    // Stepping by 2 from an empty box writes 2.
    spin.stepBy(2);
    EXPECT_EQ(records.fieldByName(u"score").asInteger(), 2);
    records.next();
    EXPECT_TRUE(spin.isNull());
    EXPECT_EQ(spin.text(), QString());
    // On the NULL row, typing a number and pressing Return writes it like any other edit.
    retype(spin.findChild<QLineEdit*>(), QStringLiteral("15"));
    EXPECT_EQ(records.fieldByName(u"score").asInteger(), 15);
}

TEST_F(EditorsTest, CheckBoxStoresItsTwoValuesAndShowsOthersUnticked)
{
    widgets::DBCheckBox box;
    box.setDataField(&records, QStringLiteral("flag"));
    // "Y" shows ticked, and a click writes "N". On the NULL row the box shows unticked, and a
    // click writes "Y".
    EXPECT_EQ(box.checkState(), Qt::Checked);
    box.click();
    EXPECT_EQ(records.fieldByName(u"flag").asString(), QStringLiteral("N"));
    EXPECT_EQ(box.checkState(), Qt::Unchecked);
    records.next();
    EXPECT_EQ(box.checkState(), Qt::Unchecked); // NULL
    box.click();
    EXPECT_EQ(records.fieldByName(u"flag").asString(), QStringLiteral("Y"));

    box.setValues(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("Y")); // "Y" is now the greyed value
    // With the new values, the stored "Y" matches the greyed value and shows PartiallyChecked. A
    // click then writes "1".
    EXPECT_EQ(box.checkState(), Qt::PartiallyChecked);
    box.click();
    EXPECT_EQ(records.fieldByName(u"flag").asString(), QStringLiteral("1"));
}

TEST_F(EditorsTest, RadioGroupSelectsTheButtonOfTheStoredText)
{
    widgets::DBRadioGroup group;
    group.setItems({{QStringLiteral("ตรวจ"), QStringLiteral("0")},
                    {QStringLiteral("ไม่ตรวจ"), QStringLiteral("1")},
                    {QStringLiteral("ผู้รับบริการยังไม่แน่ใจ"), QStringLiteral("2")}},
                   2);
    group.setDataField(&records, QStringLiteral("purpose"));
    // Each item pairs a caption with its stored text. The row's "2" matches the third item, so
    // index 2 is selected.
    EXPECT_EQ(group.itemIndex(), 2);
    group.button(0)->click();
    EXPECT_EQ(records.fieldByName(u"purpose").asString(), QStringLiteral("0"));
    records.next();
    EXPECT_EQ(group.itemIndex(), -1); // NULL selects none
    records.prior();
    EXPECT_EQ(group.itemIndex(), 0);
    records.edit();
    records.fieldByName(u"purpose").setValue(QStringLiteral("7")); // a text of no button
    // A stored text that matches no item deselects every button.
    EXPECT_EQ(group.itemIndex(), -1);
}

TEST_F(EditorsTest, DateTimeAndMemoEditorsShowTheirFieldsAndWriteWhatIsTyped)
{
    widgets::DBDateEdit date, stamp;
    widgets::DBTimeEdit time;
    widgets::DBMemo memo;
    date.setDataField(&records, QStringLiteral("visit"));
    stamp.setDataField(&records, QStringLiteral("stamp"));
    time.setDataField(&records, QStringLiteral("at"));
    memo.setDataField(&records, QStringLiteral("memo"));
    // Dates show as day/month/year: the stored 2024-03-05 reads "05/03/2024".
    EXPECT_EQ(date.text(), QStringLiteral("05/03/2024"));
    EXPECT_EQ(stamp.text(), QStringLiteral("05/03/2024 09:15:30"));
    EXPECT_EQ(stamp.kind(), widgets::DateEdit::Kind::DateTime);
    EXPECT_EQ(time.text(), QStringLiteral("08:30:00"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("line 1\nline 2"));

    retype(date.lineEdit(), QStringLiteral("06/03/2024"));
    // The retyped date is written as a QDate when Return ends the edit.
    EXPECT_EQ(records.fieldByName(u"visit").value(), QVariant(QDate(2024, 3, 6)));
    retype(time.lineEdit(), QString());
    // An emptied time editor writes NULL.
    EXPECT_TRUE(records.fieldByName(u"at").isNull());
    memo.moveCursor(QTextCursor::End);
    QTest::keyClicks(&memo, QStringLiteral("!"));
    // The memo writes the field on each keystroke, with no Return needed.
    EXPECT_EQ(records.fieldByName(u"memo").asString(), QStringLiteral("line 1\nline 2!"));

    records.next();
    for (const QString& text : {date.text(), stamp.text(), time.text(), memo.toPlainText()})
        EXPECT_EQ(text, QString());
    records.prior();
    EXPECT_EQ(date.text(), QStringLiteral("06/03/2024"));
    // All the edits on the first row were posted together as one change.
    EXPECT_EQ(records.changeCount(), 1);
}

TEST_F(EditorsTest, AMemoOnASizedTextTakesNoMoreThanTheFieldHolds)
{
    widgets::DBMemo memo;
    memo.setDataField(&records, QStringLiteral("note")); // five characters
    memo.moveCursor(QTextCursor::End);
    QTest::keyClicks(&memo, QStringLiteral("defg"));
    // Only five characters fit: "abc" followed by "defg" keeps "abcde", and the rest of the typing
    // is dropped.
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("abcde"));
    EXPECT_EQ(records.fieldByName(u"note").asString(), QStringLiteral("abcde"));

    // pasted in the middle: the part that does not fit is what goes
    QTextCursor cursor = memo.textCursor();
    cursor.setPosition(1);
    memo.setTextCursor(cursor);
    memo.insertPlainText(QStringLiteral("XYZ"));
    // The memo already holds five characters, so none of the pasted "XYZ" fits and the text stays
    // as it was.
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("abcde"));
    memo.selectAll();
    memo.insertPlainText(QStringLiteral("1234567"));
    // Replacing everything with seven characters keeps the first five, "12345".
    EXPECT_EQ(records.fieldByName(u"note").asString(), QStringLiteral("12345"));
}
