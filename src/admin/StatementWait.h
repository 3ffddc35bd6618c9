// The wait window of a statement that may run for minutes (a report's, on the connection that stops what it gives
// up): from about a second of waiting it says that the program waits for the database, for how long, and offers
// "ยกเลิก", which gives the statement up and so stops it on the server. While it shows, every window repaints but
// only it takes input, and the program's timers wait until it goes. The busy cursor is ScreenCursor's.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class StatementWaitWindow;
}
namespace mysql {
class Connection;
}
class QPushButton;

class StatementWaitWindow : public QDialog {
    Q_OBJECT
public:
    explicit StatementWaitWindow(QWidget* parent = nullptr);
    ~StatementWaitWindow() override;

    // Shows the time waited, in whole seconds.
    void setWaited(int waitedMs);
    QPushButton* cancelButton() const;

private:
    std::unique_ptr<Ui::StatementWaitWindow> ui;
};

// How long a statement waits before its window shows.
inline constexpr int kWaitWindowAfterMs = 1000;

// The wait hooks' part of the window (see mysql::WaitHooks). For a statement of a connection that stops what it
// gives up, once it has waited kWaitWindowAfterMs: shows the window (the first time), then lets the windows work
// until the answer arrives, the window is answered or mysql::kWaitNotice has passed. Returns false once the
// person has pressed "ยกเลิก" or closed the window, so that the statement is given up; true otherwise. Any other
// statement (saves, page loads: a handler run in the middle of one would be worse than the wait) is left alone.
bool WaitInWindow(const mysql::Connection& connection, int waitedMs);
// The statement of `connection` is over: its window goes, and the timers held while it showed run again.
void EndWaitWindow(const mysql::Connection& connection);
// The window that shows now; nullptr when none does.
StatementWaitWindow* ShownStatementWaitWindow();
