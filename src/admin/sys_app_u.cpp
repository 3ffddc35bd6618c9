/*
 * Imports the four script packages that ship beside the program into table sys_app_script. On a
 * show made by the program, FormShow loads each package file into its own dataset, and
 * packageDataSet maps indexes 0 to 3 onto those datasets. Each import button passes its index to
 * importPackage. importPackage loads the stored row into temp_cds, copies the package's script
 * fields over it and saves it. On the way, copyValue turns binary fields of older package files
 * into text.
 */
#include "admin/sys_app_u.h"

#include "ui_sys_app_f.h"

#include "base/Clock.h"
#include "data/WXDMu.h"
#include "data/WXDMuCounters.h"
#include "login/Connecting_u.h"
#include "text/CodePage874.h"
#include "ui/Guarded.h"

#include <QCoreApplication>
#include <QDir>
#include <QShowEvent>
#include <QStringDecoder>

namespace {

// A text kept as bytes (an old blob): UTF-8 when it is valid UTF-8, else the Thai code page of older files.
QString bytesAsText(const QByteArray& bytes)
{
    // The decoder is stateless, so hasError reflects only this buffer. One invalid sequence
    // anywhere sends the whole blob to the code page decoder.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    return utf8.hasError() ? text::fromCp874(bytes) : text;
}

void copyValue(const dataset::Field& to, const dataset::Field& from)
{
    // Only a non-null binary field going into a text field is decoded. Every other pair, including
    // a null blob, is copied as the plain value.
    if (from.def().isBinary() && to.def().isText() && !from.isNull())
        to.setValue(bytesAsText(from.asBytes()));
    else
        to.setValue(from.value());
}

} // namespace

const Tsys_app_f::Package Tsys_app_f::packages[4] = {
    {"sys_app_script_SYS_ONESTOPSERVICE_FORM_for_HOSxP_PCU.cds", "SYS_ONESTOPSERVICE_FORM"},
    {"sys_app_script_SYS_SCREEN_FORM_for_HOSxP.cds", "SYS_SCREEN_FORM"},
    {"sys_app_script_SYS_DOCTOR_FORM_for_HOSxP.cds", "SYS_DOCTOR_FORM"},
    {"sys_app_script_SYS_IPT_FORM_for_HOSxP.cds", "SYS_IPT_FORM"},
};

Tsys_app_f::Tsys_app_f(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::Tsys_app_f>())
{
    ui->setupUi(this);
    connect(ui->cxButton1, &QPushButton::clicked, this, prompts::guard([this] { cxButton1Click(); }));
    connect(ui->cxButton3, &QPushButton::clicked, this, prompts::guard([this] { cxButton3Click(); }));
    connect(ui->cxButton4, &QPushButton::clicked, this, prompts::guard([this] { cxButton4Click(); }));
    connect(ui->cxButton5, &QPushButton::clicked, this, prompts::guard([this] { cxButton5Click(); }));
    connect(ui->cxButton6, &QPushButton::clicked, this, prompts::guard([this] { cxButton6Click(); }));
    connect(ui->cxButton_connect, &QPushButton::clicked, this, prompts::guard([this] { cxButton_connectClick(); }));
    connect(ui->cxButton2, &QPushButton::clicked, this, prompts::guard([this] { cxButton2Click(); }));
    ui->cxPageControl1->setCurrentWidget(ui->cxTabSheet2);
}

Tsys_app_f::~Tsys_app_f() = default;

void Tsys_app_f::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimized window. Only a
    // show made by the program reloads the packages.
    if (!event->spontaneous())
        prompts::Guarded([this] { FormShow(); });
}

dataset::ClientDataSet* Tsys_app_f::packageDataSet(int index)
{
    dataset::ClientDataSet* const sets[] = {&sys_app_script_cds, &sys_app_script2_cds, &sys_app_script3_cds,
                                            &sys_app_script4_cds};
    // There is no range check: index must be 0 to 3, matching packages.
    return sets[index];
}

