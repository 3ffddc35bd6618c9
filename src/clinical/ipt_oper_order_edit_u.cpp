/*
 * Builds and edits the inpatient activity sheet of one ward and day. cxButton3Click looks up the
 * head row by date and ward on the image server. When there is none, it makes a head with a
 * counter key and, through addLines, one line per activity of the ward, and writes both in one
 * SaveTransaction. The lines are then loaded under m_headKey into ipt_oper_order_cds, where the
 * before-post hook works out each line's total and time stamp. cxButton2Click saves those lines
 * under the same key and closes.
 */
#include "clinical/ipt_oper_order_edit_u.h"

#include "base/Clock.h"
#include "clinical/ClinicalData.h"
#include "clinical/ipt_oper_setting_u.h"
#include "data/SaveTransaction.h"
#include "data/WXDMu.h"
#include "data/WXDMuCounters.h"
#include "data/WXDMuUtils.h"
#include "ui/Guarded.h"
#include "widgets/DataGrid.h"

#include "ui_ipt_oper_order_edit_f.h"

namespace {

// The sheet's lines; the head key is a number and goes in as one.
QString linesSql(int headKey)
{
    // The key is built from an int, so it needs no quoting: key 12 gives "...where
    // ipt_oper_head_id =12  ". The same text loads the lines and writes the lines of a new sheet.
    return QStringLiteral("select * from ipt_oper_order_wx  where ipt_oper_head_id =") + QString::number(headKey)
        + QStringLiteral("  ");
}

// Only the background role gets the light-blue colour; every other role returns an empty QVariant,
// so the grid keeps its own defaults there. It marks the columns the user cannot type into.
widgets::GridColumn painted(widgets::GridColumn column)
{
    column.setStyle([](int, int role) {
        return role == Qt::BackgroundRole ? QVariant(QColor(166, 202, 240)) : QVariant();
    });
    return column;
}

} // namespace

Tipt_oper_order_edit_f::Tipt_oper_order_edit_f(QWidget* parent)
    : ShowingDialog(parent)
    , ui(std::make_unique<Ui::Tipt_oper_order_edit_f>())
{
    ui->setupUi(this);
    // Every post of a line passes through this hook, whether it comes from the grid or from
    // addLines, so total and last_modify are set in that one place.
    ipt_oper_order_cds.beforePost = [this](dataset::ClientDataSet& ds) { ipt_oper_order_cdsBeforePost(ds); };
    // The look-up stores the ward code and shows its name; cxButton3Click reads that code as the
    // ward of the sheet.
    ui->ward_lookup->setListSource(&ward_cds, QStringLiteral("ward"), QStringLiteral("name"));

    // lines come only from the ward's activities: a line added or deleted by hand would have no key or leave
    // a hole in the sheet
    ShowInFixedGrid(ui->cxGrid1DBTableView1, &ipt_oper_order_cds, {
        painted(widgets::GridColumn::field(QStringLiteral("ipt_oper_code"), QStringLiteral("ID")).setReadOnly()),
        painted(widgets::GridColumn::field(QStringLiteral("ipt_oper_name"), QStringLiteral("กิจกรรม"))
                    .setReadOnly()
                    .setWidth(320)),
        widgets::GridColumn::field(QStringLiteral("count_1"), QStringLiteral("เวรดึก")),
        widgets::GridColumn::field(QStringLiteral("count_2"), QStringLiteral("เวรเช้า")),
        widgets::GridColumn::field(QStringLiteral("count_3"), QStringLiteral("เวรบ่าย")),
        // worked out on every post, so a typed total would only be overwritten
        painted(widgets::GridColumn::field(QStringLiteral("total"), QStringLiteral("รวมทั้งสิ้น")).setReadOnly()),
    }, false);
    // The footer sums run over the lines of the loaded sheet only: one sum per shift, plus the sum
    // of the totals.
    ui->cxGrid1DBTableView1->setFooterSummaries({
        widgets::FooterSummary::sum(QStringLiteral("count_1")),
        widgets::FooterSummary::sum(QStringLiteral("count_2")),
        widgets::FooterSummary::sum(QStringLiteral("count_3")),
        widgets::FooterSummary::sum(QStringLiteral("total")),
    });

    connect(ui->cxButton1, &QPushButton::clicked, this, prompts::guard([this] { cxButton1Click(); }));
    connect(ui->cxButton2, &QPushButton::clicked, this, prompts::guard([this] { cxButton2Click(); }));
    connect(ui->cxButton3, &QPushButton::clicked, this, prompts::guard([this] { cxButton3Click(); }));
    connect(ui->cxButton4, &QPushButton::clicked, this, prompts::guard([this] { cxButton4Click(); }));
}

