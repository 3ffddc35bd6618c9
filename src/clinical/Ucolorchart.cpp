/*
 * Fills the colour-chart alert once the opener has set the visit and patient. load reads the
 * patient's name and sex factor, fills the grid with five chart rows, and passes the creatinine
 * codes, weight and factor to showKidneyFunction. That method takes the latest creatinine result
 * and asks kidney::estimate for four estimates. It writes them into the labels and hands the same
 * two-decimal texts to storeKidneyFunction, which keeps one ovst_gfr row per visit. CDcolor is
 * shared: it first holds the patient row and is then reloaded with the chart rows, so every value
 * of the first load must be read before the second.
 */
#include "clinical/Ucolorchart.h"

#include "clinical/ClinicalData.h"
#include "clinical/KidneyFunction.h"
#include "clinical/RiskAlert.h"
#include "data/SaveTransaction.h"
#include "data/WXDMu.h"
#include "data/WXDMuCounters.h"
#include "data/WXDMuUtils.h"
#include "ui/Guarded.h"
#include "widgets/DataGrid.h"

#include "ui_Fcolorchart.h"

namespace {

// A number from a value of the database: NULL and anything that is not a number give nullopt.
std::optional<double> numberOf(const QVariant& value)
{
    // Trimming first lets " 1.2 " read as 1.2. "<0.5", "Positive", an empty text and NULL all fail
    // the parse and give nullopt rather than 0.
    bool ok = false;
    const double v = value.toString().trimmed().toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// The five latest visit dates of the patient with a systolic pressure, each with the level that the colour
// chart gives its bands. Clinic membership is compared with the visit's own "Y"/"N": inside the level's
// subquery a bare `chronic` would name the chart's own column and match every row.
QString chartSql(const QString& hn, const QString& dmCode, const QString& htCode, const QString& tcList)
{
    // Each band is rounded down to the chart's steps: age 65 goes to 60, systolic 150 to 140 and
    // cholesterol 250 to 240. Anything under the lowest step goes on the bottom step, so age 35
    // counts as 40 and cholesterol 150 as 160. The WHERE test on os.bps also drops visits without
    // a screening row, because a NULL pressure never compares unequal to 0. The remaining rows are
    // grouped per date and the newest five are kept.
    return QStringLiteral(
               "SELECT vs.sex,vs.age_y as age,ch.lab_ch as cholesterol,if(cm.hn is null,\"N\",\"Y\") chronic,"
               "if(os.smoking_type_id=2,\"Y\",\"N\") smokes,concat(floor(os.bps),\"/\",floor(os.bpd)) as bp,"
               "group_concat(distinct if(cm.clinic=")
        + SqlStr(dmCode) + QStringLiteral(",\"DM\",if(cm.clinic=") + SqlStr(htCode)
        + QStringLiteral(
               ",\"HT\",null)) order by cm.clinic) ncd,vs.vstdate,"
               "(select ch_name from colorchart as c left join colorchart_items as i on(c.color=i.ch_id) "
               "where c.has=if(ch.lab_ch>0,\"Y\",\"N\") "
               "and c.chronic=if(cm.hn is null,\"N\",\"Y\") and c.sex=vs.sex "
               "and c.age=if(vs.age_y>=70,70,if(vs.age_y>=60,60,if(vs.age_y>=50,50,40))) "
               "and c.smoke=smokes and c.bp=if(os.bps>=180,180,if(os.bps>=160,160,if(os.bps>=140,140,120))) "
               "and c.cholesterol=if(ch.lab_ch>=320,320,if(ch.lab_ch>=280,280,if(ch.lab_ch>=240,240,"
               "if(ch.lab_ch>=200,200,160)))) limit 1) color "
               "FROM vn_stat as vs LEFT JOIN ovstdiag as od ON(vs.vn=od.vn) "
               "LEFT JOIN opdscreen as os ON(vs.vn=os.vn) "
               "left join clinicmember cm on vs.hn=cm.hn and cm.clinic in (")
        + SqlStr(dmCode) + QLatin1Char(',') + SqlStr(htCode)
        + QStringLiteral(
               ") left join (select lh.vn,lo.lab_order_result as lab_ch from lab_head lh, lab_order lo "
               " where lh.lab_order_number=lo.lab_order_number and lo.lab_items_code in(")
        + tcList
        + QStringLiteral(")) as ch on(ch.vn=vs.vn) WHERE vs.hn=") + SqlStr(hn)
        + QStringLiteral(" AND os.bps<>0 GROUP BY vs.vstdate ORDER BY vs.vstdate DESC LIMIT 5");
}

// The patient's latest creatinine result that is not empty ("Repeat" taken out), with its date from the
// same row. The codes go in unquoted: quoted, "12,15" would be one text and match only code 12.
QString creatinineSql(const QString& hn, const QString& crList)
{
    // Ordering by date and then time picks the latest of several results on one day. Empty and
    // NULL results are filtered out before the limit, so an empty latest result gives way to the
    // last one with text.
    return QStringLiteral("select REPLACE(lo.lab_order_result,\"Repeat\",\"\") as lab_order_result,lh.order_date "
                          "from lab_head lh, lab_order lo  where lh.lab_order_number=lo.lab_order_number "
                          "and lo.lab_items_code in(")
        + crList + QStringLiteral(") and lh.hn=") + SqlStr(hn)
        + QStringLiteral("  and (lo.lab_order_result <>\"\" and lo.lab_order_result is not null) "
                         " order by lh.order_date desc, lh.order_time desc limit 1");
}

// Turns the lab item name held in a system variable into the list of its lab codes. The queries
// above splice that list unquoted into their in(...) lists.
QString labCodesOf(const QString& sysVarName)
{
    return GetSQLList(QStringLiteral("select lab_items_code from lab_items where lab_items_name=")
                      + SqlStr(GetSysVar(sysVarName)) + QLatin1Char(' '));
}

} // namespace

TFcolorchart::TFcolorchart(QWidget* parent)
    : AlertDialog(parent)
    , ui(std::make_unique<Ui::TFcolorchart>())
{
    ui->setupUi(this);
    risk::buildLegend(ui->legendPanel);

    // color is the ch_name that the chart subquery picked, or NULL when no chart row matches the
    // visit's bands.
    ShowInFixedGrid(ui->cxGrid1DBTableView1, &CDcolor, {
        widgets::GridColumn::field(QStringLiteral("age"), QStringLiteral("อายุ")),
        widgets::GridColumn::field(QStringLiteral("ncd"), QStringLiteral("คลินิก")),
        widgets::GridColumn::field(QStringLiteral("smokes"), QStringLiteral("สูบบุหรี่")),
        widgets::GridColumn::field(QStringLiteral("bp"), QStringLiteral("BP")),
        widgets::GridColumn::field(QStringLiteral("cholesterol"), QStringLiteral("Cholesterol")),
        widgets::GridColumn::field(QStringLiteral("color"), QStringLiteral("ผลการประเมิน")),
        widgets::GridColumn::field(QStringLiteral("vstdate"), QStringLiteral("วันที่รับบริการ")),
    }, true);
    ui->cxGrid1DBTableView1->setColumnsFitWidth(true);

    connect(ui->Button1, &QPushButton::clicked, this, prompts::guard([this] { Button1Click(); }));
}

TFcolorchart::~TFcolorchart() = default;

void TFcolorchart::load()
{
    ui->Button1->setFocus();
    // With no visit nothing is loaded, and the grid and labels stay as the form left them.
    if (fvn.isEmpty())
        return;

    // This is the latest screening weight of the patient over all visits. A missing or non-numeric
    // weight becomes 0, which storeKidneyFunction treats as unknown.
    const double weight = numberOf(GetSQLValue(QStringLiteral("select bw from opdscreen where hn=") + SqlStr(fhn)
                                               + QStringLiteral(" and (bw<>\"\" or bw>0) order by vn desc limit 1")))
                              .value_or(0);
    const QString dmCode =
        GetSQLValue(QStringLiteral("SELECT sys_value FROM sys_var WHERE sys_name='dm_clinic_code'")).toString();
    const QString htCode =
        GetSQLValue(QStringLiteral("SELECT sys_value FROM sys_var WHERE sys_name='ht_clinic_code'")).toString();
    const QString crList = labCodesOf(QStringLiteral("lab_link_cr"));
    const QString tcList = labCodesOf(QStringLiteral("lab_link_tc"));

    CDcolor.close();
    // factor is 1 for sex 1 and 0.85 otherwise, and goes unchanged to kidney::estimate. The name
    // and factor must be read here, before CDcolor is closed and reloaded with the chart rows.
    LoadDataSet(CDcolor, QStringLiteral("select concat(pname,fname,\" \",lname) as patient,sex,"
                                        "if(sex=1,1,0.85) as factor from patient where hn=")
                             + SqlStr(fhn) + QLatin1Char(' '));
    ui->Label18->setText(CDcolor.fieldByName(u"patient").asString());
    const double factor = CDcolor.fieldByName(u"factor").asFloat();

    CDcolor.close();
    LoadDataSet(CDcolor, chartSql(fhn, dmCode, htCode, tcList));

    // This runs even when the chart is empty, since the kidney labels depend only on the
    // creatinine result.
    showKidneyFunction(crList, weight, factor);
}

void TFcolorchart::showKidneyFunction(const QString& crList, double weight, double factor)
{
    dataset::ClientDataSet latest;
    LoadDataSet(latest, creatinineSql(fhn, crList));
    // A patient with no creatinine result that has text shows no kidney function and gets no
    // ovst_gfr row.
    if (latest.isEmpty())
        return;
    const std::optional<double> r = numberOf(latest.fieldByName(u"lab_order_result").value());
    const QDate resultDate = latest.fieldByName(u"order_date").asDate();
    // The age is the current visit's age, whatever the date of the result.
    const std::optional<double> age =
        numberOf(GetSQLValue(QStringLiteral("select age_y from vn_stat where vn=") + SqlStr(fvn)));
    // A result such as "<0.5" or "Positive", or a visit without an age, leaves the formulas undefined: such a
    // result counts as none, so nothing is shown or stored.
    const std::optional<kidney::Estimates> e = r && age ? kidney::estimate(*r, *age, weight, factor) : std::nullopt;
    if (!e)
        return;

    // An unreadable order date leaves the heading as it is; the estimates are still shown.
    if (resultDate.isValid())
        ui->Panel12->setText(ui->Panel12->text()
                             + FormatDateTimeEx(QStringLiteral("d/mm/eeee"), QDateTime(resultDate, {})));

    const QString crcl = kidney::twoDecimals(e->crcl);
    const QString ckdEpi = kidney::twoDecimals(e->ckdEpi);
    const QString egfr = kidney::twoDecimals(e->thaiEgfr);
    const QString mdrd = kidney::twoDecimals(e->mdrd);
    const QString unit = QStringLiteral(" (ml/min/1.73 m2)");
    // With 15 significant digits the result prints as read, for example 1.2 as "1.2" and not
    // "1.20".
    ui->L1->setText(QString::number(*r, 'g', 15));
    ui->L2->setText(crcl + QStringLiteral(" (") + kidney::clearanceStage(e->crcl)
                    + QStringLiteral(") (ค่าปกติ 90-140)"));
    ui->L3->setText(ckdEpi + unit + QStringLiteral(" (") + kidney::filtrationStage(e->ckdEpi) + QLatin1Char(')'));
    ui->L4->setText(egfr + unit + QStringLiteral(" (") + kidney::filtrationStage(e->thaiEgfr) + QLatin1Char(')'));
    ui->L5->setText(mdrd + unit + QStringLiteral(" (") + kidney::clearanceStage(e->mdrd) + QLatin1Char(')'));

    // The stored texts are the very ones shown, already cut to two decimals.
    storeKidneyFunction(weight, *r, ckdEpi, egfr, mdrd);
}

void TFcolorchart::storeKidneyFunction(double weight, double r, const QString& ckdEpi, const QString& egfr,
                                       const QString& mdrd)
{
    const QString select = QStringLiteral("select * from ovst_gfr where vn=") + SqlStr(fvn);
    // The visit's existing row, if any, is loaded so that a second showing edits it instead of
    // adding another.
    LoadDataSet(ovst_gfr_cds, select + QLatin1Char(' '));
    // There is one row per visit. With none yet a new row is appended; otherwise the first loaded
    // row is edited and its values overwritten.
    if (ovst_gfr_cds.isEmpty())
        ovst_gfr_cds.append();
    else
        ovst_gfr_cds.edit();
    ovst_gfr_cds.fieldByName(u"vn").setAsString(fvn);
    try {
        // A weight found over the patient's visits is stored as a number. With none, the visit's
        // own bw is copied as text, which may itself be empty.
        if (weight > 0)
            ovst_gfr_cds.fieldByName(u"bw").setAsFloat(weight);
        else
            ovst_gfr_cds.fieldByName(u"bw").setAsString(
                GetSQLValue(QStringLiteral("select bw from opdscreen where vn=") + SqlStr(fvn) + QLatin1Char(' '))
                    .toString());
    } catch (const std::exception&) {
        // the weight is a nicety of the row; a visit weight that cannot be read or stored leaves it empty
    }
    // CrCl is shown but not stored; only the creatinine and the three filtration estimates go into
    // the row.
    ovst_gfr_cds.fieldByName(u"creatinine").setAsFloat(r);
    ovst_gfr_cds.fieldByName(u"ckd_epi").setAsString(ckdEpi);
    ovst_gfr_cds.fieldByName(u"egfr").setAsString(egfr);
    ovst_gfr_cds.fieldByName(u"mdrd").setAsString(mdrd);
    ovst_gfr_cds.fieldByName(u"hos_guid").setAsString(QStringLiteral("by Quillarest"));
    // The row is posted before saveOne so the edit is part of what gets written; saveOne's result
    // is not checked.
    ovst_gfr_cds.post();
    (void)SaveTransaction::saveOne(ovst_gfr_cds, select);
}
