// Windows that load what their opener names: FormShow runs once, when the window is first shown (after the
// opener has set the window's fields), and what it throws is shown as a handler's error. Later show events
// (the window restored from minimised, or hidden and shown again) load nothing, so typed text and unsaved
// edits stay and nothing is written twice.
#pragma once

#include <QDialog>

class ShowingDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    // Loads what the opener's fields name.
    virtual void FormShow() = 0;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_shown = false;
};
