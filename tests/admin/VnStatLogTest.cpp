// The visit change-log viewer against the sandbox: choosing the patient and visit, the loads, the snapshot
// grid, the update of charge rows with its audit row, the restores from a snapshot, and the two menu tools.
#include "admin/vn_stat_log_u.h"
#include "base/Clock.h"
#include "data/WXDMu.h"
#include "data/WXDMuCounters.h"
#include "data/WXDMuGlobals.h"
#include "lookup/VNSelectU.h"
#include "support/DataModuleTest.h"
#include "ui/Guarded.h"
#include "ui/ScriptedPrompts.h"
#include "ui_vn_stat_log_f.h"
#include "widgets/DataGrid.h"
#include "widgets/DataSetModel.h"

#include <QBuffer>
#include <QCheckBox>
#include <QPushButton>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using testsupport::DataModuleTest;

namespace {

const QString V1 = "670305080000";  // a visit without admission
const QString V2 = "670306090000";  // an admitted visit
// The admission number of V2.
const QString AN2 = "670000001";

// The backslash is doubled first, so the backslashes added before quotes are not doubled again.
// For example, it's becomes 'it\'s'.
QString sqlLiteral(QString s)
{
    return "'" + s.replace("\\", "\\\\").replace("'", "\\'") + "'";
}

} // namespace

class VisitChangeLog : public DataModuleTest {
protected:
    void SetUp() override
    {
        ResetProgramValues();
        // admin1 has the SQL_UPDATE right in the opduser rows below. clerk lacks it.
        CurrentLoginName = "admin1";
        // Every table the window reads or writes starts empty.
        db().exec("delete from patient; delete from ovst; delete from opitemrece; delete from vn_stat_log; "
                  "delete from ksklog; delete from serial; delete from opduser; delete from accessoperation; "
                  "delete from s_drugitems; delete from ovstdiag; delete from opdscreen");
        // The second patient is the HN that a charge row is moved to in the restore test.
        db().exec("insert into patient (hn, pname, fname, lname) values ('000012345', 'นาง', 'สมหญิง', 'ใจดี'), "
                  "('000012346', 'นาย', 'บุญมี', 'ทองคำ')");
        // V1 has no AN and V2 has AN2, so the by-VN and by-AN pages differ.
        db().exec("insert into ovst (hos_guid, vn, hn, an, vstdate, vsttime, doctor, pttype, diag_text) values "
                  "('{OVST-1}', '" + V1 + "', '000012345', null, '2024-03-05', '08:00:00', '0001', '89', 'fever'), "
                  "('{OVST-2}', '" + V2 + "', '000012345', '" + AN2 +
                  "', '2024-03-06', '09:00:00', '0002', '89', null)");
        // G1 and G2 belong to V1 and sum to 55.50. G3 belongs to V2, has an empty icode and sums
        // to 30.
        db().exec("insert into opitemrece (hos_guid, hn, vn, an, icode, qty, unitprice, sum_price, vstdate, rxdate, "
                  "rxtime, income, last_modified) values "
                  "('{G1}', '000012345', '" + V1 + "', null, '1000001', 2, 20, 40, '2024-03-05', '2024-03-05', "
                  "'08:10:00', '03', '2024-03-05 08:10:00'), "
                  "('{G2}', '000012345', '" + V1 + "', null, '1000002', 1, 15.5, 15.5, '2024-03-05', '2024-03-05', "
                  "'08:11:00', '03', '2024-03-05 08:11:00'), "
                  "('{G3}', '000012345', '" + V2 + "', '" + AN2 + "', '', 3, 10, 30, '2024-03-06', '2024-03-06', "
                  "'09:10:00', '12', '2024-03-06 09:10:00')");
        db().exec("insert into s_drugitems (icode, name) values ('1000001', 'Paracetamol 500 mg'), "
                  "('1000002', 'ยาแก้ไอน้ำดำ')");
        db().exec("insert into opduser (loginname, accessright) values ('admin1', 'SQL_UPDATE,'), ('clerk', 'PRINT,')");
        // Records which box opened the search. It types searchAnswer only when that is not empty.
        Tvn_stat_log_f::ShowPatientSearch = [this](QLineEdit* edit) {
            searched << edit->objectName();
            if (!searchAnswer.isEmpty())
                edit->setText(searchAnswer);
        };
        // Records the HN the picker was opened for. An empty visitAnswer stands for a cancelled
        // picker.
        Tvn_stat_log_f::pickVisit = [this](const QString& hn) {
            picked << hn;
            return visitAnswer;
        };
    }
    void TearDown() override
    {
        Tvn_stat_log_f::ShowPatientSearch = {};
        Tvn_stat_log_f::pickVisit = {};
    }

