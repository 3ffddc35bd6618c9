// The administrator's visit change-log viewer: for one visit, the snapshots that the HIS keeps in vn_stat_log
// beside the visit's current rows. It corrects the visit's charge rows (opitemrece) in place, with an undo entry
// in the audit log, and writes charge or visit rows of a snapshot back into the database.
#pragma once

#include "dataset/ClientDataSet.h"
#include "ui/UserPrompts.h"

#include <QDialog>

#include <functional>
#include <memory>

class QAction;
class QLineEdit;
class QMenu;
class QTimer;
namespace Ui {
class Tvn_stat_log_f;
}
namespace widgets {
class DataGrid;
}

class Tvn_stat_log_f : public QDialog {
    Q_OBJECT
public:
    // The patient search that drops down under an HN box and writes the chosen HN into it; set by the code that
    // owns the search. Unset, the HN typed into the box is taken as it stands.
    static inline std::function<void(QLineEdit* edit)> ShowPatientSearch;
    // The visit picker: the VN that the user confirms among the patient's visits, empty after Cancel. Unset,
    // TVNSelectForm is shown.
    static inline std::function<QString(const QString& hn)> pickVisit;

    // The charge columns and the visit columns that a restore copies, in the order they are copied.
    static const char* const opitemreceColumns[39];
    static const char* const ovstColumns[49];

    explicit Tvn_stat_log_f(QWidget* parent = prompts::mainWindow());
    ~Tvn_stat_log_f() override;

    // "เลือก คนไข้/visit" (and Space released in the HN box): the patient search, the patient's name, the visit
    // picker, the visit's AN; a chosen visit starts Timer1.
    void cxButton3Click();
    // The load: the visit's log rows and its current rows of opitemrece (by VN, and by AN when there is one),
    // ovst, ovstdiag and opdscreen. The snapshot is emptied.
    void Timer1Timer();
    // Loads the snapshot of the current log row into the snapshot grid and brings its table's page forward.
    void vn_stat_log_gridCellClick();

    // "update" of a charge page: with the right SQL_UPDATE and after the user confirms, writes the page's
    // pending changes to opitemrece, after an audit row of the rows before and the changes. A failed write is
    // shown and the changes stay pending.
    void update_by_vnClick();
    void update_by_anClick();
    // "refresh" of a charge page: starts Timer1.
    void refresh_by_vnClick();
    void refresh_by_anClick();

    // Menu entries of the snapshot grid.
    void detailSearchIcodeNameClick();
    void restoreOpitemreceAllClick();
    void detailSaveToCdsClick();
    void restoreOpitemreceRecordClick();
    void restoreOvstClick();
    // Menu entries of the two charge pages.
    void byVnSearchIcodeNameClick();
    void byVnSaveToCdsClick();
    void byAnSearchIcodeNameClick();
    void byAnSaveToCdsClick();

    // "close".
    void cxButton1Click();

    dataset::ClientDataSet vn_stat_log_show_cds;
    dataset::ClientDataSet vn_stat_log_detail_cds;
    dataset::ClientDataSet opitemrece_by_vn_cds;
    dataset::ClientDataSet opitemrece_by_an_cds;
    dataset::ClientDataSet ovst_cds;
    dataset::ClientDataSet ovstdiag_cds;
    dataset::ClientDataSet opdscreen_cds;
    dataset::ClientDataSet opitemrece_import_cds;
    dataset::ClientDataSet ovst_import_cds;

    QTimer* Timer1;
    QMenu* detailMenu;
    QMenu* byVnMenu;
    QMenu* byAnMenu;

    std::unique_ptr<Ui::Tvn_stat_log_f> ui;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class ChargePage { ByVn, ByAn };
    struct RestoreTarget;

    void buildSnapshotColumns();
    void showPageOf(const QString& tableName);
    void searchIcodeName(dataset::ClientDataSet& ds);
    void saveToCds(const dataset::ClientDataSet& ds, const QString& fileName);
    void updateCharges(ChargePage page);
    void restore(const RestoreTarget& target, bool currentOnly);
    void addMenu(QMenu* menu, widgets::DataGrid* grid);
};
