/*
 * Fills a list with one tickable entry per value and reads back the ticked texts, so setEntries
 * comes before showing and tickedEntries after. Only OK is connected, to accept.
 */
#include "reports/MultipleListQueryU.h"

#include "ui_MultipleListQuery.h"

#include <QScreen>

TMultipleListQueryForm::TMultipleListQueryForm(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TMultipleListQueryForm>())
{
    ui->setupUi(this);
    connect(ui->cxButton1, &QPushButton::clicked, this, &QDialog::accept);
}

TMultipleListQueryForm::~TMultipleListQueryForm() = default;

void TMultipleListQueryForm::setEntries(const QStringList& entries)
{
    // Clearing first makes a second call replace the entries instead of adding to them; each new
    // item is put in the list that owns it.
    ui->ListBox->clear();
    for (const QString& entry : entries) {
        auto* item = new QListWidgetItem(entry, ui->ListBox);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

QStringList TMultipleListQueryForm::tickedEntries() const
{
    QStringList ticked;
    for (int i = 0; i < ui->ListBox->count(); ++i)
        if (ui->ListBox->item(i)->checkState() == Qt::Checked)
            ticked << ui->ListBox->item(i)->text();
    return ticked;
}

QListWidget* TMultipleListQueryForm::ListBox() const
{
    return ui->ListBox;
}

// The frame's centre goes to the centre of the screen's free area before the window shows; with no
// screen Qt's placement stays.
void TMultipleListQueryForm::showEvent(QShowEvent* event)
{
    // Centred on the screen, not on the main window as the other dialogs are.
    if (QScreen* s = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
    QDialog::showEvent(event);
}
