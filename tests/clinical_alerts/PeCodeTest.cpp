// The PE-code tools against the sandbox server: the tool window, the list of texts and the editor of one text.
#include "base/Clock.h"
#include "clinical/Custom_Tool_u.h"
#include "clinical/pe_code_detail_u.h"
#include "clinical/pe_code_edit_u.h"
#include "support/DataModuleTest.h"
#include "ui/Guarded.h"
#include "ui/ScriptedPrompts.h"
#include "widgets/DataGrid.h"
#include "widgets/DataSetModel.h"

#include "ui_pe_code_detail_f.h"
#include "ui_pe_code_edit_f.h"

#include <QLineEdit>

#include <gtest/gtest.h>

using testsupport::DataModuleTest;

namespace {

// What typing `text` at the end of the box does (key clicks cannot spell Thai).
void type(QLineEdit* box, const QString& text)
{
    // Setting the text alone would not emit textEdited, because QLineEdit emits it only for user
    // edits. The signal is emitted by hand so the window reacts as if the text were typed.
    box->setText(box->text() + text);
    emit box->textEdited(box->text());
}

} // namespace

class PeCode : public DataModuleTest {
protected:
    static void SetUpTestSuite()
    {
        DataModuleTest::SetUpTestSuite();
        // Doctor 0001 is active and 0002 is not. The editor still offers 0002, as
        // NewTextTakesACodeAboveEveryStoredOne shows.
        db().exec(QStringLiteral(
            "insert into doctor (code, name, active) values ('0001', 'นางสาวพรทิพย์ ศรีสุข', 'Y'),"
            " ('0002', 'นายสมชาย แก้วมณี', 'N')"));
    }
    // The pe_code counter stands at 1 while stored codes reach 10. A new text must therefore take
    // its code from the table (11), not from the counter.
    void SetUp() override
    {
        // texts the HIS wrote itself, and a counter that lags behind them
        db().exec(QStringLiteral(
            "delete from pe_code; delete from serial;"
            "insert into pe_code (code, name, doctor, hos_guid) values (1, 'ปกติ', NULL, NULL),"
            " (2, 'ฟังปอดมีเสียง wheeze', '0001', NULL), (10, 'ท้องอืด กดเจ็บ', NULL, NULL);"
            "insert into serial (name, serial_no) values ('pe_code', 1)"));
    }

    // Answers the next modal window, which must be the PE-code editor, with `fill`.
    void onEditor(std::function<void(Tpe_code_detail_f&)> fill)
    {
        // Each call queues one handler for the next modal window. The cast fails with
        // std::bad_cast if that window is not the PE-code editor.
        prompts.onModal([fill](QDialog& window) {
            auto& editor = dynamic_cast<Tpe_code_detail_f&>(window);
            editor.FormShow();
            fill(editor);
            // The editor's result becomes the result of the modal run.
            return editor.result();
        });
    }

    base::ClockOverride clock{QDateTime(QDate(2026, 12, 12), QTime(9, 30, 5))};
    prompts::ScriptedPrompts prompts;
    prompts::ScopedPrompts scope{prompts};
};

TEST_F(PeCode, ListShowsNewestCodeFirstWithDoctorNames)
{
    Tpe_code_edit_f list;
    list.FormShow();
    widgets::DataSetModel* model = list.ui->cxGrid1DBTableView1->model();
    ASSERT_EQ(model->rowCount(), 3);
    // Codes are sorted numerically and newest first (10, 2, 1), so row 1 is code 2 with its
    // doctor's name.
    EXPECT_EQ(model->cellText(0, 0), QStringLiteral("10"));   // numeric order: 10 above 2
    EXPECT_EQ(model->cellText(1, 1), QStringLiteral("นางสาวพรทิพย์ ศรีสุข"));
    EXPECT_EQ(model->cellText(1, 2), QStringLiteral("ฟังปอดมีเสียง wheeze"));
    // The code column's footer counts the rows.
    EXPECT_EQ(list.ui->cxGrid1DBTableView1->footerText(QStringLiteral("code")), QStringLiteral("3"));
    EXPECT_FALSE(model->flags(model->index(0, 2)) & Qt::ItemIsEditable);
}

