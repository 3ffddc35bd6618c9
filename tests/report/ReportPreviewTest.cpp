/*
 * Tests of the preview dialog over the grouped visit list: each check finds a widget or action by
 * its object name and drives it as a user would. Page navigation and zoom are read back through
 * the preview's own getters. Save and print run with the modal dialogs answered in turn by
 * scripted prompts, and the files they write are then read back with the PDF tools.
 */
#include "ReportTestSupport.h"

#include "report/ReportPreview.h"
#include "ui/ScriptedPrompts.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace report;
using namespace reporttest;

namespace {

// Makes kGroupedList over `rows` visits; 150 rows fill several pages, so the page buttons and page
// ranges have pages to move over.
Document listOf(int rows)
{
    MemoryCursor data = visits(rows);
    PipelineSet pipes;
    pipes.bind("DBPipeline", &data);
    return generate(templateOf(kGroupedList), pipes);
}

// EXPECT rather than ASSERT: a missing child is reported by its name, the test goes on, and the
// nullptr is handed back.
template <typename T>
T* child(QWidget& w, const char* name)
{
    T* found = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

} // namespace

TEST(ReportPreview, PagesAndZoom)
{
    const Document doc = listOf(150);
    const int pages = int(doc.pages.size());
    ReportPreview preview(doc);
    EXPECT_EQ(preview.windowTitle(), "Visits");
    // The label shows the total with a blank on each side, e.g. " / 4 " for four pages.
    EXPECT_EQ(child<QLabel>(preview, "pageCount")->text(), QStringLiteral(" / %1 ").arg(pages));
    EXPECT_EQ(preview.currentPage(), 0);
    EXPECT_FALSE(child<QAction>(preview, "previousPage")->isEnabled());
    child<QAction>(preview, "nextPage")->trigger();
    EXPECT_EQ(preview.currentPage(), 1);
    // The spin box counts from 1 while currentPage counts from 0: after one step forward, index 1
    // shows as 2.
    EXPECT_EQ(child<QSpinBox>(preview, "pageNumber")->value(), 2);
    child<QSpinBox>(preview, "pageNumber")->setValue(pages);
    EXPECT_EQ(preview.currentPage(), pages - 1);
    EXPECT_FALSE(child<QAction>(preview, "nextPage")->isEnabled());
    child<QAction>(preview, "firstPage")->trigger();
    EXPECT_EQ(preview.currentPage(), 0);

    child<QComboBox>(preview, "zoom")->setCurrentText("100%");
    EXPECT_DOUBLE_EQ(preview.zoom(), 1.0);
    QWidget* view = child<QWidget>(preview, "pageView");
    // At 100% the view is the page width in points scaled by the screen's logical dpi: A4's 595.28
    // pt at 96 dpi gives 794 pixels.
    EXPECT_EQ(view->width(), qRound(doc.pageSize.width() * view->logicalDpiX() / 72.0));
    child<QComboBox>(preview, "zoom")->setCurrentText("200%");
    EXPECT_DOUBLE_EQ(preview.zoom(), 2.0);
    EXPECT_FALSE(child<QListWidget>(preview, "warnings")->isVisibleTo(&preview));
}

TEST(ReportPreview, ShowsTheWarnings)
{
    Document doc = listOf(1);
    // One warning is enough to show the list, which stays hidden for the plain list above.
    doc.warnings = QStringList{"Component ppBarCode1 (TppBarCode) is not supported and was left out"};
    ReportPreview preview(doc);
    QListWidget* list = child<QListWidget>(preview, "warnings");
    EXPECT_TRUE(list->isVisibleTo(&preview));
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), doc.warnings[0]);
}

TEST(ReportPreview, SavesAsPdfAndPrintsAPageRange)
{
    const Document doc = listOf(150);
    QTemporaryDir dir;
    prompts::ScriptedPrompts scripted;
    const prompts::ScopedPrompts inForce(scripted);

    // Handlers answer modal dialogs in the order they open; the preview's handler opens the other
    // three from inside its own modal run.
    scripted.onModal([&](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "ReportPreview");
        auto& preview = static_cast<ReportPreview&>(dialog);
        preview.saveAsPdf();                            // answered below
        preview.printPages();
        preview.printPages();
        return int(QDialog::Accepted);
    });
    scripted.onModal([&](QDialog& dialog) {
        static_cast<QFileDialog&>(dialog).selectFile(dir.filePath("saved.pdf"));
        return int(QDialog::Accepted);
    });
    scripted.onModal([&](QDialog& dialog) {
        QPrinter* printer = static_cast<QPrintDialog&>(dialog).printer();
        printer->setOutputFileName(dir.filePath("printed.pdf"));
        printer->setPrintRange(QPrinter::PageRange);
        // Pages 2 to 3 give a two-page PDF whose footer reads "Page 2 of N" and never "Page 1 of".
        printer->setFromTo(2, 3);
        return int(QDialog::Accepted);
    });
    // The test expects printed.pdf to still hold only the two pages written through the first
    // print dialog.
    scripted.onModal([](QDialog&) { return int(QDialog::Rejected); });   // a print dialog cancelled
    showPreview(doc);

    // Every scripted answer was used, by dialogs with these names in this order.
    EXPECT_TRUE(scripted.exhausted());
    EXPECT_EQ(scripted.shown(), QStringList({"modal:ReportPreview", "modal:savePdfDialog", "modal:printDialog",
                                             "modal:printDialog"}));
    EXPECT_EQ(pdfPageCount(dir.filePath("saved.pdf")), int(doc.pages.size()));
    EXPECT_EQ(pdfPageCount(dir.filePath("printed.pdf")), 2);
    const QString printed = pdfText(dir.filePath("printed.pdf"));
    EXPECT_TRUE(printed.contains(QStringLiteral("Page 2 of %1").arg(doc.pages.size())));
    EXPECT_FALSE(printed.contains(QStringLiteral("Page 1 of")));
}
