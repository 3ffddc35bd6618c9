/*
 * Shows a frameless pop-up that searches as the user types. Each text change restarts a 200 ms
 * timer. Each tick builds a statement for the current mode (FMode) through FindItemStatement and
 * loads it into SearchQuery, whose name column the grid shows. FormShow runs on every show: it
 * places the dialog under the edit it serves (aParent), sizes it for the mode, and starts a search
 * when the box already holds text. Keys reach the edit and the grid through the event filter.
 * Enter or a double click writes the chosen name back into aParent, keeps it in FResultTExt and
 * accepts.
 */
#include "lookup/FindAllItemDialogU.h"

#include "data/WXDMu.h"
#include "data/WXDMuGlobals.h"
#include "lookup/FindAllItemModes.h"
#include "lookup/LookupHelpers.h"
#include "ui/Guarded.h"
#include "widgets/DataGrid.h"
#include "widgets/DataSetModel.h"

#include "ui_FindAllItemDialog.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

#include <cmath>

// Names the first dialog constructed; only that dialog clears it in its destructor.
TFindAllItemDialog* FindAllItemDialog = nullptr;
// Filled on first use by any dialog and kept from then on; an empty result is queried again on the
// next use.
QString CommonDoctorPositionList;

namespace {

// A QPointer, so an edit that has been freed reads as null instead of dangling.
QPointer<QWidget> s_defaultEdit;

// The modes whose Enter takes the typed text itself when nothing matches it: free-text phrases.
bool takesTypedText(int mode)
{
    return mode == 50 || mode == 52 || mode == 54 || mode == 55 || (mode >= 73 && mode <= 78);
}

// A colour stored the way the HIS stores them: red in the low byte, blue in the third.
QColor storedColor(int value)
{
    // For example, 0x0000FF gives pure red and 0xFF0000 gives pure blue.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

} // namespace

void SetFindItemDefaultEdit(QWidget* edit)
{
    // FormShow uses this only when the caller set no aParent.
    s_defaultEdit = edit;
}

QPoint FindItemPosition(const QPoint& origin, int parentHeight, const QSize& dialog, const QSize& screen)
{
    int top = origin.y();
    int left = origin.x();
    // For example, origin (100,700), parent height 20, dialog 300x200 and screen 1024x768: 900 >
    // 768, so top = 700+20-200 = 520, and the dialog's bottom meets the parent's bottom; left
    // stays 100 because 400 ≤ 1024.
    if (top + dialog.height() > screen.height())
        top = origin.y() + parentHeight - dialog.height();
    if (left + dialog.width() > screen.width())
        left = origin.x() - dialog.width();
    // Only the left edge is clamped; top can fall below 0 when the dialog is taller than the space
    // above the parent.
    if (left < 0)
        left = 0;
    return {left, top};
}

QVector<int> SlideInSteps(int target, int height)
{
    QVector<int> tops;
    double step = 1;
    int top = -height;
    // Steps grow by 0.5 and round to 1,2,2,2,3,4,4,4,5… For example, target 0 and height 5 give
    // -4,-2,0. The last entry always equals target because of the min.
    while (top < target) {
        top += static_cast<int>(std::nearbyint(step)); // half to even under the default rounding mode
        tops << std::min(top, target);
        step += 0.5;
    }
    // Happens when target is at or above -height, so the loop never ran.
    if (tops.isEmpty())
        tops << target;
    return tops;
}

TFindAllItemDialog::TFindAllItemDialog(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , ui(std::make_unique<Ui::TFindAllItemDialog>())
    , m_searchTimer(new QTimer(this))
{
    ui->setupUi(this);
    // The dialog waits off screen until PositDialog places it, and it stays there when FormShow
    // finds no aParent.
    move(-1000, -2000);

    // moveToNearest's walk relies on the rows coming in name order.
    SearchQuery.setIndexFieldNames(QStringLiteral("name"));
    widgets::DataGrid* grid = ui->DBGrid1;
    // Only mode 4 colours names. Values of 0 or less, and non-numeric values, which toInt reads as
    // 0, keep the default colour. The current row is always white.
    const auto drawnColour = [this](int row, int role) -> QVariant {
        const int field = SearchQuery.fieldIndex(u"displaycolor");
        if (FMode != 4 || role != Qt::ForegroundRole || field < 0)
            return {};
        const int colour = SearchQuery.rowText(row, field).toInt();
        if (colour <= 0)
            return {};
        return row == SearchQuery.currentRow() ? QColor(Qt::white) : storedColor(colour);
    };
    grid->setColumns({widgets::GridColumn::field(QStringLiteral("name")).setStyle(drawnColour)});
    grid->setColumnsFitWidth(true);
    grid->setReadOnly(true);
    grid->view()->horizontalHeader()->hide();
    grid->view()->verticalHeader()->hide();
    grid->setDataSet(&SearchQuery);

    m_searchTimer->setObjectName(QStringLiteral("SearchTimer"));
    m_searchTimer->setInterval(200);

    // start() restarts a running timer, so a search runs only once typing pauses for 200 ms.
    connect(ui->SearChEdit, &QLineEdit::textChanged, m_searchTimer, qOverload<>(&QTimer::start));
    connect(m_searchTimer, &QTimer::timeout, this, prompts::guard([this] { SearchTimerTimer(); }));
    // A click on the grid returns focus to the edit, so typing keeps searching.
    connect(grid->view(), &QAbstractItemView::clicked, ui->SearChEdit, qOverload<>(&QWidget::setFocus));
    connect(grid->view(), &QAbstractItemView::doubleClicked, this, prompts::guard([this] { DBGrid1DblClick(); }));
    ui->SearChEdit->installEventFilter(this);
    grid->view()->installEventFilter(this);

    if (!FindAllItemDialog)
        FindAllItemDialog = this;
}

TFindAllItemDialog::~TFindAllItemDialog()
{
    if (FindAllItemDialog == this)
        FindAllItemDialog = nullptr;
}

// ---- showing ----------------------------------------------------------------------------------------------------

void TFindAllItemDialog::FormShow()
{
    if (!aParent)
        aParent = s_defaultEdit;
    if (m_lastMode && *m_lastMode != FMode) {
        // The rows of another mode would pass for matches of this one: the same text searches again.
        FLastSearchKeyword.clear();
        SearchQuery.close();
        m_lastMode.reset();
    }
    PositDialog();
    // Worked out again on every show from FPresetDosageForm and handed to each statement through
    // context().
    m_dosageFormClause = DosageFormClause(FPresetDosageForm);
    if (!fstext.isEmpty()) {
        ui->SearChEdit->setText(fstext);
        caretToEnd();
    }
    // The width is set after PositDialog's parent width, so 400 and then fforce_width win over it.
    if (FMode == 4 || FMode == 15)
        resize(400, height());
    ui->OptionPanel->setVisible(FMode == 4);
    if (fforce_width > 0)
        resize(fforce_width, height());
    // Text of blanks alone does not start a search on show.
    if (!ui->SearChEdit->text().trimmed().isEmpty())
        m_searchTimer->start();
}

void TFindAllItemDialog::PositDialog()
{
    if (!aParent)
        return;
    // The dialog is made one pixel wider than the parent.
    resize(aParent->width() + 1, height());
    const QScreen* screen = aParent->screen();
    const QSize screenSize = screen ? screen->geometry().size() : QSize(1024, 768);
    const QPoint target = FindItemPosition(aParent->mapToGlobal(QPoint(0, 0)), aParent->height(), size(), screenSize);
    // The dialog moves through each top in turn and ends at the target.
    for (int top : SlideInSteps(target.y(), height()))
        move(target.x(), top);
}

void TFindAllItemDialog::showEvent(QShowEvent* event)
{
    prompts::Guarded([this] { FormShow(); });
    QDialog::showEvent(event);
    ui->SearChEdit->setFocus();
}

void TFindAllItemDialog::hideEvent(QHideEvent* event)
{
    m_searchTimer->stop(); // nothing changes the text of a hidden dialog
    QDialog::hideEvent(event);
}

// ---- the search -------------------------------------------------------------------------------------------------

FindItemContext TFindAllItemDialog::context()
{
    FindItemContext c;
    c.preText = FPreText;
    c.searchOnlyActiveDrug = FSearchOnlyActiveDrug;
    c.searchOnlyDrug = ui->SearchOnlyDrug->isChecked();
    c.dosageFormClause = m_dosageFormClause;
    c.drugusageList = FDrugusageList;
    c.searchSQL = FSearchSQL;
    c.drugAccessLevel = DrugAccessLevel;
    // Looked up once per dialog and cached in fdoctorcode; an empty answer is looked up again.
    c.doctorCode = [this] {
        if (fdoctorcode.isEmpty())
            fdoctorcode = GetSQLValue(DoctorCodeSQL(CurrentLoginName)).toString();
        return fdoctorcode;
    };
    c.doctorKeywords = [](const QString& doctor, const QString& keyword) {
        return GetSQLList(DoctorKeywordSQL(doctor, keyword));
    };
    c.commonDoctorPositions = [] {
        if (CommonDoctorPositionList.isEmpty())
            CommonDoctorPositionList = GetSQLList(CommonDoctorPositionSQL());
        return CommonDoctorPositionList;
    };
    // Unlike the others, these codes are queried on every call.
    c.incomeCodes = [] { return GetSQLList(IncomeCodeSQL()); };
    return c;
}

std::optional<QString> TFindAllItemDialog::statementFor(const QString& text)
{
    return FindItemStatement(FMode, text, context());
}

void TFindAllItemDialog::SearchTimerTimer()
{
    const QString text = ui->SearChEdit->text();
    const QString trimmed = text.trimmed();
    if (text.contains(QStringLiteral("xxx")))
        reject(); // the tick goes on
    // The timer is not stopped here, so it keeps ticking and closing the query while the box is
    // empty.
    if (text.isEmpty()) {
        ui->SearChEdit->setFocus();
        SearchQuery.close();
        // the grid is empty now, so the same text typed again has to search again
        FLastSearchKeyword.clear();
        return;
    }
    // Trailing blanks change the text but not the trimmed keyword, so they trigger no new search;
    // the timer keeps ticking.
    if (trimmed == FLastSearchKeyword)
        return;
    m_searchTimer->stop();
    caretToEnd();
    // Before the first search, text of blanks alone waits. ftimeout becomes true after any search,
    // and blanks then search too, with the untrimmed text.
    if (text.toUpper() == QStringLiteral("X"))
        ftimeout = true;
    if (!ftimeout && trimmed.isEmpty())
        return;
    ftimeout = true;

    const std::optional<QString> statement = statementFor(text);
    widgets::DataGrid* grid = ui->DBGrid1;
    grid->setUpdatesEnabled(false);
    try {
        SearchQuery.close();
        // A mode without a statement finds nothing: running the last statement would show another search's rows.
        if (statement) {
            SqlText = *statement;
            LoadDataSet(SearchQuery, SqlText);
            moveToNearest(text);
        }
    } catch (...) {
        // On failure the timer stays stopped and FLastSearchKeyword is unchanged, so the search
        // runs again only after the next text change.
        grid->setUpdatesEnabled(true);
        throw;
    }
    ui->SearChEdit->setFocus();
    caretToEnd();
    FLastSearchKeyword = trimmed;
    m_lastMode = FMode;
    grid->setUpdatesEnabled(true);
    // Later ticks with unchanged text return at the keyword check.
    m_searchTimer->start();
}

void TFindAllItemDialog::moveToNearest(const QString& text)
{
    const int field = SearchQuery.fieldIndex(u"name");
    if (field < 0 || SearchQuery.isEmpty())
        return;
    // The first row at or after the text in the order of the index; the last row when all come before it.
    int row = 0;
    const int rows = SearchQuery.rowCount();
    // A case-sensitive linear walk. For example, rows "ant","bee","cat" with text "b" give row 1;
    // "zzz" gives row 2, the last.
    while (row < rows - 1 && SearchQuery.rowText(row, field).compare(text) < 0)
        ++row;
    SearchQuery.setCurrentRow(row);
}

// ---- keys and the grid ------------------------------------------------------------------------------------------

bool TFindAllItemDialog::SearChEditKeyDown(int key)
{
    switch (key) {
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        lookup::passKeyToGrid(ui->SearChEdit, ui->DBGrid1->view(), key);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true; // Enter acts when released
    default:
        return false;
    }
}

bool TFindAllItemDialog::SearChEditKeyPress(const QString& typed)
{
    // Control characters and keys without text go on to the edit unchanged.
    if (typed.isEmpty() || !typed[0].isPrint())
        return false;
    QLineEdit* edit = ui->SearChEdit;
    if (edit->hasSelectedText()) {
        edit->deselect(); // typing adds to the text, it never replaces part of it
        edit->end(false);
    }
    // A double quote, apostrophe or backslash is swallowed, and a blank goes into the text
    // instead.
    if (typed == u"\"" || typed == u"'" || typed == u"\\") {
        edit->insert(QStringLiteral(" "));
        return true;
    }
    return false;
}

void TFindAllItemDialog::SearChEditKeyUp(int key)
{
    if (key == Qt::Key_Escape) {
        reject();
        return;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    // With no open query, after none has run or the text was emptied, the result starts empty. The
    // name is trimmed here, while a double click writes it untrimmed.
    if (SearchQuery.active()) {
        const QString name = currentName().trimmed();
        writeBack(name);
        FResultTExt = name;
    } else {
        FResultTExt.clear();
    }
    // Also when the text was typed faster than the search: an empty result would empty the caller's box.
    if (FResultTExt.isEmpty() && takesTypedText(FMode))
        FResultTExt = ui->SearChEdit->text().trimmed();
    accept();
}

void TFindAllItemDialog::DBGrid1DblClick()
{
    // With nothing to choose the dialog stays open.
    if (!SearchQuery.active() || SearchQuery.isEmpty())
        return;
    const QString name = currentName();
    writeBack(name);
    FResultTExt = name;
    accept();
}

void TFindAllItemDialog::writeBack(const QString& name)
{
    lookup::writeEditText(aParent, name);
}

QString TFindAllItemDialog::currentName() const
{
    const int row = SearchQuery.currentRow();
    const int field = SearchQuery.fieldIndex(u"name");
    // Gives empty text when there is no current row or no name column.
    return row < 0 || field < 0 ? QString() : SearchQuery.rowText(row, field);
}

void TFindAllItemDialog::caretToEnd()
{
    ui->SearChEdit->deselect();
    ui->SearChEdit->end(false);
}

bool TFindAllItemDialog::eventFilter(QObject* watched, QEvent* event)
{
    const bool press = event->type() == QEvent::KeyPress;
    const bool release = event->type() == QEvent::KeyRelease;
    if (!press && !release)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    bool consumed = false;
    if (watched == ui->SearChEdit) {
        // SearChEditKeyPress runs only when SearChEditKeyDown did not take the key. Auto-repeated
        // releases are ignored, so a held Enter or Escape acts once, on the real release.
        if (press)
            prompts::Guarded([&] { consumed = SearChEditKeyDown(key->key()) || SearChEditKeyPress(key->text()); });
        else if (!key->isAutoRepeat())
            prompts::Guarded([&] { SearChEditKeyUp(key->key()); });
        // A release always returns false, so the edit still receives it.
        return consumed;
    }
    // Enter on the grid chooses the current row on the press, like a double click.
    if (watched == ui->DBGrid1->view() && press && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        prompts::Guarded([this] { DBGrid1DblClick(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

QLineEdit* TFindAllItemDialog::SearChEdit() const
{
    return ui->SearChEdit;
}

widgets::DataGrid* TFindAllItemDialog::DBGrid1() const
{
    return ui->DBGrid1;
}

QFrame* TFindAllItemDialog::Panel1() const
{
    return ui->Panel1;
}

QFrame* TFindAllItemDialog::OptionPanel() const
{
    return ui->OptionPanel;
}

QCheckBox* TFindAllItemDialog::SearchOnlyDrug() const
{
    return ui->SearchOnlyDrug;
}

QTimer* TFindAllItemDialog::SearchTimer() const
{
    // The dialog made this timer as its child in the constructor and owns it.
    return m_searchTimer;
}
