// The debug text window of the scripts: one multi-line text to which ShowDebugText adds lines.
#pragma once

#include <QWidget>

#include <memory>

class QPlainTextEdit;
namespace Ui {
class TDebugForm;
}

class TDebugForm : public QWidget {
    Q_OBJECT
public:
    explicit TDebugForm(QWidget* parent = nullptr);
    ~TDebugForm() override;

    QPlainTextEdit* DebugMemo() const;

private:
    std::unique_ptr<Ui::TDebugForm> ui;
};

// Shows the debug window (the open one, restored when minimised, or a new one) and adds `Text` as its last
// line. Lines gather while the window stays open; a window closed and opened again starts empty.
void ShowDebugText(const QString& Text);
