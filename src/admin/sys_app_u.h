// The registered applications window: imports the script packages shipped beside the program into the HIS's
// script table sys_app_script (adding the script or replacing the stored row of the same name), opens the
// special-prevention code list, and opens the connection window, after which the program ends.
#pragma once

#include "dataset/ClientDataSet.h"
#include "ui/UserPrompts.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class Tsys_app_f;
}

class Tsys_app_f : public QDialog {
    Q_OBJECT
public:
    // A package file of the program folder and the script it carries.
    struct Package {
        const char* file;
        const char* scriptName;
    };
    static const Package packages[4];

    // The folder the packages are read from; empty: the folder of the program file.
    static inline QString programFolder;
    // Opens the special-prevention code list modally; set by the code that owns that window. Until it is set,
    // the button tells the user that the list is not available.
    static inline std::function<void()> showSpecialCodeList;
    // Ends the application; empty: QCoreApplication::quit().
    static inline std::function<void()> terminateApplication;

    explicit Tsys_app_f(QWidget* parent = prompts::mainWindow());
    ~Tsys_app_f() override;

    // Loads the four packages in order; a missing or unreadable file throws, and the packages after it stay
    // unloaded.
    void FormShow();
    // Import of the packages, in the order of `packages`.
    void cxButton1Click();
    void cxButton3Click();
    void cxButton4Click();
    void cxButton5Click();
    void cxButton6Click();
    // Shows the connection window; after it closes, asks the user to restart and ends the program (unless
    // the window ended with an error, which goes on to the caller).
    void cxButton_connectClick();
    void cxButton2Click();

    // The packages, and the stored row during an import.
    dataset::ClientDataSet sys_app_script_cds;
    dataset::ClientDataSet sys_app_script2_cds;
    dataset::ClientDataSet sys_app_script3_cds;
    dataset::ClientDataSet sys_app_script4_cds;
    dataset::ClientDataSet temp_cds;

    std::unique_ptr<Ui::Tsys_app_f> ui;

protected:
    void showEvent(QShowEvent* event) override;

private:
    dataset::ClientDataSet* packageDataSet(int index);
    // After the user confirms: copies the package's row into sys_app_script, adding it or replacing the
    // stored row of the package's script name, and closes the window. A failed write is shown and the window
    // stays open.
    void importPackage(int index);
};
