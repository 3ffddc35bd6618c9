#include "lookup/PatientSearchU.h"

#include "base/Clock.h"
#include "data/WXDMu.h"
#include "data/WXDMuGlobals.h"
#include "data/WXDMuUtils.h"
#include "lookup/LookupHelpers.h"
#include "text/CodePage874.h"
#include "ui/Guarded.h"
#include "widgets/DataGrid.h"
#include "widgets/DataSetModel.h"

#include "ui_PatientSearchForm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWindow>

TPatientSearchForm* PatientSearchForm = nullptr;

namespace {

constexpr int idleCloseSeconds = 60;
constexpr int yearsTried = 20;

// `column like "typed%"`. Thai spells some vowels before their consonant (เ แ โ ใ ไ), and the server's Thai
// collation sorts them after it; an index range for a prefix that ends in such a vowel finds no row at all
// (MariaDB 10.11, tis620_thai_ci), so each such keystroke would empty the list. The text before the vowel
// bounds the range there, and the whole pattern is tested row by row, which the range never sees: the same rows.
QString beginsWith(const QString& column, const QString& typed)
{
    const QString pattern = column + QStringLiteral(" like ") + SqlStr(typed + u'%');
    static const QString leadingVowels = QStringLiteral(u"เแโใไ");
    if (typed.isEmpty() || !leadingVowels.contains(typed.back()))
        return pattern;
    QString bound = typed;
    while (!bound.isEmpty() && leadingVowels.contains(bound.back()))
        bound.chop(1);
    const QString tested = QLatin1Char('(') + pattern + QStringLiteral(") is true");
    return bound.isEmpty() ? tested : beginsWith(column, bound) + QStringLiteral(" and ") + tested;
}

} // namespace

// ---- the search -------------------------------------------------------------------------------------------------

PatientSearchPlan PlanPatientSearch(const QString& text, int hnLength, int eraYear)
{
    if (text.isEmpty())
        return {QStringLiteral("fname = \"XXX\""), {}};

    // One leading blank searches by last name alone: a second blank makes the first name the empty field.
    QString p = text;
    if (p.size() > 1 && p[0] == u' ' && p[1] != u' ')
        p.prepend(u' ');
    p.replace(u' ', u':');

    PatientSearchPlan plan;
    const std::optional<qint32> number = lookup::readWholeNumber(p);
    if (number && *number >= 0) {
        QStringList candidates;
        if (p.size() < hnLength) {
            // A short number is the running part of an HN: tried without a year and under each recent year.
            const QString running = PadLeftZeros(p, hnLength - 2);
            candidates << SqlStr(QStringLiteral("00") + running);
            for (int i = 1; i <= yearsTried; ++i) {
                const int year = ((eraYear - i + 1) % 100 + 100) % 100; // the years before 00 are 99, 98, ...
                candidates << SqlStr(PadLeftZeros(QString::number(year), 2) + running);
            }
        } else {
            candidates << SqlStr(p);
        }
        candidates << SqlStr(PadLeftZeros(p, hnLength));
        plan.clause = QStringLiteral("hn in (") + candidates.join(u',') + QStringLiteral(") ");
    } else if (!p.contains(u':')) {
        plan.clause = beginsWith(QStringLiteral("fname"), p);
    } else {
        plan.clause = beginsWith(QStringLiteral("fname"), FieldOfColonList(p, 1)) + QStringLiteral(" and ")
                      + beginsWith(QStringLiteral("lname"), FieldOfColonList(p, 2));
    }

    if (p.size() == 13) {
        QStringList cards{SqlStr(p)};
        if (IsValidCitizenID(p))
            cards << SqlStr(FormatCitizenID(p));
        cards << SqlStr(FormatCardNumber(p));
        plan.cardQuery = QStringLiteral("select hn from ptcardno where cardno in (") + cards.join(u',')
                         + QStringLiteral(")");
    }
    return plan;
}

QString PatientSearchSQL(const QString& clause)
{
    return QStringLiteral("select hn as code,concat(pname,\" \",fname,\"  \",lname) as ptname,hn,fathername,"
                          "mathername,admit from patient where ")
           + clause + QStringLiteral(" order by fname,lname ");
}

QPoint PatientSearchPosition(const QPoint& origin, int parentHeight, const QSize& window, const QSize& screen)
{
    int top = origin.y() + parentHeight + 2;
    int left = origin.x();
    if (top + window.height() > screen.height())
        top = origin.y() - window.height() - 2;
    if (left + window.width() > screen.width())
        left = origin.x() - window.width();
    if (top < 0)
        top = 10;
    if (left < 0)
        left = 10;
    return {left, top};
}

// ---- the window -------------------------------------------------------------------------------------------------

