/*
 * Inspects one visit's change log in vn_stat_log and writes its snapshots back. cxButton3Click
 * picks a patient and visit and arms Timer1. The timer's handler loads the log rows that hold a
 * snapshot, along with the visit's current opitemrece (by VN and by AN), ovst, ovstdiag and
 * opdscreen rows. Clicking a log row turns its table_xml into vn_stat_log_detail_cds, builds
 * columns and shows its table's page. Menus restore snapshot rows into opitemrece or ovst by
 * hos_guid in one transaction, the update buttons save edits from the charge grids, and both
 * re-arm Timer1 to reload.
 */
#include "admin/vn_stat_log_u.h"

#include "ui_vn_stat_log_f.h"

#include "admin/ScreenCursor.h"
#include "data/WXDMu.h"
#include "data/WXDMuCounters.h"
#include "data/WXDMuLookups.h"
#include "data/WXDMuUtils.h"
#include "lookup/VNSelectU.h"
#include "mysql/Connection.h"
#include "ui/Guarded.h"
#include "widgets/DataGrid.h"
#include "widgets/DataSetModel.h"

#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTimer>

#include <stdexcept>

using dataset::ClientDataSet;
using dataset::FieldDef;
using dataset::FieldType;
using widgets::GridColumn;

namespace {

// The snapshot grid shows floating-point amounts as money.
class CurrencyDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The amount is read from the value's text, so 1234.5 shows as 1,234.50. Text that is not a
    // number is shown as it is.
    QString displayText(const QVariant& value, const QLocale&) const override
    {
        bool ok = false;
        const double amount = value.toString().toDouble(&ok);
        return ok ? QLocale(QLocale::Thai, QLocale::Thailand).toString(amount, 'f', 2) : value.toString();
    }
};

// The snapshot grid shows a picture of a blob when it holds one, else "(BLOB)".
class PictureDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale&) const override
    {
        // This text is drawn only when paint falls back to the base class, that is, when the bytes
        // hold no image; an empty value shows nothing.
        return value.toString().isEmpty() ? QString() : QStringLiteral("(BLOB)");
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The picture is decoded from the raw bytes of the EditRole data on every paint.
        const QImage image = QImage::fromData(index.data(Qt::EditRole).toByteArray());
        if (image.isNull()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // Passing an invalid index keeps the "(BLOB)" text from being drawn under the picture.
        QStyledItemDelegate::paint(painter, option, QModelIndex()); // background and selection only
        // The picture is scaled to fit the cell, keeping its proportions, and drawn from the
        // top-left corner, so a narrow picture leaves space on its right.
        const QImage shown = image.scaled(option.rect.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        painter->drawImage(option.rect.topLeft(), shown);
    }
};

// Characters a column of the field shows before the width rule of the snapshot grid.
int displayChars(const FieldDef& f)
{
    switch (f.type) {
    case FieldType::String:
    // A string column uses its declared size; a size of 0 or less counts as 20 characters.
    case FieldType::FixedChar: return f.size > 0 ? f.size : 20;
    case FieldType::SmallInt: return 6;
    case FieldType::Integer: return 11;
    case FieldType::LargeInt: return 20;
    case FieldType::Boolean: return 5;
    case FieldType::Float:
    case FieldType::Decimal: return 12;
    case FieldType::Date: return 10;
    case FieldType::Time: return 8;
    case FieldType::DateTime: return 19;
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::Bytes: return 10;
    }
    // This is reached only by a type outside the cases above.
    return 10;
}

// A wide column would push the others out of sight: above 200 pixels it shrinks to 100; below 30 it grows to 30.
int snapshotWidth(int natural)
{
    // With a '0' of 7 pixels, a 50-character string gives 50*7+8 = 358, which is above 200 and so
    // becomes 100. An Integer gives 11*7+8 = 85 and stays. With a 2-pixel digit, a Boolean gives
    // 5*2+8 = 18, which is raised to 30.
    const int width = natural > 200 ? 100 : natural;
    return width < 30 ? 30 : width;
}

} // namespace

