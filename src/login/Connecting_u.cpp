/*
 * Fills the connection window from the settings file and saves the edited values back to it. The
 * constructor reads the five connection values through ReadConnectionValues, using this file's
 * defaults for missing keys, and reads the OPD-card and UTF-8 options straight from the ini file.
 * cxButton1Click first checks that every connection value fits code page 874, then writes those
 * values enciphered and the options in plain text. The file may go to another writable path, which
 * then replaces WXDM().ulo_ini_file. After that it reconnects and accepts. A proxy style moves the
 * group box caption inward.
 */
#include "login/Connecting_u.h"

#include "ui_Connecting_F.h"

#include "data/WXDMu.h"
#include "data/WXDMuSettings.h"
#include "data/WXDMuUtils.h"
#include "text/CodePage874.h"
#include "text/IniFile.h"
#include "text/SettingCipher.h"
#include "ui/Guarded.h"

#include <QProxyStyle>

namespace {

// The style draws a group box's caption from the box's very edge, where a Thai letter whose stroke begins left
// of its place (the "ฐ" of "ฐาน") loses its first pixels: the caption is drawn a little further in.
class CaptionInsetStyle : public QProxyStyle {
public:
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override
    {
        QRect r = QProxyStyle::subControlRect(control, option, part, widget);
        // Only the caption rectangle of a group box is shifted; every other part keeps the base
        // style's geometry.
        if (control == CC_GroupBox && part == SC_GroupBoxLabel)
            r.translate(CaptionInset, 0);
        return r;
    }

private:
    // The caption is moved this many pixels to the right.
    static constexpr int CaptionInset = 4;
};

// What the window shows for a key the settings file does not have.
const TWXDM::ConnectionValues windowDefaults{QStringLiteral("127.0.0.1"), QStringLiteral("hos"), QStringLiteral("jx"),
                                             QString(), QStringLiteral("3306")};

} // namespace

TConnecting_F::TConnecting_F(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
    , ui(std::make_unique<Ui::TConnecting_F>())
{
    ui->setupUi(this);
    auto* captionStyle = new CaptionInsetStyle;
    captionStyle->setParent(this); // after the group box among the children, so it outlives the box
    ui->cxGroupBox1->setStyle(captionStyle);
    connect(ui->cxButton1, &QPushButton::clicked, this, prompts::guard([this] { cxButton1Click(); }));
    connect(ui->cxButton2, &QPushButton::clicked, this, prompts::guard([this] { cxButton2Click(); }));

    const QString path = WXDM().ulo_ini_file;
    const text::IniFile ini(path);
    // With no file the boxes keep their designed values, and windowDefaults is not used.
    if (!ini.exists())
        return;
    const TWXDM::ConnectionValues values = ReadConnectionValues(path, windowDefaults);
    ui->password_hosxp->setText(values.password);
    ui->user_hosxp->setText(values.user);
    ui->host_hosxp->setText(values.host);
    ui->db_hosxp->setText(values.database);
    // The port is kept as text in the file; blanks are cut, and text that is not a number gives 0
    // (for example "33o6" gives 0).
    ui->port_hosxp->setValue(values.port.trimmed().toInt());
    ui->scale_opdcard->setCurrentText(ini.readString(SettingsSection, u"scale_opdcard", QStringLiteral("1.4")));
    ui->mode_opdcard->setCurrentText(ini.readString(SettingsSection, u"mode_opdcard", QStringLiteral("1.พยาบาล")));
    // The box is always shown unchecked, whatever the file holds, and saving always writes "N".
    ui->open_printserver->setChecked(false);
    // Only an exact "Y" checks the box; "y", "Yes" or a missing key leave it unchecked.
    ui->use_UTF8->setChecked(ini.readString(SettingsSection, u"use_UTF8", QStringLiteral("N")) == QLatin1String("Y"));
}

TConnecting_F::~TConnecting_F() = default;

void TConnecting_F::cxButton1Click()
{
    struct Entry {
        const char16_t* key;
        const QLabel* label;
        QString value;
    };
    // Only these five values are enciphered; the OPD-card and UTF-8 options below are written in
    // plain text.
    const Entry enciphered[] = {
        {u"host_hosxp", ui->hostLabel, ui->host_hosxp->text()},
        {u"user_hosxp", ui->userLabel, ui->user_hosxp->text()},
        {u"db_hosxp", ui->dbLabel, ui->db_hosxp->text()},
        {u"password_hosxp", ui->passwordLabel, ui->password_hosxp->text()},
        {u"port_hosxp", ui->portLabel, QString::number(ui->port_hosxp->value())},
    };
    // Every value is checked before anything is written, so a refused save leaves the whole file
    // untouched.
    for (const Entry& e : enciphered)
        if (!text::isCp874Encodable(e.value)) {
            // the file keeps code page 874 for the installations that share it; a lost character would
            // silently change the value
            prompts::userPrompts().showMessage(
                QStringLiteral("%1 holds characters that the settings file cannot keep; nothing was saved.")
                    .arg(e.label->text()),
                prompts::Icon::Warning);
            return;
        }

    TWXDM& dm = WXDM();
    // This may name a file other than ulo_ini_file; the comparison below tells the user when it
    // does.
    const QString path = WritableSettingsPath(dm.ulo_ini_file);
    text::IniFile ini(path);
    for (const Entry& e : enciphered)
        ini.writeString(SettingsSection, e.key, text::EncipherSetting(e.value));
    ini.writeString(SettingsSection, u"scale_opdcard", ui->scale_opdcard->currentText());
    ini.writeString(SettingsSection, u"mode_opdcard", ui->mode_opdcard->currentText());
    ini.writeString(SettingsSection, u"open_printserver", QStringLiteral("N"));
    ini.writeString(SettingsSection, u"use_UTF8", BoolToYN(ui->use_UTF8->isChecked()));
    ui->open_printserver->setChecked(false);
    if (path != dm.ulo_ini_file) {
        // Later reads, including the reconnect below, then go to the file that was just written.
        dm.ulo_ini_file = path;
        prompts::userPrompts().showMessage(
            QStringLiteral("The program's folder cannot be written: the connection settings were saved in %1")
                .arg(path),
            prompts::Icon::Information);
    }
    // The reconnect runs only after the file is written and the path is switched.
    dm.CheckConnection_ulo();
    accept();
}

void TConnecting_F::cxButton2Click()
{
    reject();
}