Tipt_oper_order_edit_f::~Tipt_oper_order_edit_f() = default;

void Tipt_oper_order_edit_f::FormShow()
{
    // The wards come from the HIS database through LoadDataSet, while sheets and activities come
    // from the image server.
    prompts::Guarded([this] { LoadDataSet(ward_cds, QStringLiteral("select * from ward")); });
}

void Tipt_oper_order_edit_f::ipt_oper_order_cdsBeforePost(dataset::ClientDataSet& ds)
{
    // Each count is read with asInteger, so counts of 2, 3 and an empty one give a total of 5.
    const int total = ds.fieldByName(u"count_1").asInteger() + ds.fieldByName(u"count_2").asInteger()
        + ds.fieldByName(u"count_3").asInteger();
    ds.fieldByName(u"total").setAsInteger(total);
    ds.fieldByName(u"last_modify").setAsDateTime(base::now());
}

void Tipt_oper_order_edit_f::cxButton3Click()
{
    // The date editor can be empty, which gives nullopt; a sheet then cannot be found or made.
    const std::optional<QDate> date = ui->ipt_oper_head_date->date();
    const QString ward = ui->ward_lookup->editValue().toString();
    if (!date || ward.isEmpty()) {
        prompts::userPrompts().showMessage(QStringLiteral("กรุณาเลือก วันที่ และ หอผู้ป่วยใน"), prompts::Icon::Warning);
        return;
    }
    const QString day = FormatDateTimeEx(QStringLiteral("yyyy-mm-dd"), QDateTime(*date, {}));

    const QString headSql = QStringLiteral("select * from ipt_oper_head_wx    where ipt_oper_head_date = ")
        + SqlStr(day) + QLatin1Char(' ') + QStringLiteral(" and ward =") + SqlStr(ward) + QLatin1Char(' ');
    // The head is looked up by both date and ward, and its key then decides which lines are shown.
    LoadImageServerDataSet(ipt_oper_head_cds, headSql);
    if (!ipt_oper_head_cds.isEmpty()) {
        // a sheet is made once: activities added to the ward since do not join it
        m_headKey = ipt_oper_head_cds.fieldByName(u"ipt_oper_head_id").asInteger();
    } else {
        // The key comes from the named counter before anything is written, so the lines below can
        // carry it.
        const int key = GetSerialNumber(QStringLiteral("ipt_oper_head_id"));
        ipt_oper_head_cds.append();
        ipt_oper_head_cds.fieldByName(u"ipt_oper_head_id").setAsString(QString::number(key));
        ipt_oper_head_cds.fieldByName(u"ward").setAsString(ward);
        ipt_oper_head_cds.fieldByName(u"ipt_oper_head_date").setValue(*date);
        // The detail is stored as an empty string.
        ipt_oper_head_cds.fieldByName(u"ipt_oper_head_detail").setAsString(QString());
        ipt_oper_head_cds.fieldByName(u"hos_guid").setAsString(GetNewGUID());
        ipt_oper_head_cds.post();
        // The lines are posted but not yet written; they go to the server only with the head, in
        // the transaction below.
        addLines(key, *date, ward);
        // A head stored without all its lines would be found by the next preparing, which never adds lines to
        // a sheet: the head and its lines are written together or not at all.
        SaveTransaction save(SaveTransaction::Server::ImageServer);
        save.apply(ipt_oper_head_cds, headSql);
        save.apply(ipt_oper_order_cds, linesSql(key));
        if (!save.commit()) {
            // Closing drops the posted head and lines. m_headKey keeps its earlier value, and
            // because ipt_oper_order_cds is no longer active, cxButton2Click writes nothing.
            ipt_oper_head_cds.close();
            ipt_oper_order_cds.close(); // no line is left to save under a sheet that does not exist
            return;
        }
        // Only the key is needed after the commit; the head row is not shown.
        ipt_oper_head_cds.close();
        m_headKey = key;
    }

    // The lines are read again from the server, so the grid holds the stored rows of an old sheet
    // and of a new one alike.
    LoadImageServerDataSet(ipt_oper_order_cds, linesSql(*m_headKey));
    // an edit of an empty sheet would start a line without keys
    if (!ipt_oper_order_cds.isEmpty()) {
        // The first line is put into edit with a fresh last_modify.
        ipt_oper_order_cds.first();
        ipt_oper_order_cds.edit();
        ipt_oper_order_cds.fieldByName(u"last_modify").setAsDateTime(base::now());
    }
}

