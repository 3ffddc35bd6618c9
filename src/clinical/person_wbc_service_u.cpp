/*
 * Edits one well-baby care service of a patient found by HN (fhn) for an admission (fan) and visit
 * (fvn). It covers the child's person row, its birth record in person_labour, the service row of
 * the admission's register date, and that service's vaccine rows. Each vaccine row is booked as a
 * charge row in opitemrece, keyed by the row's opi_guid. The constructor creates and binds every
 * data set and then loads the look-up lists; FormShow loads or starts each row set and leaves it
 * in edit or insert state. Saving posts the sets, drops blank vaccine rows, then applies the sets,
 * deletes the charges of removed vaccines and rewrites the charges of stored ones in one
 * SaveTransaction before closing.
 */
#include "clinical/person_wbc_service_u.h"

#include "lookup/PatientSearchU.h"

#include "base/Clock.h"
#include "data/SaveTransaction.h"
#include "clinical/person_wbc_vaccine_detail_u.h"
#include "data/WXDMu.h"
#include "data/WXDMuCounters.h"
#include "data/WXDMuLookups.h"
#include "data/WXDMuUtils.h"
#include "dataset/ClientDataSet.h"
#include "ui/Guarded.h"
#include "widgets/BoundEditors.h"
#include "widgets/DataGrid.h"
#include "widgets/DataSetModel.h"
#include "widgets/LookupComboBox.h"

#include "ui_person_wbc_service_f.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QStyledItemDelegate>
#include <QToolButton>

