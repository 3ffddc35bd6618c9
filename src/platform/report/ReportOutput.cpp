/*
 * Sends a finished Document to a PDF file or to a printer. pageLayout gives both devices the
 * report's paper with zero margins. drawPages then has one PagePainter draw a range of pages,
 * starting a new device page before each page after the first. writePdf draws every page;
 * printDocument narrows the range to the one set in the print dialog.
 */
#include "report/ReportOutput.h"

#include "report/Error.h"
#include "report/PagePainter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace report {

QPageLayout pageLayout(const Document& doc)
{
    // QPageSize wants the upright size, so a landscape document's stored size is swapped back,
    // e.g. 842 by 595 points becomes 595 by 842, and the Landscape orientation turns it again.
    const QSizeF portrait = doc.landscape ? doc.pageSize.transposed() : doc.pageSize;
    return QPageLayout(QPageSize(portrait, QPageSize::Point, QString(), QPageSize::FuzzyMatch),
                       doc.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Point);
}

namespace {

// Draws pages [from, to] (0-based) on a paged device that a painter has begun on.
void drawPages(const Document& doc, QPagedPaintDevice& device, QPainter& painter, int from, int to)
{
    PagePainter pages(doc);
    for (int p = from; p <= to; ++p) {
        // Beginning the painter already opened the first page, so only later pages call newPage;
        // calling it first would leave a blank leading page.
        if (p > from)
            device.newPage();
        pages.paint(doc.pages[size_t(p)], painter);
    }
}

} // namespace

void writePdf(const Document& doc, const QString& path)
{
    QPdfWriter writer(path);
    writer.setPageLayout(pageLayout(doc));
    writer.setTitle(doc.title);
    writer.setCreator(QCoreApplication::applicationName());
    QPainter painter;
    if (!painter.begin(&writer))
        throw Error(QStringLiteral("The PDF file \"%1\" cannot be written").arg(QFileInfo(path).absoluteFilePath()));
    if (!doc.pages.empty())
        drawPages(doc, writer, painter, 0, int(doc.pages.size()) - 1);
    if (!painter.end())
        throw Error(QStringLiteral("The PDF file \"%1\" cannot be written").arg(QFileInfo(path).absoluteFilePath()));
}

void printDocument(const Document& doc, QPrinter& printer)
{
    if (doc.pages.empty())
        return;
    int from = 0, to = int(doc.pages.size()) - 1;
    // Dialog page numbers count from 1 and 0 means unset; a range of 3 to 0 on a 5-page document
    // gives from 2 and to 4.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::clamp(printer.fromPage() - 1, 0, to);
        to = std::clamp(printer.toPage() > 0 ? printer.toPage() - 1 : to, from, to);
    }
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        throw Error(QStringLiteral("The printer \"%1\" cannot be opened").arg(printer.printerName()));
    drawPages(doc, printer, painter, from, to);
    painter.end();
}

} // namespace report