    // A snapshot as the HIS keeps it: the rows of `select` now, as an XML data packet.
    void logSnapshot(const QString& vn, const QString& table, const QString& when, const QString& select)
    {
        // The rows are read from the current database and stored as the XML packet, with fixed
        // computer and login names.
        dataset::DataPacket rows;
        GetSQLDataSet(select, rows);
        db().exec("insert into vn_stat_log (vn, table_name, log_datetime, table_xml, computer_name, login_name) "
                  "values ('" + vn + "', '" + table + "', '" + when + "', " + sqlLiteral(rows.toXml())
                  + ", 'WARD-PC', 'nurse1')");
    }
    // The window with the visit loaded, as after choosing it.
    void open(const QString& vn, const QString& an = {})
    {
        window.ui->hn_select->setText("000012345");
        window.ui->vn_select->setText(vn);
        window.ui->an_select->setText(an);
        // Runs the load directly, as the timer started by a choice would.
        window.Timer1Timer();
    }
    // Loads the snapshot of log row `row` (1-based) as a click on it does.
    void clickLog(int row)
    {
        // setRecNo counts from 1.
        window.vn_stat_log_show_cds.setRecNo(row);
        window.vn_stat_log_gridCellClick();
    }
    QStringList charges() const
    {
        return db().rows("select hos_guid, hn, vn, icode, qty, sum_price from opitemrece order by hos_guid");
    }

    QStringList searched;
    QStringList picked;
    QString searchAnswer;
    QString visitAnswer;
    prompts::ScriptedPrompts prompts;
    prompts::ScopedPrompts scope{prompts};
    // Declared last, so it is built after prompts and scope and destroyed before them.
    Tvn_stat_log_f window;
};

TEST_F(VisitChangeLog, ChoosingAPatientAndVisitLoadsItsLogAndCurrentRows)
{
    EXPECT_TRUE(window.windowState().testFlag(Qt::WindowMaximized));
    EXPECT_EQ(window.ui->cxPageControl1->currentWidget(), window.ui->cxTabSheet5);
    logSnapshot(V2, "opitemrece", "2024-03-06 10:00:00", "select * from opitemrece where vn = '" + V2 + "'");
    // A log row with a NULL snapshot is left out of the list.
    db().exec("insert into vn_stat_log (vn, table_name, table_xml) values ('" + V2 + "', 'ovst', null)");

    // Space released in the HN box opens the choice and types nothing
    searchAnswer = "000012345";
    // The blanks around the returned VN are removed before it is shown.
    visitAnswer = " " + V2 + " ";
    window.ui->vn_select->setText("stale");
    // The key opens the search, and the box ends up holding only searchAnswer.
    QTest::keyClick(window.ui->hn_select, Qt::Key_Space);
    EXPECT_EQ(searched, QStringList{"hn_select"});
    EXPECT_EQ(window.ui->hn_select->text(), "000012345");
    EXPECT_EQ(window.ui->ptname->text(), "นางสมหญิง ใจดี");
    EXPECT_EQ(picked, QStringList{"000012345"});
    EXPECT_EQ(window.ui->vn_select->text(), V2);
    EXPECT_EQ(window.ui->an_select->text(), AN2);
    // A choice only starts Timer1. The load happens when the timer fires.
    ASSERT_TRUE(window.Timer1->isActive());

    window.Timer1Timer();
    EXPECT_FALSE(window.Timer1->isActive());
    EXPECT_EQ(window.vn_stat_log_show_cds.recordCount(), 1); // the row without a snapshot is not listed
    EXPECT_EQ(window.opitemrece_by_vn_cds.recordCount(), 1);
    EXPECT_EQ(window.opitemrece_by_an_cds.recordCount(), 1);
    EXPECT_EQ(window.ovst_cds.recordCount(), 1);
    EXPECT_TRUE(window.ovstdiag_cds.active());
    // On V2 only G3 belongs by VN: one row summing to 30.00.
    EXPECT_EQ(window.ui->opitemrece_by_vn_grid->footerText("sum_price"), "30.00");
    EXPECT_EQ(window.ui->opitemrece_by_vn_grid->footerText("hos_guid"), "1");

    // a visit without AN leaves the by-AN page empty
    window.ui->an_select->clear();
    window.ui->vn_select->setText(V1);
    window.Timer1Timer();
    EXPECT_FALSE(window.opitemrece_by_an_cds.active());
    EXPECT_EQ(window.opitemrece_by_vn_cds.recordCount(), 2);
    // G1 and G2 on V1: 40 + 15.50 = 55.50.
    EXPECT_EQ(window.ui->opitemrece_by_vn_grid->footerText("sum_price"), "55.50");
}

