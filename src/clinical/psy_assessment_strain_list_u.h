// The patient's ST-5 stress assessments: the list, the assessment window for a new one or for the one chosen,
// and the list as a spreadsheet file. Half a second after the list shows, a patient without an assessment
// dated today gets a new assessment window by itself.
#pragma once

#include "clinical/ShowingDialog.h"
#include "dataset/ClientDataSet.h"
#include "ui/UserPrompts.h"

#include <QDate>
#include <QTimer>

#include <functional>
#include <memory>

namespace Ui {
class Tpsy_assessment_strain_list_f;
}

class Tpsy_assessment_strain_list_f : public ShowingDialog {
    Q_OBJECT
public:
    explicit Tpsy_assessment_strain_list_f(QWidget* parent = prompts::mainWindow());
    ~Tpsy_assessment_strain_list_f() override;

    // The visit and its patient; set by the opener before the window is shown.
    QString fvn;
    QString fhn;

    // The patient's assessments, each with its register row.
    dataset::ClientDataSet psy_assessment_strain_cds;
    // One run, 500 ms after the first showing.
    QTimer Timer1;
    // Opens an exported file in the program the desktop gives its kind; false when it could not be opened.
    std::function<bool(const QString& fileName)> openFile;

    // The name of the spreadsheet file exported on `day`.
    static QString ExportFileName(const QDate& day);

    // At the first showing: the patient's boxes and the list; starts Timer1.
    void FormShow() override;
    // Opens a new assessment when the patient has none dated today (by the server's date).
    void Timer1Timer();
    // "ประเมินใหม่": the assessment window for a new assessment; the list is read again afterwards.
    void cxButton1Click();
    // "แก้ไขประเมิน" and a double click in the list: the assessment window for the current row, when there is one.
    void cxButton2Click();
    // "ส่งออก Excel": the list, when it has rows, into ExportFileName(today) in the program's temporary folder,
    // which is then opened.
    void cxButton3Click();

private:
    void loadList();
    void openAssessment(bool current);

    std::unique_ptr<Ui::Tpsy_assessment_strain_list_f> ui;
};
