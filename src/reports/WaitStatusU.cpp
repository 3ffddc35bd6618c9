#include "reports/WaitStatusU.h"

#include "ui_WaitStatusForm.h"

#include <QScreen>

TWaitStatusForm::TWaitStatusForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , ui(std::make_unique<Ui::TWaitStatusForm>())
{
    ui->setupUi(this);
}

TWaitStatusForm::~TWaitStatusForm() = default;

void TWaitStatusForm::showEvent(QShowEvent* event)
{
    // centred on the screen rather than on the window that shows it
    if (QScreen* s = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
    QDialog::showEvent(event);
}
