#include "app/SideTabWidget.h"

#include <QStyleOptionTab>
#include <QStylePainter>

SideTabBar::SideTabBar(QWidget* parent)
    : QTabBar(parent)
{
}

QSize SideTabBar::tabSizeHint(int index) const
{
    // the style measures a west tab as a rotated one: its width is the caption's length
    QSize size = QTabBar::tabSizeHint(index);
    size.transpose();
    size.setHeight(TabHeight);
    return size;
}

void SideTabBar::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionTab option;
    for (int i = 0; i < count(); ++i) {
        if (!isTabVisible(i))
            continue;
        initStyleOption(&option, i);
        // the style greys a tab's caption by the palette, which the option keeps active for a disabled tab
        if (!isTabEnabled(i))
            option.palette.setCurrentColorGroup(QPalette::Disabled);
        painter.drawControl(QStyle::CE_TabBarTabShape, option);
        // the label is drawn as the style draws a north tab: level text in the tab's rectangle
        painter.save();
        QSize size = option.rect.size();
        size.transpose();
        QRect label(QPoint(), size);
        label.moveCenter(option.rect.center());
        option.rect = label;
        const QPoint centre = tabRect(i).center();
        painter.translate(centre);
        painter.rotate(90);
        painter.translate(-centre);
        painter.drawControl(QStyle::CE_TabBarTabLabel, option);
        painter.restore();
    }
}

SideTabWidget::SideTabWidget(QWidget* parent)
    : QTabWidget(parent)
{
    setTabBar(new SideTabBar(this));
    setTabPosition(QTabWidget::West);
}