TEST_F(PeCode, NewTextTakesACodeAboveEveryStoredOne)
{
    Tpe_code_edit_f list;
    list.FormShow();
    onEditor([](Tpe_code_detail_f& editor) {
        // The first new text gets code 11, one above the stored maximum of 10, even though the
        // counter says 1.
        EXPECT_EQ(editor.fcode, QStringLiteral("11"));
        type(editor.ui->cxDBTextEdit1, QStringLiteral("คอแดง ต่อมทอนซิลโต"));
        editor.cxButton1Click();
    });
    onEditor([](Tpe_code_detail_f& editor) {
        EXPECT_EQ(editor.fcode, QStringLiteral("12"));
        type(editor.ui->cxDBTextEdit1, QStringLiteral("แผลที่เท้าขวา"));
        // Choosing a doctor goes through the combo's activated signal, the same path a user's pick
        // takes.
        emit editor.ui->cxDBLookupComboBox1->activated(editor.ui->cxDBLookupComboBox1->findText(
            QStringLiteral("นายสมชาย แก้วมณี")));
        editor.cxButton1Click();
    });
    // Each press opens the editor once, and the two queued handlers answer in the order they were
    // queued.
    list.cxButton1Click();
    list.cxButton1Click();
    EXPECT_TRUE(prompts.errors().isEmpty()) << prompts.errors().join('\n').toStdString();

    // hos_guid receives the fixture clock's time as text. A text saved without a chosen doctor
    // stores NULL.
    EXPECT_EQ(db().rows(QStringLiteral(
                  "select code, name, ifnull(doctor, 'NULL'), hos_guid from pe_code where code > 10")),
              QStringList({QStringLiteral("11|คอแดง ต่อมทอนซิลโต|NULL|2026-12-12 09:30:05"),
                           QStringLiteral("12|แผลที่เท้าขวา|0002|2026-12-12 09:30:05")}));
    EXPECT_EQ(db().scalar(QStringLiteral("select name from pe_code where code = 10")),
              QStringLiteral("ท้องอืด กดเจ็บ"));
    // the list was read again after each editor
    EXPECT_EQ(list.pe_code_cds.recordCount(), 5);
    // The list is read again after each editor, so it holds five rows. Its current row is code 12,
    // the newest.
    EXPECT_EQ(list.pe_code_cds.fieldByName(u"code").asString(), QStringLiteral("12"));
}

TEST_F(PeCode, EditingKeepsTheCodeAndRewritesTheStamp)
{
    Tpe_code_edit_f list;
    list.FormShow();
    // cxButton2Click edits the list's current row, so code 2 is located first.
    ASSERT_TRUE(list.pe_code_cds.locate(QStringLiteral("code"), {2}));
    onEditor([](Tpe_code_detail_f& editor) {
        EXPECT_EQ(editor.fcode, QStringLiteral("2"));
        EXPECT_EQ(editor.ui->cxDBTextEdit1->text(), QStringLiteral("ฟังปอดมีเสียง wheeze"));
        EXPECT_EQ(editor.ui->cxDBLookupComboBox1->text(), QStringLiteral("นางสาวพรทิพย์ ศรีสุข"));
        type(editor.ui->cxDBTextEdit1, QStringLiteral(" ทั้งสองข้าง"));
        editor.cxButton1Click();
    });
    list.cxButton2Click();
    EXPECT_EQ(db().rows(QStringLiteral("select code, name, doctor, hos_guid from pe_code where code = 2")),
              QStringList{QStringLiteral("2|ฟังปอดมีเสียง wheeze ทั้งสองข้าง|0001|2026-12-12 09:30:05")});
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from pe_code")), QStringLiteral("3"));
    // Editing keeps code 2 and takes no new code, so the counter stays at 1.
    EXPECT_EQ(db().scalar(QStringLiteral("select serial_no from serial where name = 'pe_code'")), QStringLiteral("1"));
}

TEST_F(PeCode, DeleteAsksAndClosesAfterEitherAnswer)
{
    struct Case {
        const char* name;
        const char* code;
        prompts::Answer answer;
        const char* codesAfter;
    };
    const Case cases[] = {
        {"OK on a stored text deletes it", "2", prompts::Answer::Ok, "1,10"},
        {"Cancel keeps it and saves nothing", "10", prompts::Answer::Cancel, "1,2,10"},
        {"OK on a new text writes nothing", "11", prompts::Answer::Ok, "1,2,10"},
    };
    for (const Case& c : cases) {
        // SetUp is rerun for each case to restore the three stored texts.
        SetUp();
        prompts.clear();
        Tpe_code_detail_f editor;
        editor.fcode = QString::fromLatin1(c.code);
        editor.FormShow();
        type(editor.ui->cxDBTextEdit1, QStringLiteral("x"));
        prompts.answer(c.answer);
        editor.cxButton2Click();
        EXPECT_EQ(prompts.questions(), QStringList{QStringLiteral("ยืนยันการลบ !!")}) << c.name;
        // The editor closes as Rejected after either answer. Deleting a code that is not stored,
        // such as 11, writes nothing, and no case stamps hos_guid.
        EXPECT_EQ(editor.result(), QDialog::Rejected) << c.name;
        EXPECT_EQ(db().scalar(QStringLiteral("select group_concat(code order by code) from pe_code")),
                  QString::fromLatin1(c.codesAfter))
            << c.name;
        EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from pe_code where hos_guid is not null")),
                  QStringLiteral("0"))
            << c.name;
    }
}

