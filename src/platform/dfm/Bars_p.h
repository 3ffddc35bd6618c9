// The bars of a window: a tool bar that lines its buttons up, a status bar with its panels, and a splitter that
// resizes the aligned control beside it. Tool and status bars take the top and the bottom strip unless the
// definition says otherwise, as their classes do.
#pragma once

#include "dfm/ComponentProperties.h"

#include <QFrame>
#include <QPointer>
#include <QToolButton>

#include <functional>
#include <vector>

namespace dfm {
class ClassRegistry;
}

namespace dfm::detail {

class ToolBarWidget : public QFrame, public ComponentProperties {
    Q_OBJECT

public:
    explicit ToolBarWidget(QWidget* parent = nullptr) : QFrame(parent) {}

    // Lines the children up from the left, in the order of their designed positions once the builder has
    // placed them, afterwards in the order kept; buttons get the bar's button size, or more where their caption
    // needs it (pictures are not drawn, so every button shows its caption). The bar lines them up again when it
    // shows and when a caption or a button's visibility changes on screen.
    void orderByPosition();
    void arrange();

    QVariant readComponentProperty(QStringView name) const override;
    bool writeComponentProperty(QStringView name, const QVariant& value) override;

protected:
    bool event(QEvent* event) override;

private:
    int m_buttonWidth = 23;
    int m_buttonHeight = 22;
    int m_indent = 0;
    std::vector<QPointer<QWidget>> m_order;
};

// A tool button of style tbsSeparator or tbsDivider: a gap of its own width, the divider with an etched line
// down its middle. It keeps the Caption the definition gives it (every tool button has one) but draws no text.
class ToolSeparator : public QToolButton {
    Q_OBJECT

public:
    ToolSeparator(QWidget* parent, bool divider) : QToolButton(parent), m_divider(divider) {}

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_divider;
};

class StatusBarWidget : public QWidget, public ComponentProperties {
    Q_OBJECT

public:
    struct Panel {
        QString text;
        int width = 50;
        Qt::Alignment alignment = Qt::AlignLeft;
    };

    explicit StatusBarWidget(QWidget* parent = nullptr) : QWidget(parent) {}

    const std::vector<Panel>& panels() const { return m_panels; }
    void setPanels(std::vector<Panel> panels);
    // Where each panel is drawn; the last one reaches to the right edge.
    std::vector<QRect> panelRects() const;

    QVariant readComponentProperty(QStringView name) const override;
    bool writeComponentProperty(QStringView name, const QVariant& value) override;
    QObject* componentItem(QStringView name, qint64 index) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<Panel> m_panels;
    QString m_simpleText;
    bool m_simplePanel = false;
};

// One panel of a status bar as scripts reach it (StatusBar1.Panels[0].Text).
class StatusPanelItem : public QObject, public ComponentProperties {
    Q_OBJECT

public:
    StatusPanelItem(StatusBarWidget* bar, int index) : QObject(bar), m_bar(bar), m_index(index) {}

    QVariant readComponentProperty(QStringView name) const override;
    bool writeComponentProperty(QStringView name, const QVariant& value) override;

private:
    StatusBarWidget* m_bar;
    int m_index;
};

class SplitterWidget : public QWidget, public ComponentProperties {
    Q_OBJECT

public:
    explicit SplitterWidget(QWidget* parent = nullptr);

    void setOnMoved(std::function<void()> onMoved) { m_onMoved = std::move(onMoved); }

    QVariant readComponentProperty(QStringView name) const override;
    bool writeComponentProperty(QStringView name, const QVariant& value) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The aligned control whose edge touches the splitter on the side the splitter is aligned to.
    QWidget* neighbour() const;
    bool vertical() const;

    std::function<void()> m_onMoved;
    QPointer<QWidget> m_resized;
    QPoint m_pressedAt;
    int m_startExtent = 0;
    int m_minSize = 30;
};

void registerBarClasses(ClassRegistry& registry);

} // namespace dfm::detail
