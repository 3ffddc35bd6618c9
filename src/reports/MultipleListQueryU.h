// The multiple choice: one entry with a tick box per value. The window cannot be cancelled: "ตกลง" and the
// close box both close it, and the caller reads the ticked entries whatever the window's result.
#pragma once

#include "ui/UserPrompts.h"

#include <QDialog>

#include <memory>

class QListWidget;
namespace Ui {
class TMultipleListQueryForm;
}

class TMultipleListQueryForm : public QDialog {
    Q_OBJECT
public:
    explicit TMultipleListQueryForm(QWidget* parent = prompts::mainWindow());
    ~TMultipleListQueryForm() override;

    // One entry per value, none ticked.
    void setEntries(const QStringList& entries);
    // The texts of the ticked entries, in list order.
    QStringList tickedEntries() const;

    QListWidget* ListBox() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TMultipleListQueryForm> ui;
};
