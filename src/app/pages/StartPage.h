// A page of the main window's page control. Each page is a unit of its own with its own form; the main window
// only places the pages, shows or hides their tabs and tells them what happened.
#pragma once

#include <QWidget>

class StartPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The user made the page the current one.
    virtual void pageShown() {}
    // The program made the page the current one, as the page on show was switched off: as pageShown, except that
    // no window opens that the user did not ask for.
    virtual void pageMadeCurrent() { pageShown(); }
    // The visit's rows were loaded into the main window's datasets (once, at start-up).
    virtual void visitLoaded() {}
};
