/*
 * Implements the form builder's panel, radio group, page control and image widgets.
 * RadioGroupWidget keeps its buttons in a QButtonGroup, with each button's id equal to its item
 * index, so the group's checked id is the item index. It lays the buttons out again through
 * arrangeRadioButtons whenever the items, the columns or the size change. The page control sizes
 * its pages itself while it is hidden, and the panel and image widgets store their settings and
 * repaint.
 */
#include "dfm/FormWidgets_p.h"

#include <QPainter>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>

#include <algorithm>

namespace dfm::detail {

void PanelWidget::setCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

void PanelWidget::setCaptionAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void PanelWidget::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (m_caption.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    // The frame is drawn first and the caption over it, inset two pixels at each side and
    // vertically centred.
    painter.drawText(contentsRect().adjusted(2, 0, -2, 0), int(m_alignment | Qt::AlignVCenter), m_caption);
}

RadioGroupWidget::RadioGroupWidget(QWidget* parent) : QGroupBox(parent)
{
    // idToggled fires for the button that goes off as well as for the one that comes on; only the
    // latter is passed on, so one change raises one signal.
    connect(&m_buttons, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            emit itemIndexChanged(id);
    });
}

void RadioGroupWidget::setItems(const QStringList& items)
{
    for (QAbstractButton* b : m_buttons.buttons()) {
        m_buttons.removeButton(b);
        // The buttons are children of this box, so removing them from the group alone would leave
        // them on screen.
        delete b;
    }
    m_items = items;
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        m_buttons.addButton(button, i);
        // A button added after the box is shown stays hidden unless it is shown explicitly.
        button->show();
    }
    arrange();
}

void RadioGroupWidget::setItemIndex(int index)
{
    // An index without a button, such as -1, clears the selection instead.
    if (QAbstractButton* b = m_buttons.button(index)) {
        b->setChecked(true);
        return;
    }
    // No item: every button off, which an exclusive group does not allow by itself.
    m_buttons.setExclusive(false);
    for (QAbstractButton* b : m_buttons.buttons())
        b->setChecked(false);
    m_buttons.setExclusive(true);
}

void RadioGroupWidget::setColumns(int columns)
{
    m_columns = qBound(1, columns, 64);                // more columns than that show nothing anyway
    arrange();
}

void RadioGroupWidget::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    arrange();
}

void RadioGroupWidget::arrange()
{
    arrangeRadioButtons(*this, m_buttons.buttons(), m_columns);
}

void arrangeRadioButtons(QGroupBox& box, const QList<QAbstractButton*>& buttons, int columns)
{
    if (buttons.isEmpty())
        return;
    columns = std::max(columns, 1);
    const int top = box.fontMetrics().height() + 2;
    // Leaves room for the caption at the top and small margins on the other sides.
    const QRect area = box.rect().adjusted(8, top, -4, -4);
    // Rows are rounded up and each column is filled top to bottom: 5 buttons in 2 columns give 3
    // rows, and button 3 lands in column 1, row 0.
    const int rows = (int(buttons.size()) + columns - 1) / columns;
    const int columnWidth = area.width() / columns;
    const int rowHeight = std::max(1, area.height() / rows);
    for (int i = 0; i < buttons.size(); ++i) {
        const int column = i / rows;
        const int row = i % rows;
        // When rows are taller than a button needs, the button keeps its natural height and is
        // centred in its row.
        const int h = std::min(rowHeight, buttons[i]->sizeHint().height());
        buttons[i]->setGeometry(area.left() + column * columnWidth, area.top() + row * rowHeight + (rowHeight - h) / 2,
                                columnWidth, h);
    }
}

void PageControl::resizeEvent(QResizeEvent* event)
{
    QTabWidget::resizeEvent(event);
    // While hidden, QTabWidget has not yet sized its pages, so the tab contents rectangle is
    // worked out from the style and given to the page stack and to every page.
    if (isVisible() || count() == 0)
        return;                                         // on screen, QTabWidget lays itself out
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    const QRect pages = style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this);
    // The pages' parent is the tab widget's internal stack.
    QWidget* stack = widget(0)->parentWidget();
    stack->setGeometry(pages);
    for (int i = 0; i < count(); ++i)
        widget(i)->setGeometry(stack->rect());
}

void ImageWidget::setImage(const QImage& image)
{
    m_image = image;
    update();
}

void ImageWidget::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    QSize size = m_image.size();
    // Stretch alone fills the widget, and stretch with proportional fits the image inside it
    // keeping the aspect ratio. Without stretch, proportional only shrinks an image that is too
    // large: a 400x200 image in a 200x200 widget becomes 200x100, and a 100x50 one stays as it is.
    if (m_stretch)
        size = m_proportional ? size.scaled(this->size(), Qt::KeepAspectRatio) : this->size();
    else if (m_proportional && (size.width() > width() || size.height() > height()))
        size = size.scaled(this->size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), size);
    // Without centring, the image sits at the top left.
    if (m_center)
        target.moveCenter(rect().center());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_image);
}

} // namespace dfm::detail
