/*
 * Shows a finished Document in a modal dialog, one page at a time. A PageView inside a scroll area
 * paints the current page through its own PagePainter, scaled by a zoom factor. The dialog keeps
 * the page spin box and the navigation actions in step with that view, and recomputes the zoom
 * from the combo box and the viewport's size. Printing and PDF export hand the same Document to
 * ReportOutput after a dialog. Only a reference to the Document is held, so it must outlive the
 * dialog and its view.
 */
#include "report/ReportPreview.h"

#include "report/PagePainter.h"
#include "report/ReportOutput.h"
#include "ui/Guarded.h"
#include "ui/UserPrompts.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace report {

// The widget one page is drawn on, at the preview's zoom.
class PageView : public QWidget {
public:
    // Keeps a reference to the document; the page starts at 0 and the zoom at 1 until the preview
    // sets them.
    PageView(const Document& doc, QWidget* parent)
        : QWidget(parent)
        , m_doc(doc)
        , m_painter(doc)
    {
        setObjectName(QStringLiteral("pageView"));
        // paintEvent fills its whole rect with white before drawing, which is what lets Qt skip
        // erasing the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    int page() const { return m_page; }
    double zoom() const { return m_zoom; }
    void setPage(int page)
    {
        m_page = page;
        update();
    }
    void setZoom(double zoom)
    {
        m_zoom = zoom;
        // The page size is in points (1/72 inch) and becomes device pixels here; at zoom 1 and 96
        // dpi a 595-point-wide page is 793 pixels wide. This fixed size is what the scroll area
        // scrolls and centres.
        const QSizeF size = m_doc.pageSize * zoom * logicalDpiX() / 72.0;
        setFixedSize(size.toSize());
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        // An index outside the document, such as 0 when there are no pages, leaves a blank white
        // page.
        if (m_page < 0 || m_page >= int(m_doc.pages.size()))
            return;
        // The painter's scale alone enlarges or shrinks the page, so PagePainter is called the
        // same way at every zoom.
        painter.scale(m_zoom, m_zoom);
        m_painter.paint(m_doc.pages[size_t(m_page)], painter);
    }

private:
    const Document& m_doc;
    PagePainter m_painter;
    int m_page = 0;
    double m_zoom = 1;
};

namespace {
// The order matters: index 0 and kPageWidth are the fitting zooms that applyZoom handles by index.
// Every later entry must be a number followed by a percent sign, because applyZoom parses its
// value from the name.
const char* const kZoomNames[] = {"Whole page", "Page width", "50%", "75%", "100%", "150%", "200%"};
constexpr int kPageWidth = 1;
constexpr int kFixedZooms = 2;                          // the zooms before this one fit the page to the window
} // namespace

ReportPreview::ReportPreview(const Document& doc, QWidget* parent)
    : QDialog(parent)
    , m_doc(doc)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(doc.title);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(900, 700);

    auto* toolbar = new QToolBar(this);
    m_first = toolbar->addAction(QStringLiteral("|<"));
    m_first->setObjectName(QStringLiteral("firstPage"));
    m_first->setToolTip(QStringLiteral("First page"));
    m_previous = toolbar->addAction(QStringLiteral("<"));
    m_previous->setObjectName(QStringLiteral("previousPage"));
    m_previous->setToolTip(QStringLiteral("Previous page"));
    m_previous->setShortcut(QKeySequence::MoveToPreviousPage);
    m_pageNumber = new QSpinBox(toolbar);
    m_pageNumber->setObjectName(QStringLiteral("pageNumber"));
    // The range is at least 1 so the spin box stays valid for a document with no pages, which then
    // shows 1 / 0.
    m_pageNumber->setRange(1, std::max<int>(1, int(doc.pages.size())));
    toolbar->addWidget(m_pageNumber);
    m_pageCount = new QLabel(QStringLiteral(" / %1 ").arg(doc.pages.size()), toolbar);
    m_pageCount->setObjectName(QStringLiteral("pageCount"));
    toolbar->addWidget(m_pageCount);
    m_next = toolbar->addAction(QStringLiteral(">"));
    m_next->setObjectName(QStringLiteral("nextPage"));
    m_next->setToolTip(QStringLiteral("Next page"));
    m_next->setShortcut(QKeySequence::MoveToNextPage);
    m_last = toolbar->addAction(QStringLiteral(">|"));
    m_last->setObjectName(QStringLiteral("lastPage"));
    m_last->setToolTip(QStringLiteral("Last page"));
    toolbar->addSeparator();
    m_zoom = new QComboBox(toolbar);
    m_zoom->setObjectName(QStringLiteral("zoom"));
    for (const char* name : kZoomNames)
        m_zoom->addItem(QString::fromLatin1(name));
    // Set before the signal is connected, so this does not run applyZoom; the call at the end of
    // the constructor does.
    m_zoom->setCurrentIndex(kPageWidth);
    toolbar->addWidget(m_zoom);
    toolbar->addSeparator();
    QAction* print = toolbar->addAction(QStringLiteral("Print..."));
    print->setObjectName(QStringLiteral("print"));
    print->setShortcut(QKeySequence::Print);
    QAction* pdf = toolbar->addAction(QStringLiteral("Save as PDF..."));
    pdf->setObjectName(QStringLiteral("savePdf"));
    QAction* close = toolbar->addAction(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("closePreview"));

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("pageArea"));
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new PageView(doc, m_scroll);
    m_scroll->setWidget(m_view);
    // Watching the viewport lets eventFilter recompute the fitting zooms whenever the page area
    // changes size.
    m_scroll->viewport()->installEventFilter(this);

    m_warnings = new QListWidget(this);
    m_warnings->setObjectName(QStringLiteral("warnings"));
    m_warnings->addItems(doc.warnings);
    m_warnings->setMaximumHeight(90);
    // The warning list is hidden when the engine reported no warnings, so it takes no room.
    m_warnings->setVisible(!doc.warnings.isEmpty());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_warnings);

    connect(m_first, &QAction::triggered, this, [this] { showPage(0); });
    connect(m_previous, &QAction::triggered, this, [this] { showPage(currentPage() - 1); });
    connect(m_next, &QAction::triggered, this, [this] { showPage(currentPage() + 1); });
    connect(m_last, &QAction::triggered, this, [this] { showPage(int(m_doc.pages.size()) - 1); });
    // The spin box counts from 1 and showPage counts from 0.
    connect(m_pageNumber, &QSpinBox::valueChanged, this, [this](int n) { showPage(n - 1); });
    connect(m_zoom, &QComboBox::currentIndexChanged, this, [this] { applyZoom(); });
    // Only the print and PDF commands are wrapped in prompts::guard; navigation and zoom are not.
    connect(print, &QAction::triggered, this, prompts::guard([this] { printPages(); }));
    connect(pdf, &QAction::triggered, this, prompts::guard([this] { saveAsPdf(); }));
    connect(close, &QAction::triggered, this, &QDialog::accept);

    showPage(0);
    // Runs once with the viewport's present size; later viewport resizes reapply a fitting zoom
    // through eventFilter.
    applyZoom();
}

