/*
 * Builds tool bars, tool buttons, status bars and splitters from form definition nodes and lets
 * scripts read and write their properties by lower-case name. ToolBarWidget places its direct
 * children left to right in m_order, which orderByPosition seeds from their x positions and
 * arrange extends with children added later. StatusBarWidget draws a vector of panels that
 * per-index StatusPanelItem objects read and replace through setPanels. SplitterWidget resizes the
 * adjacent sibling that shares its alignment, then has the parent's Placement lay out again.
 * registerBarClasses binds form class names to these builders.
 */
#include "dfm/Bars_p.h"

#include "dfm/Commands_p.h"
#include "dfm/FormWindow.h"
#include "dfm/PropertyValues_p.h"
#include "dfm/Placement_p.h"
#include "dfm/StandardClasses_p.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <qdrawutil.h>

#include <algorithm>

namespace dfm::detail {

namespace {

// Converts through a 64-bit integer, so values outside int are clamped rather than wrapped; a
// value with no numeric reading converts to 0 and is then clamped like any other.
int boundedInt(const QVariant& v, int low, int high)
{
    return int(std::clamp<qint64>(v.toLongLong(), low, high));
}

// Empty when the property is absent or is not an identifier, so callers compare against lower-case
// names only.
QString lowerIdentifier(const Object& node, QStringView name)
{
    const Value* v = node.value(name);
    return v && v->isIdentifier() ? v->toString().toLower() : QString();
}

// Expects a lower-cased name; taLeftJustify and any unknown name both give left.
Qt::Alignment panelAlignment(const QString& name)
{
    if (name == QLatin1String("tacenter"))
        return Qt::AlignHCenter;
    if (name == QLatin1String("tarightjustify"))
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

} // namespace

// ------------------------------------------------------------------------------------------------ tool bar

void ToolBarWidget::orderByPosition()
{
    // Rebuilt from scratch, so any order set before is dropped.
    m_order.clear();
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        m_order.emplace_back(child);
    // Stable, so children at the same x keep the order findChildren gave them.
    std::stable_sort(m_order.begin(), m_order.end(), [](const QPointer<QWidget>& a, const QPointer<QWidget>& b) {
        return a->x() < b->x();
    });
    arrange();
}

void ToolBarWidget::arrange()
{
    // Children added since the last ordering go to the end, and deleted ones leave null QPointers,
    // which are dropped before layout.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (std::find(m_order.begin(), m_order.end(), child) == m_order.end())
            m_order.emplace_back(child);
    std::erase_if(m_order, [](const QPointer<QWidget>& w) { return w.isNull(); });
    const QRect area = contentsRect();
    int x = area.left() + m_indent;
    // Example: indent 2 and two captionless buttons with ButtonWidth 23 place them at x 2 and 25;
    // a hidden child takes no room.
    for (const QPointer<QWidget>& w : m_order) {
        if (w->isHidden())
            continue;
        auto* button = qobject_cast<QToolButton*>(w.data());
        int width = w->width();
        int height = w->height();
        // Plain buttons grow to fit their caption but never below ButtonWidth. Separators keep
        // their own width (8 from the builder) and other widgets keep their size; buttons and
        // separators both take ButtonHeight.
        if (button && !qobject_cast<ToolSeparator*>(button)) {
            width = std::max(m_buttonWidth, button->text().isEmpty() ? 0 : button->sizeHint().width());
            height = m_buttonHeight;
        } else if (button) {
            height = m_buttonHeight;
        }
        w->setGeometry(x, area.top(), width, height);
        // Capped at kMaxPosition, so a long row cannot overflow int.
        x = std::min(x + width, kMaxPosition);
    }
}

bool ToolBarWidget::event(QEvent* event)
{
    // A button's caption or visibility changed on screen, or may have changed while the bar was hidden.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
        arrange();
    return QFrame::event(event);
}

void ToolSeparator::paintEvent(QPaintEvent*)
{
    // Only the divider style draws; a plain separator leaves a blank gap.
    if (!m_divider)
        return;
    QPainter painter(this);
    // A sunken line down the horizontal centre, inset from the top and bottom edges.
    qDrawShadeLine(&painter, width() / 2, 2, width() / 2, height() - 3, palette(), true, 1, 0);  // two pixels wide
}

// Unknown names give an invalid QVariant.
QVariant ToolBarWidget::readComponentProperty(QStringView name) const
{
    if (name == u"buttonwidth")
        return m_buttonWidth;
    if (name == u"buttonheight")
        return m_buttonHeight;
    if (name == u"indent")
        return m_indent;
    return {};
}

bool ToolBarWidget::writeComponentProperty(QStringView name, const QVariant& value)
{
    // Values are clamped to 0..kMaxSize; a false result means the name is no tool bar property.
    if (name == u"buttonwidth")
        m_buttonWidth = boundedInt(value, 0, kMaxSize);
    else if (name == u"buttonheight")
        m_buttonHeight = boundedInt(value, 0, kMaxSize);
    else if (name == u"indent")
        m_indent = boundedInt(value, 0, kMaxSize);
    else
        return false;
    // Any of the three changes moves every button, so the whole row is laid out again.
    arrange();
    return true;
}

// ---------------------------------------------------------------------------------------------- status bar

void StatusBarWidget::setPanels(std::vector<Panel> panels)
{
    m_panels = std::move(panels);
    update();
}

std::vector<QRect> StatusBarWidget::panelRects() const
{
    std::vector<QRect> rects;
    int x = 0;
    for (size_t i = 0; i < m_panels.size(); ++i) {
        // The last panel takes whatever width is left, whatever its own Width says. Example: a bar
        // 300 wide with widths 100, 50 and 80 gives panels at 0–100, 100–150 and 150–300.
        const int w = i + 1 == m_panels.size() ? std::max(0, width() - x) : m_panels[i].width;
        rects.emplace_back(x, 0, w, height());
        x = std::min(x + w, kMaxPosition);
    }
    return rects;
}

void StatusBarWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const auto draw = [&](const QRect& r, const QString& text, Qt::Alignment alignment) {
        // The frame leaves 2 pixels above and to the right, so neighbouring panels show a gap; the
        // text sits 3 pixels further in and is elided at the right.
        const QRect frame = r.adjusted(0, 2, -2, 0);
        qDrawShadePanel(&painter, frame, palette(), true, 1);
        const QRect inside = frame.adjusted(3, 1, -3, -1);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(inside, int(alignment | Qt::AlignVCenter),
                         fontMetrics().elidedText(text, Qt::ElideRight, inside.width()));
    };
    // SimplePanel, or a bar with no panels, shows SimpleText across the whole bar.
    if (m_simplePanel || m_panels.empty()) {
        draw(rect(), m_simpleText, Qt::AlignLeft);
        return;
    }
    const std::vector<QRect> rects = panelRects();
    for (size_t i = 0; i < m_panels.size(); ++i)
        draw(rects[i], m_panels[i].text, m_panels[i].alignment);
}

QVariant StatusBarWidget::readComponentProperty(QStringView name) const
{
    if (name == u"simpletext")
        return m_simpleText;
    if (name == u"simplepanel")
        return m_simplePanel;
    // Only the count is readable on the bar; each panel's own properties go through componentItem.
    if (name == u"panels.count")
        return int(m_panels.size());
    return {};
}

bool StatusBarWidget::writeComponentProperty(QStringView name, const QVariant& value)
{
    if (name == u"simpletext")
        m_simpleText = value.toString();
    else if (name == u"simplepanel")
        m_simplePanel = isTrue(value);
    else
        return false;
    update();
    return true;
}

// Returns the same StatusPanelItem for an index on every call, found by its _dfm_index property,
// so a script keeps one handle per panel. A new item is a child of the bar, which owns it. Other
// names and out-of-range indexes give null.
QObject* StatusBarWidget::componentItem(QStringView name, qint64 index)
{
    if (name != u"panels" || index < 0 || index >= qint64(m_panels.size()))
        return nullptr;
    for (StatusPanelItem* item : findChildren<StatusPanelItem*>(QString(), Qt::FindDirectChildrenOnly))
        if (item->property("_dfm_index").toLongLong() == index)
            return item;
    auto* item = new StatusPanelItem(this, int(index));
    item->setProperty("_dfm_index", index);
    return item;
}

QVariant StatusPanelItem::readComponentProperty(QStringView name) const
{
    // The index is checked on every access because the panel vector may have been replaced by a
    // shorter one since the item was made.
    if (size_t(m_index) >= m_bar->panels().size())
        return {};
    const StatusBarWidget::Panel& p = m_bar->panels()[size_t(m_index)];
    if (name == u"text")
        return p.text;
    if (name == u"width")
        return p.width;
    return {};
}

bool StatusPanelItem::writeComponentProperty(QStringView name, const QVariant& value)
{
    // Works on a copy and hands it back through setPanels, which also repaints.
    std::vector<StatusBarWidget::Panel> panels = m_bar->panels();
    if (size_t(m_index) >= panels.size())
        return false;
    if (name == u"text")
        panels[size_t(m_index)].text = value.toString();
    else if (name == u"width")
        panels[size_t(m_index)].width = boundedInt(value, 0, kMaxSize);
    else
        return false;
    m_bar->setPanels(std::move(panels));
    return true;
}

// ------------------------------------------------------------------------------------------------ splitter

SplitterWidget::SplitterWidget(QWidget* parent) : QWidget(parent)
{
    // Matches the Left alignment the builder gives; writing Align switches it.
    setCursor(Qt::SplitHCursor);
}

bool SplitterWidget::vertical() const
{
    // Top and Bottom splitters move up and down, so they resize heights.
    const Align a = Placement::alignOf(this);
    return a == Align::Top || a == Align::Bottom;
}

// The sibling to resize is visible, has the same alignment and touches the splitter on the side of
// the edge they dock to; for Left, its right edge ends one pixel before the splitter's left. The
// first match in child order wins, and none gives null.
QWidget* SplitterWidget::neighbour() const
{
    QWidget* parent = parentWidget();
    if (!parent)
        return nullptr;
    const Align align = Placement::alignOf(this);
    const QRect g = geometry();
    for (QWidget* w : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w == this || w->isHidden() || Placement::alignOf(w) != align)
            continue;
        const QRect o = w->geometry();
        if ((align == Align::Left && o.right() + 1 == g.left()) || (align == Align::Right && o.left() == g.right() + 1)
            || (align == Align::Top && o.bottom() + 1 == g.top())
            || (align == Align::Bottom && o.top() == g.bottom() + 1))
            return w;
    }
    return nullptr;
}

void SplitterWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // With no neighbour m_resized stays null, and mouseMoveEvent then ignores the drag.
    m_resized = neighbour();
    // Global coordinates, because the splitter itself moves while it is dragged.
    m_pressedAt = event->globalPosition().toPoint();
    if (m_resized)
        m_startExtent = vertical() ? m_resized->height() : m_resized->width();
}

void SplitterWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_resized || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint delta = event->globalPosition().toPoint() - m_pressedAt;
    const Align align = Placement::alignOf(this);
    int moved = vertical() ? delta.y() : delta.x();
    // A Right or Bottom splitter grows its neighbour when dragged toward the centre, the opposite
    // sign of the mouse movement.
    if (align == Align::Right || align == Align::Bottom)
        moved = -moved;
    // The control keeps MinSize, and so does what the client area keeps.
    const QRect area = Placement::clientRect(parentWidget());
    int room = vertical() ? area.height() : area.width();
    // Subtracts every other visible side-docked sibling on the same axis, the splitter included.
    for (QWidget* w : parentWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w != m_resized && !w->isHidden() && Placement::alignOf(w) != Align::None
            && Placement::alignOf(w) != Align::Client && vertical() == (Placement::alignOf(w) == Align::Top
                                                                     || Placement::alignOf(w) == Align::Bottom))
            room -= vertical() ? w->height() : w->width();
    // Example: start 120, MinSize 30 and room 400 allow 30..370, so a 300-pixel drag stops at 370.
    // Taking the min and max with the start keeps a control that already lies outside that range
    // from jumping when the drag begins.
    const int extent = std::clamp(m_startExtent + moved, std::min(m_minSize, m_startExtent),
                                  std::max(m_startExtent, room - m_minSize));
    // Written as a property, so the control's own Height or Width handling runs before the parent
    // lays out again.
    writeProperty(m_resized, vertical() ? u"Height" : u"Width", extent);
    Placement::of(parentWidget())->arrange();
}

void SplitterWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_resized)
        return;
    const int extent = vertical() ? m_resized->height() : m_resized->width();
    m_resized = nullptr;
    // OnMoved fires once per drag, and only when the size ended up different from where it
    // started.
    if (extent != m_startExtent && m_onMoved)
        m_onMoved();
}

QVariant SplitterWidget::readComponentProperty(QStringView name) const
{
    // Only MinSize is readable here.
    return name == u"minsize" ? QVariant(m_minSize) : QVariant();
}

bool SplitterWidget::writeComponentProperty(QStringView name, const QVariant& value)
{
    // Align is handled here so that the cursor can change along with it.
    if (name == u"align") {
        // The cursor follows the direction the splitter moves in.
        Placement::of(parentWidget())->setAlign(this, alignFromName(value.toString()));
        setCursor(vertical() ? Qt::SplitVCursor : Qt::SplitHCursor);
        return true;
    }
    if (name != u"minsize")
        return false;
    // Clamped to 0..kMaxSize.
    m_minSize = boundedInt(value, 0, kMaxSize);
    return true;
}

// ------------------------------------------------------------------------------------------------ builders

namespace {

QObject* toolBar(BuildContext&, const Object&, QWidget* parent)
{
    auto* bar = new ToolBarWidget(parent);
    // Tool bars dock to the top of their parent.
    Placement::of(parent)->setAlign(bar, Align::Top);
    return bar;
}

QObject* toolButton(BuildContext& ctx, const Object& node, QWidget* parent)
{
    // The style picks the widget: tbsDivider and tbsSeparator make a ToolSeparator, and any other
    // style makes a QToolButton.
    const QString style = lowerIdentifier(node, u"Style");
    const bool divider = style == QLatin1String("tbsdivider");
    auto* b = divider || style == QLatin1String("tbsseparator") ? new ToolSeparator(parent, divider)
                                                                : new QToolButton(parent);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);     // image lists are not drawn: the caption stands in
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    // Separators are disabled so they take no clicks, and they start 8 pixels wide.
    if (qobject_cast<ToolSeparator*>(b)) {
        b->setEnabled(false);
        b->resize(8, b->height());
    }
    if (style == QLatin1String("tbscheck")) {
        b->setCheckable(true);
        // Grouped buttons without AllowAllUp act like radio buttons among their auto-exclusive
        // siblings, so one stays down.
        b->setAutoExclusive(node.boolValue(u"Grouped") && !node.boolValue(u"AllowAllUp"));
        b->setChecked(node.boolValue(u"Down"));
    }
    // The form is the connection's context object, so the handler is disconnected when the form is
    // destroyed.
    if (auto fire = ctx.event(node, u"OnClick", b))
        QObject::connect(b, &QToolButton::clicked, &ctx.form(), fire);
    if (const QString menu = node.stringValue(u"DropdownMenu"); !menu.isEmpty())
        ctx.later([&ctx, b, menu, dropDown = style == QLatin1String("tbsdropdown")] {
            auto* component = qobject_cast<MenuComponent*>(ctx.component(menu));
            if (auto* m = component ? qobject_cast<QMenu*>(component->items()) : nullptr) {
                b->setMenu(m);
                b->setPopupMode(dropDown ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
            }
        });
    return b;
}

// Once the whole window is built: the captions of buttons linked to actions come with the actions.
void arrangeToolBar(BuildContext& ctx, const Object&, QObject* built)
{
    // The static_cast holds because arrangeToolBar is registered only together with the toolBar
    // builder.
    auto* bar = static_cast<ToolBarWidget*>(built);
    bar->orderByPosition();
    ctx.later([bar] { bar->arrange(); });
}

QObject* statusBar(BuildContext&, const Object& node, QWidget* parent)
{
    auto* bar = new StatusBarWidget(parent);
    // Status bars dock to the bottom of their parent.
    Placement::of(parent)->setAlign(bar, Align::Bottom);
    std::vector<StatusBarWidget::Panel> panels;
    // A missing Panels property or a value that is no collection leaves the bar with no panels, so
    // it draws SimpleText.
    if (const Value* items = node.value(u"Panels"); items && items->type() == ValueType::Collection)
        for (const CollectionItem& item : items->collectionItems()) {
            StatusBarWidget::Panel p;
            if (const Value* v = item.value(u"Text"))
                p.text = v->toString();
            if (const Value* v = item.value(u"Width"))
                p.width = int(std::clamp<qint64>(v->toInt(), 0, kMaxSize));
            if (const Value* v = item.value(u"Alignment"))
                p.alignment = panelAlignment(v->toString().toLower());
            panels.push_back(p);
        }
    bar->setPanels(std::move(panels));
    return bar;
}

QObject* splitter(BuildContext& ctx, const Object& node, QWidget* parent)
{
    auto* s = new SplitterWidget(parent);
    // Splitters start docked to the left.
    Placement::of(parent)->setAlign(s, Align::Left);
    // When there is no OnMoved handler, mouseReleaseEvent finds it unset and calls nothing.
    s->setOnMoved(ctx.event(node, u"OnMoved", s));
    return s;
}

// Kept for the names and properties scripts may read; they draw nothing.
QObject* nonVisual(BuildContext& ctx, const Object&, QWidget*)
{
    // Owned by the form; the parent widget is ignored, so nothing appears on screen.
    return new QObject(&ctx.form());
}

} // namespace

void registerBarClasses(ClassRegistry& r)
{
    // Each widget class pairs a builder with a width and height; only TToolBar has a step run
    // after the window is built.
    r.add({"TToolBar"}, widgetClass<toolBar>({150, 29}, arrangeToolBar));
    r.add({"TToolButton"}, widgetClass<toolButton>({23, 22}));
    r.add({"TStatusBar"}, widgetClass<statusBar>({100, 19}));
    r.add({"TSplitter", "TcxSplitter"}, widgetClass<splitter>({3, 100}));

    // A builder with only a create function, for names that need an object but no widget.
    ClassBuilder kept;
    kept.create = nonVisual;
    r.add({"TImageList", "TcxImageList",
           // the editor suite's styles and look-and-feel: its own drawing, which the window system's stands in for
           "TcxStyleRepository", "TcxStyle", "TcxGridTableViewStyleSheet", "TcxGridBandedTableViewStyleSheet",
           "TcxTreeListStyleSheet", "TcxLookAndFeelController", "TcxEditStyleController",
           "TcxDefaultEditStyleController", "TdxSkinController"},
          kept);
}

} // namespace dfm::detail
