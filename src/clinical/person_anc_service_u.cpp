/*
 * Records one care row of person_anc_preg_care for a woman in the ANC register. FormShow loads or
 * starts the row keyed by FPersonANCPregCareID, and the new-record and before-post hooks fill in
 * its defaults and keys. cxButton2Click checks the date, the time and the woman's HN. When
 * anc_preg_care_location_id is 1 and NO_PCU_NEW_VISIT is not "Y", chooseVisit finds or makes a
 * visit. writeCare then adds a missing ovst row and Z392 diagnosis and writes the visit, the
 * diagnoses and the care in one transaction.
 */
#include "clinical/person_anc_service_u.h"

#include "base/Clock.h"
#include "data/SaveTransaction.h"
#include "data/WXDMu.h"
#include "data/WXDMuCounters.h"
#include "data/WXDMuGlobals.h"
#include "data/WXDMuLookups.h"
#include "data/WXDMuUtils.h"
#include "dataset/ClientDataSet.h"
#include "lookup/VNSelectU.h"
#include "thai/ThaiDate.h"
#include "ui/Guarded.h"
#include "widgets/BoundEditors.h"
#include "widgets/LookupComboBox.h"

#include "ui_person_anc_service_f.h"

namespace {

// A list of fixed rows stored with the window: a key column and a shown column, both texts.
void fillList(dataset::ClientDataSet& ds, const QString& key, const QString& name,
              const QVector<std::pair<QString, QString>>& rows)
{
    // Both columns are 20- and 50-character texts, with the key column as primary key;
    // createDataSet builds the set in memory.
    dataset::FieldDef k, n;
    k.name = key;
    k.size = 20;
    k.primaryKey = true;
    n.name = name;
    n.size = 50;
    ds.createDataSet({k, n});
    for (const auto& [id, text] : rows) {
        ds.append();
        ds.fieldByName(key).setAsString(id);
        ds.fieldByName(name).setAsString(text);
        ds.post();
    }
    // Merging the change log makes the fixed rows count as data rather than pending inserts.
    ds.mergeChangeLog();
    ds.first();
}

QString careSql(int personAncId)
{
    // This selects every care row of the register entry, not only this one, and the saves of the
    // care rows use it.
    return QStringLiteral("select * from person_anc_preg_care where person_anc_id = ") + QString::number(personAncId);
}

QString visitSql(const QString& vn)
{
    return QStringLiteral("select * from ovst where vn = ") + SqlStr(vn);
}

// Whether the HIS holds the VN (a visit being made in vn_lock) or a visit has it.
bool visitNumberTaken(const QString& vn)
{
    // Either count being nonzero means the VN is taken.
    return GetSQLValue(QStringLiteral("select count(*) as cc from vn_lock where vn = ") + SqlStr(vn)).toInt() != 0
           || GetSQLValue(QStringLiteral("select count(*) as cc from ovst where vn = ") + SqlStr(vn)).toInt() != 0;
}

// Visit numbers are the Buddhist-era year's last two digits, month, day, hour, minute and second.
QString visitNumber(const QDateTime& time)
{
    // The format gives a twelve-character VN, one per second, so the callers step the time forward
    // until visitNumberTaken is false.
    return FormatThaiDate(QStringLiteral("eemmddhhnnss"), time);
}

// Each level is both the key and the shown text of its row.
const QString levelNames[] = {QStringLiteral("ปกติ"), QStringLiteral("+1"), QStringLiteral("+2"),
                              QStringLiteral("Trace")};

} // namespace

