/*
 * Shows the second risk alert: load puts the patient's name in the header and fills CVRisk with
 * the newest five visits. Each visit carries the percentage that ThaiCVRiskCal returns and the
 * colour of its level. The grid's colour column has no text of its own; its background is read row
 * by row from CVRisk's color field. The grid's highlight is made transparent so the current row
 * shows that colour too.
 */
#include "clinical/Ucolorchart_2.h"

#include "clinical/ClinicalData.h"
#include "clinical/RiskAlert.h"
#include "data/WXDMu.h"
#include "ui/Guarded.h"
#include "widgets/DataGrid.h"

#include "ui_Fcolorchart_2.h"

namespace {

// The visits with their risk, level colour and screening values. A visit without a usable screening row
// has no risk, and then no colour either: the level's IFs would otherwise paint it as low risk.
QString riskSql(const QString& hn)
{
    // The level follows the risk in percent: 25 lands on item 3, 40 or more on 5, and under 10 on
    // 1. dm is 1 only when the patient's first E10–E14 diagnosis date lies before the visit date,
    // so the visit of that first diagnosis itself counts as 0. Smoking types 2 and 3 count as
    // smoking. A screening row counts only if waist, height and pressure are non-zero and either
    // waist and height or cholesterol are present.
    return QStringLiteral(
               "SELECT z.*,IF(z.risk IS NULL,NULL,(SELECT ch_color FROM colorchart_items WHERE ch_id= "
               "IF(z.risk>=40,5,IF(z.risk>=30,4,IF(z.risk>=20,3,IF(z.risk>=10,2,1)))))) as color "
               "FROM (SELECT a.age,IF(a.dm='1','Y','N') as ncd,IF(a.smoking='1','Y','N') as smoke,a.bps,"
               "CONCAT('Chol: ',IFNULL(ROUND(a.cholesterol,2),'-'),', LDL: ',IFNULL(ROUND(a.ldl,2),'-'),"
               "', HDL: ',IFNULL(ROUND(a.hdl,2),'-')) as lab,"
               "ThaiCVRiskCal(a.age,a.sex,a.dm,a.smoking,a.bps,a.cholesterol,a.hdl,a.ldl,a.waist,a.height) as risk,"
               "a.vstdate FROM (SELECT v.vstdate,v.age_y as age,IF(v.sex='1',1,0) as sex, "
               "if(timestampdiff(day,dm.dm,v.vstdate)>0 , 1,0) as dm, "
               "IF(s.smoking_type_id IN('2','3'),1,0) as smoking,s.bps,s.tc as cholesterol,s.hdl,s.ldl,s.waist,"
               "s.height FROM vn_stat as v LEFT JOIN (SELECT * from opdscreen o where (waist<>\"0\" and "
               "height <>\"0\" and  bps<>\"0\" )           and o.bps  is not null  and (( waist is not null and "
               "o.height is not null) or tc is not null ))s on v.vn=s.vn LEFT JOIN (SELECT odx.hn,min(vstdate) as "
               "dm FROM ovstdiag odx             where odx.icd10 between \"E10\" and \"E1499\" GROUP BY hn) dm on "
               "v.hn=dm.hn WHERE v.hn=")
        + SqlStr(hn) + QStringLiteral(" ORDER BY v.vstdate DESC LIMIT 5) as a) as z");
}

} // namespace

TFcolorchart_2::TFcolorchart_2(QWidget* parent)
    : AlertDialog(parent)
    , ui(std::make_unique<Ui::TFcolorchart_2>())
{
    ui->setupUi(this);
    risk::buildLegend(ui->legendPanel);

    // The cell value is always empty; only the style set below gives the column its meaning.
    widgets::GridColumn colour = widgets::GridColumn::computed(QStringLiteral("สี"), [](int) { return QVariant(); });
    colour.setStyle([this](int row, int role) -> QVariant {
        if (role != Qt::BackgroundRole)
            return {};
        // The field is looked up at every paint, so a closed CVRisk, or one without a color field,
        // simply gives no background.
        const int field = CVRisk.fieldIndex(u"color");
        if (field < 0)
            return {};
        // When the stored text gives no colour, the cell keeps the grid's normal background.
        const std::optional<QColor> c = risk::storedColour(CVRisk.rowValue(row, field));
        return c ? QVariant(*c) : QVariant();
    });

    ShowInFixedGrid(ui->cxGridDBTableView1, &CVRisk, {
        widgets::GridColumn::field(QStringLiteral("age"), QStringLiteral("อายุ")).setWidth(50),
        widgets::GridColumn::field(QStringLiteral("ncd"), QStringLiteral("คลินิกDM")).setWidth(70),
        widgets::GridColumn::field(QStringLiteral("smoke"), QStringLiteral("สูบบุหรี่")).setWidth(70),
        widgets::GridColumn::field(QStringLiteral("bps"), QStringLiteral("BP")).setWidth(60),
        widgets::GridColumn::field(QStringLiteral("lab"), QStringLiteral("Cholesterol")).setWidth(290),
        colour.setWidth(90),
        widgets::GridColumn::field(QStringLiteral("risk"), QStringLiteral(" ")).setWidth(70),
        widgets::GridColumn::field(QStringLiteral("vstdate"), QStringLiteral("วันที่รับบริการ")).setWidth(110),
    }, true);
    // the current row is the newest visit: its highlight must not cover its colour
    QPalette palette = ui->cxGridDBTableView1->view()->palette();
    palette.setColor(QPalette::Highlight, Qt::transparent);
    palette.setColor(QPalette::HighlightedText, palette.color(QPalette::Text));
    ui->cxGridDBTableView1->view()->setPalette(palette);

    connect(ui->Button1, &QPushButton::clicked, this, prompts::guard([this] { Button1Click(); }));
}

TFcolorchart_2::~TFcolorchart_2() = default;

void TFcolorchart_2::load()
{
    ui->Button1->setFocus();
    // Without a visit the grid stays empty and the header unset.
    if (fvn.isEmpty())
        return;
    CDcolor.close();
    LoadDataSet(CDcolor, QStringLiteral("select concat(pname,fname,\" \",lname) as patient from patient where hn=")
                             + SqlStr(fhn) + QLatin1Char(' '));
    ui->Label18->setText(CDcolor.fieldByName(u"patient").asString());
    CVRisk.close();
    LoadDataSet(CVRisk, riskSql(fhn));
}