namespace {

using dataset::ClientDataSet;

// The "lotno" cell: the lot number typed as it stands, and a button that opens the lot window for the row.
class LotnoDelegate : public QStyledItemDelegate {
public:
    // onButton runs only after the cell's text has been committed and its editor closed.
    LotnoDelegate(std::function<void()> onButton, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_onButton(std::move(onButton))
    {
    }

    // The editor is a frameless line edit with a tool button beside it; the focus proxy sends
    // typing and focus to the line edit rather than to the container.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* editor = new QWidget(parent);
        auto* layout = new QHBoxLayout(editor);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* line = new QLineEdit(editor);
        line->setFrame(false);
        auto* button = new QToolButton(editor);
        button->setObjectName(QStringLiteral("lotnoButton"));
        button->setText(QStringLiteral("…"));
        layout->addWidget(line);
        layout->addWidget(button);
        editor->setFocusProxy(line);
        // commitData and closeEditor are signals, and they cannot be emitted through the const
        // this of createEditor.
        auto* self = const_cast<LotnoDelegate*>(this);
        connect(button, &QToolButton::clicked, editor, [self, editor] {
            emit self->commitData(editor); // what was typed belongs to the row before the lot window opens
            // Closing comes after the commit so that setModelData still reads a live line edit.
            // Only then does the callback open the lot window on the row.
            emit self->closeEditor(editor);
            self->m_onButton();
        });
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* line = editor->findChild<QLineEdit*>();
        // QLineEdit::setText clears the modified flag, so the cell is filled from the model until
        // the user types; after that, a refresh does not overwrite the typed text.
        if (!line->isModified())
            line->setText(index.data(Qt::DisplayRole).toString());
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* line = editor->findChild<QLineEdit*>();
        // An untouched cell writes nothing back, so opening and leaving the lot cell does not set
        // the row's lot number again.
        if (line->isModified())
            model->setData(index, line->text(), Qt::EditRole);
    }

private:
    std::function<void()> m_onButton;
};

// The object name of the widget must match a child of the form. It is also the column name, unless
// `column` names another column of the same set.
template <typename Editor>
void bind(QWidget& form, const char* name, ClientDataSet* ds, const char* column = nullptr)
{
    auto* editor = form.findChild<Editor*>(QLatin1String(name));
    Q_ASSERT(editor);
    editor->setDataField(ds, QLatin1String(column ? column : name));
}

struct LookupBinding {
    // The box is bound to the person_labour column with this name; `key` is the column of the list
    // matched against it, and `shown` is the column displayed.
    const char* name;                        // the drop-down, named after its column of person_labour
    // A pointer to member lets this static table name a data set of whichever window uses it.
    std::unique_ptr<ClientDataSet> Tperson_wbc_service_f::*list;
    const char* key;
    const char* shown;
};

// Key names need not equal the bound column: person_labour_place_id is matched against
// person_labor_place_id. Both hospcode boxes share the single hospcode_cds list.
const LookupBinding labourLookups[] = {
    {"person_labour_place_id", &Tperson_wbc_service_f::person_labour_place_cds, "person_labor_place_id",
     "person_labour_place_name"},
    {"labour_hospcode", &Tperson_wbc_service_f::hospcode_cds, "hospcode", "name"},
    {"person_labour_type_id", &Tperson_wbc_service_f::person_labour_type_cds, "person_labour_type_id",
     "person_labour_type_name"},
    {"person_labour_doctor_type_id", &Tperson_wbc_service_f::person_labour_doctor_type_cds,
     "person_labour_doctor_type_id", "person_labour_doctor_type_name"},
    {"person_labour_birth_no_id", &Tperson_wbc_service_f::person_labour_birth_no_cds, "person_labour_birth_no_id",
     "person_labour_birth_no_name"},
    {"labor_ba_id", &Tperson_wbc_service_f::labor_ba_cds, "labor_ba_id", "labor_ba_name"},
    {"thalassaemia_wife_location_type_id", &Tperson_wbc_service_f::thalassaemia_location_type_cds,
     "thalassaemia_location_type_id", "thalassaemia_location_type_name"},
    {"thyroid_test_hospcode", &Tperson_wbc_service_f::hospcode_cds, "hospcode", "name"},
};

// The look-up lists, loaded when the window is made, in this order.
struct LookupList {
    // The constructor creates each set in this table and later loads it with `sql`.
    std::unique_ptr<ClientDataSet> Tperson_wbc_service_f::*list;
    const char* sql;
};

// The hospcode list shows code, colon, type and name joined in one "name" column, with hospcode as
// its key.
const LookupList lookupLists[] = {
    {&Tperson_wbc_service_f::wbc_vaccine_cds, "select * from wbc_vaccine"},
    {&Tperson_wbc_service_f::er_oper_code_cds, "select * from er_oper_code"},
    {&Tperson_wbc_service_f::doctor_cds, "select * from doctor"},
    {&Tperson_wbc_service_f::person_labour_place_cds, "select * from person_labour_place"},
    {&Tperson_wbc_service_f::hospcode_cds, "select   hospcode,concat(hospcode,\":\",hosptype,name)as name from hospcode"},
    {&Tperson_wbc_service_f::person_labour_type_cds, "select * from person_labour_type"},
    {&Tperson_wbc_service_f::person_labour_doctor_type_cds, "select * from person_labour_doctor_type"},
    {&Tperson_wbc_service_f::thalassaemia_location_type_cds, "select * from thalassaemia_location_type"},
    {&Tperson_wbc_service_f::labor_ba_cds, "select * from labor_ba"},
    {&Tperson_wbc_service_f::person_labour_birth_no_cds, "select * from person_labour_birth_no"},
};

// Shown when no person row matches the HN, both at show time and when a parent is searched, and
// also when the person set was never loaded.
const QString notRegistered = QStringLiteral("ไม่พบทะเบียนในบัญชี 1 !");

} // namespace

