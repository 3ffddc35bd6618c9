/*
 * Builds the outpatient receivables dialog. The constructor loads every pttype row into the
 * treatment-right picker, lays out twenty grid columns with a row count under "opd", and connects
 * the four buttons through prompts::guard. Showing or printing holds a WaitBox, which shows the
 * wait box and disables the grid for its lifetime, then shows the not-available message. Exporting
 * writes the grid to one fixed file in the temporary folder and hands it to openFile.
 */
#include "reports/RevaDebt_OPD_u.h"

#include "data/WXDMu.h"
#include "data/WXDMuUtils.h"
#include "reports/WaitStatusU.h"
#include "ui/Guarded.h"
#include "widgets/DataGrid.h"
#include "widgets/GridExport.h"

#include "ui_RevaDebt_OPD_F.h"

namespace {

// The wait box shown and the grid disabled for as long as it lives; both are undone also when the work in
// between fails.
class WaitBox {
public:
    // The wait box is shown before the grid is disabled, so the grid is only locked once the box
    // is on screen.
    explicit WaitBox(QWidget& grid)
        : m_grid(grid)
    {
        ShowFormByClass<TWaitStatusForm>();
        m_grid.setEnabled(false);
    }
    // The box is looked up again rather than kept, because it may already be closed. processEvents
    // lets the close and the re-enabled grid take effect before the caller goes on.
    ~WaitBox()
    {
        if (TWaitStatusForm* box = FindFormByClass<TWaitStatusForm>())
            box->close();
        m_grid.setEnabled(true);
        QCoreApplication::processEvents();
    }
    WaitBox(const WaitBox&) = delete;
    WaitBox& operator=(const WaitBox&) = delete;

private:
    QWidget& m_grid;
};

} // namespace

TRevaDebt_OPD_F::TRevaDebt_OPD_F(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TRevaDebt_OPD_F>())
{
    ui->setupUi(this);

    LoadDataSet(pttype_cds, QStringLiteral("select * from pttype"));
    ui->pttype_select->setListSource(&pttype_cds, QStringLiteral("pttype"), QStringLiteral("name"));

    using widgets::GridColumn;
    QVector<GridColumn> columns;
    for (const char* field : {"opd", "ac_id", "pcode", "pttype", "pttype_name", "type", "vstdate", "vsttime", "vn",
                              "hn", "hospmain", "pt_name", "pttypeno", "arrear", "total", "paid", "au", "hc", "debt",
                              "thirtybaht"})
        columns << GridColumn::field(QString::fromLatin1(field));
    ui->cxGrid1->setColumns(columns);
    ui->cxGrid1->setFooterSummaries({widgets::FooterSummary::count(QStringLiteral("opd"))});
    ui->cxGrid1->setReadOnly(true);
    ui->cxGrid1->setNavigatorVisible(false);

    // openFile is a std::function, so another way of opening the exported file can replace
    // OpenDocument.
    openFile = OpenDocument;

    connect(ui->cxButton2, &QPushButton::clicked, this, prompts::guard([this] { cxButton2Click(); }));
    connect(ui->cxButton3, &QPushButton::clicked, this, prompts::guard([this] { cxButton3Click(); }));
    connect(ui->cxButton4, &QPushButton::clicked, this, prompts::guard([this] { cxButton4Click(); }));
    connect(ui->cxButton1, &QPushButton::clicked, this, prompts::guard([this] { cxButton1Click(); }));
}

TRevaDebt_OPD_F::~TRevaDebt_OPD_F() = default;

QString TRevaDebt_OPD_F::ExportFileName()
{
    return QStringLiteral("export.xlsx");
}

QString TRevaDebt_OPD_F::NotAvailableMessage()
{
    return QStringLiteral("The outpatient receivables data is not available in this version.");
}

void TRevaDebt_OPD_F::runWithWaitBox()
{
    {
        // The inner block ends the WaitBox before the message appears, so the box is gone and the
        // grid usable while the message shows.
        const WaitBox wait(*ui->cxGrid1);
        // no query for the report's rows exists yet, so the grid keeps its empty rows
    }
    prompts::userPrompts().showMessage(NotAvailableMessage(), prompts::Icon::Information);
}

void TRevaDebt_OPD_F::cxButton2Click()
{
    runWithWaitBox();
}

void TRevaDebt_OPD_F::cxButton3Click()
{
    runWithWaitBox();
}

void TRevaDebt_OPD_F::cxButton4Click()
{
    // The file name never changes, so each export replaces the last one.
    const QString fileName = GetTempDir() + ExportFileName();
    widgets::exportGridToXlsx(*ui->cxGrid1, fileName);
    // A file that cannot be opened is still written; the user is only told it was not opened.
    if (!openFile(fileName))
        ShowExportNotOpened(fileName);
}

void TRevaDebt_OPD_F::cxButton1Click()
{
    close();
}