TPatientSearchForm::TPatientSearchForm(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , ui(std::make_unique<Ui::TPatientSearchForm>())
    , m_closeTimer(new QTimer(this))
{
    ui->setupUi(this);
    setMask(QRegion(outline(QRectF(0, 0, width() + 1, height())).toFillPolygon().toPolygon()));
    setMouseTracking(true);

    using widgets::GridColumn;
    widgets::DataGrid* grid = ui->DBGrid;
    grid->setColumns({GridColumn::field(QStringLiteral("code"), QStringLiteral("CID")),
                      GridColumn::field(QStringLiteral("ptname"), QStringLiteral("ชื่อผู้ป่วย")),
                      GridColumn::field(QStringLiteral("hn"), QStringLiteral("HN")),
                      GridColumn::field(QStringLiteral("fathername"), QStringLiteral("บิดา")),
                      GridColumn::field(QStringLiteral("mathername"), QStringLiteral("มารดา"))});
    grid->setColumnsFitWidth(true);
    grid->setReadOnly(true);
    grid->setDataSet(&SimpleSearchQuery);

    m_closeTimer->setObjectName(QStringLiteral("CloseTimer"));
    m_closeTimer->setInterval(1000);

    connect(ui->SimpleSearChEdit, &QLineEdit::textChanged, this, prompts::guard([this] { SimpleSearChEditChange(); }));
    connect(ui->Office97Button1, &QPushButton::clicked, this, prompts::guard([this] { Office97Button1Click(); }));
    connect(ui->Office97Button2, &QPushButton::clicked, this, prompts::guard([this] { Office97Button2Click(); }));
    connect(m_closeTimer, &QTimer::timeout, this, prompts::guard([this] { CloseTimerTimer(); }));
    connect(grid->model(), &widgets::DataSetModel::currentRowChanged, this, [this] { FCloseSec = 0; });
    ui->SimpleSearChEdit->installEventFilter(this);

    SwitchKeyboardLayout(QStringLiteral("THAI"));
    m_closeTimer->start();
    if (!PatientSearchForm)
        PatientSearchForm = this;
}

TPatientSearchForm::~TPatientSearchForm()
{
    if (PatientSearchForm == this)
        PatientSearchForm = nullptr;
}

int TPatientSearchForm::ShowDialog(QWidget* parent)
{
    aParent = parent;
    PositDialog();
    return prompts::userPrompts().execModal(*this);
}

void TPatientSearchForm::PositDialog()
{
    if (!aParent)
        return;
    const QScreen* screen = aParent->screen();
    const QSize screenSize = screen ? screen->geometry().size() : QSize(1024, 768);
    move(PatientSearchPosition(aParent->mapToGlobal(QPoint(0, 0)), aParent->height(), size(), screenSize));
}

QString TPatientSearchForm::currentCode() const
{
    const int row = SimpleSearchQuery.currentRow();
    const int field = SimpleSearchQuery.fieldIndex(u"code");
    return row < 0 || field < 0 ? QString() : SimpleSearchQuery.rowText(row, field);
}

QString TPatientSearchForm::chosenHN() const
{
    if (result() != QDialog::Accepted || !SimpleSearchQuery.active())
        return {};
    QString hn = currentCode();
    if (hn.isEmpty())
        hn = ui->SimpleSearChEdit->text(); // nothing found: the typed text may be an HN all the same
    hn = hn.trimmed();
    return hn.size() == HNLength ? hn : QString();
}

void TPatientSearchForm::FormShow()
{
    SwitchKeyboardLayout(QStringLiteral("THAI"));
    ui->SimpleSearChEdit->setFocus();
    ui->SoundexCheck->setChecked(false);
    ui->SoundexCheck->setEnabled(false);
}

void TPatientSearchForm::SimpleSearChEditChange()
{
    FCloseSec = 0;
    const int eraYear = FormatDateTimeEx(QStringLiteral("ee"), base::now()).toInt();
    const QString typed = ui->SimpleSearChEdit->text();
    PatientSearchPlan plan = PlanPatientSearch(typed, HNLength, eraYear);
    // The patient tables hold Thai text only: a character they cannot hold matches no patient, and comparing it
    // with their columns is an error of the server.
    if (!text::isTis620Encodable(typed))
        plan = {QStringLiteral(" 1=0 "), {}};
    if (!plan.cardQuery.isEmpty()) {
        const QString hns = GetSQLList(plan.cardQuery); // a pair of quotes when no card matches: no patient
        if (!hns.isEmpty())
            plan.clause = QStringLiteral(" hn in (") + hns + QStringLiteral(") ");
    }
    SqlText = PatientSearchSQL(plan.clause);
    SimpleSearchQuery.close();
    LoadDataSet(SimpleSearchQuery, SqlText + QStringLiteral(" limit ") + QString::number(ui->LimitEdit->value()));
}

bool TPatientSearchForm::SimpleSearChEditKeyDown(int key)
{
    FCloseSec = 0;
    ui->CIDLabel->clear();
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        lookup::passKeyToGrid(ui->SimpleSearChEdit, ui->DBGrid->view(), key);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true; // they act when released; the dialog must not act on the press as well
    default:
        return false;
    }
}

void TPatientSearchForm::SimpleSearChEditKeyUp(int key)
{
    switch (key) {
    case Qt::Key_Escape:
        reject();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Office97Button1Click();
        break;
    default:
        showCardLine();
    }
}

