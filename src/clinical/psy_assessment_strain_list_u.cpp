/*
 * Lists a patient's ST-5 stress assessments from psy_assessment_strain joined to the patient's
 * register rows. It opens Tpsy_assessment_strain_f modally for a new assessment or the chosen one,
 * and reads the list again after each showing. FormShow fills the boxes, reads the list once and
 * starts a single-shot timer; when the timer fires, the server counts today's assessments, and a
 * count of zero opens a new one. The list can also be written to a spreadsheet in the temporary
 * folder and opened through the replaceable openFile.
 */
#include "clinical/psy_assessment_strain_list_u.h"

#include "base/Clock.h"
#include "clinical/PsychiatryCommon.h"
#include "clinical/psy_assessment_strain_u.h"
#include "data/WXDMu.h"
#include "data/WXDMuLookups.h"
#include "data/WXDMuUtils.h"
#include "ui/Guarded.h"
#include "widgets/DataGrid.h"
#include "widgets/DataSetModel.h"
#include "widgets/GridExport.h"

#include "ui_psy_assessment_strain_list_f.h"

#include <QSignalBlocker>


namespace {

// A tail shared by the list query and the count of today's assessments; it ends at "pr.hn=" so
// each caller appends the quoted HN.
const QString kPatientAssessments =
    QStringLiteral("from psy_assessment_strain pas  left outer join psy_register pr on "
                   "pr.psy_register_id=pas.psy_register_id  where pr.hn=");

} // namespace

Tpsy_assessment_strain_list_f::Tpsy_assessment_strain_list_f(QWidget* parent)
    : ShowingDialog(parent)
    , ui(std::make_unique<Ui::Tpsy_assessment_strain_list_f>())
{
    ui->setupUi(this);

    using widgets::GridColumn;
    ui->cxGrid1->setDataSet(&psy_assessment_strain_cds);
    ui->cxGrid1->setColumns({
        GridColumn::rowNumber(QStringLiteral("ลำดับ")).setWidth(50),
        GridColumn::field(QStringLiteral("psy_register_id_1"), QStringLiteral("เลขที่")),
        GridColumn::field(QStringLiteral("psy_register_regdate"), QStringLiteral("วันที่ลงทะเบียน")),
        GridColumn::field(QStringLiteral("hn")),
        GridColumn::field(QStringLiteral("psy_assessment_strain_date"), QStringLiteral("วันที่คัดกรอง")),
        GridColumn::field(QStringLiteral("psy_assessment_strain_evaluate_id"), QStringLiteral("ผลคะแนนรวม")),
        GridColumn::field(QStringLiteral("psy_assessment_strain_staff"), QStringLiteral("เจ้าหน้าที่")),
        GridColumn::field(QStringLiteral("psy_assessment_strain_note"), QStringLiteral("หมายเหตุ")).setWidth(200),
    });
    // The list is only for choosing a row: cells cannot be edited and rows cannot be added or
    // removed here; changes go through the assessment window.
    ui->cxGrid1->model()->setReadOnly(true);
    ui->cxGrid1->setAppendAllowed(false);
    ui->cxGrid1->setDeleteAllowed(false);
    ui->cxGrid1->setNavigatorVisible(false);

    Timer1.setSingleShot(true);
    Timer1.setInterval(500);
    // openFile starts as OpenDocument and can be replaced by whoever holds the window before an
    // export.
    openFile = OpenDocument;

    connect(&Timer1, &QTimer::timeout, this, prompts::guard([this] { Timer1Timer(); }));
    connect(ui->hnedit, &QLineEdit::textChanged, this, prompts::guard([this] { loadList(); }));
    connect(ui->cxGrid1->view(), &QAbstractItemView::doubleClicked, this, prompts::guard([this] { cxButton2Click(); }));
    connect(ui->cxButton1, &QPushButton::clicked, this, prompts::guard([this] { cxButton1Click(); }));
    connect(ui->cxButton2, &QPushButton::clicked, this, prompts::guard([this] { cxButton2Click(); }));
    connect(ui->cxButton3, &QPushButton::clicked, this, prompts::guard([this] { cxButton3Click(); }));
    connect(ui->cxButton4, &QPushButton::clicked, this, &QDialog::reject);
}

Tpsy_assessment_strain_list_f::~Tpsy_assessment_strain_list_f() = default;

QString Tpsy_assessment_strain_list_f::ExportFileName(const QDate& day)
{
    // The day is turned into a date-time at the start of that day for the formatter, and a fixed
    // suffix follows, so every export on the same day gets the same name.
    return FormatDateTimeEx(QStringLiteral("yyyy_mm_dd"), day.startOfDay())
           + QStringLiteral("_แบบประเมินความเครียด ST-5.xlsx");
}

void Tpsy_assessment_strain_list_f::FormShow()
{
    {
        const QSignalBlocker quiet(ui->hnedit); // the list is read once, below
        ui->hnedit->setText(fhn);
    }
    ui->vnedit->setText(fvn);
    ui->ptname_full->setText(PsychPatientName(fhn));
    loadList();
    // Started only after the list has loaded, so the 500 ms run from the moment the list is up.
    Timer1.start();
}

void Tpsy_assessment_strain_list_f::loadList()
{
    LoadDataSet(psy_assessment_strain_cds, QStringLiteral("select * ") + kPatientAssessments + SqlStr(fhn));
}

void Tpsy_assessment_strain_list_f::Timer1Timer()
{
    Timer1.stop();
    // The date is compared with the server's curdate(), not the workstation's clock; an empty
    // result also converts to 0 and opens a new assessment.
    const QString today = GetSQLValueText(QStringLiteral("select count(*)as cc ") + kPatientAssessments + SqlStr(fhn)
                                          + QStringLiteral(" and pas.psy_assessment_strain_date=curdate() "));
    if (today.toInt() == 0)
        cxButton1Click();
}

void Tpsy_assessment_strain_list_f::openAssessment(bool current)
{
    Tpsy_assessment_strain_f form(this);
    form.fvn = fvn;
    form.fhn = fhn;
    // Only an edit passes the row's ids; for a new assessment, the assessment window's FormShow
    // finds the register id by HN and takes a fresh assessment id.
    if (current) {
        form.fpsy_register_id = psy_assessment_strain_cds.fieldByName(u"psy_register_id").asString();
        form.fpsy_assessment_strain_id = psy_assessment_strain_cds.fieldByName(u"psy_assessment_strain_id").asString();
    }
    prompts::userPrompts().execModal(form);
    // The list is read again however the window closed, so a saved or deleted assessment shows at
    // once.
    loadList();
}

void Tpsy_assessment_strain_list_f::cxButton1Click()
{
    openAssessment(false);
}

void Tpsy_assessment_strain_list_f::cxButton2Click()
{
    // With no rows there is no current assessment to open, so a double click on an empty list does
    // nothing.
    if (!psy_assessment_strain_cds.isEmpty())
        openAssessment(true);
}

void Tpsy_assessment_strain_list_f::cxButton3Click()
{
    // An empty list writes no file.
    if (psy_assessment_strain_cds.isEmpty())
        return;
    const QString fileName = GetTempDir() + ExportFileName(base::today());
    widgets::exportGridToXlsx(*ui->cxGrid1, fileName);
    if (!openFile(fileName))
        ShowExportNotOpened(fileName);
}
