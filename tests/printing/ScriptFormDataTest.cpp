// A script form that edits the database: its client datasets open through the data module's provider, an
// editor-suite grid and bound editors show the rows, the user edits one, and the script writes it back through
// the host identifiers, from its save button, its main menu or the grid's pop-up menu, all running one action.
#include "PrintingFixture.h"

#include "app/ScriptHost_u.h"
#include "data/WXDMuUtils.h"
#include "dfm/FormWindow.h"
#include "widgets/DataGrid.h"
#include "widgets/DataSetModel.h"
#include "widgets/LookupComboBox.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace printingtest;

namespace {

const QString kForms = QStringLiteral(QUILL_SOURCE_DIR "/tests/printing/scriptforms/");

class ScriptFormData : public PrintingTest {
protected:
    void SetUp() override
    {
        exec("delete from patient where hn like \"9900000%\"");
        exec("delete from pttype where pttype in (\"t1\", \"t2\")");
        exec("insert into pttype (pttype, name) values (\"t1\", \"ชำระเงินเอง\"), (\"t2\", \"บัตรทอง\")");
        exec("insert into patient (hn, pname, fname, lname, birthday, pttype, death) values "
             "(\"990000001\", \"นาย\", \"สมชาย\", \"ใจดี\", \"1980-05-01\", \"t1\", \"N\"),"
             " (\"990000002\", \"นาง\", \"สมศรี\", \"รักไทย\", \"1975-11-30\", \"t2\", \"N\")");
    }

    static QString stored(const QString& hn, const QString& column)
    {
        return GetSQLValue(QStringLiteral("select ") + column + QStringLiteral(" from patient where hn=") + SqlStr(hn))
            .toString();
    }
};

// Types Thai text as a keyboard would (QTest's key clicks take Latin-1 only).
void type(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit, &press);
    }
}

// For a person to look at, when QUILL_SCREENSHOT names a file: the screen as shown on a display server, else the
// window's own picture. `suffix` goes before the file's extension.
void screenshot(QDialog& dialog, const QString& suffix = QString())
{
    QString path = QString::fromLocal8Bit(qgetenv("QUILL_SCREENSHOT"));
    if (path.isEmpty())
        return;
    if (!suffix.isEmpty())
        path.insert(path.lastIndexOf(QLatin1Char('.')), suffix);
    const bool onScreen = QGuiApplication::platformName() != QLatin1String("offscreen");
    QTest::qWait(onScreen ? 300 : 0);                   // the display server maps new windows and paints them
    (onScreen ? dialog.screen()->grabWindow(0) : dialog.grab()).save(path);
}

QAction* menuItem(QDialog& dialog, const char* name)
{
    auto* item = dialog.findChild<QAction*>(QString::fromLatin1(name));
    EXPECT_NE(item, nullptr) << name;
    return item;
}

TEST_F(ScriptFormData, ARowEditedInTheFormIsWrittenBackThroughTheHost)
{
    prompts.onModal([&](QDialog& dialog) {
        dialog.show();
        auto* grid = dialog.findChild<widgets::DataGrid*>("PatientGrid");
        widgets::DataSetModel* model = grid->model();
        const int first = model->rowCount() - 2;            // the two rows of the test come last in HN order
        EXPECT_EQ(model->cellText(first, 0), "990000001");
        EXPECT_EQ(model->cellText(first + 1, 5), "บัตรทอง");   // the look-up column reads the second dataset
        EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "ชื่อ");

        // The user picks the second row in the grid and changes the first name in the bound editor.
        grid->view()->setCurrentIndex(model->index(first + 1, 0));
        auto* fname = dialog.findChild<QLineEdit*>("FnameEdit");
        EXPECT_EQ(fname->text(), "สมศรี");
        EXPECT_EQ(dialog.findChild<QLabel*>("HnLabel")->text(), "990000002");
        EXPECT_EQ(dialog.findChild<QLabel*>("StatusLabel")->text(),
                  QStringLiteral("รายการที่ %1 จาก %2").arg(first + 2).arg(model->rowCount()));
        EXPECT_EQ(dialog.findChild<widgets::LookupComboBox*>("PttypeBox")->text(), "บัตรทอง");

        // An empty name: the script's BeforePost refuses the row, the error is shown, nothing is written.
        type(fname, QString());
        dialog.findChild<QPushButton*>("SaveButton")->click();
        EXPECT_EQ(prompts.errors(), QStringList({"PatientEdit:114:5: กรุณาระบุชื่อผู้ป่วย"}));
        EXPECT_EQ(stored("990000002", "fname"), "สมศรี");

        type(fname, QStringLiteral("สมหญิง"));
        EXPECT_EQ(model->cellText(first + 1, 2), "สมหญิง");   // the grid shows the pending value
        screenshot(dialog);
        auto* status = dialog.findChild<QLabel*>("StatusLabel");
        auto* save = dialog.findChild<QPushButton*>("SaveButton");
        EXPECT_EQ(save->text(), "บันทึก");                   // the caption of its action
        save->click();
        EXPECT_EQ(status->text(), "บันทึกแล้ว HN 990000002");
        EXPECT_EQ(stored("990000002", "fname"), "สมหญิง");

        // The main menu's own item drops an edit that was not saved.
        auto* lname = dialog.findChild<QLineEdit*>("LnameEdit");
        type(lname, QStringLiteral("ทดสอบ"));
        menuItem(dialog, "UndoItem")->trigger();
        EXPECT_EQ(status->text(), "ยกเลิกการแก้ไขแล้ว");
        EXPECT_EQ(lname->text(), "รักไทย");

        // A right click on the grid opens its pop-up menu, whose save item runs the same action.
        grid->view()->setCurrentIndex(model->index(first, 0));
        type(fname, QStringLiteral("สมปอง"));
        QWidget* viewport = grid->view()->viewport();
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(60, 40), viewport->mapToGlobal(QPoint(60, 40)));
        QCoreApplication::sendEvent(viewport, &rightClick);
        QWidget* popup = QApplication::activePopupWidget();
        EXPECT_NE(popup, nullptr);
        if (popup) {
            EXPECT_TRUE(popup->actions().contains(menuItem(dialog, "SavePopupItem")));
            screenshot(dialog, QStringLiteral("-popup"));
            popup->close();
        }
        menuItem(dialog, "SavePopupItem")->trigger();
        EXPECT_EQ(status->text(), "บันทึกแล้ว HN 990000001");
        EXPECT_EQ(menuItem(dialog, "SaveItem")->text(), "บันทึก");
        const auto* bar = dialog.findChild<QMenuBar*>();
        EXPECT_TRUE(bar && bar->actions().size() == 1 && bar->actions().first()->text() == "แฟ้ม");

        menuItem(dialog, "CloseItem")->trigger();            // sets the modal result
        EXPECT_FALSE(dialog.isVisible());
        return static_cast<dfm::FormWindow&>(dialog).modalResult();
    });
    ScriptHost().RunScriptProgramEx(kForms + QStringLiteral("PatientEdit.pas"));
    EXPECT_EQ(prompts.shown().first(), "modal:PatientEditForm");
    EXPECT_EQ(stored("990000002", "fname"), "สมหญิง");
    EXPECT_EQ(stored("990000002", "lname"), "รักไทย");     // the other columns stay as they were
    EXPECT_EQ(stored("990000001", "fname"), "สมปอง");
    EXPECT_EQ(stored("990000001", "lname"), "ใจดี");
}

} // namespace
