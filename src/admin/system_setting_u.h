// The feature switches window: the eight sys_var switches that show the main window's pages, ticked when a
// switch holds "Y", and written back all together. The switches are shared by every computer on the database;
// the opener applies them again after the window closes.
#pragma once

#include "ui/UserPrompts.h"

#include <QDialog>

#include <memory>

class QCheckBox;
namespace Ui {
class Tsystem_setting_f;
}

class Tsystem_setting_f : public QDialog {
    Q_OBJECT
public:
    // A switch, its box (named after the key) and the text stored when the box is unticked.
    struct Switch {
        const char* key;
        const char* offValue;
    };
    static const Switch switches[8];

    explicit Tsystem_setting_f(QWidget* parent = prompts::mainWindow());
    ~Tsystem_setting_f() override;

    // Ticks each box exactly when its switch holds "Y" (GetSysVar, which creates a missing switch empty and
    // shows its own message when the read fails). A switch that could not be read stays undecided and disabled,
    // is named in one message afterwards, and is not written by "บันทึก".
    void FormShow();
    // Caption and colour of a box follow its state: "เปิดใช่งาน" in the normal colour when ticked,
    // "ปิดใช่งาน" in red otherwise.
    void PropertiesChange(QCheckBox* box);
    // "บันทึก": writes the switches that were read, in order ("Y" or the switch's off value), and closes. A
    // failed write throws: the switches before it stay written and the window stays open.
    void cxButton2Click();
    // "ปิด": closes without writing.
    void cxButton1Click();

    QCheckBox* box(const char* key) const;

    std::unique_ptr<Ui::Tsystem_setting_f> ui;

protected:
    void showEvent(QShowEvent* event) override;
};
