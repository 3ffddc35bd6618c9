/*
 * Positions a container's children as their Align and Anchors values ask, within the container's
 * client area. One Placement per container is made on demand and stored on the container as a
 * dynamic property. It watches the container's resizes and its children's show and hide events,
 * keeping each child's align and anchors both in an entry and as properties on the child. Anchored
 * children are placed from a captured design geometry and container size, so capture must come
 * before arrange. While a form loads, arranging waits until layOut captures and arranges every
 * placement; settle delivers pending resize events so hidden widgets lay out at once.
 */
#include "dfm/Placement_p.h"

#include "dfm/FormWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QResizeEvent>
#include <QFrame>
#include <QGroupBox>

#include <algorithm>

namespace dfm::detail {

namespace {

struct AlignName {
    Align align;
    const char* name;
};

// The names written back come first. Bar dock controls and dock panels write their Align in words of their own
// (dalTop, daBottom), which read as the same strips.
constexpr AlignName kAlignNames[] = {
    {Align::None, "alNone"},      {Align::Top, "alTop"},         {Align::Bottom, "alBottom"},
    {Align::Left, "alLeft"},      {Align::Right, "alRight"},     {Align::Client, "alClient"},
    {Align::Custom, "alCustom"},  {Align::None, "dalNone"},      {Align::Top, "dalTop"},
    {Align::Bottom, "dalBottom"}, {Align::Left, "dalLeft"},      {Align::Right, "dalRight"},
    {Align::Top, "daTop"},        {Align::Bottom, "daBottom"},   {Align::Left, "daLeft"},
    {Align::Right, "daRight"},
};

// Dynamic property holding a container's Placement pointer; of() writes it and placementOf() reads
// it.
const char* const kPlacementProperty = "_dfm_placement";

// The placement a container has, without making one.
Placement* placementOf(const QWidget* container)
{
    return container ? container->property(kPlacementProperty).value<Placement*>() : nullptr;
}

// True while the window holding the widget is a FormWindow still loading; placements made then
// wait for layOut.
bool isBeingBuilt(QWidget* widget)
{
    auto* form = qobject_cast<FormWindow*>(widget->window());
    return form && form->isLoading();
}

} // namespace

// Unknown names give None; matching ignores letter case.
Align alignFromName(QStringView name)
{
    for (const AlignName& a : kAlignNames)
        if (name.compare(QLatin1String(a.name), Qt::CaseInsensitive) == 0)
            return a.align;
    return Align::None;
}

// The first name listed for an align is written, so dalTop read back is written as alTop.
QString alignName(Align align)
{
    for (const AlignName& a : kAlignNames)
        if (a.align == align)
            return QLatin1String(a.name);
    return QStringLiteral("alNone");
}

// Sides without a name stay false; order and letter case do not matter.
Anchors anchorsFromNames(const QStringList& names)
{
    const auto has = [&](const char* n) { return names.contains(QLatin1String(n), Qt::CaseInsensitive); };
    return Anchors{has("akLeft"), has("akTop"), has("akRight"), has("akBottom")};
}

// Always in the order left, top, right, bottom; no anchors give an empty list.
QStringList anchorNames(const Anchors& anchors)
{
    QStringList names;
    if (anchors.left)
        names << QStringLiteral("akLeft");
    if (anchors.top)
        names << QStringLiteral("akTop");
    if (anchors.right)
        names << QStringLiteral("akRight");
    if (anchors.bottom)
        names << QStringLiteral("akBottom");
    return names;
}

// Parented to the container, so it is deleted with it. Made during loading, it starts waiting and
// arrange does nothing until capture() ends the wait.
Placement::Placement(QWidget* container) : QObject(container), m_container(container), m_waiting(isBeingBuilt(container))
{
    container->installEventFilter(this);
}

// Reuses the placement stored on the container, so each container has at most one.
Placement* Placement::of(QWidget* container)
{
    if (Placement* p = placementOf(container))
        return p;
    auto* p = new Placement(container);
    container->setProperty(kPlacementProperty, QVariant::fromValue(p));
    return p;
}

// Reads the child's property, so it works without a placement; None when it was never set.
Align Placement::alignOf(const QWidget* child)
{
    return child->property("_dfm_align").isValid() ? Align(child->property("_dfm_align").toInt()) : Align::None;
}

Anchors Placement::anchorsOf(const QWidget* child)
{
    const QVariant v = child->property("_dfm_anchors");
    return v.isValid() ? anchorsFromNames(v.toStringList()) : Anchors{};
}

// A new entry is appended and the child's events are filtered from then on, which lets eventFilter
// rearrange when an aligned child is shown or hidden.
Placement::Entry& Placement::entry(QWidget* child)
{
    for (Entry& e : m_entries)
        if (e.child == child)
            return e;
    Entry e;
    e.child = child;
    m_entries.push_back(e);
    child->installEventFilter(this);
    return m_entries.back();
}

// During loading this arrange returns at once, because the placement still waits.
void Placement::setAlign(QWidget* child, Align align)
{
    child->setProperty("_dfm_align", int(align));
    entry(child).align = align;
    arrange();
}

// Capturing takes the child's current geometry and the container's current client size as the
// reference for later anchoring; nothing is rearranged here.
void Placement::setAnchors(QWidget* child, Anchors anchors)
{
    child->setProperty("_dfm_anchors", anchorNames(anchors));
    Entry& e = entry(child);
    e.anchors = anchors;
    capture(e);
}

// Recaptures a child moved from outside so anchoring starts from its new place. Moves made by
// arrange itself are ignored through m_arranging, otherwise each arrangement would overwrite the
// design geometry it works from.
void Placement::childMoved(QWidget* child)
{
    Placement* placement = placementOf(child->parentWidget());
    if (!placement || placement->m_arranging)
        return;
    for (Entry& e : placement->m_entries)
        if (e.child == child)
            placement->capture(e);
}

void Placement::capture(Entry& e)
{
    e.design = e.child->geometry();
    e.container = clientRect(m_container).size();
    e.captured = true;
}

// Capturing all entries ends the wait begun in the constructor.
void Placement::capture()
{
    for (Entry& e : m_entries)
        if (e.child)
            capture(e);
    m_waiting = false;
}

// All captures happen before any arrange, so each reference is taken at designed sizes, not after
// an outer container's arrangement has resized an inner one.
void Placement::layOut(QWidget* root)
{
    settle(root);                                       // page controls give their pages the designed room
    QList<Placement*> placements;
    for (QWidget* w : QList<QWidget*>{root} + root->findChildren<QWidget*>())   // containers first
        if (Placement* p = placementOf(w))
            placements.append(p);
    for (Placement* p : placements)
        p->capture();
    for (Placement* p : placements)
        p->arrange();
    settle(root);                                       // what the containers' new sizes move in turn
}

// A hidden widget outside a build gets its pending resize now, so its own placement rearranges its
// children straight away.
void Placement::place(QWidget* widget, const QRect& geometry)
{
    widget->setGeometry(geometry);
    if (!widget->isVisible() && !isBeingBuilt(widget))   // the builder settles the whole form at the end
        settle(widget);
}

// Qt keeps the resize events of widgets that are not on screen until they are shown; the layouts of page
// controls and our placements need them now, parents before children.
void Placement::settle(QWidget* root)
{
    // Clearing the flag before sending keeps Qt from delivering the same resize again on show; the
    // old size is passed as invalid.
    QList<QWidget*> widgets{root};
    widgets += root->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (!w->testAttribute(Qt::WA_PendingResizeEvent))
            continue;
        w->setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent resize(w->size(), QSize());
        QCoreApplication::sendEvent(w, &resize);
    }
}