Tperson_anc_service_f::Tperson_anc_service_f(QWidget* parent)
    : ShowingDialog(parent)
    , cds(std::make_unique<dataset::ClientDataSet>())
    , LocationCDs(std::make_unique<dataset::ClientDataSet>())
    , lcds(std::make_unique<dataset::ClientDataSet>())
    , m_levels(std::make_unique<dataset::ClientDataSet>())
    , ui(std::make_unique<Ui::Tperson_anc_service_f>())
{
    ui->setupUi(this);
    cds->onNewRecord = [this](dataset::ClientDataSet& ds) { cdsNewRecord(ds); };
    cds->beforePost = [this](dataset::ClientDataSet& ds) { cdsBeforePost(ds); };
    // The four normal/abnormal boxes below store "Y" or "N".
    fillList(*lcds, QStringLiteral("lookup_id"), QStringLiteral("lookup_name"),
             {{QStringLiteral("Y"), QStringLiteral("ปกติ")}, {QStringLiteral("N"), QStringLiteral("ผิดปกติ")}});
    QVector<std::pair<QString, QString>> levelRows;
    for (const QString& level : levelNames)
        levelRows.append({level, level});
    fillList(*m_levels, QStringLiteral("level"), QStringLiteral("level_name"), levelRows);

    ui->care_date->setDataField(cds.get(), QStringLiteral("care_date"));
    ui->care_time->setDataField(cds.get(), QStringLiteral("care_time"));
    ui->preg_care_number->setDataField(cds.get(), QStringLiteral("preg_care_number"));
    ui->real_preg_care->setDataField(cds.get(), QStringLiteral("real_preg_care"));
    ui->anc_preg_care_location_id->setListSource(LocationCDs.get(), QStringLiteral("anc_preg_care_location_id"),
                                                 QStringLiteral("anc_preg_care_location_name"));
    ui->anc_preg_care_location_id->setDataField(cds.get(), QStringLiteral("anc_preg_care_location_id"));
    // Each field takes its widget's objectName, so renaming a widget in the form changes the field
    // it binds to.
    for (widgets::DBEdit* edit : {ui->bps, ui->bpd, ui->rr, ui->temperature})
        edit->setDataField(cds.get(), edit->objectName());
    for (widgets::DBLookupComboBox* box :
         {ui->uterus_level_normal, ui->lochia_normal, ui->nipple_normal, ui->perineum_normal}) {
        box->setListSource(lcds.get(), QStringLiteral("lookup_id"), QStringLiteral("lookup_name"));
        box->setDataField(cds.get(), box->objectName());
    }
    for (widgets::DBLookupComboBox* box : {ui->albumin_level, ui->sugar_level}) {
        box->setListSource(m_levels.get(), QStringLiteral("level"), QStringLiteral("level_name"));
        box->setDataField(cds.get(), box->objectName());
    }
    ui->advice_text->setDataField(cds.get(), QStringLiteral("advice_text"));

    connect(ui->cxButton2, &QPushButton::clicked, this, prompts::guard([this] { cxButton2Click(); }));
    connect(ui->cxButton3, &QPushButton::clicked, this, prompts::guard([this] { cxButton3Click(); }));
    connect(ui->cxButton1, &QPushButton::clicked, this, prompts::guard([this] { cxButton1Click(); }));

    // selectVisit returns nullopt when the picker is not accepted; chooseVisit calls it only when
    // the patient already has visits on the care date.
    selectVisit = [](const QString& hn, const QDate& date) -> std::optional<QString> {
        TVNSelectForm picker;
        picker.fHN_ = hn;
        picker.fdate = date.startOfDay();
        if (prompts::userPrompts().execModal(picker) != QDialog::Accepted)
            return std::nullopt;
        return picker.Vcds.fieldByName(u"vn").asString(); // the chosen visit is the picker's current row
    };

    // The locations are read once, at construction.
    LoadDataSet(*LocationCDs, QStringLiteral("select * from anc_preg_care_location"));
}

Tperson_anc_service_f::~Tperson_anc_service_f() = default;

void Tperson_anc_service_f::FormShow()
{
    // A key of 0 means a new care row; a fresh counter key makes the load below find nothing, so a
    // row is appended under that key.
    if (FPersonANCPregCareID == 0)
        FPersonANCPregCareID = GetSerialNumber(QStringLiteral("person_anc_preg_care_id"));
    LoadDataSet(*cds, QStringLiteral("select * from person_anc_preg_care where person_anc_preg_care_id = ")
                          + QString::number(FPersonANCPregCareID));
    // append fires cdsNewRecord, which fills in the defaults of the new row.
    if (!cds->isEmpty())
        cds->edit();
    else
        cds->append();
}

void Tperson_anc_service_f::cdsNewRecord(dataset::ClientDataSet& ds)
{
    ds.fieldByName(u"care_date").setValue(base::today());
    // The number is the stored care count of the register entry plus one: two stored rows give 3.
    ds.fieldByName(u"preg_care_number")
        .setAsInteger(1 + GetSQLValue(QStringLiteral("select count(*) as cc from person_anc_preg_care where "
                                                     "person_anc_id = ") + QString::number(FPersonANCID))
                              .toInt());
    ds.fieldByName(u"real_preg_care").setAsString(QStringLiteral("Y"));
}

void Tperson_anc_service_f::cdsBeforePost(dataset::ClientDataSet& ds)
{
    // The keys are written on every post, so they always follow FPersonANCPregCareID and
    // FPersonANCID.
    ds.fieldByName(u"person_anc_preg_care_id").setAsInteger(FPersonANCPregCareID);
    ds.fieldByName(u"person_anc_id").setAsInteger(FPersonANCID);
}

void Tperson_anc_service_f::refuse(const QString& text)
{
    // refuse also closes the window as rejected, so each caller returns right after it.
    prompts::userPrompts().showMessage(text);
    reject();
}