TEST_F(VisitChangeLog, ACancelledPickerOrAnUnknownPatientLoadsNothing)
{
    window.ui->hn_select->setText("000012345");
    window.ui->vn_select->setText(V1);
    // An empty answer clears the VN and starts no load.
    window.cxButton3Click(); // the picker is cancelled
    EXPECT_EQ(window.ui->vn_select->text(), "");
    EXPECT_FALSE(window.Timer1->isActive());

    // The quote must not break the patient query. No patient is found, the picker is not opened
    // again, and no prompt appears.
    window.ui->hn_select->setText("9'9");
    window.ui->ptname->clear();
    window.ui->cxButton3->click();
    EXPECT_EQ(picked, QStringList{"000012345"});
    EXPECT_EQ(window.ui->ptname->text(), "");
    EXPECT_FALSE(window.Timer1->isActive());
    EXPECT_TRUE(prompts.shown().isEmpty()) << prompts.shown().join('\n').toStdString();
}

TEST_F(VisitChangeLog, TheVisitIsPickedInTheVisitPicker)
{
    // With the hook cleared, the real picker opens modally and the handler drives it.
    Tvn_stat_log_f::pickVisit = {};
    prompts.onModal([](QDialog& d) {
        auto& picker = dynamic_cast<TVNSelectForm&>(d);
        d.show();
        EXPECT_EQ(picker.fHN_, "000012345");
        // With this box unchecked, the picker's list contains V1, which locate then finds.
        picker.VisitInDayCheck()->setChecked(false);
        EXPECT_TRUE(picker.Vcds.locate("vn", {V1}));
        picker.SeSkinButton2()->click();
        return d.result();
    });
    window.ui->hn_select->setText("000012345");
    window.cxButton3Click();
    // The handler was used, so the real picker did open.
    EXPECT_TRUE(prompts.exhausted());
    EXPECT_EQ(window.ui->vn_select->text(), V1);
    EXPECT_EQ(window.ui->an_select->text(), "");
    EXPECT_TRUE(window.Timer1->isActive());
}

