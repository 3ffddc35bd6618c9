/*
 * Edits the one pe_code row of fcode. load reads the doctors and that row; it appends a row with
 * the code when none exists, or puts the found row into edit. Either way the bound text and doctor
 * editors write into a pending row. Saving posts that row and writes it with
 * SaveTransaction::saveOne, against a select of the one code. Deleting first cancels the pending
 * change, then deletes a stored row and writes the deletion.
 */
#include "clinical/pe_code_detail_u.h"

#include "base/Clock.h"
#include "data/SaveTransaction.h"
#include "data/WXDMu.h"
#include "data/WXDMuUtils.h"
#include "ui/Guarded.h"

#include "ui_pe_code_detail_f.h"

Tpe_code_detail_f::Tpe_code_detail_f(QWidget* parent)
    : ShowingDialog(parent)
    , ui(std::make_unique<Ui::Tpe_code_detail_f>())
{
    ui->setupUi(this);
    // The editor and the look-up are bound to pe_code_cds, so typed values go straight into the
    // pending row.
    ui->cxDBTextEdit1->setDataField(&pe_code_cds, QStringLiteral("name"));
    ui->cxDBLookupComboBox1->setListSource(&doctor_cds, QStringLiteral("code"), QStringLiteral("name"));
    ui->cxDBLookupComboBox1->setDataField(&pe_code_cds, QStringLiteral("doctor"));

    connect(ui->cxButton1, &QPushButton::clicked, this, prompts::guard([this] { cxButton1Click(); }));
    connect(ui->cxButton2, &QPushButton::clicked, this, prompts::guard([this] { cxButton2Click(); }));
    connect(ui->cxButton3, &QPushButton::clicked, this, prompts::guard([this] { cxButton3Click(); }));
}

Tpe_code_detail_f::~Tpe_code_detail_f() = default;

void Tpe_code_detail_f::FormShow()
{
    prompts::Guarded([this] { load(); });
}

void Tpe_code_detail_f::load()
{
    LoadDataSet(doctor_cds, QStringLiteral("select * from doctor"));
    LoadDataSet(pe_code_cds, QStringLiteral("select * from pe_code  where code=") + SqlStr(fcode) + QLatin1Char(' '));
    if (pe_code_cds.isEmpty()) {
        pe_code_cds.append();
        pe_code_cds.fieldByName(u"code").setAsString(fcode);
    } else {
        pe_code_cds.edit();
    }
    // hos_guid is set on both the new and the found row, so every save stores the time the editor
    // was opened.
    pe_code_cds.fieldByName(u"hos_guid")
        .setAsString(FormatDateTimeEx(QStringLiteral("yyyy-mm-dd hh:nn:ss"), base::now()));
}

void Tpe_code_detail_f::cxButton1Click()
{
    const QString select = QStringLiteral("select * from pe_code where code=") + SqlStr(fcode) + QStringLiteral("  ");
    // The pending row is posted before it is written.
    SaveTransaction::post(pe_code_cds);
    if (SaveTransaction::saveOne(pe_code_cds, select))
        accept();
}

void Tpe_code_detail_f::cxButton2Click()
{
    const prompts::Answer answer = prompts::userPrompts().ask(QStringLiteral("ยืนยันการลบ !!"),
                                                              prompts::Buttons::OkCancel, prompts::Icon::Warning);
    if (answer == prompts::Answer::Ok) {
        using State = dataset::ClientDataSet::State;
        // Cancelling an insert removes the new row altogether; cancelling an edit brings back the
        // stored values before the row is deleted.
        if (pe_code_cds.state() == State::Edit || pe_code_cds.state() == State::Insert)
            pe_code_cds.cancel();
        // After a new row has been cancelled the set is empty, so nothing is deleted and the save
        // has nothing to write.
        if (pe_code_cds.active() && !pe_code_cds.isEmpty())
            pe_code_cds.deleteRecord();
        const QString select =
            QStringLiteral("select * from pe_code  where code=") + SqlStr(fcode) + QStringLiteral("  ");
        // A refused delete returns here, so the editor stays open.
        if (!SaveTransaction::saveOne(pe_code_cds, select))
            return;
    }
    // Cancel on the question also ends here, so the editor closes after either answer.
    reject();
}

void Tpe_code_detail_f::cxButton3Click()
{
    reject();
}
