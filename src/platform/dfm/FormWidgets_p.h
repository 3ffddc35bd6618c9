// The few widgets the form builder needs that Qt has no exact match for: a panel that shows its caption, a
// group of radio buttons made from a list of items, and a picture that stretches or keeps its proportions.
#pragma once

#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QTabWidget>

namespace dfm::detail {

class PanelWidget : public QFrame {
    Q_OBJECT

public:
    explicit PanelWidget(QWidget* parent = nullptr) : QFrame(parent) {}

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    Qt::Alignment captionAlignment() const { return m_alignment; }
    void setCaptionAlignment(Qt::Alignment alignment);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
    Qt::Alignment m_alignment = Qt::AlignCenter;
};

// Lays the buttons of a radio group out inside its frame, below the caption: down `columns` columns (the first
// column filled first), each column as tall as the box allows, the rows spread evenly over it.
void arrangeRadioButtons(QGroupBox& box, const QList<QAbstractButton*>& buttons, int columns);

class RadioGroupWidget : public QGroupBox {
    Q_OBJECT

public:
    explicit RadioGroupWidget(QWidget* parent = nullptr);

    QStringList items() const { return m_items; }
    void setItems(const QStringList& items);
    int itemIndex() const { return m_buttons.checkedId(); }
    void setItemIndex(int index);
    int columns() const { return m_columns; }
    void setColumns(int columns);

signals:
    // The checked item changed, by the user or by the program (as the definition's OnClick expects).
    void itemIndexChanged(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange();

    QStringList m_items;
    QButtonGroup m_buttons;
    int m_columns = 1;
};

// A page control whose pages have their size before it is first shown, so that what is placed on them can be
// aligned and anchored at once.
class PageControl : public QTabWidget {
    Q_OBJECT

public:
    explicit PageControl(QWidget* parent = nullptr) : QTabWidget(parent) {}

protected:
    void resizeEvent(QResizeEvent* event) override;
};

class ImageWidget : public QWidget {
    Q_OBJECT

public:
    explicit ImageWidget(QWidget* parent = nullptr) : QWidget(parent) {}

    const QImage& image() const { return m_image; }
    void setImage(const QImage& image);
    void setStretch(bool on) { m_stretch = on; update(); }
    void setProportional(bool on) { m_proportional = on; update(); }
    void setCenter(bool on) { m_center = on; update(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    bool m_stretch = false;
    bool m_proportional = false;
    bool m_center = false;
};

} // namespace dfm::detail