TEST_F(VisitChangeLog, ASnapshotFillsItsGridAndBringsItsTablesPageForward)
{
    logSnapshot(V1, "ovst", "2024-03-05 09:00:00", "select * from ovst where vn = '" + V1 + "'");
    logSnapshot(V1, "opitemrece", "2024-03-05 09:01:00", "select * from opitemrece where vn = '" + V1 + "'");
    logSnapshot(V1, "ovstdiag", "2024-03-05 09:02:00", "select * from ovstdiag where vn = '" + V1 + "'");
    open(V1);
    // The ovst snapshot brings cxTabSheet3 forward. Its grid shows every field and cannot be
    // edited.
    clickLog(1);
    EXPECT_EQ(window.ui->cxPageControl1->currentWidget(), window.ui->cxTabSheet3);
    EXPECT_EQ(window.vn_stat_log_detail_cds.recordCount(), 1);
    widgets::DataSetModel* model = window.ui->vn_stat_log_detail_grid->model();
    EXPECT_EQ(model->columnCount(), window.vn_stat_log_detail_cds.fieldCount());
    EXPECT_EQ(model->cellText(0, model->columnOf("diag_text")), "fever");
    EXPECT_FALSE(model->flags(model->index(0, 0)).testFlag(Qt::ItemIsEditable));

    // A charge snapshot goes to the by-VN page while the AN box is empty, and to the by-AN page
    // once it holds an AN.
    clickLog(2); // charges of a visit without AN
    EXPECT_EQ(window.ui->cxPageControl1->currentWidget(), window.ui->cxTabSheet1);
    EXPECT_EQ(window.vn_stat_log_detail_cds.recordCount(), 2);
    window.ui->an_select->setText(AN2);
    clickLog(2);
    EXPECT_EQ(window.ui->cxPageControl1->currentWidget(), window.ui->cxTabSheet2);

    // ovstdiag had no rows when logged, so the grid is empty and the page stays where it was.
    clickLog(3); // a snapshot without rows: no rows, the page stays
    EXPECT_EQ(window.vn_stat_log_detail_cds.recordCount(), 0);
    EXPECT_EQ(window.ui->cxPageControl1->currentWidget(), window.ui->cxTabSheet2);

    // An empty-text snapshot, unlike a NULL one, is listed.
    db().exec("insert into vn_stat_log (vn, table_name, table_xml) values ('" + V1 + "', 'ovst', '')");
    window.Timer1Timer();
    clickLog(1);
    // Row 1 is loaded first, so a dataset left inactive by row 4 is the result of row 4 itself.
    clickLog(4); // an empty text holds no rows either
    EXPECT_FALSE(window.vn_stat_log_detail_cds.active());
    EXPECT_EQ(window.ui->cxPageControl1->currentWidget(), window.ui->cxTabSheet3);
}

