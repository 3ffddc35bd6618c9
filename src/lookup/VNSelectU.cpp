/*
 * Lists every visit of the patient in fHN_ and lets the user confirm one. exec() and showEvent
 * share m_loaded so that the list loads once per showing. exec() loads first and lets a failure
 * throw to its caller. A window shown some other way loads in showEvent, where a failure is shown
 * as an error. hideEvent clears the flag for the next showing. OK copies the current row's vn into
 * fVN_, and Cancel empties it.
 */
#include "lookup/VNSelectU.h"

#include "base/Clock.h"
#include "data/WXDMu.h"
#include "ui/Guarded.h"
#include "widgets/DataGrid.h"
#include "widgets/DataSetModel.h"

#include "ui_VNSelectForm.h"

#include <QScreen>
#include <QStyle>

TVNSelectForm* VNSelectForm = nullptr;

namespace {

// True only for a value held as a QDate equal to the clock's today; a null variant or a value of
// any other type counts as not today.
bool isToday(const QVariant& vstdate)
{
    return vstdate.typeId() == QMetaType::QDate && vstdate.toDate() == base::today();
}

} // namespace

TVNSelectForm::TVNSelectForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) // no system menu, no close box
    , ui(std::make_unique<Ui::TVNSelectForm>())
{
    ui->setupUi(this);
    ui->pictureLabel->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));

    using widgets::GridColumn;
    widgets::DataGrid* grid = ui->dxDBGrid1;
    // Colours a cell of a row visited today white on blue. Every other row, and every other role,
    // gets an empty value, which leaves the grid's own styling in place. The field is looked up on
    // each call, so a set without vstdate styles nothing.
    const auto todayInBlue = [this](int row, int role) -> QVariant {
        const int field = Vcds.fieldIndex(u"vstdate");
        if (field < 0 || !isToday(Vcds.rowValue(row, field)))
            return {};
        if (role == Qt::BackgroundRole)
            return QColor(0, 0, 255);
        if (role == Qt::ForegroundRole)
            return QColor(Qt::white);
        return {};
    };
    grid->setColumns({GridColumn::rowNumber(QStringLiteral("ลำดับ")).setWidth(50),
                      GridColumn::field(QStringLiteral("vstdate"), QStringLiteral("วันที่")).setWidth(90)
                          .setStyle(todayInBlue),
                      GridColumn::field(QStringLiteral("vsttime")).setWidth(70),
                      GridColumn::field(QStringLiteral("pttype")).setWidth(55),
                      GridColumn::field(QStringLiteral("pttypename")).setWidth(150),
                      GridColumn::field(QStringLiteral("pttypeno")).setWidth(110),
                      GridColumn::field(QStringLiteral("spclty_name"), QStringLiteral("แผนก")).setWidth(120),
                      GridColumn::field(QStringLiteral("remain_money"), QStringLiteral("ค้างชำระ")).setWidth(80)});
    grid->setFooterSummaries({widgets::FooterSummary::count({}, QStringLiteral("ลำดับ"))});
    grid->setReadOnly(true);
    grid->setDataSet(&Vcds);

    connect(ui->SeSkinButton2, &QPushButton::clicked, this, prompts::guard([this] { SeSkinButton2Click(); }));
    connect(ui->SeSkinButton1, &QPushButton::clicked, this, prompts::guard([this] { SeSkinButton1Click(); }));
    // Only the first picker alive becomes VNSelectForm; the destructor clears the pointer only
    // when it is this one.
    if (!VNSelectForm)
        VNSelectForm = this;
}

TVNSelectForm::~TVNSelectForm()
{
    if (VNSelectForm == this)
        VNSelectForm = nullptr;
}

int TVNSelectForm::exec()
{
    FormShow();
    // Set before QDialog::exec() shows the window, so showEvent does not load the list a second
    // time.
    m_loaded = true;
    return QDialog::exec();
}

void TVNSelectForm::FormShow()
{
    // Closing first drops the rows of the previous patient before the new query fills the set.
    Vcds.close();
    LoadDataSet(Vcds, QStringLiteral("select ovst.hn,ovst.vstdate,ovst.vsttime,ovst.vn,ovst.pttype,ovst.pttypeno ,"
                                     "pty.name as pttypename , vn_stat.remain_money,s.name as spclty_name  from ovst "
                                     " left outer join vn_stat on vn_stat.vn=ovst.vn "
                                     " left outer join pttype pty on pty.pttype=ovst.pttype "
                                     " left outer join spclty s on s.spclty = ovst.spclty  where ovst.hn=")
                          + SqlStr(fHN_) + QStringLiteral(" order by ovst.vstdate desc,ovst.vsttime desc "));
    const QVariant name = GetSQLValue(QStringLiteral("select concat(pname,fname,\"  \",lname) as name from patient  "
                                                     "where hn=")
                                      + SqlStr(fHN_));
    ui->SeSkinEdit1->setText(name.toString());
    ui->SeSkinEdit2->setText(fHN_);
}

void TVNSelectForm::SeSkinButton2Click()
{
    // The || below tests hasRow first, so fieldByName is never asked for vstdate on a closed or
    // empty set.
    const bool hasRow = Vcds.active() && Vcds.recordCount() > 0;
    // With no row there is no visit to confirm, ticked or not: OK would hand the caller an empty VN as a choice.
    if (!hasRow || (ui->VisitInDayCheck->isChecked() && !isToday(Vcds.fieldByName(u"vstdate").value()))) {
        prompts::userPrompts().showMessage(QStringLiteral("Invalid vn selected"));
        return;
    }
    // A refused OK returns before this line, so fVN_ keeps whatever it held before.
    fVN_ = Vcds.fieldByName(u"vn").asString();
    accept();
}

void TVNSelectForm::SeSkinButton1Click()
{
    fVN_.clear();
    reject();
}

void TVNSelectForm::showEvent(QShowEvent* event)
{
    if (!m_loaded) {
        m_loaded = true;
        prompts::Guarded([this] { FormShow(); });
    }
    // Centres the whole frame, title bar included, on the screen's available area each time the
    // window is shown.
    if (QScreen* s = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
    ui->dxDBGrid1->setFocus();
    QDialog::showEvent(event);
}

void TVNSelectForm::hideEvent(QHideEvent* event)
{
    // Clearing the flag lets the next showing load again, for example after fHN_ changed; the rows
    // themselves stay loaded.
    m_loaded = false;
    QDialog::hideEvent(event);
}

widgets::DataGrid* TVNSelectForm::dxDBGrid1() const
{
    return ui->dxDBGrid1;
}

QCheckBox* TVNSelectForm::VisitInDayCheck() const
{
    return ui->VisitInDayCheck;
}

QLineEdit* TVNSelectForm::SeSkinEdit1() const
{
    return ui->SeSkinEdit1;
}

QLineEdit* TVNSelectForm::SeSkinEdit2() const
{
    return ui->SeSkinEdit2;
}

QPushButton* TVNSelectForm::SeSkinButton1() const
{
    return ui->SeSkinButton1;
}

QPushButton* TVNSelectForm::SeSkinButton2() const
{
    return ui->SeSkinButton2;
}