void Tipt_oper_order_edit_f::addLines(int headKey, const QDate& date, const QString& ward)
{
    // The ward's activities decide the lines; a ward without activities gets a head with no lines.
    LoadImageServerDataSet(ipt_oper_code_cds,
                           QStringLiteral("select * from ipt_oper_code_wx  where ward=") + SqlStr(ward)
                               + QLatin1Char(' '));
    // Loading the still-empty set gives it its fields before rows are appended.
    LoadImageServerDataSet(ipt_oper_order_cds, linesSql(headKey)); // a new sheet: no line yet
    for (ipt_oper_code_cds.first(); !ipt_oper_code_cds.eof(); ipt_oper_code_cds.next()) {
        ipt_oper_order_cds.append();
        // Each line draws its own key from the "ipt_oper_order_id" counter, so the counter is
        // called once per activity.
        ipt_oper_order_cds.fieldByName(u"ipt_oper_order_id")
            .setAsString(QString::number(GetSerialNumber(QStringLiteral("ipt_oper_order_id"))));
        ipt_oper_order_cds.fieldByName(u"ipt_oper_head_id").setAsString(QString::number(headKey));
        // The code and the name are copied into the line, so a later rename in the settings leaves
        // existing sheets as they are.
        ipt_oper_order_cds.fieldByName(u"ipt_oper_code").setValue(ipt_oper_code_cds.fieldByName(u"ipt_oper_code").value());
        ipt_oper_order_cds.fieldByName(u"ipt_oper_date").setValue(date);
        ipt_oper_order_cds.fieldByName(u"ward").setAsString(ward);
        ipt_oper_order_cds.fieldByName(u"ipt_oper_name").setValue(ipt_oper_code_cds.fieldByName(u"name").value());
        ipt_oper_order_cds.post();
    }
}

void Tipt_oper_order_edit_f::cxButton2Click()
{
    // When no sheet has been prepared, or a new sheet failed and its lines were closed, nothing is
    // saved, yet the message and the close still follow.
    if (m_headKey && ipt_oper_order_cds.active()) {
        // This is the same select as linesSql, with only the trailing spaces differing.
        const QString select = QStringLiteral("select * from ipt_oper_order_wx where ipt_oper_head_id =")
            + QString::number(*m_headKey) + QStringLiteral("   ");
        if (!SavedOrShown(SaveImageServerDataSet(ipt_oper_order_cds, select), ipt_oper_order_cds))
            return;
    }
    prompts::userPrompts().showMessage(QStringLiteral("บันทึกเสร็จแล้ว ! "));
    // The lines are closed before accept, so no cached row outlives the window.
    ipt_oper_order_cds.close();
    accept();
}

void Tipt_oper_order_edit_f::cxButton1Click()
{
    reject();
}

void Tipt_oper_order_edit_f::cxButton4Click()
{
    // The settings open modally over this window; they change the activity list, which is used
    // only when a new sheet is made.
    Tipt_oper_setting_f settings(this);
    prompts::userPrompts().execModal(settings);
}