// These are the columns a restore copies into opitemrece. hos_guid and hn are not among them, so
// restore sets those only on an inserted row. The count must match the 39 passed by both
// opitemrece restore handlers.
const char* const Tvn_stat_log_f::opitemreceColumns[39] = {
    "vn",        "an",       "icode",          "qty",       "drugusage",    "idr",           "iperday",
    "iperdose",  "recetime", "unitprice",      "vstdate",   "vsttime",      "doctor",        "rxdate",
    "rxtime",    "sp_use",   "hcode",          "print",     "dep_code",     "finance_number", "discount",
    "use_right", "node_id",  "order_no",       "sub_type",  "pttype",       "income",        "remain",
    "item_type", "staff",    "doctor_lock",    "paidst",    "item_no",      "last_modified", "sum_price",
    "cost",      "stock_department_id", "command_doctor", "opi_doctor_finance_type_id",
};

// These are the columns a restore copies into ovst, 49 of them, matching the count that
// restoreOvstClick passes.
const char* const Tvn_stat_log_f::ovstColumns[49] = {
    "vn",           "an",             "vstdate",        "vsttime",        "doctor",         "hospmain",
    "hospsub",      "oqueue",         "ovstist",        "ovstost",        "pttype",         "pttypeno",
    "rfrics",       "rfrilct",        "rfrocs",         "rfrolct",        "spclty",         "rcpt_disease",
    "hcode",        "cur_dep",        "cur_dep_busy",   "last_dep",       "cur_dep_time",   "rx_queue",
    "diag_text",    "pt_subtype",     "main_dep",       "main_dep_queue", "finance_summary_date", "visit_type",
    "node_id",      "contract_id",    "waiting",        "rfri_icd10",     "o_refer_number", "has_insurance",
    "i_refer_number", "refer_type",   "o_refer_dep",    "staff",          "command_doctor", "send_person",
    "pt_priority",  "finance_lock",   "oldcode",        "sign_doctor",    "anonymous_visit", "anonymous_vn",
    "pt_capability_type_id",
};

// What a restore writes: the table, its work dataset and the columns it copies.
struct Tvn_stat_log_f::RestoreTarget {
    const char* table;
    // work is the dataset each row is loaded into and saved from, and columnCount must equal the
    // length of columns.
    ClientDataSet* work;
    const char* const* columns;
    int columnCount;
};

