/*
 * Ties the SPECIAL PP page to the main window's pp_special_cds and binds that dataset's BeforePost
 * here. The grid shows and edits its rows, and four entry boxes (staff, place, service type,
 * service date) feed new rows. Rows arrive three ways: typed into the grid, added by cxButton5
 * from the boxes, or posted by six tick-list windows that open only once the boxes pass their
 * checks. Each new row gets its key, visit, hospital code, staff, place and date from BeforePost
 * at post time. visitLoaded fills the staff and place boxes and enables the page; the community
 * page also reads serviceDateTime.
 */
#include "app/pages/SpecialPPPage.h"

#include "ui_SpecialPPPage.h"

#include "app/pages/VisitRecord.h"
#include "app/start_u.h"
#include "data/WXDMuCounters.h"
#include "data/WXDMuGlobals.h"
#include "lookup/VNSelectU.h"
#include "ui/Guarded.h"
#include "ui/UserPrompts.h"
#include "widgets/DataGrid.h"
#include "widgets/DateEdit.h"
#include "widgets/LookupComboBox.h"

#include <QKeyEvent>
#include <QStyle>

using dataset::ClientDataSet;
using widgets::GridColumn;

SpecialPPPage::SpecialPPPage(Tstart_f& main, QWidget* parent)
    : StartPage(parent)
    , m_main(main)
    , ui(std::make_unique<Ui::SpecialPPPage>())
{
    ui->setupUi(this);
    ui->cxDateEdit1->setKind(widgets::DateEdit::Kind::DateTime);
    // The two arrays pair by index: cxButton4 gets the list-view icon, cxButton7 the help icon,
    // and so on up to cxButton19 with the yes icon. The loop bound of 6 is the length of both
    // arrays.
    const QStyle::StandardPixmap pictures[] = {QStyle::SP_FileDialogListView, QStyle::SP_DialogHelpButton,
                                               QStyle::SP_MessageBoxWarning,  QStyle::SP_ArrowUp,
                                               QStyle::SP_MessageBoxCritical, QStyle::SP_DialogYesButton};
    QToolButton* const windowButtons[] = {ui->cxButton4,  ui->cxButton7,  ui->cxButton11,
                                          ui->cxButton12, ui->cxButton17, ui->cxButton19};
    for (int i = 0; i < 6; ++i) {
        windowButtons[i]->setIcon(style()->standardIcon(pictures[i]));
        windowButtons[i]->setIconSize(QSize(32, 32));
    }

    ui->cxLookupComboBox1->setListSource(&main.doctor_cds, QStringLiteral("code"), QStringLiteral("name"));
    ui->cxLookupComboBox2->setListSource(&main.pp_special_service_place_type_cds,
                                         QStringLiteral("pp_special_service_place_type_id"),
                                         QStringLiteral("pp_special_service_place_type_name"));
    ui->cxLookupComboBox3->setListSource(&main.pp_special_type_cds, QStringLiteral("pp_special_type_id"),
                                         QStringLiteral("pp_special_type_name"));

    widgets::DataGrid* grid = ui->cxGrid1;
    // The key and hospital-code columns take no focus, and the place and staff columns are
    // read-only; BeforePost writes all of these from the page on every new row. The footer counts
    // rows by their service type.
    grid->setColumns(
        {GridColumn::field(QStringLiteral("pp_special_id"), QStringLiteral("ลำดับ")).setFocusable(false),
         GridColumn::field(QStringLiteral("dest_hospcode"), QStringLiteral("รหัสหน่วยงาน")).setFocusable(false),
         GridColumn::field(QStringLiteral("entry_datetime"), QStringLiteral("วันที่ให้บริการ")),
         GridColumn::lookup(QStringLiteral("pp_special_type_id"), QStringLiteral("งานที่ให้บริการ"),
                            &main.pp_special_type_cds, QStringLiteral("pp_special_type_id"),
                            QStringLiteral("pp_special_type_name")),
         GridColumn::lookup(QStringLiteral("pp_special_service_place_type_id"), QStringLiteral("สถานที่"),
                            &main.pp_special_service_place_type_cds,
                            QStringLiteral("pp_special_service_place_type_id"),
                            QStringLiteral("pp_special_service_place_type_name"))
             .setReadOnly(),
         GridColumn::lookup(QStringLiteral("doctor"), QStringLiteral("เจ้าหน้าที่"), &main.doctor_cds,
                            QStringLiteral("code"), QStringLiteral("name"))
             .setReadOnly()});
    grid->setFooterSummaries({widgets::FooterSummary::count(QStringLiteral("pp_special_type_id"))});
    grid->setColumnsFitWidth(true);
    grid->setNavigatorVisible(true);
    grid->setAppendAllowed(true);
    grid->setDataSet(&main.pp_special_cds);

    main.pp_special_cds.beforePost = [this](ClientDataSet& ds) { pp_special_cdsBeforePost(ds); };

    connect(ui->cxButton4, &QToolButton::clicked, this, prompts::guard([this] { cxButton4Click(); }));
    connect(ui->cxButton7, &QToolButton::clicked, this, prompts::guard([this] { cxButton7Click(); }));
    connect(ui->cxButton11, &QToolButton::clicked, this, prompts::guard([this] { cxButton11Click(); }));
    connect(ui->cxButton12, &QToolButton::clicked, this, prompts::guard([this] { cxButton12Click(); }));
    connect(ui->cxButton17, &QToolButton::clicked, this, prompts::guard([this] { cxButton17Click(); }));
    connect(ui->cxButton19, &QToolButton::clicked, this, prompts::guard([this] { cxButton19Click(); }));
    connect(ui->cxButton5, &QPushButton::clicked, this, prompts::guard([this] { cxButton5Click(); }));
    connect(ui->cxButton25, &QPushButton::clicked, this, prompts::guard([this] { cxButton25Click(); }));
    ui->cxLookupComboBox3->installEventFilter(this);

    // nothing can be recorded before the visit is known
    setEnabled(false);
}

