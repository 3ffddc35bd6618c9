/*
 * Ties the community-service page to the main window's ovst_community_service_cds. The grid and
 * the staff box show and edit that dataset, and the dataset's BeforePost is bound to this page.
 * The two buttons first settle the grid's pending row, then open a tick-list window. The
 * constructor leaves the page disabled; only visitLoaded turns it on, and only once CurrentVN is
 * set. Keys, the visit and the service date are filled in only at post time, and the date is read
 * from the SPECIAL PP page through the main window.
 */
#include "app/pages/CommunityServicePage.h"

#include "ui_CommunityServicePage.h"

#include "app/pages/SpecialPPPage.h"
#include "app/pages/VisitRecord.h"
#include "app/start_u.h"
#include "data/WXDMuCounters.h"
#include "data/WXDMuGlobals.h"
#include "ui/Guarded.h"
#include "widgets/DataGrid.h"
#include "widgets/LookupComboBox.h"

using dataset::ClientDataSet;
using widgets::GridColumn;

CommunityServicePage::CommunityServicePage(Tstart_f& main, QWidget* parent)
    : StartPage(parent)
    , m_main(main)
    , ui(std::make_unique<Ui::CommunityServicePage>())
{
    ui->setupUi(this);
    ui->cxLookupComboBox4->setListSource(&main.doctor_cds, QStringLiteral("code"), QStringLiteral("name"));

    widgets::DataGrid* grid = ui->cxGrid2;
    // The row-number and entry_datetime columns take no focus, so typing moves only between the
    // service and staff lookups; entry_datetime is written by BeforePost in any case.
    grid->setColumns({GridColumn::rowNumber(QStringLiteral("ลำดับ")).setFocusable(false).setWidth(60),
                      GridColumn::lookup(QStringLiteral("ovst_community_service_type_id"), QStringLiteral("บริการ"),
                                         &main.ovst_community_service_type_cds,
                                         QStringLiteral("ovst_community_service_type_id"),
                                         QStringLiteral("ovst_community_service_type_name"))
                          .setWidth(420),
                      GridColumn::lookup(QStringLiteral("doctor"), QStringLiteral("เจ้าหน้าที่"), &main.doctor_cds,
                                         QStringLiteral("code"), QStringLiteral("name"))
                          .setWidth(220),
                      GridColumn::field(QStringLiteral("entry_datetime")).setFocusable(false).setWidth(160)});
    grid->setNavigatorVisible(true);
    grid->setAppendAllowed(true);
    grid->setDataSet(&main.ovst_community_service_cds);

    // The rule is bound on the main window's dataset rather than on the grid, so rows posted by
    // the tick-list windows meet the same rule as rows typed here.
    main.ovst_community_service_cds.beforePost = [this](ClientDataSet& ds) {
        ovst_community_service_cdsBeforePost(ds);
    };

    connect(ui->cxButton13, &QPushButton::clicked, this, prompts::guard([this] { cxButton13Click(); }));
    connect(ui->cxButton20, &QPushButton::clicked, this, prompts::guard([this] { cxButton20Click(); }));

    // nothing can be recorded before the visit is known
    setEnabled(false);
}

CommunityServicePage::~CommunityServicePage() = default;

widgets::LookupComboBox* CommunityServicePage::cxLookupComboBox4() const
{
    return ui->cxLookupComboBox4;
}

widgets::DataGrid* CommunityServicePage::cxGrid2() const
{
    return ui->cxGrid2;
}

void CommunityServicePage::visitLoaded()
{
    ui->cxLookupComboBox4->setEditValue(CurrentDoctorCode);
    setEnabled(!CurrentVN.isEmpty());
}

// The window is picked by a pointer to member, so both buttons share the pending-row handling; the
// opener is read from startWindowOpeners() at each click.
void CommunityServicePage::openTickList(StartWindowOpeners::Window StartWindowOpeners::*window)
{
    ClientDataSet& ds = m_main.ovst_community_service_cds;
    // a row typed in the grid is kept (the window's rows would post it anyway); only an untouched one goes
    if (ds.active())
        ds.checkBrowseMode();
    (startWindowOpeners().*window)();
}

void CommunityServicePage::cxButton13Click()
{
    openTickList(&StartWindowOpeners::ovst_community_service_edit_f);
}

void CommunityServicePage::cxButton20Click()
{
    openTickList(&StartWindowOpeners::ovst_community_service_edit_2_f);
}

void CommunityServicePage::ovst_community_service_cdsBeforePost(ClientDataSet& ds)
{
    const bool inserting = ds.state() == ClientDataSet::State::Insert;
    // Any other state leaves the row as it is.
    if (!inserting && ds.state() != ClientDataSet::State::Edit)
        return;
    RequireVisit();
    // a stored row keeps its key: other tables may refer to it, and the apply finds it by it
    if (inserting)
        ds.fieldByName(u"ovst_community_service_id")
            .setAsInteger(GetSerialNumber(QStringLiteral("ovst_community_service_id")));
    // An edited row is also moved to the current visit, and its entry_datetime is replaced by the
    // SPECIAL PP page's date; an empty date box there gives a null entry_datetime.
    ds.fieldByName(u"vn").setAsString(CurrentVN);
    ds.fieldByName(u"entry_datetime").setValue(m_main.specialPPPage()->serviceDateTime());
}
