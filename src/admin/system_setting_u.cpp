/*
 * Shows the eight switches of sys_var as check boxes and writes them back. Each box is found by
 * its object name, which is the switch's key. The constructor leaves every box undecided, and
 * FormShow reads the stored values on each show made by the program. The stateChanged connection
 * keeps caption and colour in step through PropertiesChange, and cxButton2Click writes only the
 * boxes that have left the undecided state.
 */
#include "admin/system_setting_u.h"

#include "ui_system_setting_f.h"

#include "data/WXDMuCounters.h"
#include "ui/Guarded.h"

#include <QApplication>
#include <QGroupBox>
#include <QShowEvent>

const Tsystem_setting_f::Switch Tsystem_setting_f::switches[8] = {
    {"ulo_special_pp", "N"}, {"ulo_clinic_anonimus", "N"}, {"ulo_icf_status", "N"}, {"ulo_functional", "N"},
    {"ulo_vaccine", "N"},    {"ulo_emergency", "B"},       {"ulo_psychiatry", "B"}, {"ulo_opdscreen", "B"},
};

Tsystem_setting_f::Tsystem_setting_f(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::Tsystem_setting_f>())
{
    ui->setupUi(this);
    for (const Switch& s : switches) {
        QCheckBox* b = box(s.key);
        // This is set before the signal is connected, so no caption is set for the undecided
        // state.
        b->setCheckState(Qt::PartiallyChecked); // undecided until the stored value is read
        connect(b, &QCheckBox::stateChanged, this, prompts::guard([this, b] { PropertiesChange(b); }));
    }
    connect(ui->cxButton2, &QPushButton::clicked, this, prompts::guard([this] { cxButton2Click(); }));
    connect(ui->cxButton1, &QPushButton::clicked, this, prompts::guard([this] { cxButton1Click(); }));
}

Tsystem_setting_f::~Tsystem_setting_f() = default;

QCheckBox* Tsystem_setting_f::box(const char* key) const
{
    auto* b = findChild<QCheckBox*>(QLatin1String(key));
    // Every key in switches must name a check box on the form.
    Q_ASSERT(b);
    return b;
}

void Tsystem_setting_f::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        prompts::Guarded([this] { FormShow(); });
}

void Tsystem_setting_f::FormShow()
{
    QStringList unread;
    for (const Switch& s : switches) {
        QCheckBox* b = box(s.key);
        bool read = false;
        const QString value = GetSysVar(QLatin1String(s.key), &read);
        if (!read) {
            // shown unticked it would be saved as off over what is stored: it stays undecided and is not written
            b->setCheckState(Qt::PartiallyChecked);
            b->setEnabled(false);
            b->setText(QStringLiteral("อ่านค่าไม่ได้"));
            const auto* group = qobject_cast<QGroupBox*>(b->parentWidget());
            // The message names the box's group title when the box sits directly in a group box,
            // and the raw key otherwise.
            unread << (group ? group->title() : QLatin1String(s.key));
            continue;
        }
        b->setEnabled(true);
        // Leaving the undecided state emits stateChanged, so PropertiesChange sets the caption and
        // colour for each box that was read.
        b->setCheckState(value == QLatin1String("Y") ? Qt::Checked : Qt::Unchecked);
        b->setTristate(false); // a click must not lead back to the undecided state
    }
    if (!unread.isEmpty())
        prompts::userPrompts().showMessage(
            QStringLiteral("อ่านค่าการตั้งค่าต่อไปนี้ไม่ได้ จะไม่บันทึกทับค่าเดิม\n") + unread.join(QLatin1Char('\n')),
            prompts::Icon::Warning);
}

void Tsystem_setting_f::PropertiesChange(QCheckBox* box)
{
    const bool ticked = box->checkState() == Qt::Checked;
    box->setText(ticked ? QStringLiteral("เปิดใช่งาน") : QStringLiteral("ปิดใช่งาน"));
    QPalette palette = box->palette();
    // The normal colour comes from the application palette for this widget, so ticking a box again
    // returns it to that colour instead of keeping it red.
    palette.setColor(QPalette::WindowText, ticked ? QApplication::palette(box).color(QPalette::WindowText) : Qt::red);
    box->setPalette(palette);
}

void Tsystem_setting_f::cxButton2Click()
{
    for (const Switch& s : switches) {
        const Qt::CheckState state = box(s.key)->checkState();
        if (state != Qt::PartiallyChecked) // a switch that was never read keeps what is stored
            SetSysVar(QLatin1String(s.key), state == Qt::Checked ? QStringLiteral("Y") : QLatin1String(s.offValue));
    }
    accept();
}

void Tsystem_setting_f::cxButton1Click()
{
    reject();
}
