// The outpatient receivables window against the sandbox server: what it shows when it opens, its show and print
// buttons, the export of its grid and closing.
#include "reports/RevaDebt_OPD_u.h"
#include "reports/WaitStatusU.h"

#include "../widgets/XlsxReader.h"
#include "data/WXDMuUtils.h"
#include "mysql/Error.h"
#include "support/DataModuleTest.h"
#include "ui/ScriptedPrompts.h"
#include "widgets/DataGrid.h"
#include "widgets/DataSetModel.h"
#include "widgets/DateEdit.h"
#include "widgets/LookupComboBox.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

// These are the grid's column headers in order. The export's first row must match them too.
const QStringList kColumns = {"opd", "ac_id", "pcode", "pttype", "pttype_name", "type", "vstdate", "vsttime", "vn",
                              "hn", "hospmain", "pt_name", "pttypeno", "arrear", "total", "paid", "au", "hc", "debt",
                              "thirtybaht"};

} // namespace

// Three rights are inserted into pttype once per suite. The window loads them into its lookup when
// it is constructed.
class RevaDebt : public testsupport::DataModuleTest {
protected:
    static void SetUpTestSuite()
    {
        DataModuleTest::SetUpTestSuite();
        db().exec("insert into pttype (pttype, name, paidst, isuse) values ('10', 'ชำระเงินเอง', '01', 'Y'),"
                  " ('89', 'บัตรทอง ในเขต', '02', 'Y'), ('31', 'ข้าราชการ', '03', 'Y')");
    }