Tvn_stat_log_f::Tvn_stat_log_f(QWidget* parent)
    : QDialog(parent)
    , Timer1(new QTimer(this))
    , detailMenu(new QMenu(this))
    , byVnMenu(new QMenu(this))
    , byAnMenu(new QMenu(this))
    , ui(std::make_unique<Ui::Tvn_stat_log_f>())
{
    ui->setupUi(this);
    setWindowState(windowState() | Qt::WindowMaximized);
    ui->mainSplitter->setStretchFactor(1, 3);

    ui->vn_stat_log_grid->setDataSet(&vn_stat_log_show_cds);
    ui->vn_stat_log_grid->setColumns({GridColumn::field(QStringLiteral("table_name"), QStringLiteral("table")),
                                      GridColumn::field(QStringLiteral("log_datetime")).setWidth(140),
                                      GridColumn::field(QStringLiteral("computer_name"), QStringLiteral("computer")),
                                      GridColumn::field(QStringLiteral("login_name"), QStringLiteral("login"))});
    ui->vn_stat_log_grid->model()->setReadOnly(true);
    ui->vn_stat_log_detail_grid->setDataSet(&vn_stat_log_detail_cds);
    ui->vn_stat_log_detail_grid->model()->setReadOnly(true);
    // Only the snapshot grid shows this header; restoring a single record uses the snapshot's
    // current row, so the header shows which row that is.
    QHeaderView* indicator = ui->vn_stat_log_detail_grid->view()->verticalHeader(); // marks the current row
    indicator->setVisible(true);
    indicator->setMinimumWidth(14);
    indicator->setHighlightSections(true);
    const std::pair<widgets::DataGrid*, ClientDataSet*> current[] = {
        {ui->opitemrece_by_vn_grid, &opitemrece_by_vn_cds}, {ui->opitemrece_by_an_grid, &opitemrece_by_an_cds},
        {ui->ovst_grid, &ovst_cds}, {ui->ovstdiag_grid, &ovstdiag_cds}, {ui->opdscreen_grid, &opdscreen_cds}};
    for (const auto& [grid, ds] : current)
        grid->setDataSet(ds);
    for (widgets::DataGrid* charges : {ui->opitemrece_by_vn_grid, ui->opitemrece_by_an_grid})
        charges->setFooterSummaries({widgets::FooterSummary::sum(QStringLiteral("sum_price")),
                                     widgets::FooterSummary::count(QStringLiteral("hos_guid"))});
    // The two charge grids stay editable for updateCharges; these three are for reading only.
    for (widgets::DataGrid* readOnly : {ui->ovst_grid, ui->ovstdiag_grid, ui->opdscreen_grid})
        readOnly->model()->setReadOnly(true);

    // Each menu action runs its handler through prompts::guard, as the buttons below do.
    const auto item = [this](QMenu* menu, const QString& text, void (Tvn_stat_log_f::*handler)()) {
        menu->addAction(text, this, prompts::guard([this, handler] { (this->*handler)(); }));
    };
    item(detailMenu, QStringLiteral("search icode name"), &Tvn_stat_log_f::detailSearchIcodeNameClick);
    item(detailMenu, QStringLiteral("นำเข้าฐานหลัก (กู้คืน) ตาราง opitemrece"),
         &Tvn_stat_log_f::restoreOpitemreceAllClick);
    item(detailMenu, QStringLiteral("Save to CDS"), &Tvn_stat_log_f::detailSaveToCdsClick);
    item(detailMenu, QStringLiteral("นำเข้าฐานหลัก (กู้คืน) ตาราง opitemrece เฉพาะ Record นี้"),
         &Tvn_stat_log_f::restoreOpitemreceRecordClick);
    item(detailMenu, QStringLiteral("นำเข้าฐานหลัก (กู้คืน) ตาราง ovst"), &Tvn_stat_log_f::restoreOvstClick);
    item(byVnMenu, QStringLiteral("search icode name"), &Tvn_stat_log_f::byVnSearchIcodeNameClick);
    item(byVnMenu, QStringLiteral("Save to CDS"), &Tvn_stat_log_f::byVnSaveToCdsClick);
    item(byAnMenu, QStringLiteral("search icode name"), &Tvn_stat_log_f::byAnSearchIcodeNameClick);
    item(byAnMenu, QStringLiteral("Save to CDS"), &Tvn_stat_log_f::byAnSaveToCdsClick);
    addMenu(detailMenu, ui->vn_stat_log_detail_grid);
    addMenu(byVnMenu, ui->opitemrece_by_vn_grid);
    addMenu(byAnMenu, ui->opitemrece_by_an_grid);

    // A single-shot timer coalesces loads: every start within 500 ms restarts the wait, so several
    // quick requests load only once.
    Timer1->setSingleShot(true);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, prompts::guard([this] { Timer1Timer(); }));
    connect(ui->cxButton3, &QPushButton::clicked, this, prompts::guard([this] { cxButton3Click(); }));
    connect(ui->vn_stat_log_grid->view(), &QAbstractItemView::clicked, this,
            prompts::guard([this] { vn_stat_log_gridCellClick(); }));
    connect(ui->update_by_vn, &QPushButton::clicked, this, prompts::guard([this] { update_by_vnClick(); }));
    connect(ui->update_by_an, &QPushButton::clicked, this, prompts::guard([this] { update_by_anClick(); }));
    connect(ui->refresh_by_vn, &QPushButton::clicked, this, prompts::guard([this] { refresh_by_vnClick(); }));
    connect(ui->refresh_by_an, &QPushButton::clicked, this, prompts::guard([this] { refresh_by_anClick(); }));
    connect(ui->cxButton1, &QPushButton::clicked, this, prompts::guard([this] { cxButton1Click(); }));
    ui->hn_select->installEventFilter(this);

    ui->cxPageControl1->setCurrentWidget(ui->cxTabSheet5);
}

Tvn_stat_log_f::~Tvn_stat_log_f() = default;

void Tvn_stat_log_f::addMenu(QMenu* menu, widgets::DataGrid* grid)
{
    grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu pops up at the request point mapped from the viewport, because
    // customContextMenuRequested reports viewport coordinates for item views.
    connect(grid->view(), &QWidget::customContextMenuRequested, menu,
            [menu, grid](const QPoint& at) { menu->popup(grid->view()->viewport()->mapToGlobal(at)); });
}

