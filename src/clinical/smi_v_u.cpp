/*
 * Records the SMI screening of a visit: one psych_smi row with a yes-or-no answer and, when the
 * answer is yes, one psych_smi_detail row for each ticked type. The constructor binds the four
 * question pages to one answer column and to four type lists, which FormCreate loads once.
 * FormShow loads or starts the screening row and its details, and ticks the stored types. The
 * grids show only while the answer is yes. cxButton2Click turns the ticks into detail rows and
 * saves the screening and its details together.
 */
#include "clinical/smi_v_u.h"

#include "base/Clock.h"
#include "clinical/PsychiatryCommon.h"
#include "data/WXDMu.h"
#include "data/WXDMuCounters.h"
#include "data/WXDMuGlobals.h"
#include "data/WXDMuUtils.h"
#include "ui/Guarded.h"
#include "widgets/DataGrid.h"

#include "ui_smi_v_f.h"

#include <QSet>


namespace {

// "1" means yes, both for the answer and for a type's tick; "0" means no.
const QString kYes = QStringLiteral("1");

// The question a type belongs to, by its number in `active`; question 1's types carry "5".
const char* const kQuestionMark[4] = {"5", "2", "3", "4"};

} // namespace

Tsmi_v_f::Tsmi_v_f(QWidget* parent)
    : ShowingDialog(parent)
    , ui(std::make_unique<Ui::Tsmi_v_f>())
{
    ui->setupUi(this);

    widgets::DBRadioGroup* const groups[] = {ui->cxDBRadioGroup1, ui->cxDBRadioGroup2, ui->cxDBRadioGroup3,
                                             ui->cxDBRadioGroup4};
    widgets::DataGrid* const grids[] = {ui->cxGrid1, ui->cxGrid2, ui->cxGrid3, ui->cxGrid4};
    const auto types = typeDataSets();
    for (int q = 0; q < 4; ++q) {
        // the four groups show one column, so an answer given under any question is the answer of all four
        groups[q]->setItems({{QStringLiteral("มี"), kYes}, {QStringLiteral("ไม่มี"), QStringLiteral("0")}}, 2);
        groups[q]->setDataField(&psych_smi_cds, QStringLiteral("psych_smi_active"));
        // Grid q edits type list q: a tick column over active and the type name, read-only.
        grids[q]->setDataSet(types[q]);
        using widgets::GridColumn;
        grids[q]->setColumns({
            GridColumn::checkBox(QStringLiteral("active"), QStringLiteral("Check"), kYes, QStringLiteral("0")).setWidth(60),
            GridColumn::field(QStringLiteral("psych_smi_type_name"), QStringLiteral("หัวข้อ")).setReadOnly().setWidth(360),
        });
        grids[q]->setNavigatorVisible(false);
        // The rows come from the type table, so the grids can neither add nor remove any.
        grids[q]->setAppendAllowed(false);
        grids[q]->setDeleteAllowed(false);
    }

    // Grid visibility follows the answer whenever a value changes, the dataset reloads or its
    // state changes.
    connect(&psych_smi_cds, &dataset::ClientDataSet::rowValuesChanged, this, &Tsmi_v_f::showTickLists);
    connect(&psych_smi_cds, &dataset::ClientDataSet::reset, this, &Tsmi_v_f::showTickLists);
    connect(&psych_smi_cds, &dataset::ClientDataSet::stateChanged, this, &Tsmi_v_f::showTickLists);
    connect(ui->cxPageTabs, &QListWidget::currentRowChanged, ui->cxPageControl1, &QStackedWidget::setCurrentIndex);
    // Cancel closes without saving anything.
    connect(ui->cxButton1, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->cxButton2, &QPushButton::clicked, this, prompts::guard([this] { cxButton2Click(); }));

    ui->cxPageTabs->setCurrentRow(0);
    // The type lists do not depend on the visit, so they load here, before the opener sets fvn and
    // fhn.
    FormCreate();
}

Tsmi_v_f::~Tsmi_v_f() = default;

std::array<dataset::ClientDataSet*, 4> Tsmi_v_f::typeDataSets()
{
    return {&psych_smi_type_1_cds, &psych_smi_type_2_cds, &psych_smi_type_3_cds, &psych_smi_type_4_cds};
}

QString Tsmi_v_f::screeningSql() const
{
    return QStringLiteral("select * from psych_smi where vn=") + SqlStr(fvn);
}

QString Tsmi_v_f::detailSql() const
{
    // This depends on fpsych_smi_id, so it is valid only after FormShow has set that value.
    return QStringLiteral("select * from psych_smi_detail  where psych_smi_id =") + SqlStr(fpsych_smi_id);
}

void Tsmi_v_f::FormCreate()
{
    const auto types = typeDataSets();
    // Each list holds the types whose active equals its question's mark. A new screening keeps
    // these marks in active, and since none of them is "1", every type starts unticked.
    for (int q = 0; q < 4; ++q)
        LoadDataSet(*types[q], QStringLiteral("select * from psych_smi_type  where active =")
                                   + SqlStr(QString::fromLatin1(kQuestionMark[q])) + QLatin1Char(' '));
}

