// A page control with its tabs down the left side, each tab a row of its own with its caption written level.
#pragma once

#include <QTabBar>
#include <QTabWidget>

class SideTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit SideTabBar(QWidget* parent = nullptr);

    // The height of every tab.
    static constexpr int TabHeight = 45;

protected:
    QSize tabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;
};

class SideTabWidget : public QTabWidget {
    Q_OBJECT
public:
    explicit SideTabWidget(QWidget* parent = nullptr);
};