void Tperson_anc_service_f::cxButton2Click()
{
    using State = dataset::ClientDataSet::State;
    dataset::ClientDataSet& care = *cds;
    // The date and the time are checked before the post, so a rejected row stays in edit.
    if (care.fieldByName(u"care_date").isNull()) {
        prompts::userPrompts().showMessage(QStringLiteral("Invalid care_date"));
        return;
    }
    if (care.fieldByName(u"care_time").isNull()) {
        prompts::userPrompts().showMessage(QStringLiteral("Invalid care_time"));
        return;
    }
    // Posting runs cdsBeforePost, which sets the keys before anything is written.
    if (care.state() == State::Edit || care.state() == State::Insert)
        care.post();

    // The patient comes from the person's citizen ID. An empty ID would match every patient without one, so
    // it finds no patient at all.
    const QString person = QStringLiteral(" from person where person_id = ") + QString::number(FPersonID);
    const QString cid = GetSQLValueText(QStringLiteral("select cid") + person);
    const QStringList patients =
        cid.trimmed().isEmpty()
            ? QStringList()
            : GetSQLStringList(QStringLiteral("select hn from patient where cid = ") + SqlStr(cid)
                               + QStringLiteral(" order by hn"));
    if (patients.isEmpty()) {
        refuse(QStringLiteral("Invalid HN"));
        return;
    }
    // The register knows the woman by the HN of the visit she was opened from. When the citizen ID names other
    // patients (a card number registered twice), the care would be tied to a stranger's visits.
    const QString ownHn = GetSQLValueText(QStringLiteral("select patient_hn") + person);
    // With no HN of her own and exactly one patient, that patient is used. Otherwise her own HN
    // must be among the patients: two patients and an empty own HN give an empty hn, which is
    // refused.
    const QString hn = ownHn.isEmpty() && patients.size() == 1 ? patients.first() : ownHn;
    if (!patients.contains(hn)) {
        refuse(QStringLiteral("เลขบัตรประชาชน ") + cid + QStringLiteral(" ไม่ตรงกับ HN ") + ownHn
               + QStringLiteral(" ของผู้รับบริการ"));
        return;
    }

    std::optional<Visit> visit;
    // Without a visit, the care is written with no vn.
    if (GetSysVar(QStringLiteral("NO_PCU_NEW_VISIT")) != QStringLiteral("Y")
        && care.fieldByName(u"anc_preg_care_location_id").asInteger() == 1) {
        visit = chooseVisit(hn, care.fieldByName(u"care_date").asDate(), care.fieldByName(u"care_time").value().toTime());
        if (!visit)
            return;
    }
    writeCare(hn, visit);
}

std::optional<Tperson_anc_service_f::Visit> Tperson_anc_service_f::chooseVisit(const QString& hn,
                                                                               const QDate& careDate,
                                                                               const QTime& careTime)
{
    // This counts the patient's visits on the care date; none means a visit is made at the care
    // time without asking.
    const int visits = GetSQLValue(QStringLiteral("select count(*) as cc from ovst where hn = ") + SqlStr(hn)
                                   + QStringLiteral(" and vstdate=") + SqlStr(QVariant(careDate)))
                           .toInt();
    Visit visit;
    if (visits == 0) {
        // a new visit at the care time; when the HIS holds that second, the next candidates lie 1, 3, 6, 10 ...
        // seconds after it
        visit.time = QDateTime(careDate, careTime);
        for (int k = 0;; ++k) {
            visit.time = visit.time.addSecs(k);
            visit.vn = visitNumber(visit.time);
            if (!visitNumberTaken(visit.vn))
                break;
        }
    } else if (const std::optional<QString> chosen = selectVisit(hn, careDate)) {
        visit.vn = *chosen;
        // An existing visit is returned at once, with its stored date and time and without the
        // recheck below.
        const QVariant date = GetSQLValue(QStringLiteral("select vstdate from ovst where vn = ") + SqlStr(visit.vn));
        const QVariant time = GetSQLValue(QStringLiteral("select vsttime from ovst where vn = ") + SqlStr(visit.vn));
        visit.time = QDateTime(date.toDate(), time.toTime());
        return visit;
    } else {
        // When the picker is cancelled, a care date more than 30 days before today is refused,
        // while exactly 30 days is allowed.
        if (careDate.daysTo(base::today()) > 30) {
            refuse(QStringLiteral("ไม่สามารถส่งตรวจย้อนหลังได้"));
            return std::nullopt;
        }
        if (GetSysVar(QStringLiteral("NO_PCU_NEW_VISIT")) == QStringLiteral("Y")) {
            refuse(QStringLiteral("ระบบไม่อนุญาตให้เพิ่ม Visit"));
            return std::nullopt;
        }
        // One moment gives both the VN and the visit time; a taken second moves on by one second instead of
        // asking the server again until the clock has moved.
        visit.time = base::now();
        // The milliseconds are dropped, so the VN and the stored visit time agree to the second.
        visit.time.setTime(QTime(visit.time.time().hour(), visit.time.time().minute(), visit.time.time().second()));
        for (visit.vn = visitNumber(visit.time); visitNumberTaken(visit.vn); visit.vn = visitNumber(visit.time))
            visit.time = visit.time.addSecs(1);
    }

    // another computer may have made a visit with this VN in the meantime
    dataset::ClientDataSet& ovst = WXDM().ovstcds;
    // This recheck covers the new VN from either branch.
    LoadDataSet(ovst, visitSql(visit.vn));
    if (!ovst.isEmpty()) {
        ovst.close();
        refuse(QStringLiteral("Please send again"));
        return std::nullopt;
    }
    return visit;
}