QRect Placement::clientRect(const QWidget* container)
{
    if (qobject_cast<const QGroupBox*>(container)) {
        // A group box gives its caption the height of a line of its font, and two pixels of border all round.
        return container->rect().adjusted(2, container->fontMetrics().height() + 2, -2, -2);
    }
    if (qobject_cast<const FormWindow*>(container))
        return container->contentsRect();               // below the window's menu bar
    if (const auto* frame = qobject_cast<const QFrame*>(container))
        return frame->contentsRect();
    return container->rect();
}

// Aligned children take their strips in the order top, bottom, left, right, each group in the order of its
// children's designed positions; the client child takes what is left. Anchored children keep their distances
// to the anchored edges, and stretch when anchored on both sides.
void Placement::arrange()
{
    // The guard stops reentry when placing children resizes the container and its filter calls
    // arrange again; a waiting placement leaves children as built.
    if (m_arranging || m_waiting)
        return;
    m_arranging = true;
    // Entries whose child was deleted, leaving the guarded pointer null, are dropped here.
    std::erase_if(m_entries, [](const Entry& e) { return e.child.isNull(); });
    QRect free = clientRect(m_container);
    // The full client size, before any strip is taken, is what anchored children compare with
    // their captured container size.
    const QSize size = free.size();

    // Hidden children take no strip. Sorting on captured design geometry keeps the order stable
    // across rearrangements; bottom and right sort on negated edges, so the child designed nearest
    // the edge takes the outermost strip.
    const auto aligned = [this](Align align) {
        std::vector<Entry*> list;
        for (Entry& e : m_entries)
            if (e.align == align && !e.child->isHidden())
                list.push_back(&e);
        const auto key = [align](const Entry* e) {
            const QRect g = e->captured ? e->design : e->child->geometry();
            switch (align) {
            case Align::Bottom: return -g.bottom();
            case Align::Left: return g.left();
            case Align::Right: return -g.right();
            default: return g.top();
            }
        };
        std::stable_sort(list.begin(), list.end(), [&](const Entry* a, const Entry* b) { return key(a) < key(b); });
        return list;
    };
    for (Entry* e : aligned(Align::Top)) {
        // A strip keeps the child's height and takes the full free width: in free rows 0..299 a
        // 30-high child gets rows 0..29 and free starts at 30.
        const int h = e->child->height();
        place(e->child, QRect(free.left(), free.top(), free.width(), h));
        free.setTop(free.top() + h);
    }
    for (Entry* e : aligned(Align::Bottom)) {
        const int h = e->child->height();
        // QRect's bottom is inclusive: with free.bottom() at 299 and h 20 the child spans 280..299
        // and free then ends at 279.
        place(e->child, QRect(free.left(), free.bottom() - h + 1, free.width(), h));
        free.setBottom(free.bottom() - h);
    }
    for (Entry* e : aligned(Align::Left)) {
        const int w = e->child->width();
        place(e->child, QRect(free.left(), free.top(), w, free.height()));
        free.setLeft(free.left() + w);
    }
    for (Entry* e : aligned(Align::Right)) {
        const int w = e->child->width();
        place(e->child, QRect(free.right() - w + 1, free.top(), w, free.height()));
        free.setRight(free.right() - w);
    }
    for (Entry* e : aligned(Align::Client))
        place(e->child, QRect(free.left(), free.top(), qMax(0, free.width()), qMax(0, free.height())));

    for (Entry& e : m_entries) {
        // Aligned children, default anchors and uncaptured entries are left where they are.
        if (e.align != Align::None || e.anchors.isDefault() || !e.captured)
            continue;
        // Designed in a 400-wide container now 500 wide, dw is 100. Anchored right only, the child
        // moves 100; anchored left and right, it widens by 100; anchored neither, it moves 50,
        // keeping its place relative to the centre.
        const int dw = size.width() - e.container.width();
        const int dh = size.height() - e.container.height();
        QRect g = e.design;
        if (e.anchors.right)
            e.anchors.left ? g.setWidth(qMax(0, g.width() + dw)) : g.translate(dw, 0);
        else if (!e.anchors.left)
            g.translate(dw / 2, 0);
        if (e.anchors.bottom)
            e.anchors.top ? g.setHeight(qMax(0, g.height() + dh)) : g.translate(0, dh);
        else if (!e.anchors.top)
            g.translate(0, dh / 2);
        place(e.child, g);
    }
    m_arranging = false;
}

// Always returns false so every event still reaches its target. Showing or hiding matters only for
// aligned children, since a hidden one gives up its strip.
bool Placement::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_container) {
        if (event->type() == QEvent::Resize)
            arrange();
    } else if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
        for (const Entry& e : m_entries)
            if (e.child == watched && e.align != Align::None) {
                arrange();
                break;
            }
    }
    return false;
}

} // namespace dfm::detail