bool Tvn_stat_log_f::eventFilter(QObject* watched, QEvent* event)
{
    // The search runs on the release only, and an auto-repeated release is skipped, so holding
    // Space opens it once. Both press and release return true, so the field never sees the key.
    if (watched == ui->hn_select && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        // Space opens the choice; it is not typed, since an HN holds no blank
        if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
            prompts::Guarded([this] { cxButton3Click(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- choosing the visit and loading it ---------------------------------------------------------------------------

void Tvn_stat_log_f::cxButton3Click()
{
    // Clearing the VN first means a patient who does not exist loads nothing, because the second
    // check below then finds no VN.
    ui->vn_select->clear();
    // ShowPatientSearch is an optional hook that may fill hn_select; without it, the HN the user
    // typed is used.
    if (ShowPatientSearch)
        ShowPatientSearch(ui->hn_select);
    const QString hn = ui->hn_select->text();
    if (PatientExists(hn)) {
        ui->ptname->setText(GetSQLValueText(QStringLiteral("select concat(pname,fname,\" \",lname)as cc from patient  "
                                                           "where hn=")
                                            + SqlStr(hn) + QStringLiteral(" ")));
        ui->hn_select->setFocus();
        QString vn;
        // When pickVisit is set, it replaces the visit picker window. Otherwise TVNSelectForm is
        // shown modally for the HN, and its chosen VN is read back.
        if (pickVisit) {
            vn = pickVisit(hn);
        } else {
            TVNSelectForm picker;
            picker.fHN_ = hn;
            prompts::userPrompts().execModal(picker);
            vn = picker.fVN_;
        }
        ui->vn_select->setText(vn.trimmed());
    }
    const QString vn = ui->vn_select->text();
    if (!vn.isEmpty()) {
        ui->an_select->setText(
            GetSQLValueText(QStringLiteral("select an as cc from ovst  where vn=") + SqlStr(vn) + QStringLiteral(" ")));
        // The AN is filled in before the timer is armed, because Timer1Timer reads an_select to
        // decide whether to load charges by AN.
        Timer1->start();
        SetScreenCursorDefault();
    }
}

void Tvn_stat_log_f::Timer1Timer()
{
    Timer1->stop();
    // Every dataset of the previous visit is closed, so a page whose query is skipped below (by AN
    // with no AN) shows nothing rather than the old visit.
    for (ClientDataSet* ds : {&vn_stat_log_detail_cds, &opitemrece_by_vn_cds, &opitemrece_by_an_cds, &ovst_cds,
                              &ovstdiag_cds, &opdscreen_cds})
        ds->close();
    // vn is quoted here once and reused; an is quoted only where it is used.
    const QString vn = SqlStr(ui->vn_select->text());
    const QString an = ui->an_select->text();
    // Only log rows that hold a table_xml snapshot are listed.
    LoadDataSet(vn_stat_log_show_cds,
                QStringLiteral("select table_name,log_datetime,  table_xml,computer_name,login_name  "
                               "from vn_stat_log    where vn=")
                    + vn + QStringLiteral("  and table_xml is not null "));
    LoadDataSet(opitemrece_by_vn_cds,
                QStringLiteral("select * from opitemrece   where vn=") + vn + QStringLiteral(" "));
    if (!an.isEmpty())
        LoadDataSet(opitemrece_by_an_cds,
                    QStringLiteral("select * from opitemrece   where an=") + SqlStr(an) + QStringLiteral(" "));
    LoadDataSet(ovst_cds, QStringLiteral("select * from ovst   where vn=") + vn + QStringLiteral(" "));
    LoadDataSet(ovstdiag_cds, QStringLiteral("select * from ovstdiag   where vn=") + vn + QStringLiteral(" "));
    LoadDataSet(opdscreen_cds, QStringLiteral("select * from opdscreen   where vn=") + vn + QStringLiteral(" "));
}

// ---- the snapshot ----------------------------------------------------------------------------------------------

void Tvn_stat_log_f::vn_stat_log_gridCellClick()
{
    // A click on an empty or unloaded log does nothing and keeps the last snapshot on screen.
    if (!vn_stat_log_show_cds.active() || vn_stat_log_show_cds.isEmpty())
        return;
    // From here the previous snapshot is gone even if the new one turns out empty, so the detail
    // grid never shows rows from another log entry.
    vn_stat_log_detail_cds.close();
    const QString xml = vn_stat_log_show_cds.fieldByName(u"table_xml").asString();
    if (xml.trimmed().isEmpty())
        return; // a snapshot of no rows
    // The XML carries its own field definitions, so the snapshot's columns differ by table and are
    // rebuilt on each click.
    vn_stat_log_detail_cds.setXmlData(xml);
    if (vn_stat_log_detail_cds.isEmpty())
        return;
    buildSnapshotColumns();
    showPageOf(vn_stat_log_show_cds.fieldByName(u"table_name").asString());
}

void Tvn_stat_log_f::buildSnapshotColumns()
{
    widgets::DataGrid* grid = ui->vn_stat_log_detail_grid;
    const QFontMetrics metrics(grid->view()->font());
    QVector<GridColumn> columns;
    for (const FieldDef& f : vn_stat_log_detail_cds.fieldDefs()) {
        // Boolean fields show as check boxes and every other field as plain text; all of them are
        // read-only.
        GridColumn c = f.type == FieldType::Boolean ? GridColumn::checkBox(f.name, f.name, true, false)
                                                    : GridColumn::field(f.name);
        // The width is the field's character count times the width of '0' in the grid's font, plus
        // 8 pixels, passed through snapshotWidth.
        c.setReadOnly().setWidth(snapshotWidth(displayChars(f) * metrics.horizontalAdvance(QLatin1Char('0')) + 8));
        columns << c;
    }
    grid->setColumns(columns);
    for (int i = 0; i < columns.size(); ++i) {
        QAbstractItemDelegate* delegate = nullptr;
        // Floats get the money delegate and blobs the picture delegate; other columns get none,
        // which means the view's default.
        switch (vn_stat_log_detail_cds.fieldDefs().at(i).type) {
        case FieldType::Float: delegate = new CurrencyDelegate(grid->view()); break;
        case FieldType::Blob: delegate = new PictureDelegate(grid->view()); break;
        default: break;
        }
        QAbstractItemDelegate* previous = grid->view()->itemDelegateForColumn(i);
        grid->view()->setItemDelegateForColumn(i, delegate);
        // The replaced delegate is deleted at once, so columns rebuilt on each click do not pile
        // up delegates under the view; deleting null does nothing.
        delete previous;
    }
    // Columns past the new count may still carry delegates from a wider earlier snapshot. They are
    // removed starting right after the last column and stopping at the first column without one.
    for (int i = columns.size(); grid->view()->itemDelegateForColumn(i); ++i) {
        delete grid->view()->itemDelegateForColumn(i);
        grid->view()->setItemDelegateForColumn(i, nullptr);
    }
}

void Tvn_stat_log_f::showPageOf(const QString& tableName)
{
    // The page follows the log row's table. An opitemrece snapshot opens the by-AN page when the
    // visit has an AN and the by-VN page otherwise; any other table leaves the page as it is.
    if (tableName == QLatin1String("ovst"))
        ui->cxPageControl1->setCurrentWidget(ui->cxTabSheet3);
    else if (tableName == QLatin1String("ovstdiag"))
        ui->cxPageControl1->setCurrentWidget(ui->cxTabSheet4);
    else if (tableName == QLatin1String("opdscreen"))
        ui->cxPageControl1->setCurrentWidget(ui->cxTabSheet5);
    else if (tableName == QLatin1String("opitemrece"))
        ui->cxPageControl1->setCurrentWidget(ui->an_select->text().isEmpty() ? ui->cxTabSheet1 : ui->cxTabSheet2);
}

// ---- menus ---------------------------------------------------------------------------------------------------

void Tvn_stat_log_f::searchIcodeName(ClientDataSet& ds)
{
    // This works on the dataset's current row; an empty dataset or an empty icode shows nothing.
    if (!ds.active() || ds.isEmpty())
        return;
    const QString icode = ds.fieldByName(u"icode").asString();
    if (icode.isEmpty())
        return;
    prompts::userPrompts().showMessage(GetSQLValueText(QStringLiteral("select name from s_drugitems    where icode=")
                                                       + SqlStr(icode) + QStringLiteral(" ")));
}

void Tvn_stat_log_f::saveToCds(const ClientDataSet& ds, const QString& fileName)
{
    // The file goes to the process's current directory, and the full path is shown so the user can
    // find it.
    const QString path = QDir::currentPath() + QLatin1Char('/') + fileName;
    ds.saveToFile(path);
    prompts::userPrompts().showMessage(path);
}

void Tvn_stat_log_f::detailSearchIcodeNameClick()
{
    searchIcodeName(vn_stat_log_detail_cds);
}

void Tvn_stat_log_f::byVnSearchIcodeNameClick()
{
    searchIcodeName(opitemrece_by_vn_cds);
}

void Tvn_stat_log_f::byAnSearchIcodeNameClick()
{
    searchIcodeName(opitemrece_by_an_cds);
}

void Tvn_stat_log_f::detailSaveToCdsClick()
{
    ClientDataSet& log = vn_stat_log_show_cds;
    const QDateTime logged = log.fieldByName(u"log_datetime").asDateTime();
    // The name joins the log row's table, its log time in that format and the VN, giving
    // opitemrece_<time>_<vn>.cds for an opitemrece snapshot.
    saveToCds(vn_stat_log_detail_cds, log.fieldByName(u"table_name").asString() + QLatin1Char('_')
                                          + FormatDateTimeEx(QStringLiteral("yyyy_mm_dd_hh_nn_ss_"), logged)
                                          + ui->vn_select->text() + QStringLiteral(".cds"));
}

void Tvn_stat_log_f::byVnSaveToCdsClick()
{
    saveToCds(opitemrece_by_vn_cds, QStringLiteral("opitemrece_vn_") + ui->vn_select->text() + QStringLiteral(".cds"));
}

void Tvn_stat_log_f::byAnSaveToCdsClick()
{
    saveToCds(opitemrece_by_an_cds, QStringLiteral("opitemrece_an_") + ui->an_select->text() + QStringLiteral(".cds"));
}

// ---- correcting the charge rows ------------------------------------------------------------------------------

void Tvn_stat_log_f::update_by_vnClick()
{
    updateCharges(ChargePage::ByVn);
}

void Tvn_stat_log_f::update_by_anClick()
{
    updateCharges(ChargePage::ByAn);
}

void Tvn_stat_log_f::refresh_by_vnClick()
{
    // Both refresh buttons reload every page through the timer, not only their own.
    Timer1->start();
}

void Tvn_stat_log_f::refresh_by_anClick()
{
    Timer1->start();
}

void Tvn_stat_log_f::updateCharges(ChargePage page)
{
    if (!CheckAccess(QStringLiteral("SQL_UPDATE"))) {
        ShowAccessDenied();
        return;
    }
    if (prompts::userPrompts().ask(QStringLiteral("Update Dataset ?"), prompts::Buttons::YesNo,
                                   prompts::Icon::Question)
        != prompts::Answer::Yes)
        return;

    const bool byVn = page == ChargePage::ByVn;
    ClientDataSet& ds = byVn ? opitemrece_by_vn_cds : opitemrece_by_an_cds;
    const QString select = QStringLiteral("select * from opitemrece   where ")
                           + (byVn ? QStringLiteral("vn=") + SqlStr(ui->vn_select->text())
                                   : QStringLiteral("an=") + SqlStr(ui->an_select->text()));
    const QString logged = byVn ? select : select + QStringLiteral(" "); // the audit row keeps the text as it was

    TWXDM& dm = WXDM();
    // The replication flag is captured before the save and put back on every exit, along with
    // resetting the cursor to default.
    const bool replication = dm.ReplicationActive;
    const auto restoreState = [&] {
        SetScreenCursorDefault();
        dm.ReplicationActive = replication;
    };
    // The guard runs restoreState if anything below throws. On the normal paths restoreState is
    // called by hand, and the guard repeats it with the same values when the scope ends.
    const auto onError = qScopeGuard(restoreState);
    SetScreenCursorBusy();
    if (ds.active())
        ds.checkBrowseMode();
    if (ds.active() && ds.changeCount() > 0) {
        try {
            // The undo log gets the query and the pending changes as XML. A failure there is only
            // shown, and the save below still runs.
            WriteChangeLog(QStringLiteral("SQL"), QStringLiteral("UPDATE"), logged, logged, ds.delta().toXml());
        } catch (const std::exception& e) {
            prompts::userPrompts().showMessage(QStringLiteral("Error occur while save undo log : ")
                                               + QString::fromStdString(e.what()));
        }
    }
    if (ds.active() && ds.changeCount() > 0) {
        const dataset::ApplyResult result = SaveDataSet(ds, select + QStringLiteral(" "));
        if (result.errorCount > 0) {
            // the rows that failed stay pending, so no reload may drop them
            restoreState();
            prompts::userPrompts().showError(result.errorText());
            return;
        }
    }
    restoreState();
    // A successful save reloads all pages after 500 ms, so the grids show what the database now
    // holds.
    Timer1->start();
    prompts::userPrompts().showMessage(QStringLiteral("Update Done."));
}

// ---- restoring from the snapshot -----------------------------------------------------------------------------

void Tvn_stat_log_f::restoreOpitemreceAllClick()
{
    restore({"opitemrece", &opitemrece_import_cds, opitemreceColumns, 39}, false);
}

void Tvn_stat_log_f::restoreOpitemreceRecordClick()
{
    restore({"opitemrece", &opitemrece_import_cds, opitemreceColumns, 39}, true);
}

void Tvn_stat_log_f::restoreOvstClick()
{
    // Only the current snapshot row is restored into ovst; there is no all-rows variant for ovst.
    restore({"ovst", &ovst_import_cds, ovstColumns, 49}, true);
}

void Tvn_stat_log_f::restore(const RestoreTarget& target, bool currentOnly)
{
    if (prompts::userPrompts().ask(QStringLiteral("ยืนยันการนำเข้าฐานหลัก  !!"), prompts::Buttons::OkCancel,
                                   prompts::Icon::Warning)
        != prompts::Answer::Ok)
        return;
    ClientDataSet& snapshot = vn_stat_log_detail_cds;
    if (!snapshot.active() || snapshot.isEmpty())
        return;

    // Everything a row needs is checked before the first row is written: a snapshot of another table stops
    // here, whole.
    const dataset::Field guid = snapshot.fieldByName(u"hos_guid");
    const dataset::Field hn = snapshot.fieldByName(u"hn");
    QVector<dataset::Field> from;
    for (int i = 0; i < target.columnCount; ++i)
        from << snapshot.fieldByName(QString::fromLatin1(target.columns[i]));
    // recNo counts rows from 1, and current is kept so the snapshot's position can be put back
    // after the loops.
    const int current = snapshot.recNo();
    const int first = currentOnly ? current : 1;
    const int last = currentOnly ? current : snapshot.recordCount();
    // This first pass only checks. A blank hos_guid on any row in range throws with that row's
    // number, after moving back to the current row and before the transaction begins.
    for (int row = first; row <= last; ++row) {
        snapshot.setRecNo(row);
        if (guid.asString().trimmed().isEmpty()) {
            snapshot.setRecNo(current);
            throw std::runtime_error(QStringLiteral("Row %1 of the log has no hos_guid: nothing was restored.")
                                         .arg(row)
                                         .toStdString());
        }
    }

    // The row is found by its hos_guid alone: a guard on the HN typed in the header would, for another HN,
    // insert the row a second time beside the one that is there.
    ClientDataSet& work = *target.work;
    // Every row below is written inside this one transaction on WXDBConnection.
    mysql::Transaction transaction(WXDM().WXDBConnection);
    for (int row = first; row <= last; ++row) {
        snapshot.setRecNo(row);
        const QString select = QStringLiteral("select * from ") + QLatin1String(target.table)
                               + QStringLiteral("  where hos_guid =") + SqlStr(guid.asString())
                               + QStringLiteral(" ");
        // work is closed and reloaded for each row, so each insert or edit starts from what the
        // table holds for that hos_guid.
        work.close();
        LoadDataSet(work, select);
        if (work.isEmpty()) {
            // hos_guid and hn are not in the copied columns, so they are set only for a new row;
            // an existing row keeps its stored hn.
            work.insert();
            work.fieldByName(u"hos_guid").setValue(guid.value());
            work.fieldByName(u"hn").setValue(hn.value());
        } else {
            work.edit();
        }
        for (int i = 0; i < target.columnCount; ++i)
            work.fieldByName(QString::fromLatin1(target.columns[i])).setValue(from[i].value());
        work.post();
        if (work.changeCount() > 0) {
            dataset::ApplyResult result;
            // A positive return from ApplySQLDelta is treated as a failure. The throw comes before
            // commit and leaves the snapshot on that row.
            if (ApplySQLDelta(work.delta(), select, &result) > 0)
                throw std::runtime_error(result.errorText().toStdString()); // the transaction takes back every row
        }
    }
    transaction.commit();
    snapshot.setRecNo(current);
    // After commit, the position is put back and the pages reload in 500 ms to show the restored
    // rows.
    Timer1->start();
    prompts::userPrompts().showMessage(QStringLiteral("done.."));
}

void Tvn_stat_log_f::cxButton1Click()
{
    close();
}