// bindEditors and bindGrids hold raw pointers to the data sets, so every set is created first,
// bound next, and the look-up lists are loaded last into sets that are already bound.
Tperson_wbc_service_f::Tperson_wbc_service_f(QWidget* parent)
    : ShowingDialog(parent)
    , ui(std::make_unique<Ui::Tperson_wbc_service_f>())
{
    for (auto* ds : {&person_cds, &person_labour_cds, &person_wbc_service_cds, &person_wbc_vaccine_detail_cds,
                     &opitemrece_cds, &person_vaccine_group_lot_cds, &doctor_operation_cds})
        *ds = std::make_unique<ClientDataSet>();
    for (const LookupList& l : lookupLists)
        this->*l.list = std::make_unique<ClientDataSet>();
    person_cds->beforePost = [this](ClientDataSet& ds) { person_cdsBeforePost(ds); };
    person_wbc_vaccine_detail_cds->beforePost = [this](ClientDataSet& ds) {
        person_wbc_vaccine_detail_cdsBeforePost(ds);
    };

    ui->setupUi(this);
    bindEditors();
    bindGrids();
    connect(ui->cxButton2, &QPushButton::clicked, this, prompts::guard([this] { cxButton2Click(); }));
    connect(ui->cxButton1, &QPushButton::clicked, this, prompts::guard([this] { cxButton1Click(); }));
    connect(ui->cxButton6, &QPushButton::clicked, this, prompts::guard([this] { cxButton6Click(); }));
    connect(ui->cxButton7, &QPushButton::clicked, this, prompts::guard([this] { cxButton7Click(); }));
    // takeParent runs the search through this member; by default it shows ShowPatientSearch for
    // the given HN box.
    showPatientSearch = [](QLineEdit* edit) { return ShowPatientSearch(edit); };

    for (const LookupList& l : lookupLists)
        LoadDataSet(*(this->*l.list), QString::fromUtf8(l.sql));
}

Tperson_wbc_service_f::~Tperson_wbc_service_f() = default;

// Service measures bind to person_wbc_service, the names and birth date and time bind to person,
// and all birth details bind to person_labour.
void Tperson_wbc_service_f::bindEditors()
{
    QWidget& form = *this;
    ClientDataSet* service = person_wbc_service_cds.get();
    for (const char* name : {"body_weight", "height", "head_length"})
        bind<widgets::DBEdit>(form, name, service);

    ClientDataSet* person = person_cds.get();
    for (const char* name : {"mother_name", "father_name"}) {
        bind<widgets::DBEdit>(form, name, person);
        // Only takeParent writes the parent names, together with the matching person id and cid.
        form.findChild<widgets::DBEdit*>(QLatin1String(name))->dataLink()->setReadOnly(true); // set by "ค้น" only
    }
    bind<widgets::DBDateEdit>(form, "birthdate", person);
    bind<widgets::DBTimeEdit>(form, "birthtime", person);

    ClientDataSet* labour = person_labour_cds.get();
    for (const char* name : {"gravida", "baby_no", "ga", "birth_weight", "body_length", "apgar_score_1", "apgar_score_5"})
        bind<widgets::DBSpinEdit>(form, name, labour);
    // The form already uses head_length for the service's measure, so the birth value has its own
    // editor name bound to person_labour.head_length.
    bind<widgets::DBSpinEdit>(form, "head_length_birth", labour, "head_length");
    for (const char* name : {"remark", "tsh_result"})
        bind<widgets::DBEdit>(form, name, labour);
    for (const char* name : {"has_asphyxia", "has_vitk", "thyroid_screen", "thyroid_confirm", "thyroid_treatment"})
        bind<widgets::DBCheckBox>(form, name, labour);
    for (const char* name : {"thyroid_screen_date", "thyroid_confirm_date", "thyroid_treatment_date"})
        bind<widgets::DBDateEdit>(form, name, labour);
    for (const LookupBinding& l : labourLookups) {
        auto* box = findChild<widgets::DBLookupComboBox*>(QLatin1String(l.name));
        box->setListSource((this->*l.list).get(), QLatin1String(l.key), QLatin1String(l.shown));
        box->setDataField(labour, QLatin1String(l.name));
    }
    // The column stores Y for the first item and N for the second; thyroid_result below stores 1,
    // 2 or 3.
    ui->labour_status->setItems({{QStringLiteral("ปกติ"), QStringLiteral("Y")}, {QStringLiteral("ผิดปกติ"), QStringLiteral("N")}},
                                2);
    ui->labour_status->setDataField(labour, QStringLiteral("labour_status"));
    ui->thyroid_result->setItems({{QStringLiteral("ปกติ"), QStringLiteral("1")},
                                  {QStringLiteral("ผิดปกติ"), QStringLiteral("2")},
                                  {QStringLiteral("ไม่ได้ตรวจ"), QStringLiteral("3")}},
                                 3);
    ui->thyroid_result->setDataField(labour, QStringLiteral("thyroid_result"));
}

