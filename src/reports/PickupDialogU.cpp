/*
 * Builds the single-pick window: OK accepts, the other button rejects, focus starts in the list,
 * and setEntries replaces the entries.
 */
#include "reports/PickupDialogU.h"

#include "ui_PickupDialog.h"

TPickupDialog::TPickupDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , ui(std::make_unique<Ui::TPickupDialog>())
{
    ui->setupUi(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    connect(ui->Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->Button2, &QPushButton::clicked, this, &QDialog::reject);
    ui->dxPickEdit1->setFocus();
}

TPickupDialog::~TPickupDialog() = default;

void TPickupDialog::setEntries(const QStringList& entries)
{
    // Clearing first makes a repeated call replace the entries; with no entry current, the list's
    // current text stays empty until the user picks one.
    ui->dxPickEdit1->clear();
    ui->dxPickEdit1->addItems(entries);
    ui->dxPickEdit1->setCurrentIndex(-1); // a list box chooses its first entry by itself when filled
}

QComboBox* TPickupDialog::dxPickEdit1() const
{
    return ui->dxPickEdit1;
}