void Tsmi_v_f::FormShow()
{
    ui->headerLabel->setText(PsychPatientHeader(fhn, fvn));
    LoadDataSet(psych_smi_cds, screeningSql());
    // A stored screening is edited in place, with its lastupdate stamped now.
    if (!psych_smi_cds.isEmpty()) {
        psych_smi_cds.edit();
        fpsych_smi_id = psych_smi_cds.fieldByName(u"psych_smi_id").asString();
        psych_smi_cds.fieldByName(u"lastupdate").setAsDateTime(base::now());
        LoadDataSet(psych_smi_detail_cds, detailSql());
        // before the window takes input: a save must never see the types unticked
        tickStoredTypes();
        ui->cxButton3->setEnabled(true);
        return;
    }

    // A new screening gets an id above the largest stored one, takes its date and time from the
    // visit's ovst row, and records the login as both doctor and staff.
    psych_smi_cds.insert();
    fpsych_smi_id = QString::number(GetSerialNumberAboveLargest(QStringLiteral("psych_smi_id"),
                                                                QStringLiteral("psych_smi"),
                                                                QStringLiteral("psych_smi_id")));
    const auto set = [this](QStringView field, const QVariant& value) {
        psych_smi_cds.fieldByName(field).setValue(value);
    };
    set(u"psych_smi_id", fpsych_smi_id);
    set(u"hn", fhn);
    set(u"vn", fvn);
    set(u"psych_smi_date", GetSQLValue(QStringLiteral("select vstdate from ovst where vn=") + SqlStr(fvn)));
    set(u"psych_smi_time", GetSQLValue(QStringLiteral("select vsttime from ovst where vn=") + SqlStr(fvn)));
    set(u"psych_smi_doctor", CurrentLoginName);
    set(u"staff", CurrentLoginName);
    set(u"lastupdate", base::now());
    // For a new id this query loads the empty detail set with its columns, ready for markDetails
    // to append rows.
    LoadDataSet(psych_smi_detail_cds, detailSql());
    ui->cxButton3->setEnabled(true);
}

// Collects the stored type ids, then overwrites each type row's active with "1" or "0". The type
// datasets are never saved here, so only the local copies change.
void Tsmi_v_f::tickStoredTypes()
{
    QSet<QString> stored;
    for (int r = 0; r < psych_smi_detail_cds.rowCount(); ++r)
        stored << psych_smi_detail_cds.rowText(r, psych_smi_detail_cds.fieldIndex(u"psych_smi_type_id"));
    for (dataset::ClientDataSet* types : typeDataSets()) {
        const dataset::Field active = types->fieldByName(u"active");
        const dataset::Field id = types->fieldByName(u"psych_smi_type_id");
        for (types->first(); !types->eof(); types->next()) {
            types->edit();
            active.setAsString(stored.contains(id.asString()) ? kYes : QStringLiteral("0"));
            types->post();
        }
        types->first();
    }
}

void Tsmi_v_f::showTickLists()
{
    // The grids show only while the dataset is open and the answer reads "1".
    const bool yes = psych_smi_cds.active() && psych_smi_cds.fieldByName(u"psych_smi_active").asString() == kYes;
    for (widgets::DataGrid* grid : {ui->cxGrid1, ui->cxGrid2, ui->cxGrid3, ui->cxGrid4})
        grid->setVisible(yes);
}

void Tsmi_v_f::markDetails(dataset::ClientDataSet& types)
{
    // Posts any tick still being edited in a grid before the walk reads it.
    types.checkBrowseMode();
    const dataset::Field active = types.fieldByName(u"active");
    const dataset::Field typeId = types.fieldByName(u"psych_smi_type_id");
    for (types.first(); !types.eof(); types.next()) {
        // An empty active is skipped and leaves that type's details as they are.
        if (active.asString().isEmpty())
            continue;
        const QVariantList key{typeId.value()};
        if (active.asString() != kYes) {
            // a type that is not ticked has no detail row, however many were stored for it
            while (psych_smi_detail_cds.locate(QStringLiteral("psych_smi_type_id"), key))
                psych_smi_detail_cds.deleteRecord();
            continue;
        }
        // A ticked type reuses its detail row, or gets a new one with a fresh serial key, linked
        // to the screening and the type.
        if (psych_smi_detail_cds.locate(QStringLiteral("psych_smi_type_id"), key)) {
            psych_smi_detail_cds.edit();
        } else {
            psych_smi_detail_cds.append();
            psych_smi_detail_cds.fieldByName(u"psych_smi_detail_id")
                .setAsInteger(GetSerialNumber(QStringLiteral("psych_smi_detail_id")));
            psych_smi_detail_cds.fieldByName(u"psych_smi_id").setAsString(fpsych_smi_id);
            psych_smi_detail_cds.fieldByName(u"psych_smi_type_id").setValue(typeId.value());
        }
        // Every ticked type's note is rewritten with the time of the save, in the given pattern.
        psych_smi_detail_cds.fieldByName(u"psych_smi_note")
            .setAsString(FormatDateTimeEx(QStringLiteral("yyyy-mm-dd H:n:s"), base::now()));
        psych_smi_detail_cds.post();
    }
}

void Tsmi_v_f::cxButton2Click()
{
    // the four questions share the answer, so "มี" walks all four lists and "ไม่มี" none
    if (psych_smi_cds.fieldByName(u"psych_smi_active").asString() == kYes)
        for (dataset::ClientDataSet* types : typeDataSets())
            markDetails(*types);
    // the screening before its details, so that no detail is ever stored without it
    SaveTogether({{&psych_smi_cds, screeningSql()}, {&psych_smi_detail_cds, detailSql()}});
    // accept follows SaveTogether, so the window closes only once that call has returned.
    accept();
}