// The vaccine grid edits person_wbc_vaccine_detail. The doctor operation grid is bound too, but
// its tab is disabled.
void Tperson_wbc_service_f::bindGrids()
{
    using widgets::GridColumn;
    ui->vaccineGrid->setDataSet(person_wbc_vaccine_detail_cds.get());
    ui->vaccineGrid->setColumns({
        GridColumn::rowNumber(QStringLiteral("ลำดับ")).setWidth(50),
        GridColumn::lookup(QStringLiteral("wbc_vaccine_id"), QStringLiteral("บริการ vaccine"), wbc_vaccine_cds.get(),
                           QStringLiteral("wbc_vaccine_id"), QStringLiteral("wbc_vaccine_name"))
            .setWidth(200),
        GridColumn::field(QStringLiteral("vaccine_lotno"), QStringLiteral("lotno")).setWidth(120),
        GridColumn::field(QStringLiteral("vaccine_expire_date"), QStringLiteral("วันหมดอายุ"))
            .setReadOnly()
            .setFocusable(false)
            .setWidth(100),
        GridColumn::lookup(QStringLiteral("doctor_code"), QStringLiteral("เจ้าหน้าที่"), doctor_cds.get(),
                           QStringLiteral("code"), QStringLiteral("name"))
            .setWidth(180),
    });
    ui->vaccineGrid->setNavigatorVisible(false);
    widgets::GridView* view = ui->vaccineGrid->view();
    // The button click does not go through a guarded connect, so the callback wraps
    // lotnoButtonClick in prompts::Guarded itself.
    view->setItemDelegateForColumn(ui->vaccineGrid->model()->columnOf(QStringLiteral("vaccine_lotno")),
                                   new LotnoDelegate([this] { prompts::Guarded([this] { lotnoButtonClick(); }); },
                                                     view));
    // Right-clicking the grid offers this single action, which adds a vaccine row through N1Click.
    auto* add = new QAction(QStringLiteral("เพิ่มข้อมูล"), view);
    add->setObjectName(QStringLiteral("N1"));
    connect(add, &QAction::triggered, this, prompts::guard([this] { N1Click(); }));
    view->addAction(add);
    view->setContextMenuPolicy(Qt::ActionsContextMenu);
    // It is needed for the Enter-to-Tab handling in eventFilter.
    view->installEventFilter(this);

    ui->operationGrid->setDataSet(doctor_operation_cds.get());
    ui->operationGrid->setNavigatorVisible(false);
    ui->innerPages->setTabEnabled(ui->innerPages->indexOf(ui->operationSheet), false);
}

// In the vaccine grid, an unmodified Return or Enter is replaced by a Tab sent to the same view,
// so the focus moves to the next cell. Returning true means the grid never receives the Enter
// itself.
bool Tperson_wbc_service_f::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->vaccineGrid->view() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QApplication::sendEvent(watched, &tab);
            return true;
        }
    }
    return ShowingDialog::eventFilter(watched, event);
}

