// The patient search drop-down: a small borderless window under an edit box that wants a hospital number (HN).
// Every change of the typed text searches the HIS's patients by first name, first and last name, last name
// alone (a leading blank), number or 13-character card number; Enter or OK takes the current row's HN.
// ShowPatientSearch writes the HN back into the caller's edit box; SearchPatientModal (data module utilities)
// shows the same window centred and returns it. The unit also holds three small routines other units call.
#pragma once

#include "dataset/ClientDataSet.h"
#include "ui/UserPrompts.h"

#include <QDialog>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QString>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPainterPath;
class QPushButton;
class QSpinBox;
class QTimer;
namespace Ui {
class TPatientSearchForm;
}
namespace widgets {
class DataGrid;
}

// The clause a typed text searches by; when the text may be a card number, cardQuery holds the SELECT of the
// HNs of that card, whose non-empty result replaces the clause.
struct PatientSearchPlan {
    QString clause;
    QString cardQuery;
};

// The plan for the typed `text` with hospital numbers of `hnLength` digits, today's two-digit era year being
// `eraYear` (a number that is not too long for an HN is tried as the HN of each of the last 20 years).
PatientSearchPlan PlanPatientSearch(const QString& text, int hnLength, int eraYear);
// The patient SELECT for a clause of the plan, without its limit.
QString PatientSearchSQL(const QString& clause);
// Where the window's top-left corner goes for a parent control whose client origin is at `origin` on the
// screen: under it, or above it when the window would leave the bottom of `screen`; moved left by its own
// width when it would leave the right edge; 10 pixels in from the top or left edge when it would leave those.
QPoint PatientSearchPosition(const QPoint& origin, int parentHeight, const QSize& window, const QSize& screen);

class TPatientSearchForm : public QDialog {
    Q_OBJECT
public:
    explicit TPatientSearchForm(QWidget* parent = prompts::mainWindow());
    ~TPatientSearchForm() override;

    QPointer<QWidget> aParent;  // the control the window drops down under; unset when shown centred
    int RoundCorners = 20;      // width and height of the corner ellipses of the window's outline
    int FCloseSec = 0;          // seconds without activity; the window closes itself at 60
    QString SqlText;            // the last patient SELECT, without its limit

    dataset::ClientDataSet SimpleSearchQuery; // code (the HN), ptname, hn, fathername, mathername, admit

    // Places the window under `parent` and shows it modally through the prompts; the modal result.
    int ShowDialog(QWidget* parent);
    // Places the window under aParent.
    void PositDialog();
    // The code (HN) of the current row; empty when there is none.
    QString currentCode() const;
    // The HN the user confirmed, trimmed: the current row's code, or the typed text when the search found
    // nothing; empty when the window was not closed with OK, no search ran, or the HN has not HNLength
    // characters.
    QString chosenHN() const;

    // The first state of every showing: focus in the name box, the phonetic option off.
    void FormShow();
    // The name search, run on every change of the name box. A failing query throws; the grid stays empty.
    void SimpleSearChEditChange();
    // A key pressed in the name box; true when the window consumed it.
    bool SimpleSearChEditKeyDown(int key);
    // A key released in the name box: Escape closes, Enter confirms, any other key fills CIDLabel.
    void SimpleSearChEditKeyUp(int key);
    void Office97Button1Click();
    void Office97Button2Click();
    // One second more without activity; closes the window with Rejected at 60.
    void CloseTimerTimer();

    QLineEdit* SimpleSearChEdit() const;
    widgets::DataGrid* DBGrid() const;
    QLabel* CIDLabel() const;
    QSpinBox* LimitEdit() const;
    QCheckBox* SoundexCheck() const;
    QPushButton* Office97Button1() const;
    QPushButton* Office97Button2() const;
    QTimer* CloseTimer() const;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPainterPath outline(const QRectF& rect) const;
    void showCardLine();

    std::unique_ptr<Ui::TPatientSearchForm> ui;
    QTimer* m_closeTimer;
    // Enter or Escape pressed in the name box and not yet released: only their release confirms or closes.
    QSet<int> m_keysDown;
    QPoint m_dragOffset;
    bool m_dragging = false;
};

// The search window while it is shown.
extern TPatientSearchForm* PatientSearchForm;

// Drops the search window under `edit`; after an OK whose HN has HNLength characters, `edit` holds the HN and
// receives a Right-arrow key press. The window is freed whatever happened. True when an HN was written; false
// when the user cancelled (the box is as it was).
bool ShowPatientSearch(QWidget* edit);

// Field `n` (from 1) of a ":"-separated text of up to 20 fields: `s` itself for n = 1 and an empty text
// otherwise when `s` holds no ":". With colons, a single blank unless `s` is not empty, `n` is 1 to 20 and
// below the length of `s`, and `s` holds at least n - 1 colons; then a leading ":" is dropped and field n is
// given (an empty field as empty, a field the text does not reach as a single blank).
QString FieldOfColonList20(const QString& s, int n);
// Has no effect: SQL errors of the report provider are dropped.
void ReportSQLError(const QString& title, const QString& message, const QString& statement);
// An empty text, whatever the input.
QString EncryptPassword(const QString& text);