void TPatientSearchForm::showCardLine()
{
    if (!SimpleSearchQuery.active() || SimpleSearchQuery.isEmpty())
        return;
    try {
        const QString code = SimpleSearchQuery.fieldByName(u"code").asString();
        const QVariant birthday = GetSQLValue(QStringLiteral("select birthday from patient where hn=") + SqlStr(code));
        if (!birthday.canConvert<QDate>() || !birthday.toDate().isValid())
            return; // no birth date to show: the label stays as it was
        const QString date = FormatDateTimeEx(QStringLiteral("dd-mm-eeee"), QDateTime(birthday.toDate(), QTime(0, 0)));
        const QString card = GetSQLValue(QStringLiteral("select cardno from ptcardno where hn=") + SqlStr(code)
                                         + QStringLiteral(" and cardtype=\"01\""))
                                 .toString();
        ui->CIDLabel->setText(date + QStringLiteral(" : ") + card);
    } catch (...) {
        // the line is a courtesy: a failure to fill it must not stop the search
    }
}

void TPatientSearchForm::Office97Button1Click()
{
    accept();
}

void TPatientSearchForm::Office97Button2Click()
{
    reject();
}

void TPatientSearchForm::CloseTimerTimer()
{
    if (++FCloseSec >= idleCloseSeconds && isVisible())
        reject();
}

// ---- shape, dragging, keys --------------------------------------------------------------------------------------

QPainterPath TPatientSearchForm::outline(const QRectF& rect) const
{
    QPainterPath path;
    path.addRoundedRect(rect, RoundCorners / 2.0, RoundCorners / 2.0);
    return path;
}

void TPatientSearchForm::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TPatientSearchForm::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline(QRectF(0.5, 0.5, width() - 1, height() - 1)));
}

void TPatientSearchForm::mousePressEvent(QMouseEvent* event)
{
    FCloseSec = 0;
    if (event->button() != Qt::LeftButton)
        return QDialog::mousePressEvent(event);
    // The surface is the window's caption bar: the window system moves it where it can, we do it otherwise.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    m_dragging = true;
    m_dragOffset = event->globalPosition().toPoint() - pos();
}

void TPatientSearchForm::mouseMoveEvent(QMouseEvent* event)
{
    FCloseSec = 0;
    if (m_dragging)
        move(event->globalPosition().toPoint() - m_dragOffset);
    QDialog::mouseMoveEvent(event);
}

void TPatientSearchForm::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}

bool TPatientSearchForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->SimpleSearChEdit) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            m_keysDown.insert(key);
            bool consumed = false;
            prompts::Guarded([&] { consumed = SimpleSearChEditKeyDown(key); });
            return consumed;
        }
        if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // The release of a key pressed elsewhere is not an answer to this window: Enter or Escape that closed
            // a message box (a search that failed while the server was away) must not close the search as well.
            const bool pressedHere = m_keysDown.remove(key);
            const bool confirmsOrCloses =
                key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
            if (pressedHere || !confirmsOrCloses)
                prompts::Guarded([&] { SimpleSearChEditKeyUp(key); });
            return false;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QLineEdit* TPatientSearchForm::SimpleSearChEdit() const
{
    return ui->SimpleSearChEdit;
}

widgets::DataGrid* TPatientSearchForm::DBGrid() const
{
    return ui->DBGrid;
}

QLabel* TPatientSearchForm::CIDLabel() const
{
    return ui->CIDLabel;
}

QSpinBox* TPatientSearchForm::LimitEdit() const
{
    return ui->LimitEdit;
}

QCheckBox* TPatientSearchForm::SoundexCheck() const
{
    return ui->SoundexCheck;
}

QPushButton* TPatientSearchForm::Office97Button1() const
{
    return ui->Office97Button1;
}

QPushButton* TPatientSearchForm::Office97Button2() const
{
    return ui->Office97Button2;
}

QTimer* TPatientSearchForm::CloseTimer() const
{
    return m_closeTimer;
}

// ---- the callers' routines --------------------------------------------------------------------------------------

bool ShowPatientSearch(QWidget* edit)
{
    TPatientSearchForm form;
    form.ShowDialog(edit);
    const QString hn = form.chosenHN();
    if (hn.isEmpty() || !lookup::writeEditText(edit, hn))
        return false;
    if (auto* line = qobject_cast<QLineEdit*>(edit))
        line->setCursorPosition(static_cast<int>(form.currentCode().trimmed().size()));
    // The caller's own key handling takes it from here, as if the user had moved on in the box.
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &right);
    return true;
}

QString FieldOfColonList20(const QString& s, int n)
{
    constexpr int maxFields = 20;
    if (!s.contains(u':'))
        return n == 1 ? s : QString();
    if (n < 1 || n > maxFields || n >= s.size() || s.count(u':') < n - 1)
        return QStringLiteral(" ");
    const QStringList fields = (s.startsWith(u':') ? s.mid(1) : s).split(u':');
    return n <= fields.size() ? fields[n - 1] : QStringLiteral(" ");
}

void ReportSQLError(const QString&, const QString&, const QString&)
{
}

QString EncryptPassword(const QString&)
{
    return {};
}