// Both loading and applying the service row use this query, so both always address the same row.
QString Tperson_wbc_service_f::serviceSql() const
{
    const QString sql = QStringLiteral("select * from person_wbc_service  where person_wbc_id=") + SqlStr(WbcRegisterID);
    // an admission without its date: the service made for it has no date either and is found by its visit
    if (!WbcServiceDate.isValid() || WbcServiceDate.isNull())
        return sql + QStringLiteral(" and service_date is null and vn=") + SqlStr(fvn);
    return sql + QStringLiteral(" and service_date=")
           + SqlStr(FormatDateTimeEx(QStringLiteral("yyyy-mm-dd"), WbcServiceDate.toDate().startOfDay()));
}

// WbcServiceID is set by FormShow, so this query is only meaningful after FormShow has run. It
// serves loading, applying and reloading alike.
QString Tperson_wbc_service_f::vaccineSql() const
{
    return QStringLiteral("select * from person_wbc_vaccine_detail  where person_wbc_service_id=") + SqlStr(WbcServiceID);
}

// With no person for the HN, FormShow returns before any row set is loaded. The save and parent
// buttons detect this through person_cds->active().
void Tperson_wbc_service_f::FormShow()
{
    WbcPersonID = GetSQLValueText(QStringLiteral("select person_id from person where patient_hn=") + SqlStr(fhn));
    if (WbcPersonID.isEmpty()) {
        prompts::userPrompts().showMessage(notRegistered);
        return;
    }
    WbcServiceDate = GetSQLValue(QStringLiteral("select regdate from ipt where an=") + SqlStr(fan));
    WbcRegisterID = GetSQLValueText(QStringLiteral("select person_wbc_id from person_wbc where person_id=")
                                    + SqlStr(WbcPersonID));

    LoadDataSet(*person_cds, QStringLiteral("select * from person  where person_id=") + SqlStr(WbcPersonID));
    if (!person_cds->isEmpty()) {
        // The person row stays in edit state with last_update stamped, so the save posts it
        // whether or not the user changed it.
        person_cds->edit();
        person_cds->fieldByName(u"last_update").setAsDateTime(base::now());
    }

    LoadDataSet(*person_labour_cds, QStringLiteral("select * from person_labour  where person_id=") + SqlStr(WbcPersonID));
    // When there is no birth record, a new one tied to the person is started, so the birth editors
    // always have a row to write into.
    if (person_labour_cds->isEmpty()) {
        person_labour_cds->append();
        person_labour_cds->fieldByName(u"person_id").setAsString(WbcPersonID);
    } else {
        person_labour_cds->edit();
    }

    ClientDataSet& service = *person_wbc_service_cds;
    LoadDataSet(service, serviceSql());
    // A new service takes its id from the person_wbc_service_id counter. Its measures are copied
    // from person_labour columns: height comes from body_length, and body_weight and head_length
    // from the columns of the same names.
    if (service.isEmpty()) {
        // a new service starts from the measures of the birth record
        const auto birth = [this](const char* column) {
            return GetSQLValue(QStringLiteral("select %1 from person_labour where person_id = ").arg(QLatin1String(column))
                               + SqlStr(WbcPersonID));
        };
        service.append();
        WbcServiceID = QString::number(GetSerialNumber(QStringLiteral("person_wbc_service_id")));
        service.fieldByName(u"person_wbc_service_id").setAsString(WbcServiceID);
        service.fieldByName(u"service_date").setValue(WbcServiceDate);
        service.fieldByName(u"person_wbc_id").setAsString(WbcRegisterID);
        service.fieldByName(u"body_weight").setValue(birth("body_weight"));
        service.fieldByName(u"vn").setAsString(fvn);
        service.fieldByName(u"height").setValue(birth("body_length"));
        service.fieldByName(u"head_length").setValue(birth("head_length"));
        service.fieldByName(u"wbc_location_type_id").setAsInteger(1);
    } else {
        service.edit();
        WbcServiceID = service.fieldByName(u"person_wbc_service_id").asString();
    }

    ClientDataSet& vaccines = *person_wbc_vaccine_detail_cds;
    LoadDataSet(vaccines, vaccineSql());
    // An empty list starts with an inserted row ready for the first vaccine; otherwise the first
    // stored row is opened for edit.
    if (vaccines.isEmpty()) {
        vaccines.append();
    } else {
        vaccines.first();
        vaccines.edit();
    }
}

