/*
 * Makes FormShow run once, on the first show event only.
 */
#include "clinical/ShowingDialog.h"

#include "ui/Guarded.h"

void ShowingDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    prompts::Guarded([this] { FormShow(); });
}
