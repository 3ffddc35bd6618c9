// The suite fixture of the tick-list windows: the demo hospital on the suite's database, and for every test a
// main window started on the demo's open visit as the start-up leaves it (staff, place and service date boxes
// filled, the visit's rows loaded). Windows are opened through the main window's buttons; the scripted prompts
// hand each window to the test, which does what the user would.
#pragma once

#include "app/pages/CommunityServicePage.h"
#include "app/pages/SpecialPPPage.h"
#include "app/start_u.h"
#include "base/Clock.h"
#include "clinical/TickList.h"
#include "data/WXDMu.h"
#include "data/WXDMuGlobals.h"
#include "support/DataModuleTest.h"
#include "ui/Guarded.h"
#include "ui/ScriptedPrompts.h"
#include "widgets/DataGrid.h"
#include "widgets/DataSetModel.h"
#include "widgets/DateEdit.h"
#include "widgets/LookupComboBox.h"

#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace testsupport {

inline const QString kVisit = QStringLiteral("691212091530");
inline const QString kPatient = QStringLiteral("000012345");

class TickListTest : public DataModuleTest {
protected:
    static void SetUpTestSuite()
    {
        DataModuleTest::SetUpTestSuite();
        db().execFile("db/demo.sql");
    }

    void SetUp() override
    {
        db().exec("delete from pp_special where vn='691212091530'; delete from ovst_community_service;"
                  "delete from ovstdiag where ovst_diag_id > 1");
        startMain();
    }

    // A main window on the open visit, as the start-up leaves it; the one before is closed first.
    void startMain()
    {
        start.reset();
        const QStringList shownBefore = prompts.shown();
        ResetProgramValues();
        CurrentLoginName = QStringLiteral("porntip");
        CurrentDoctorCode = QStringLiteral("0001");
        HospitalCode = QStringLiteral("99901");
        start = std::make_unique<Tstart_f>();
        LoadDataSet(start->doctor_cds, QStringLiteral("select * from doctor where active=\"Y\""));
        LoadDataSet(start->pp_special_service_place_type_cds, QStringLiteral("select * from pp_special_service_place_type"));
        LoadDataSet(start->ovst_community_service_type_cds, QStringLiteral("select * from ovst_community_service_type"));
        start->Timer1Timer();
        start->Timer_start->stop();
        start->Timer_setting->stop();
        start->Timer_loadTimer();
        ASSERT_EQ(CurrentVN, kVisit);
        ASSERT_EQ(prompts.shown(), shownBefore) << "the start-up said something";
    }

    // Presses a button of the main window that opens a tick-list window; `use` gets the window after its
    // load and does what the user does there, "บันทึก" included. Returns the window's result.
    int open(const std::function<void()>& press, const std::function<void(TickListWindow&)>& use)
    {
        int result = -1;
        prompts.onModal([&](QDialog& dialog) {
            auto& window = dynamic_cast<TickListWindow&>(dialog);
            window.FormShow();
            use(window);
            result = window.result();
            return result;
        });
        press();
        return result;
    }
    int openSpecial(void (SpecialPPPage::*button)(), const std::function<void(TickListWindow&)>& use)
    {
        return open([this, button] { (start->specialPPPage()->*button)(); }, use);
    }
    int openCommunity(void (CommunityServicePage::*button)(), const std::function<void(TickListWindow&)>& use)
    {
        return open([this, button] { (start->communityServicePage()->*button)(); }, use);
    }

    // "บันทึก" of a window, as the button runs it.
    static void save(TickListWindow& window)
    {
        prompts::Guarded([&window] { window.cxButton2Click(); });
    }

    // The row of a tab's list that holds the type.
    static int rowOf(TickListWindow& window, int tab, int typeId)
    {
        const dataset::ClientDataSet& list = window.list(tab);
        const int id = list.fieldIndex(window.tables().typeIdField);
        for (int row = 0; row < list.rowCount(); ++row)
            if (list.rowValue(row, id).toInt() == typeId)
                return row;
        ADD_FAILURE() << "type " << typeId << " is not on tab " << tab;
        return -1;
    }
    // Clicks the check box of the type's row on a tab.
    static void tick(TickListWindow& window, int tab, int typeId, bool ticked = true)
    {
        const int row = rowOf(window, tab, typeId);
        if (row < 0)
            return;
        QAbstractItemModel* model = window.grid(tab)->model();
        EXPECT_TRUE(model->setData(model->index(row, 0), ticked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
    }
    static Qt::CheckState checkState(TickListWindow& window, int tab, int row)
    {
        QAbstractItemModel* model = window.grid(tab)->model();
        return static_cast<Qt::CheckState>(model->index(row, 0).data(Qt::CheckStateRole).toInt());
    }
    // The type ids of a tab's list, in ascending order.
    static QList<int> typesOn(TickListWindow& window, int tab)
    {
        const dataset::ClientDataSet& list = window.list(tab);
        const int id = list.fieldIndex(window.tables().typeIdField);
        QList<int> ids;
        for (int row = 0; row < list.rowCount(); ++row)
            ids << list.rowValue(row, id).toInt();
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // "บันทึก ทั้งหมด" of the main window.
    void saveAll() { prompts::Guarded([this] { start->cxButton16Click(); }); }

    // 12 December 2026, half past ten: the service date box shows it after the start-up.
    base::ClockOverride clock{QDateTime(QDate(2026, 12, 12), QTime(10, 30, 0))};
    prompts::ScriptedPrompts prompts;
    prompts::ScopedPrompts scope{prompts};
    std::unique_ptr<Tstart_f> start;
};

} // namespace testsupport