TEST_F(VisitChangeLog, SnapshotColumnsShowEachTypeAndKeepSensibleWidths)
{
    QByteArray png;
    {
        // A small PNG gives the Graphics field real blob content.
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    // The packet has one field of each shown kind and three rows, the last one empty.
    const QString xml =
        "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"flag\" fieldtype=\"boolean\"/><FIELD attrname=\"amount\" fieldtype=\"r8\"/>"
        "<FIELD attrname=\"picture\" fieldtype=\"bin.hex\" SUBTYPE=\"Graphics\"/>"
        "<FIELD attrname=\"code\" fieldtype=\"string\" WIDTH=\"1\"/>"
        "<FIELD attrname=\"remark\" fieldtype=\"string\" WIDTH=\"250\"/>"
        "<FIELD attrname=\"ward\" fieldtype=\"string\" WIDTH=\"12\"/>"
        "<FIELD attrname=\"qty\" fieldtype=\"i4\"/></FIELDS><PARAMS/></METADATA><ROWDATA>"
        "<ROW flag=\"TRUE\" amount=\"1234.5\" picture=\"" + QString::fromLatin1(png.toBase64()) +
        "\" code=\"x\" qty=\"3\"/>"
        "<ROW flag=\"FALSE\" amount=\"-2\"/><ROW/></ROWDATA></DATAPACKET>";
    db().exec("insert into vn_stat_log (vn, table_name, log_datetime, table_xml) values ('" + V1 + "', 'lab_x', "
              "'2024-03-05 10:00:00', " + sqlLiteral(xml) + ")");
    open(V1);
    clickLog(1);
    // A table without a page of its own leaves the current page unchanged.
    EXPECT_EQ(window.ui->cxPageControl1->currentWidget(), window.ui->cxTabSheet5); // no page of that table

    widgets::DataGrid* grid = window.ui->vn_stat_log_detail_grid;
    widgets::DataSetModel* model = grid->model();
    const int flag = model->columnOf("flag"), amount = model->columnOf("amount"), picture = model->columnOf("picture");
    EXPECT_EQ(model->column(flag).kind, widgets::GridColumn::Kind::Check);
    EXPECT_EQ(model->checkState(0, flag), Qt::Checked);
    EXPECT_EQ(model->checkState(1, flag), Qt::Unchecked);
    EXPECT_EQ(model->checkState(2, flag), Qt::Unchecked); // empty shows unticked, never grey

    // Gives the text a column's delegate would show, or the raw value when that column has none.
    const auto shown = [&](int row, int column) {
        auto* delegate = qobject_cast<QStyledItemDelegate*>(grid->view()->itemDelegateForColumn(column));
        const QVariant value = model->data(model->index(row, column), Qt::DisplayRole);
        return delegate ? delegate->displayText(value, QLocale()) : value.toString();
    };
    EXPECT_EQ(shown(0, amount), "1,234.50");
    EXPECT_EQ(shown(1, amount), "-2.00");
    // Blob content shows as "(BLOB)", and a missing blob shows as nothing.
    EXPECT_EQ(shown(0, picture), "(BLOB)");
    EXPECT_EQ(shown(2, picture), "");
    EXPECT_EQ(shown(0, model->columnOf("qty")), "3");

    const int charWidth = QFontMetrics(grid->view()->font()).horizontalAdvance(QLatin1Char('0'));
    QHeaderView* header = grid->view()->horizontalHeader();
    // A one-character field gets 30, a 250-character one 100, and twelve characters get twelve
    // digit widths plus 8, e.g. 92 when a digit is 7 pixels wide.
    EXPECT_EQ(header->sectionSize(model->columnOf("code")), 30);
    EXPECT_EQ(header->sectionSize(model->columnOf("remark")), 100);
    EXPECT_EQ(header->sectionSize(model->columnOf("ward")), 12 * charWidth + 8);

    // the next snapshot has other columns: no delegate stays behind on them
    logSnapshot(V1, "ovst", "2024-03-05 11:00:00", "select * from ovst where vn = '" + V1 + "'");
    // The second log row is the ovst snapshot, whose columns must take no delegate left from the
    // first.
    window.Timer1Timer();
    clickLog(2);
    for (int c = 0; c < model->columnCount(); ++c)
        EXPECT_EQ(grid->view()->itemDelegateForColumn(c), nullptr) << c;
}

TEST_F(VisitChangeLog, AnUpdateWritesTheChargesAfterAnAuditRowOfBeforeAndAfter)
{
    // The fixed clock becomes the audit row's logtime.
    base::ClockOverride clock(QDateTime(QDate(2024, 3, 7), QTime(13, 0, 0)));
    ComputerHostName = "ADMIN-PC";
    open(V1);
    ASSERT_TRUE(window.opitemrece_by_vn_cds.locate("hos_guid", {"{G1}"}));
    window.opitemrece_by_vn_cds.edit();
    // The edit stays pending in the dataset until the update applies it.
    window.opitemrece_by_vn_cds.fieldByName(u"qty").setValue(5); // pending, as the grid leaves it
    prompts.answer(prompts::Answer::Yes);
    window.ui->update_by_vn->click();

    EXPECT_EQ(prompts.questions(), QStringList{"Update Dataset ?"});
    EXPECT_EQ(prompts.messages(), QStringList{"Update Done."});
    // After the update the load is scheduled again and the busy cursor is gone.
    EXPECT_TRUE(window.Timer1->isActive());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(db().scalar("select qty from opitemrece where hos_guid = '{G1}'"), "5");
    // No pending change remains once it has been applied.
    EXPECT_EQ(window.opitemrece_by_vn_cds.changeCount(), 0);

    ASSERT_EQ(db().rows("select tablename, modifytype, detail, logtime, loginname, computer_name from ksklog"),
              QStringList{"SQL|UPDATE|select * from opitemrece   where vn=\"" + V1 +
                          "\"|2024-03-07 13:00:00|admin1|ADMIN-PC"});
    // the rows before the change, and the change
    const dataset::DataPacket before = dataset::DataPacket::fromXml(*db().scalar("select old_delta from ksklog"));
    ASSERT_EQ(before.rowCount(), 2);
    EXPECT_EQ(before.text(0, before.fieldIndex(u"qty")), "2");
    const dataset::DataPacket change = dataset::DataPacket::fromXml(*db().scalar("select new_delta from ksklog"));
    // new_delta holds two rows, and the second carries the new qty 5.
    ASSERT_EQ(change.rowCount(), 2);
    EXPECT_EQ(change.rowState(0), 1);
    EXPECT_EQ(change.rowState(1), 8);
    EXPECT_EQ(change.text(1, change.fieldIndex(u"qty")), "5");

    // by AN: the text of the audit row ends with a blank
    window.ui->an_select->setText(AN2);
    window.Timer1Timer();
    window.opitemrece_by_an_cds.edit();
    window.opitemrece_by_an_cds.fieldByName(u"qty").setValue(4);
    prompts.answer(prompts::Answer::Yes);
    window.update_by_anClick();
    // This is the second audit row, so its id is 2.
    EXPECT_EQ(db().scalar("select detail from ksklog where ksklog_id = 2"),
              "select * from opitemrece   where an=\"" + AN2 + "\" ");
    EXPECT_EQ(db().scalar("select qty from opitemrece where hos_guid = '{G3}'"), "4");
}

TEST_F(VisitChangeLog, AnUpdateIsRefusedWithoutTheRightOrDeclined)
{
    open(V1);
    window.opitemrece_by_vn_cds.edit();
    window.opitemrece_by_vn_cds.fieldByName(u"qty").setValue(7);
    // Without SQL_UPDATE the update only names the missing right, and asks no question.
    CurrentLoginName = "clerk";
    window.update_by_vnClick();
    EXPECT_EQ(prompts.shown(), QStringList{"Access denied\nSQL_UPDATE"});

    CurrentLoginName = "admin1";
    // Declining writes no charge and no audit row, and schedules no reload.
    prompts.answer(prompts::Answer::No);
    window.update_by_vnClick();
    EXPECT_EQ(charges(), (QStringList{"{G1}|000012345|" + V1 + "|1000001|2|40.00",
                                      "{G2}|000012345|" + V1 + "|1000002|1|15.50",
                                      "{G3}|000012345|" + V2 + "||3|30.00"}));
    EXPECT_TRUE(db().rows("select * from ksklog").isEmpty());
    EXPECT_FALSE(window.Timer1->isActive());
}

TEST_F(VisitChangeLog, AFailedAuditRowIsReportedAndAFailedWriteKeepsTheChangesPending)
{
    open(V1);
    window.opitemrece_by_vn_cds.edit();
    window.opitemrece_by_vn_cds.fieldByName(u"qty").setValue(7);
    // The refused audit row is reported, yet the change is still written and "Update Done."
    // follows.
    db().exec("create trigger refuse_log before insert on ksklog for each row "
              "signal sqlstate '45000' set message_text = 'log is full'");
    prompts.answer(prompts::Answer::Yes);
    window.update_by_vnClick();
    db().exec("drop trigger refuse_log");
    ASSERT_EQ(prompts.messages().size(), 2);
    EXPECT_TRUE(prompts.messages()[0].startsWith("Error occur while save undo log : "));
    EXPECT_TRUE(prompts.messages()[0].contains("log is full")) << prompts.messages()[0].toStdString();
    EXPECT_EQ(prompts.messages()[1], "Update Done.");
    EXPECT_EQ(db().scalar("select qty from opitemrece where hos_guid = '{G1}'"), "7");

    prompts.clear();
    // Stopped, so the test can see that a failed write does not start the timer again.
    window.Timer1->stop();
    window.opitemrece_by_vn_cds.edit();
    window.opitemrece_by_vn_cds.fieldByName(u"qty").setValue(8);
    // The refused write reports the server's text and keeps the edit pending at 8, while the
    // database keeps 7.
    db().exec("create trigger refuse_charge before update on opitemrece for each row "
              "signal sqlstate '45000' set message_text = 'charges are closed'");
    prompts.answer(prompts::Answer::Yes);
    window.update_by_vnClick();
    db().exec("drop trigger refuse_charge");
    ASSERT_EQ(prompts.errors().size(), 1);
    EXPECT_TRUE(prompts.errors()[0].contains("charges are closed")) << prompts.errors()[0].toStdString();
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_FALSE(window.Timer1->isActive());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(window.opitemrece_by_vn_cds.changeCount(), 1);
    EXPECT_EQ(window.opitemrece_by_vn_cds.fieldByName(u"qty").asInteger(), 8);
    EXPECT_EQ(db().scalar("select qty from opitemrece where hos_guid = '{G1}'"), "7");
}

TEST_F(VisitChangeLog, RestoringChargesBringsBackDeletedRowsAndTheCopiedColumnsOnly)
{
    logSnapshot(V1, "opitemrece", "2024-03-05 09:00:00", "select * from opitemrece where vn = '" + V1 + "'");
    // since then: G2 was deleted, G1 changed and moved to another HN (a merged patient)
    db().exec("delete from opitemrece where hos_guid = '{G2}'");
    // G1 now differs in qty, price and HN, and G2 is gone.
    db().exec("update opitemrece set qty = 9, sum_price = 180, hn = '000012346' where hos_guid = '{G1}'");
    open(V1);
    clickLog(1);

    // Cancelling the first confirmation leaves the two remaining rows as they are.
    prompts.answer(prompts::Answer::Cancel);
    window.restoreOpitemreceAllClick();
    EXPECT_EQ(db().scalar("select count(*) from opitemrece"), "2");

    // The confirmation is asked once per attempt, which is why two questions are recorded.
    prompts.answer(prompts::Answer::Ok);
    window.restoreOpitemreceAllClick();
    EXPECT_EQ(prompts.questions(), (QStringList{"ยืนยันการนำเข้าฐานหลัก  !!", "ยืนยันการนำเข้าฐานหลัก  !!"}));
    EXPECT_EQ(prompts.messages(), QStringList{"done.."});
    EXPECT_TRUE(window.Timer1->isActive());
    // G2 is inserted again and G1 gets back its qty and price, but G1 keeps its new HN.
    EXPECT_EQ(charges(), (QStringList{"{G1}|000012346|" + V1 + "|1000001|2|40.00",
                                      "{G2}|000012345|" + V1 + "|1000002|1|15.50",
                                      "{G3}|000012345|" + V2 + "||3|30.00"}));
    // The inserted row also takes rxtime, income and last_modified from the snapshot.
    EXPECT_EQ(db().rows("select rxtime, income, last_modified from opitemrece where hos_guid = '{G2}'"),
              QStringList{"08:11:00|03|2024-03-05 08:11:00"});

    // only the current row
    db().exec("update opitemrece set qty = 0");
    // Row 2 of the snapshot is G2, so only G2's qty comes back.
    window.vn_stat_log_detail_cds.setRecNo(2);
    prompts.answer(prompts::Answer::Ok);
    window.restoreOpitemreceRecordClick();
    EXPECT_EQ(db().rows("select hos_guid, qty from opitemrece order by hos_guid"),
              (QStringList{"{G1}|0", "{G2}|1", "{G3}|0"}));
}

TEST_F(VisitChangeLog, ARestoreThatCannotBeWrittenWholeWritesNothing)
{
    logSnapshot(V1, "opitemrece", "2024-03-05 09:00:00", "select * from opitemrece where vn = '" + V1 + "'");
    // The second snapshot has no icode column, so it cannot be restored as charges.
    logSnapshot(V1, "ovstdiag", "2024-03-05 09:01:00", "select 1 as ovst_diag_id, hos_guid, hn, vn, an from ovst "
                                                        "where vn = '" + V1 + "'");
    db().exec("update opitemrece set qty = 0");
    open(V1);
    const QStringList before = charges();

    clickLog(2); // a snapshot of another table
    prompts.answer(prompts::Answer::Ok);
    window.ui->vn_stat_log_detail_grid->setFocus();
    EXPECT_FALSE(prompts::Guarded([&] { window.restoreOpitemreceAllClick(); }));
    // Guarded returns false and the missing field is named.
    EXPECT_EQ(prompts.errors(), QStringList{"Field 'icode' not found"});

    // the second row is refused: the first is not left restored
    clickLog(1);
    // Because the G2 row is refused, the whole restore is undone: G1 is not left restored, and
    // done is never reported.
    db().exec("create trigger refuse_g2 before update on opitemrece for each row "
              "if new.hos_guid = '{G2}' then signal sqlstate '45000' set message_text = 'G2 is locked'; end if");
    prompts.answer(prompts::Answer::Ok);
    EXPECT_FALSE(prompts::Guarded([&] { window.restoreOpitemreceAllClick(); }));
    db().exec("drop trigger refuse_g2");
    ASSERT_EQ(prompts.errors().size(), 2);
    EXPECT_TRUE(prompts.errors()[1].contains("G2 is locked")) << prompts.errors()[1].toStdString();
    EXPECT_EQ(charges(), before);
    EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(VisitChangeLog, RestoringAVisitRowCopiesItsColumnsAndInsertsItWhenDeleted)
{
    // These columns are set before the snapshot so that the restore has values to bring back.
    db().exec("update ovst set rfrics = '1', pt_capability_type_id = 4, cur_dep_time = '08:30:00' "
              "where vn = '" + V1 + "'");
    logSnapshot(V1, "ovst", "2024-03-05 09:00:00", "select * from ovst where vn = '" + V1 + "'");
    const QString columns = "vn, hn, an, vstdate, vsttime, doctor, pttype, diag_text, rfrics, pt_capability_type_id, "
                            "cur_dep_time";
    const QStringList before = db().rows("select " + columns + " from ovst where vn = '" + V1 + "'");
    db().exec("update ovst set doctor = '0009', diag_text = null, rfrics = null, pt_capability_type_id = null "
              "where vn = '" + V1 + "'");
    open(V1);
    clickLog(1);
    prompts.answer(prompts::Answer::Ok);
    // Restoring copies the snapshot's columns over the changed row.
    window.restoreOvstClick();
    EXPECT_EQ(db().rows("select " + columns + " from ovst where vn = '" + V1 + "'"), before);

    db().exec("delete from ovst where vn = '" + V1 + "'");
    prompts.answer(prompts::Answer::Ok);
    // With the row deleted, the restore inserts it again, keeping its hos_guid.
    window.restoreOvstClick();
    EXPECT_EQ(db().rows("select " + columns + " from ovst where vn = '" + V1 + "'"), before);
    EXPECT_EQ(db().scalar("select hos_guid from ovst where vn = '" + V1 + "'"), "{OVST-1}");
}

TEST_F(VisitChangeLog, TheMenuToolsNameTheItemAndSaveTheRowsToAFile)
{
    QTemporaryDir folder;
    const QString previous = QDir::currentPath();
    // The save tools write into the current folder, so a temporary folder is made current until
    // the saves are done.
    QDir::setCurrent(folder.path());
    logSnapshot(V1, "ovst", "2024-03-05 08:09:10", "select * from ovst where vn = '" + V1 + "'");
    open(V1);

    ASSERT_TRUE(window.opitemrece_by_vn_cds.locate("hos_guid", {"{G2}"}));
    // Only this call names an item. The detail lookup has no snapshot to read, and G3 has an empty
    // icode.
    window.byVnSearchIcodeNameClick();
    window.detailSearchIcodeNameClick(); // no snapshot yet
    window.ui->an_select->setText(AN2);
    window.Timer1Timer();
    window.byAnSearchIcodeNameClick(); // an empty icode
    EXPECT_EQ(prompts.messages(), QStringList{"ยาแก้ไอน้ำดำ"});

    prompts.clear();
    clickLog(1);
    // File names are the table with the log time and VN, the charges by VN, and the charges by AN.
    window.detailSaveToCdsClick();
    window.byVnSaveToCdsClick();
    window.byAnSaveToCdsClick();
    QDir::setCurrent(previous);
    // The paths are compared in the folder's canonical form, which is the form the messages carry.
    const QString dir = QDir(folder.path()).canonicalPath();
    const QStringList files{dir + "/ovst_2024_03_05_08_09_10_" + V1 + ".cds", dir + "/opitemrece_vn_" + V1 + ".cds",
                            dir + "/opitemrece_an_" + AN2 + ".cds"};
    EXPECT_EQ(prompts.messages(), files);
    // One visit row, the two V1 charges, and the one charge of AN2.
    const int rows[] = {1, 2, 1};
    for (int i = 0; i < 3; ++i) {
        dataset::ClientDataSet saved;
        saved.loadFromFile(files[i]);
        EXPECT_EQ(saved.recordCount(), rows[i]) << files[i].toStdString();
    }
}