void Tsys_app_f::FormShow()
{
    // Each file is looked up by packages[i].file inside that folder, and the loop's order fixes
    // which dataset each file lands in.
    const QDir folder(programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder);
    for (int i = 0; i < 4; ++i)
        packageDataSet(i)->loadFromFile(folder.filePath(QLatin1String(packages[i].file)));
}

void Tsys_app_f::cxButton1Click()
{
    importPackage(0);
}

void Tsys_app_f::cxButton3Click()
{
    importPackage(1);
}

void Tsys_app_f::cxButton4Click()
{
    importPackage(2);
}

void Tsys_app_f::cxButton5Click()
{
    importPackage(3);
}

void Tsys_app_f::importPackage(int index)
{
    if (prompts::userPrompts().ask(QStringLiteral("ยืนยันการนำเข้า !."), prompts::Buttons::OkCancel,
                                   prompts::Icon::Question)
        != prompts::Answer::Ok)
        return;
    dataset::ClientDataSet& package = *packageDataSet(index);
    // If a package failed to load or has no row, the button does nothing after the confirmation.
    if (!package.active() || package.isEmpty())
        return;

    // The row is found by the package's own script name, which is also the name stored: looking it up under
    // the button's name would add another row for that script at every import.
    const QString scriptName = package.fieldByName(u"script_name").asString();
    const QString select = QStringLiteral("select * from sys_app_script  where script_name=") + SqlStr(scriptName)
                           + QStringLiteral(" ");
    // Closing first drops whatever an earlier import left in temp_cds, so the query loads fresh.
    temp_cds.close();
    LoadDataSet(temp_cds, select);
    if (temp_cds.isEmpty()) {
        // With no stored row, a new one gets the next app_script_id from GetSerialNumber.
        // Otherwise the stored row is edited in place and keeps its id.
        temp_cds.insert();
        temp_cds.fieldByName(u"app_script_id").setValue(GetSerialNumber(QStringLiteral("app_script_id")));
    } else {
        temp_cds.edit();
    }
    temp_cds.fieldByName(u"update_date_time").setValue(base::now());
    for (const char16_t* name : {u"script_name", u"script_text", u"script_dfm"})
        copyValue(temp_cds.fieldByName(name), package.fieldByName(name));
    temp_cds.fieldByName(u"creator").setValue(QStringLiteral("tivo.ulo"));
    temp_cds.post();

    // If posting left no pending change, nothing is written, no message shows and the window just
    // closes.
    if (temp_cds.changeCount() > 0) {
        const dataset::ApplyResult result = SaveDataSet(temp_cds, select);
        if (result.errorCount > 0) {
            prompts::userPrompts().showError(result.errorText());
            return;
        }
        prompts::userPrompts().showMessage(QStringLiteral("import success ..."), prompts::Icon::Information);
    }
    close();
}

void Tsys_app_f::cxButton6Click()
{
    if (!showSpecialCodeList) {
        prompts::userPrompts().showMessage(QStringLiteral("The special-prevention code list is not available."),
                                           prompts::Icon::Information);
        return;
    }
    showSpecialCodeList();
}

void Tsys_app_f::cxButton_connectClick()
{
    {
        // The inner block destroys the connection window before the program is ended.
        TConnecting_F window;
        const auto askForRestart = [] {
            prompts::userPrompts().showMessage(QStringLiteral("กรุณาปิดโปรแกรมแล้วเปิดใช้งานใหม่ !!"));
        };
        try {
            prompts::userPrompts().execModal(window);
        } catch (...) {
            askForRestart();
            // The error still reaches the caller, so the program is not ended on this path.
            throw;
        }
        askForRestart();
    }
    if (terminateApplication)
        terminateApplication();
    else
        QCoreApplication::quit();
}

void Tsys_app_f::cxButton2Click()
{
    close();
}