    // openFile is replaced so an export records the file name and returns opens instead of
    // starting a program. The window is shown so visibility checks mean something.
    std::unique_ptr<TRevaDebt_OPD_F> open()
    {
        auto w = std::make_unique<TRevaDebt_OPD_F>(nullptr);
        w->openFile = [this](const QString& fileName) {
            opened << fileName;
            return opens;
        };
        w->show();
        return w;
    }
    template <typename T>
    static T* child(QWidget& w, const char* name)
    {
        // A missing child records a failure naming it, and the pointer is returned as found.
        T* found = w.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static void click(QWidget& w, const char* button) { child<QPushButton>(w, button)->click(); }

    prompts::ScriptedPrompts prompts;
    prompts::ScopedPrompts scope{prompts};
    // File names the window asked to open, in order.
    QStringList opened;
    bool opens = true; // whether the desktop has a program for the file
};

TEST_F(RevaDebt, OpensWithTheRightsAndAnEmptyGrid)
{
    auto w = open();
    EXPECT_EQ(w->objectName(), "RevaDebt_OPD_F");
    EXPECT_EQ(w->windowTitle(), "RevaDebt_OPD_F");
    EXPECT_EQ(child<QLabel>(*w, "headerLabel")->text(),
              "Reva-รายงานสรุปลูกหนี้ค่ารักษาพยาบาล ผู้ป่วยนอก (OPO) เลือกสิทธิ");
    EXPECT_EQ(child<QTabWidget>(*w, "cxPageControl1")->tabText(0), "รายละเอียด");
    const QStringList captions = {"แสดงข้อมูล", "พิมพ์รายงาน", "ส่งออก Excel", "Close"};
    const char* const buttons[] = {"cxButton2", "cxButton3", "cxButton4", "cxButton1"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(child<QPushButton>(*w, buttons[i])->text(), captions[i]);

    // the rights by name, keyed by their code; nothing chosen and no dates
    auto* right = child<widgets::LookupComboBox>(*w, "pttype_select");
    // The lookup's data set holds exactly the three rows from SetUpTestSuite.
    EXPECT_EQ(w->pttype_cds.recordCount(), 3);
    QStringList names;
    for (int i = 0; i < right->count(); ++i)
        names << right->itemText(i);
    // The names are sorted because the order of the combo's entries is not under test.
    names.sort();
    EXPECT_EQ(names, (QStringList{"ข้าราชการ", "ชำระเงินเอง", "บัตรทอง ในเขต"}));
    EXPECT_FALSE(right->editValue().isValid());
    EXPECT_EQ(right->text(), "");
    // Setting a right by its code shows its name, so the lookup is keyed by pttype.
    right->setEditValue("89");
    EXPECT_EQ(right->text(), "บัตรทอง ในเขต");
    EXPECT_FALSE(child<widgets::DateEdit>(*w, "cxDateEdit1")->date().has_value());
    EXPECT_FALSE(child<widgets::DateEdit>(*w, "cxDateEdit2")->date().has_value());

    auto* grid = child<widgets::DataGrid>(*w, "cxGrid1");
    EXPECT_EQ(grid->dataSet(), nullptr);
    QStringList headers;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        headers << grid->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, kColumns);
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_EQ(grid->footerText("opd"), "0");
    EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(RevaDebt, ShowAndPrintSayTheDataIsNotAvailable)
{
    auto w = open();
    auto* grid = child<widgets::DataGrid>(*w, "cxGrid1");
    // Both buttons are tried, first with nothing chosen and then with dates and a right chosen.
    // The same message comes every time and the grid stays empty and enabled.
    for (bool chosen : {false, true}) {
        if (chosen) {
            child<widgets::DateEdit>(*w, "cxDateEdit1")->setDate(QDate(2024, 1, 1));
            child<widgets::DateEdit>(*w, "cxDateEdit2")->setDate(QDate(2024, 1, 31));
            child<widgets::LookupComboBox>(*w, "pttype_select")->setEditValue("31");
        }
        for (const char* button : {"cxButton2", "cxButton3"}) {
            SCOPED_TRACE(std::string(button) + (chosen ? ", dates and right chosen" : ", nothing chosen"));
            // Clearing before each click makes shown() hold only that click's prompt.
            prompts.clear();
            click(*w, button);
            EXPECT_EQ(prompts.shown(), QStringList{TRevaDebt_OPD_F::NotAvailableMessage()});
            EXPECT_EQ(grid->model()->rowCount(), 0);
            EXPECT_EQ(grid->footerText("opd"), "0");
            EXPECT_TRUE(grid->isEnabled());
            // The wait status box may never have been created, or may exist but be hidden
            // afterwards.
            const TWaitStatusForm* box = FindFormByClass<TWaitStatusForm>();
            EXPECT_TRUE(box == nullptr || !box->isVisible());
        }
    }
}

TEST_F(RevaDebt, ExportWritesTheEmptyGridOverAnOldFileAndOpensIt)
{
    // An older file at the export path checks that the export overwrites it.
    const QString fileName = GetTempDir() + "export.xlsx";
    {
        QFile old(fileName);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older export");
    }
    auto w = open();
    click(*w, "cxButton4");
    EXPECT_TRUE(prompts.errors().isEmpty()) << prompts.errors().join('\n').toStdString();
    EXPECT_EQ(opened, QStringList{fileName});
    EXPECT_TRUE(prompts.shown().isEmpty());

    const QMap<QString, QString> cells = xlsx::readSheet(fileName);
    QStringList header;
    for (int c = 0; c < kColumns.size(); ++c)
        header << cells.value(QString(QChar(u'A' + c)) + "1");
    EXPECT_EQ(header, kColumns);
    // Apart from row 1, the only cell allowed is A2 holding the footer's count of 0.
    for (auto it = cells.begin(); it != cells.end(); ++it)       // no detail row; at most the footer's count
        if (!it.key().endsWith("1"))
            EXPECT_TRUE(it.key() == "A2" && it.value() == "0") << it.key().toStdString() << " " << it.value().toStdString();
}

TEST_F(RevaDebt, CloseAndAMissingRightsTable)
{
    auto w = open();
    click(*w, "cxButton1");
    EXPECT_FALSE(w->isVisible());

    // without the rights table the window does not open: the server's error reaches the opener
    db().exec("rename table pttype to pttype_away");
    EXPECT_THROW(TRevaDebt_OPD_F{nullptr}, mysql::Error);
    db().exec("rename table pttype_away to pttype");
}

TEST_F(RevaDebt, AnExportNoProgramOpensSaysWhereTheFileIs)
{
    // When no program opens the file, a message names where it was saved and the file still
    // exists.
    opens = false;
    auto w = open();
    click(*w, "cxButton4");
    const QString fileName = GetTempDir() + "export.xlsx";
    EXPECT_EQ(prompts.messages(),
              QStringList{"ไม่พบโปรแกรมที่เปิดไฟล์ Excel ได้ จึงเปิดไฟล์ให้ไม่ได้\nไฟล์ถูกบันทึกไว้ที่ " + fileName});
    EXPECT_TRUE(QFile::exists(fileName));
}
