// The page "ข้อมูลซักประวัติ": the present-illness history (HPI) of the visit's screening row (opdscreen.hpi) in
// a memo, with a search box that adds the HIS's history phrases as lines. Lines that begin with "|" can be
// protected from editing. Nothing here writes the history back, so the page stays disabled: it shows what it
// loads and offers no editing that would be lost.
#pragma once

#include "app/pages/StartPage.h"
#include "dataset/ClientDataSet.h"

#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class Tstart_f;
namespace Ui {
class HistoryPage;
}

class HistoryPage : public StartPage {
    Q_OBJECT
public:
    explicit HistoryPage(Tstart_f& main, QWidget* parent = nullptr);
    ~HistoryPage() override;

    QPlainTextEdit* ScreenHPIMemo() const;
    QLineEdit* ScreenHPISearchEdit() const;
    QTabWidget* ScreenPageControl() const;

    // The page is shown: the visit's opdscreen row is loaded; when there is one, the memo shows its hpi,
    // otherwise the memo keeps its text.
    void cxTabSheet9Show();

    // A click in the memo: with protection on (no_nurse_edit_other_user_cc), the memo is read-only while the
    // caret is on a line that begins with "|".
    void ScreenHPIMemoClick();
    // A key released in the memo: the protection as for a click; then Enter without Shift moves the focus to
    // "บันทึก ทั้งหมด". True when the key was used up.
    bool ScreenHPIMemoKeyUp(int key, Qt::KeyboardModifiers modifiers);
    // The memo takes the focus: the Thai keyboard layout, and an empty line after a last line that begins with
    // "|", so there is room to type below it.
    void ScreenHPIMemoEnter();

    // The search box takes the focus: the Thai keyboard layout.
    void ScreenHPISearchEditEnter();
    // A key released in the search box. Enter adds the box's text as a line of the memo (unless the memo has
    // that line already) and empties the box; on an empty box it moves the focus to "บันทึก ทั้งหมด". Any other
    // key but Escape, while the box holds fewer than five characters that name no HPI phrase exactly, opens the
    // item find dialog (kept for later uses) over the box, and its choice becomes the box's text. True when the
    // key was used up.
    bool ScreenHPISearchEditKeyUp(int key);

    void pageShown() override { cxTabSheet9Show(); }

    // The visit's opdscreen row.
    dataset::ClientDataSet OPDScreenPreventionCDS;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void protectCaretLine();
    void findPhrase();

    Tstart_f& m_main;
    std::unique_ptr<Ui::HistoryPage> ui;
};