ReportPreview::~ReportPreview() = default;

int ReportPreview::currentPage() const
{
    return m_view->page();
}

double ReportPreview::zoom() const
{
    return m_view->zoom();
}

void ReportPreview::showPage(int index)
{
    const int count = int(m_doc.pages.size());
    // Requests out of range are clamped, so a page past the end lands on the last page. With no
    // pages the index becomes 0 and all four navigation actions are disabled.
    index = std::clamp(index, 0, std::max(0, count - 1));
    m_view->setPage(index);
    // Blocking signals stops setValue from emitting valueChanged, which would call showPage again.
    const QSignalBlocker block(m_pageNumber);
    m_pageNumber->setValue(index + 1);
    m_first->setEnabled(index > 0);
    m_previous->setEnabled(index > 0);
    m_next->setEnabled(index + 1 < count);
    m_last->setEnabled(index + 1 < count);
    // Each newly shown page starts at its top.
    m_scroll->verticalScrollBar()->setValue(0);
}

void ReportPreview::applyZoom()
{
    // The page's pixel size at zoom 1, by the same conversion PageView::setZoom uses; an empty
    // page size keeps the current zoom and avoids dividing by zero.
    const QSizeF page = m_doc.pageSize * m_view->logicalDpiX() / 72.0;
    if (page.isEmpty())
        return;
    // 16 pixels of each dimension of the viewport are left unused when fitting.
    const QSize area = m_scroll->viewport()->size() - QSize(16, 16);
    double zoom = 1;
    switch (m_zoom->currentIndex()) {
    case 0:
        // Whole page takes the smaller ratio so both dimensions fit: an area of 784 by 584 and a
        // page of 794 by 1123 give min(0.987, 0.520) = 0.520.
        zoom = std::min(area.width() / page.width(), area.height() / page.height());
        break;
    case kPageWidth:
        zoom = area.width() / page.width();
        break;
    default:
        // A fixed zoom reads its percentage from its name: "150%" loses the percent sign, giving
        // 150 and then 1.5.
        zoom = QString::fromLatin1(kZoomNames[m_zoom->currentIndex()]).chopped(1).toDouble() / 100;
    }
    // The floor of 0.1 keeps a tiny viewport from producing a zero or negative page size.
    m_view->setZoom(std::max(0.1, zoom));
}

bool ReportPreview::eventFilter(QObject* watched, QEvent* event)
{
    // The fitting zooms follow the size of the area the page is shown in.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize && m_zoom->currentIndex() < kFixedZooms)
        applyZoom();
    // The resize is never consumed, so the viewport still handles it normally.
    return QDialog::eventFilter(watched, event);
}

void ReportPreview::printPages()
{
    // The printer starts with the report's paper and full-page mode, so the dialog offers that
    // paper and the pages are drawn without printer margins.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(pageLayout(m_doc));
    printer.setFullPage(true);
    printer.setDocName(m_doc.title);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("printDialog"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    // The dialog counts pages from 1, with at least 1 even when there are no pages; printDocument
    // turns the chosen range back into indexes from 0.
    dialog.setMinMax(1, std::max<int>(1, int(m_doc.pages.size())));
    if (prompts::userPrompts().execModal(dialog) != QDialog::Accepted)
        return;
    printDocument(m_doc, printer);
}

void ReportPreview::saveAsPdf()
{
    QFileDialog dialog(this, QStringLiteral("Save as PDF"));
    dialog.setObjectName(QStringLiteral("savePdfDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("PDF (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    // The title is offered as the file name; setDefaultSuffix adds .pdf when the user types a name
    // without one.
    dialog.selectFile(m_doc.title + QStringLiteral(".pdf"));
    if (prompts::userPrompts().execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // Only the first selected file is written, and writePdf throws if it cannot be written.
    writePdf(m_doc, dialog.selectedFiles().constFirst());
}

void showPreview(const Document& doc)
{
    // The preview lives on the stack only while the modal run lasts, which keeps the Document
    // reference it holds valid.
    ReportPreview preview(doc, prompts::mainWindow());
    prompts::userPrompts().execModal(preview);
}

} // namespace report