SpecialPPPage::~SpecialPPPage() = default;

widgets::LookupComboBox* SpecialPPPage::cxLookupComboBox1() const
{
    return ui->cxLookupComboBox1;
}

widgets::LookupComboBox* SpecialPPPage::cxLookupComboBox2() const
{
    return ui->cxLookupComboBox2;
}

widgets::LookupComboBox* SpecialPPPage::cxLookupComboBox3() const
{
    return ui->cxLookupComboBox3;
}

widgets::DateEdit* SpecialPPPage::cxDateEdit1() const
{
    return ui->cxDateEdit1;
}

widgets::DataGrid* SpecialPPPage::cxGrid1() const
{
    return ui->cxGrid1;
}

QVariant SpecialPPPage::serviceDateTime() const
{
    const std::optional<QDateTime> at = ui->cxDateEdit1->dateTime();
    // When the box gives no date-time, the result is a null QVariant, and BeforePost writes it
    // into entry_datetime as it is.
    return at ? QVariant(*at) : QVariant();
}

void SpecialPPPage::visitLoaded()
{
    ui->cxLookupComboBox1->setEditValue(CurrentDoctorCode);
    const ClientDataSet& places = m_main.pp_special_service_place_type_cds;
    // The place box defaults to the first row of the place list; when that list is closed or
    // empty, the box is cleared.
    ui->cxLookupComboBox2->setEditValue(
        places.active() && places.rowCount() > 0
            ? places.rowValue(0, places.fieldIndex(u"pp_special_service_place_type_id"))
            : QVariant());
    setEnabled(!CurrentVN.isEmpty());
}

// ---- the checks and the windows ------------------------------------------------------------------------------

bool SpecialPPPage::entryBoxesFilled(bool withServiceType) const
{
    // the displayed texts are checked: a code that is no entry of its list shows nothing and counts as missing
    const auto missing = [](const QString& message) {
        prompts::userPrompts().showMessage(message);
        return false;
    };
    // The checks run in box order and stop at the first miss, so each call shows at most one
    // message. Example: with both staff and place empty, only "invalid เจ้าหน้าที่ !" appears.
    if (ui->cxLookupComboBox1->text().isEmpty())
        return missing(QStringLiteral("invalid เจ้าหน้าที่ !"));
    if (ui->cxLookupComboBox2->text().isEmpty())
        return missing(QStringLiteral("invalid  สถานที่  !"));
    if (withServiceType && ui->cxLookupComboBox3->text().isEmpty())
        return missing(QStringLiteral("invalid  การให้บริการ  !"));
    if (ui->cxDateEdit1->text().isEmpty())
        return missing(QStringLiteral("invalid  วันที่ให้บริการ  !"));
    return true;
}

void SpecialPPPage::openTickList(StartWindowOpeners::Window StartWindowOpeners::*window)
{
    // The tick lists need staff, place and date, but not the service-type box, which only
    // cxButton5 reads.
    if (entryBoxesFilled(false))
        (startWindowOpeners().*window)();
}

void SpecialPPPage::cxButton4Click()
{
    openTickList(&StartWindowOpeners::Special_pp_edit_f);
}