// last_update is refreshed at every post, not only at show time.
void Tperson_wbc_service_f::person_cdsBeforePost(ClientDataSet& ds)
{
    ds.fieldByName(u"last_update").setAsDateTime(base::now());
}

// Only new rows get an id, the current WbcServiceID and a fresh guid. Stored rows keep their guid,
// so bookCharge finds their existing charge row by hos_guid.
void Tperson_wbc_service_f::person_wbc_vaccine_detail_cdsBeforePost(ClientDataSet& ds)
{
    if (ds.state() != ClientDataSet::State::Insert)
        return;
    ds.fieldByName(u"person_wbc_vaccine_detail_id")
        .setAsInteger(GetSerialNumber(QStringLiteral("person_wbc_vaccine_detail_id")));
    ds.fieldByName(u"person_wbc_service_id").setAsInteger(WbcServiceID.toInt());
    ds.fieldByName(u"opi_guid").setAsString(GetNewGUID());
}

// The row being inserted is cancelled before it is posted when it still has no vaccine, so
// beforePost never takes a counter number for it.
void Tperson_wbc_service_f::dropBlankVaccineRows()
{
    ClientDataSet& vaccines = *person_wbc_vaccine_detail_cds;
    const int vaccine = vaccines.fieldIndex(u"wbc_vaccine_id");
    if (vaccines.state() == ClientDataSet::State::Insert && vaccines.fieldByName(u"wbc_vaccine_id").isNull())
        vaccines.cancel();
    if (vaccines.state() != ClientDataSet::State::Browse)
        vaccines.post();
    // rows added in this showing without a vaccine would be stored and charged as an empty item
    for (int row = vaccines.rowCount() - 1; row >= 0; --row) {
        if (vaccines.rowStatus(row) == dataset::UpdateStatus::Inserted && vaccines.rowIsNull(row, vaccine)) {
            vaccines.setCurrentRow(row);
            vaccines.deleteRecord();
        }
    }
}

// Birth record and service are posted without a state check, since FormShow left both in edit or
// insert.
void Tperson_wbc_service_f::cxButton2Click()
{
    using State = ClientDataSet::State;
    if (!person_cds->active()) {
        prompts::userPrompts().showMessage(notRegistered);
        return;
    }
    if (person_cds->state() == State::Edit || person_cds->state() == State::Insert)
        person_cds->post();
    person_labour_cds->post();
    person_wbc_service_cds->post();
    dropBlankVaccineRows();

    // the charge rows of vaccine rows that were removed
    QStringList removedCharges;
    // The guids of deleted vaccine rows exist only as old values in the delta, so they are
    // gathered before the sets are applied.
    const dataset::Delta removed = person_wbc_vaccine_detail_cds->delta();
    const int guid = removed.fieldIndex(u"opi_guid");
    for (int r = 0; r < removed.count(); ++r) {
        const QString g = removed.oldValue(r, guid).toString();
        // A deleted row without a guid has no charge row that could be found.
        if (removed.rows[r].status == dataset::UpdateStatus::Deleted && !g.isEmpty())
            removedCharges << g;
    }

    // The sets are applied in a fixed order: person, birth record, service, vaccines. Each uses
    // the same query that loaded it.
    SaveTransaction save;
    save.apply(*person_cds, QStringLiteral("select * from person  where person_id=") + SqlStr(WbcPersonID));
    save.apply(*person_labour_cds, QStringLiteral("select * from person_labour  where person_id=") + SqlStr(WbcPersonID));
    save.apply(*person_wbc_service_cds, serviceSql());
    save.apply(*person_wbc_vaccine_detail_cds, vaccineSql());
    // Charges are touched only when every set applied. Every vaccine row returned by vaccineSql at
    // this point has its charge rewritten, not just the changed ones.
    if (save.ok()) {
        for (const QString& g : std::as_const(removedCharges))
            save.execute(QStringLiteral("delete from opitemrece where hos_guid=") + SqlStr(g));
        ClientDataSet booked;
        LoadDataSet(booked, vaccineSql());
        for (booked.first(); !booked.eof(); booked.next())
            bookCharge(save, booked);
    }
    // When the commit fails, the window stays open with its rows as they are.
    if (!save.commit())
        return;
    // The reload picks up the rows just stored, including the ids and guids that beforePost gave
    // the new rows.
    LoadDataSet(*person_wbc_vaccine_detail_cds, vaccineSql());
    accept();
}

