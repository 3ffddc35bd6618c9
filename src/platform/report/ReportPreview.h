// The modal preview of a report: one page at a time with zoom and page navigation, the engine's warnings
// below it, and from it the print dialog and "save as PDF". It only shows the page model; nothing here runs
// a script or reads data, so zooming and paging never repeat a question to the user.
#pragma once

#include "report/PageModel.h"

#include <QDialog>

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QScrollArea;
class QSpinBox;

namespace report {

class PageView;

class ReportPreview : public QDialog {
    Q_OBJECT

public:
    explicit ReportPreview(const Document& doc, QWidget* parent = nullptr);
    ~ReportPreview() override;

    const Document& document() const { return m_doc; }
    int currentPage() const;                            // from 0
    void showPage(int index);
    double zoom() const;

    // The toolbar's commands, for the keyboard and for tests.
    void printPages();                                  // the print dialog, then the printer
    void saveAsPdf();                                   // a file dialog, then the PDF

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyZoom();

    const Document& m_doc;
    PageView* m_view = nullptr;
    QScrollArea* m_scroll = nullptr;
    QSpinBox* m_pageNumber = nullptr;
    QLabel* m_pageCount = nullptr;
    QComboBox* m_zoom = nullptr;
    QListWidget* m_warnings = nullptr;
    QAction* m_first = nullptr;
    QAction* m_previous = nullptr;
    QAction* m_next = nullptr;
    QAction* m_last = nullptr;
};

// Shows the preview of `doc` modally, through the prompts in force.
void showPreview(const Document& doc);

} // namespace report