void Tperson_anc_service_f::writeCare(const QString& hn, const std::optional<Visit>& visit)
{
    dataset::ClientDataSet& care = *cds;
    dataset::ClientDataSet& ovst = WXDM().ovstcds;
    dataset::ClientDataSet& diagnoses = WXDM().OvstDiagCDS;
    if (visit) {
        // An empty VN is refused before anything is loaded or written.
        if (visit->vn.isEmpty()) {
            refuse(QStringLiteral("Invalid VN"));
            return;
        }
        ovst.close();
        LoadDataSet(ovst, visitSql(visit->vn));
        // a VN of another patient (taken meanwhile, or a visit moved to another HN) must not receive her care
        if (!ovst.isEmpty() && ovst.fieldByName(u"hn").asString() != hn) {
            ovst.close();
            refuse(QStringLiteral("Please send again"));
            return;
        }
        // A visit the HIS lacks is made here with her HN and the chosen date and time.
        if (ovst.isEmpty()) {
            ovst.append();
            ovst.fieldByName(u"vn").setAsString(visit->vn);
            ovst.fieldByName(u"vstdate").setValue(visit->time.date());
            ovst.fieldByName(u"vsttime").setValue(visit->time.time());
            ovst.fieldByName(u"hn").setAsString(hn);
            ovst.fieldByName(u"hos_guid").setAsString(GetNewGUID());
            ovst.fieldByName(u"cur_dep").setAsString(ComputerDepCode);
            ovst.fieldByName(u"pt_subtype").setAsInteger(0);
            ovst.post();
        }
        diagnoses.close();
        LoadDataSet(diagnoses, QStringLiteral("select * from ovstdiag where vn = ") + SqlStr(visit->vn));
        if (diagnoses.isEmpty()) { // a visit with any diagnosis keeps its own principal one
            diagnoses.append();
            // The diagnosis key comes from the "ovst_diag_id" counter.
            diagnoses.fieldByName(u"ovst_diag_id").setAsInteger(GetSerialNumber(QStringLiteral("ovst_diag_id")));
            diagnoses.fieldByName(u"vn").setAsString(visit->vn);
            diagnoses.fieldByName(u"hn").setAsString(hn);
            diagnoses.fieldByName(u"icd10").setAsString(QStringLiteral("Z392"));
            diagnoses.fieldByName(u"diagtype").setAsString(QStringLiteral("1"));
            diagnoses.post();
        }
        // The care row was posted earlier, so it is put into edit again to receive the vn.
        care.edit();
        care.fieldByName(u"vn").setAsString(visit->vn);
        care.post();
    }

    // The visit, the diagnoses and the care are written together; when the commit fails the method
    // returns and the window stays open.
    SaveTransaction save;
    if (visit) {
        save.apply(ovst, visitSql(visit->vn));
        save.apply(diagnoses, QStringLiteral("select * from ovstdiag where vn = ") + SqlStr(visit->vn));
    }
    save.apply(care, careSql(FPersonANCID));
    if (!save.commit())
        return;
    // When there is no visit, ResyncVN is given an empty string.
    ResyncVN(visit ? visit->vn : QString());
    accept();
}

void Tperson_anc_service_f::cxButton3Click()
{
    // A row still being inserted leaves no change once deleted, so nothing is written; a stored
    // row's deletion is written.
    cds->deleteRecord();
    if (cds->changeCount() > 0) {
        SaveTransaction save;
        save.apply(*cds, careSql(FPersonANCID));
        if (!save.commit())
            return;
    }
    accept();
}

void Tperson_anc_service_f::cxButton1Click()
{
    // Closes without writing; the pending care row is dropped with the window.
    reject();
}