TEST_F(PeCode, RefusedSaveIsShownAndKeepsTheEditorOpen)
{
    Tpe_code_detail_f editor;
    editor.fcode = QStringLiteral("11");
    editor.FormShow();
    type(editor.ui->cxDBTextEdit1, QStringLiteral("ไข้สูง"));
    // With the table renamed away, the save fails. The error shown joins a fixed text with the
    // server's own message, which names the database.
    db().exec(QStringLiteral("rename table pe_code to pe_code_away"));
    prompts::Guarded([&] { editor.cxButton1Click(); });
    db().exec(QStringLiteral("rename table pe_code_away to pe_code"));
    ASSERT_EQ(prompts.errors().size(), 1);
    EXPECT_EQ(prompts.errors().first(),
              QStringLiteral("ฐานข้อมูลนี้ไม่มีตาราง pe_code ที่โปรแกรมต้องใช้ กรุณาแจ้งผู้ดูแลระบบ"
                             " (Table '%1.pe_code' doesn't exist)").arg(db().name()));
    EXPECT_EQ(editor.result(), 0);   // neither accepted nor rejected: still open

    // a character the table cannot hold is named with the box's label
    type(editor.ui->cxDBTextEdit1, QStringLiteral(" 🤒"));
    // An emoji in the text is refused before it reaches the server. The error names the field by
    // the box's label, "CC".
    prompts::Guarded([&] { editor.cxButton1Click(); });
    ASSERT_EQ(prompts.errors().size(), 2);
    EXPECT_EQ(prompts.errors().last(), QStringLiteral("ช่อง \"CC\" มีตัวอักษรที่ฐานข้อมูลเก็บไม่ได้ \"🤒\" (เช่น อีโมจิ) "
                                                      "กรุณาลบตัวอักษรนั้นออกแล้วบันทึกอีกครั้ง"));
    EXPECT_EQ(editor.result(), 0);
    // The text is cleared and typed again to drop the emoji before the last save.
    editor.ui->cxDBTextEdit1->setText(QString());
    type(editor.ui->cxDBTextEdit1, QStringLiteral("ไข้สูง"));

    editor.cxButton1Click();         // the text was kept and goes in now
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(db().scalar(QStringLiteral("select name from pe_code where code = 11")), QStringLiteral("ไข้สูง"));
}

TEST_F(PeCode, ToolWindowOpensTheListAndEditingAnEmptyListDoesNothing)
{
    db().exec(QStringLiteral("delete from pe_code"));
    prompts.onModal([](QDialog& window) {
        auto& list = dynamic_cast<Tpe_code_edit_f&>(window);
        list.FormShow();
        // With no rows, the edit button is disabled. Calling its handler anyway opens nothing, so
        // the only window shown is the list itself.
        EXPECT_FALSE(list.ui->cxButton2->isEnabled());
        list.cxButton2Click();
        return 0;
    });
    TCustom_Tool_f tool;
    tool.cxButton1Click();
    EXPECT_EQ(prompts.shown(), QStringList{QStringLiteral("modal:pe_code_edit_f")});
}

TEST_F(PeCode, ShownAgainTheWindowsKeepWhatWasTypedAndLoadNothingAgain)
{
    Tpe_code_detail_f editor;
    editor.fcode = QStringLiteral("11");
    editor.show();
    type(editor.ui->cxDBTextEdit1, QStringLiteral("ฟังปอดปกติ"));
    Tpe_code_edit_f list;
    list.show();
    // A row inserted after the list was loaded should not appear when the list is shown again.
    db().exec(QStringLiteral("insert into pe_code (code, name) values (20, 'ไอ')"));

    // restored from minimised: the window system shows them again
    for (QDialog* w : {static_cast<QDialog*>(&editor), static_cast<QDialog*>(&list)}) {
        w->hide();
        w->show();
    }
    // Showing again keeps the typed text and does not reload the list, which still has 3 rows.
    EXPECT_EQ(editor.ui->cxDBTextEdit1->text(), QStringLiteral("ฟังปอดปกติ"));
    EXPECT_EQ(list.ui->cxGrid1DBTableView1->model()->rowCount(), 3);
    editor.cxButton1Click();
    EXPECT_EQ(db().scalar(QStringLiteral("select name from pe_code where code = 11")), QStringLiteral("ฟังปอดปกติ"));
}