// An existing charge row found by the guid is edited; otherwise one is appended carrying that
// guid. Every listed column is then overwritten, so saving again refreshes price, staff and times.
void Tperson_wbc_service_f::bookCharge(SaveTransaction& save, ClientDataSet& vaccine)
{
    const QString guid = vaccine.fieldByName(u"opi_guid").asString();
    // a row without a vaccine is no item; a row without its guid (made by another program) cannot be told
    // from other charge rows without one
    if (vaccine.fieldByName(u"wbc_vaccine_id").isNull() || guid.trimmed().isEmpty())
        return;
    const QString item = SqlStr(vaccine.fieldByName(u"wbc_vaccine_id").asString());
    const QString staff = SqlStr(vaccine.fieldByName(u"doctor_code").asString());
    const QString priceSql = QStringLiteral("select price from wbc_vaccine  where wbc_vaccine_id=") + item;
    const auto text = [](const QString& sql) { return QVariant(GetSQLValueText(sql)); };

    const QString chargeSql = QStringLiteral("select * from opitemrece  where hos_guid=") + SqlStr(guid);
    // This single set is reused for each vaccine row, and each call reloads it.
    ClientDataSet& charge = *opitemrece_cds;
    LoadDataSet(charge, chargeSql);
    if (charge.isEmpty()) {
        charge.append();
        charge.fieldByName(u"hos_guid").setAsString(guid);
    } else {
        charge.edit();
    }
    const QDateTime now = base::now();
    // qty is 1, so unitprice, sum_price and cost all take wbc_vaccine.price; a price of 150 gives
    // 150 in each. vstdate is the service date, while rxdate and rxtime are the moment of saving.
    const std::pair<const char16_t*, QVariant> values[] = {
        {u"an", fan},
        {u"icode", text(QStringLiteral("select icode from wbc_vaccine  where wbc_vaccine_id=") + item)},
        {u"qty", 1},
        {u"idr", QStringLiteral("N/A")},
        {u"unitprice", text(priceSql)},
        {u"vstdate", WbcServiceDate},
        {u"vsttime", GetSQLValue(QStringLiteral("select vsttime from ovst where vn=") + SqlStr(fvn))},
        {u"doctor", vaccine.fieldByName(u"doctor_code").value()},
        {u"rxdate", now.date()},
        {u"rxtime", now.time()},
        {u"hcode", text(QStringLiteral("select hospitalcode from opdconfig"))},
        {u"print", QStringLiteral("N")},
        {u"dep_code", text(QStringLiteral("select k.depcode from onlineuser o  left outer join opduser op on "
                                          "op.loginname=o.kskloginname   left outer join kskdepartment k on "
                                          "k.department=o.department  where op.doctorcode=") + staff)},
        {u"order_no", text(QStringLiteral("select order_no from opitemrece  where an=") + SqlStr(fan)
                           + QStringLiteral(" and sub_type=\"1\" limit 1 "))},
        {u"sub_type", QStringLiteral("1")},
        {u"pttype", text(QStringLiteral("select pttype from ovst where vn=") + SqlStr(fvn))},
        {u"income", text(QStringLiteral("select income from s_drugitems  where icode in(select icode from wbc_vaccine  "
                                        "where wbc_vaccine_id=") + item + QStringLiteral(")"))},
        {u"staff", text(QStringLiteral("select o.loginname from doctor d  left outer join opduser o on "
                                       "o.doctorcode=d.code   where d.code=") + staff)},
        {u"doctor_lock", QStringLiteral("N")},
        {u"paidst", text(QStringLiteral("select paidst from pttype p   where p.pttype in(select pttype from ovst where "
                                        "vn=") + SqlStr(fvn) + QStringLiteral(")"))},
        {u"item_no", QStringLiteral("1")},
        {u"last_modified", now},
        {u"sum_price", text(priceSql)},
        {u"cost", text(priceSql)},
    };
    for (const auto& [field, value] : values)
        charge.fieldByName(QStringView(field)).setValue(value);
    charge.post();
    save.apply(charge, chargeSql, false);
}

