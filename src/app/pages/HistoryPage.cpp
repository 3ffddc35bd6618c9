/*
 * Shows the visit's opdscreen.hpi in a memo and lets the user add lines to it from a search box.
 * One eventFilter routes the Qt events of both widgets to the click, key-up and focus handlers.
 * Each showing reloads the page's own OPDScreenPreventionCDS. Protection of lines that begin with
 * "|" depends on NoNurseEditOtherUserCC and is applied again after every click and key release,
 * because it follows the caret. The search box opens a TFindAllItemDialog that is reused through
 * the global FindAllItemDialog.
 */
#include "app/pages/HistoryPage.h"

#include "ui_HistoryPage.h"

#include "app/start_u.h"
#include "data/WXDMu.h"
#include "data/WXDMuGlobals.h"
#include "data/WXDMuLookups.h"
#include "data/WXDMuUtils.h"
#include "lookup/FindAllItemDialogU.h"
#include "ui/Guarded.h"
#include "ui/UserPrompts.h"
#include "ui_start_f.h"
#include "widgets/DataGrid.h"

#include <QFrame>
#include <QKeyEvent>
#include <QTextBlock>

#include <stdexcept>

namespace {

// The search mode of the item find dialog that lists the HIS's HPI phrases.
constexpr int hpiPhraseMode = 73;
// The search box asks the find dialog only while it holds fewer characters than this.
constexpr int findBelowLength = 5;

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

HistoryPage::HistoryPage(Tstart_f& main, QWidget* parent)
    : StartPage(parent)
    , OPDScreenPreventionCDS(this)
    , m_main(main)
    , ui(std::make_unique<Ui::HistoryPage>())
{
    ui->setupUi(this);
    OPDScreenPreventionCDS.setObjectName(QStringLiteral("OPDScreenPreventionCDS"));
    // The viewport is filtered too, because a QPlainTextEdit receives its mouse events on its
    // viewport, not on the editor itself.
    ui->ScreenHPIMemo->installEventFilter(this);
    ui->ScreenHPIMemo->viewport()->installEventFilter(this);
    ui->ScreenHPISearchEdit->installEventFilter(this);
    // the history is never written back: edits here would be lost
    ui->ScreenPageControl->setEnabled(false);
    setEnabled(false);
}

HistoryPage::~HistoryPage() = default;

QPlainTextEdit* HistoryPage::ScreenHPIMemo() const
{
    return ui->ScreenHPIMemo;
}

QLineEdit* HistoryPage::ScreenHPISearchEdit() const
{
    return ui->ScreenHPISearchEdit;
}

QTabWidget* HistoryPage::ScreenPageControl() const
{
    return ui->ScreenPageControl;
}

void HistoryPage::cxTabSheet9Show()
{
    OPDScreenPreventionCDS.close();
    // The dataset is closed first, so each showing loads only the rows of the current CurrentVN;
    // SqlStr quotes the VN into the statement.
    LoadDataSet(OPDScreenPreventionCDS, QStringLiteral("select * from opdscreen where vn = ") + SqlStr(CurrentVN));
    if (!OPDScreenPreventionCDS.isEmpty())
        ui->ScreenHPIMemo->setPlainText(OPDScreenPreventionCDS.fieldByName(u"hpi").asString());
}

// ---- the memo -------------------------------------------------------------------------------------------------

void HistoryPage::protectCaretLine()
{
    QPlainTextEdit* memo = ui->ScreenHPIMemo;
    // Only the caret's own line decides: with the caret on a "|" line the whole memo is read-only,
    // and moving the caret to another line makes it editable again at the next click or key
    // release.
    const bool locked = memo->textCursor().block().text().startsWith(QLatin1Char('|'));
    memo->setReadOnly(locked);
    // a protected line still lets the caret move on by the keyboard, as it does in any text
    if (locked)
        memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void HistoryPage::ScreenHPIMemoClick()
{
    if (NoNurseEditOtherUserCC)
        protectCaretLine();
}

bool HistoryPage::ScreenHPIMemoKeyUp(int key, Qt::KeyboardModifiers modifiers)
{
    if (NoNurseEditOtherUserCC)
        protectCaretLine();
    if (isEnter(key) && !(modifiers & Qt::ShiftModifier)) {
        m_main.ui->cxButton16->setFocus();
        return true;
    }
    return false;
}

void HistoryPage::ScreenHPIMemoEnter()
{
    SwitchKeyboardLayout(QStringLiteral("THAI"));
    QPlainTextEdit* memo = ui->ScreenHPIMemo;
    if (memo->document()->isEmpty())
        return;
    // Example: a memo whose last line is "|BP normal" gets an empty line after it. On later focus
    // entries the last line is then empty, so no further line is added.
    if (memo->document()->lastBlock().text().startsWith(QLatin1Char('|')))
        memo->appendPlainText(QString());
}

// ---- the search box -------------------------------------------------------------------------------------------

void HistoryPage::ScreenHPISearchEditEnter()
{
    SwitchKeyboardLayout(QStringLiteral("THAI"));
}

bool HistoryPage::ScreenHPISearchEditKeyUp(int key)
{
    QLineEdit* box = ui->ScreenHPISearchEdit;
    if (isEnter(key)) {
        const QString text = box->text();
        if (text.trimmed().isEmpty()) {
            m_main.ui->cxButton16->setFocus();
            return true;
        }
        // Lines are compared whole and untrimmed. With a memo line "cough" and "cough" in the box,
        // nothing is added, but the box is still emptied.
        if (!ui->ScreenHPIMemo->toPlainText().split(QLatin1Char('\n')).contains(text))
            ui->ScreenHPIMemo->appendPlainText(text);
        box->clear();
        return true;
    }
    // Escape, and any text of five or more characters, let the key go on. Example: the release of
    // the fifth letter of "fever" looks nothing up, while each shorter text triggers a phrase
    // lookup.
    if (key == Qt::Key_Escape || box->text().length() >= findBelowLength)
        return false;
    const QString phrase = GetSQLValueText(QStringLiteral("select history_list_name from history_list where "
                                                          "history_list_name=")
                                           + SqlStr(box->text()) + QStringLiteral(" and history_section=\"HPI\""));
    // A text that is exactly an HPI phrase needs no search, so the key passes on.
    if (!phrase.isEmpty())
        return false;
    // The box stays read-only while the modal dialog runs, and gets the focus back before it
    // becomes editable again.
    box->setReadOnly(true);
    findPhrase();
    box->setFocus();
    box->setReadOnly(false);
    return true;
}

void HistoryPage::findPhrase()
{
    QLineEdit* box = ui->ScreenHPISearchEdit;
    try {
        if (!FindAllItemDialog)
            new TFindAllItemDialog(&m_main); // becomes FindAllItemDialog; kept with the main window
        TFindAllItemDialog& dialog = *FindAllItemDialog;
        dialog.fstext = box->text();
        dialog.FMode = hpiPhraseMode;
        // The dialog's search field and grid take the box's font family and size, and its search
        // field and panel take the box's height.
        for (QWidget* part : {static_cast<QWidget*>(dialog.SearChEdit()), static_cast<QWidget*>(dialog.DBGrid1())}) {
            QFont font = part->font();
            font.setFamily(box->font().family());
            font.setPointSizeF(box->font().pointSizeF());
            part->setFont(font);
        }
        dialog.SearChEdit()->setFixedHeight(box->height());
        dialog.Panel1()->setFixedHeight(box->height());
        dialog.aParent = box;
        dialog.FFieldWidth = 50;
        if (prompts::userPrompts().execModal(dialog) == QDialog::Accepted)
            box->setText(dialog.FResultTExt);
    } catch (const std::exception&) {
        // a dialog that failed is not trusted again: the next use makes a new one
        delete FindAllItemDialog;
    }
}

bool HistoryPage::eventFilter(QObject* watched, QEvent* event)
{
    QPlainTextEdit* memo = ui->ScreenHPIMemo;
    QLineEdit* box = ui->ScreenHPISearchEdit;
    bool usedUp = false;
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        if (watched == memo->viewport())
            prompts::Guarded([this] { ScreenHPIMemoClick(); });
        break;
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Auto-repeat releases are skipped, so a held key runs the handlers once, on its final
        // release.
        if (key->isAutoRepeat())
            break;
        if (watched == memo)
            prompts::Guarded([&] { usedUp = ScreenHPIMemoKeyUp(key->key(), key->modifiers()); });
        else if (watched == box)
            prompts::Guarded([&] { usedUp = ScreenHPISearchEditKeyUp(key->key()); });
        break;
    }
    case QEvent::FocusIn:
        if (watched == memo)
            prompts::Guarded([this] { ScreenHPIMemoEnter(); });
        else if (watched == box)
            prompts::Guarded([this] { ScreenHPISearchEditEnter(); });
        break;
    default:
        break;
    }
    return usedUp || StartPage::eventFilter(watched, event);
}