void SpecialPPPage::cxButton7Click()
{
    openTickList(&StartWindowOpeners::Special_pp_edit_2_f);
}

void SpecialPPPage::cxButton11Click()
{
    openTickList(&StartWindowOpeners::Special_pp_edit_3_f);
}

void SpecialPPPage::cxButton12Click()
{
    openTickList(&StartWindowOpeners::Special_pp_edit_4_f);
}

void SpecialPPPage::cxButton17Click()
{
    openTickList(&StartWindowOpeners::Special_pp_edit_5_f);
}

void SpecialPPPage::cxButton19Click()
{
    openTickList(&StartWindowOpeners::Special_pp_edit_6_f);
}

// ---- adding a row, the service date ----------------------------------------------------------------------------

void SpecialPPPage::cxButton5Click()
{
    if (!entryBoxesFilled(true))
        return;
    ClientDataSet& ds = m_main.pp_special_cds;
    // Some of these fields are written twice: post() runs pp_special_cdsBeforePost, which writes
    // the key, vn, hospital code, staff, place and date again but keeps the hn and service type
    // set here.
    ds.insert();
    ds.fieldByName(u"vn").setAsString(CurrentVN);
    ds.fieldByName(u"hn").setAsString(CurrentHN);
    ds.fieldByName(u"dest_hospcode").setAsString(HospitalCode);
    ds.fieldByName(u"doctor").setValue(ui->cxLookupComboBox1->editValue());
    ds.fieldByName(u"pp_special_service_place_type_id").setValue(ui->cxLookupComboBox2->editValue());
    ds.fieldByName(u"pp_special_type_id").setValue(ui->cxLookupComboBox3->editValue());
    ds.fieldByName(u"entry_datetime").setValue(serviceDateTime());
    ds.post();
}

void SpecialPPPage::cxLookupComboBox3KeyPress(int key)
{
    // Enter in the service-type box adds the row at once, with the same checks as cxButton5.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        cxButton5Click();
}

bool SpecialPPPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->cxLookupComboBox3 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The Enter press is used up even when adding the row fails, so the combo box never sees
        // it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            prompts::Guarded([this, key] { cxLookupComboBox3KeyPress(key); });
            return true;
        }
    }
    return StartPage::eventFilter(watched, event);
}

void SpecialPPPage::cxButton25Click()
{
    // The picker lists the visits of CurrentHN. Only the vstdate of its current row is taken, and
    // only when it is a valid QDate.
    TVNSelectForm picker;
    picker.fHN_ = CurrentHN;
    if (prompts::userPrompts().execModal(picker) != QDialog::Accepted)
        return;
    const ClientDataSet& visits = picker.Vcds;
    const int row = visits.currentRow();
    if (row < 0)
        return;
    const QVariant vstdate = visits.rowValue(row, visits.fieldIndex(u"vstdate"));
    // The chosen day is set at midnight: a visit on some day gives that date at 00:00 as the
    // service date and time.
    if (vstdate.typeId() == QMetaType::QDate && vstdate.toDate().isValid())
        ui->cxDateEdit1->setDateTime(QDateTime(vstdate.toDate(), QTime(0, 0)));
}

// ---- the rule of new rows ----------------------------------------------------------------------------------------

void SpecialPPPage::pp_special_cdsBeforePost(ClientDataSet& ds)
{
    // Edits of stored rows pass untouched, so their key, staff, place and date stay as they were
    // saved.
    if (ds.state() != ClientDataSet::State::Insert)
        return;
    RequireVisit();
    // The key is drawn from the counter only here, so a row inserted and then cancelled before it
    // is posted uses up no number.
    ds.fieldByName(u"pp_special_id").setAsInteger(GetSerialNumber(QStringLiteral("pp_special_id")));
    ds.fieldByName(u"vn").setAsString(CurrentVN);
    ds.fieldByName(u"dest_hospcode").setAsString(HospitalCode);
    // Staff and place are taken from the boxes as they stand at post time. This also holds for
    // rows typed in the grid, whose columns for these are read-only.
    ds.fieldByName(u"doctor").setValue(ui->cxLookupComboBox1->editValue());
    ds.fieldByName(u"pp_special_service_place_type_id").setValue(ui->cxLookupComboBox2->editValue());
    ds.fieldByName(u"entry_datetime").setValue(serviceDateTime());
    // a row added in the grid carries no hn of its own
    if (ds.fieldByName(u"hn").asString().isEmpty())
        ds.fieldByName(u"hn").setAsString(CurrentHN);
}