void Tperson_wbc_service_f::cxButton1Click()
{
    reject();
}

// `role` prefixes the columns, so "mother" writes mother_person_id, mother_name and mother_cid.
// The row stays in edit state until the save posts it.
void Tperson_wbc_service_f::takeParent(const char* role)
{
    if (!person_cds->active()) {
        prompts::userPrompts().showMessage(notRegistered);
        return;
    }
    // the box still holds the HN of the last search, which is the other parent's
    if (!showPatientSearch(ui->TempHNEdit))
        return;
    const QString hn = SqlStr(ui->TempHNEdit->text());
    const QVariant personId = GetSQLValue(QStringLiteral("select person_id  from person  where patient_hn = ") + hn);
    if (!personId.isValid()) { // an HN that is no person must not wipe the parent already recorded
        prompts::userPrompts().showMessage(notRegistered);
        return;
    }
    // The name joins pname and fname with no space, then a space, then lname.
    const QString name = GetSQLValueText(
        QStringLiteral("select concat(pname,fname,\" \",lname) as name  from person  where patient_hn = ") + hn);
    const QString cid = GetSQLValueText(QStringLiteral("select cid  from person  where patient_hn = ") + hn);
    const QString prefix = QLatin1String(role);
    person_cds->edit();
    person_cds->fieldByName(prefix + QStringLiteral("_person_id")).setValue(personId);
    person_cds->fieldByName(prefix + QStringLiteral("_name")).setAsString(name);
    person_cds->fieldByName(prefix + QStringLiteral("_cid")).setAsString(cid);
}

void Tperson_wbc_service_f::cxButton6Click()
{
    takeParent("mother");
}

void Tperson_wbc_service_f::cxButton7Click()
{
    takeParent("father"); // its own search: the HN of the mother's search is not the father's
}

// The detail window gets this window and works on the same open rows. Empty ids are passed for a
// row that has not been posted yet.
void Tperson_wbc_service_f::openVaccineDetail(const QString& detailId, const QString& vaccineId)
{
    Tperson_wbc_vaccine_detail_f detail(*this, this);
    detail.fperson_wbc_vaccine_detail_id = detailId;
    detail.fwbc_vaccine_id = vaccineId;
    prompts::userPrompts().execModal(detail);
}

void Tperson_wbc_service_f::lotnoButtonClick()
{
    // Does nothing when FormShow found no person and the vaccine set was never loaded.
    ClientDataSet& row = *person_wbc_vaccine_detail_cds;
    if (!row.active())
        return;
    row.edit();
    // A row inserted but not yet posted passes an empty detail id, because beforePost assigns the
    // id only when the row is posted.
    openVaccineDetail(row.fieldByName(u"person_wbc_vaccine_detail_id").asString(),
                      row.fieldByName(u"wbc_vaccine_id").asString());
}

void Tperson_wbc_service_f::N1Click()
{
    ClientDataSet& rows = *person_wbc_vaccine_detail_cds;
    if (!rows.active())
        return;
    // The new row is inserted before the detail window opens, so the window works on a row of this
    // set.
    rows.insert();
    openVaccineDetail(QString(), QString());
}
