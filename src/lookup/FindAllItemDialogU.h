// The item find dialog: a borderless drop-down list that opens over another window's edit box. The user goes
// on typing in the dialog's own edit line; 200 ms after a change, the dialog searches a HIS table chosen by its
// mode (FindAllItemModes.h) and lists the matching names, nearest to the text first in view. Enter or a double
// click takes the current name into the covered edit box and FResultTExt and closes with Accepted. A caller
// creates the dialog once and keeps it: its fields, the last search and its rows stay between showings.
#pragma once

#include "dataset/ClientDataSet.h"
#include "ui/UserPrompts.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QCheckBox;
class QFrame;
class QLineEdit;
class QTimer;
struct FindItemContext;
namespace Ui {
class TFindAllItemDialog;
}
namespace widgets {
class DataGrid;
}

// Where the dialog goes over an edit box whose client origin is at `origin` on the screen: exactly over it,
// raised so that its bottom lines up with the box's bottom when it would leave the bottom of `screen`, moved
// left by its own width when it would leave the right edge, never left of the screen.
QPoint FindItemPosition(const QPoint& origin, int parentHeight, const QSize& dialog, const QSize& screen);
// The tops the dialog passes through as it slides in from above the screen to `target`: the step starts at 1,
// each step is rounded half to even and adds to the top, and the step grows by 0.5; the last one is `target`.
QVector<int> SlideInSteps(int target, int height);

class TFindAllItemDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFindAllItemDialog(QWidget* parent = prompts::mainWindow());
    ~TFindAllItemDialog() override;

    int FMode = 1;                       // the search mode
    QPointer<QWidget> aParent;           // the edit box covered and written into; see SetFindItemDefaultEdit
    QString fstext;                      // the text to start with, copied into the edit line at showing
    QString FResultTExt;                 // the chosen text, after Accepted
    QString FPreText;                    // the item modes 2 and 3 look at
    bool FSearchOnlyActiveDrug = true;   // modes 2, 3 and 14: active items only
    QString FPresetDosageForm;           // mode 15: only items of this dosage form (and those without one)
    QString FDrugusageList;              // mode 15: an SQL list of drug-usage keys
    QString FSearchSQL;                  // mode 888: the statement, "%1" where the typed text goes
    int fforce_width = 0;                // above 0: the dialog's width at showing
    QString fdoctorcode;                 // the user's doctor code; looked up when a mode needs it and empty
    QString SqlText;                     // the statement of the last search
    bool ftimeout = false;               // true from the first search (or a typed "x") on
    int FFieldWidth = 0;                 // kept for callers; the dialog does not use it

    dataset::ClientDataSet SearchQuery;  // the rows found, always in ascending order of name

    // The first state of every showing: placement, the start text, the width of modes 4 and 15 or the forced
    // width, the option strip of mode 4, and the first search armed when the text is not blank.
    void FormShow();
    // One tick of SearchTimer: searches when the trimmed text differs from the last one searched. A failing
    // statement throws; the grid stays empty and the timer off until the text changes.
    void SearchTimerTimer();
    // A key pressed in the edit line; true when the dialog consumed it.
    bool SearChEditKeyDown(int key);
    // A character typed in the edit line: a quote or a backslash becomes a blank, and a selection is dropped
    // first, so typing never replaces part of the text. True when the dialog put in the character itself.
    bool SearChEditKeyPress(const QString& typed);
    // A key released in the edit line: Enter takes the current name (trimmed), Escape closes.
    void SearChEditKeyUp(int key);
    // A double click or Enter on the grid: takes the current name as it stands; nothing without rows.
    void DBGrid1DblClick();
    // Places the dialog over aParent and slides it in.
    void PositDialog();

    // The mode's statement for `text` with this dialog's fields; nullopt for a mode without one.
    std::optional<QString> statementFor(const QString& text);

    QLineEdit* SearChEdit() const;
    widgets::DataGrid* DBGrid1() const;
    QFrame* Panel1() const;
    QFrame* OptionPanel() const;
    QCheckBox* SearchOnlyDrug() const;
    QTimer* SearchTimer() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FindItemContext context();
    void writeBack(const QString& name);
    void moveToNearest(const QString& text);
    void caretToEnd();
    QString currentName() const;

    std::unique_ptr<Ui::TFindAllItemDialog> ui;
    QTimer* m_searchTimer;
    QString FLastSearchKeyword;
    QString m_dosageFormClause;          // FPresetDosageForm as a filter, made at showing
    std::optional<int> m_lastMode;       // the mode of the rows shown
};

// The dialog a caller keeps; set while one exists.
extern TFindAllItemDialog* FindAllItemDialog;
// The ids of the common doctor positions (mode 9), read once per run.
extern QString CommonDoctorPositionList;

// The edit box a dialog covers when its caller sets no aParent (the main window's hidden item box).
void SetFindItemDefaultEdit(QWidget* edit);
