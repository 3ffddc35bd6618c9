// The visit picker: every outpatient visit of one patient, newest first, of which the user confirms one; by
// default only a visit of today can be confirmed. The caller sets fHN_, shows the window modally through the
// prompts, then reads fVN_ (set by OK, emptied by Cancel) or the current row of Vcds, which stays loaded after
// the window closes, whatever way it was closed.
#pragma once

#include "dataset/ClientDataSet.h"
#include "ui/UserPrompts.h"

#include <QDateTime>
#include <QDialog>

#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
namespace Ui {
class TVNSelectForm;
}
namespace widgets {
class DataGrid;
}

class TVNSelectForm : public QDialog {
    Q_OBJECT
public:
    explicit TVNSelectForm(QWidget* parent = prompts::mainWindow());
    ~TVNSelectForm() override;

    QString fHN_;               // the patient whose visits are listed; set before showing
    QString fVN_;               // the visit confirmed with OK; empty after Cancel
    QDateTime fdate;            // a date a caller may keep here; the picker does not use it

    dataset::ClientDataSet Vcds; // the visits listed: hn, vstdate, vsttime, vn, pttype, pttypeno, pttypename,
                                 // remain_money, spclty_name

    // Loads the list, then shows the window modally. A failing query throws to the caller before anything
    // is shown.
    int exec() override;

    // Loads the visits of fHN_ (the newest current), the patient's name and the HN. Throws the server's error.
    void FormShow();
    // OK: refuses a visit that is not of today while VisitInDayCheck is ticked, and an empty list ("Invalid vn
    // selected"); otherwise takes the current row's vn and closes with Accepted.
    void SeSkinButton2Click();
    // Cancel: empties fVN_ and closes with Rejected.
    void SeSkinButton1Click();

    widgets::DataGrid* dxDBGrid1() const;
    QCheckBox* VisitInDayCheck() const;
    QLineEdit* SeSkinEdit1() const;
    QLineEdit* SeSkinEdit2() const;
    QPushButton* SeSkinButton1() const;
    QPushButton* SeSkinButton2() const;

protected:
    // A window shown without exec() (by a scripted test) loads here; a failure is shown as an error.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::unique_ptr<Ui::TVNSelectForm> ui;
    bool m_loaded = false;
};

// The picker a caller is using; set while one exists.
extern TVNSelectForm* VNSelectForm;
