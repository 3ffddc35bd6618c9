#include "dfm/QtFormBuilder.h"

#include "dfm/Appearance.h"
#include "dfm/Commands_p.h"
#include "dfm/FontChoice_p.h"
#include "dfm/ComponentProperties.h"
#include "dfm/DataClasses_p.h"
#include "dfm/Keys_p.h"
#include "dfm/Placement_p.h"
#include "dfm/StandardClasses_p.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <limits>

namespace dfm {

namespace {

constexpr qint64 kNoTabOrder = std::numeric_limits<qint64>::max();

// `OnClick`, `Properties.OnChange`, a dataset's `BeforePost` and `AfterScroll`: the last part of the name is On,
// Before or After followed by a capital letter.
bool isEvent(const Property& p)
{
    static const QRegularExpression pattern(QStringLiteral("(^|\\.)(On|Before|After)[A-Z][A-Za-z0-9_]*$"));
    return p.value.isIdentifier() && pattern.match(p.name).hasMatch();
}

// Properties that name items, pages or values which must exist first; the window system applies them when
// loading ends, so a definition may write them before the items they refer to.
bool isLate(const QString& name)
{
    static const QSet<QString> late = {
        QStringLiteral("itemindex"), QStringLiteral("text"), QStringLiteral("activepage"),
        QStringLiteral("properties.activepage"), QStringLiteral("tabindex"), QStringLiteral("checked"),
        QStringLiteral("state"), QStringLiteral("editvalue"), QStringLiteral("date"), QStringLiteral("time"),
    };
    return late.contains(name.toLower());
}

QVariant toVariant(const Value& v)
{
    switch (v.type()) {
    case ValueType::Integer: return v.toInt();
    case ValueType::Float: return v.toDouble();
    case ValueType::String: return v.toString();
    case ValueType::Identifier: {
        const QString id = v.toString();
        if (id.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (id.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        return id;
    }
    case ValueType::Set: return v.toSet();
    case ValueType::List: return v.toStringList();
    case ValueType::Collection:
    case ValueType::Binary: break;
    }
    return {};
}

// The window system's virtual-key code of a key, 0 for keys it has none for.
int virtualKey(const QKeyEvent* e)
{
    return detail::virtualKey(e->key());
}

QStringList shiftState(Qt::KeyboardModifiers m)
{
    QStringList s;
    if (m & Qt::ShiftModifier)
        s << QStringLiteral("ssShift");
    if (m & Qt::AltModifier)
        s << QStringLiteral("ssAlt");
    if (m & Qt::ControlModifier)
        s << QStringLiteral("ssCtrl");
    return s;
}

// Far beyond any screen, yet small enough that scaling cannot overflow; the properties clamp it further.
constexpr qint64 kMaxScaled = qint64(1) << 32;

// A form designed on a screen of another density (PixelsPerInch other than 96) is shown scaled to 96, as the
// window system scales it unless Scaled is off: positions, sizes and font heights.
void scale(Object& node, int numerator, int denominator)
{
    static const QSet<QString> scaled = {
        QStringLiteral("left"), QStringLiteral("top"), QStringLiteral("width"), QStringLiteral("height"),
        QStringLiteral("clientwidth"), QStringLiteral("clientheight"), QStringLiteral("font.height"),
        QStringLiteral("style.font.height"), QStringLiteral("itemheight"),
    };
    for (Property& p : node.properties)
        if (p.value.isInteger() && scaled.contains(p.name.toLower()))
            p.value = Value::integer(std::clamp<qint64>(p.value.toInt(), -kMaxScaled, kMaxScaled) * numerator / denominator);
    for (Object& child : node.children)
        scale(child, numerator, denominator);
}

// The alignment of classes that are built as placeholders but align themselves unless the definition says
// otherwise (so their files leave Align out): what is aligned to the client area starts beside them.
detail::Align placeholderAlign(QStringView className)
{
    static const struct {
        const char* className;
        detail::Align align;
    } aligned[] = {
        {"TCoolBar", detail::Align::Top},            {"TdxBarDockControl", detail::Align::Top},
        {"TdxDockPanel", detail::Align::Top},        {"TAdvDockPanel", detail::Align::Top},
        {"TRibbon", detail::Align::Top},             {"TdxRibbon", detail::Align::Top},
        {"TAdvToolBarPager", detail::Align::Top},    {"TdxStatusBar", detail::Align::Bottom},
        {"TdxRibbonStatusBar", detail::Align::Bottom}, {"TAdvOfficeStatusBar", detail::Align::Bottom},
        {"TJvStatusBar", detail::Align::Bottom},
    };
    for (const auto& a : aligned)
        if (className.compare(QLatin1String(a.className), Qt::CaseInsensitive) == 0)
            return a.align;
    return detail::Align::None;
}

} // namespace

// ------------------------------------------------------------------------------------------- event relay

// Passes the events that every control has (keys, focus, mouse clicks, resizing) from Qt's event stream to the
// form window, for the components whose definition names a handler for them.
class EventRelay : public QObject {
public:
    explicit EventRelay(FormWindow& form) : QObject(&form), m_form(form) {}

    static bool handles(QStringView eventName)
    {
        static const QSet<QString> names = {
            QStringLiteral("onclick"), QStringLiteral("ondblclick"), QStringLiteral("onenter"),
            QStringLiteral("onexit"), QStringLiteral("onkeydown"), QStringLiteral("onkeyup"),
            QStringLiteral("onkeypress"), QStringLiteral("onresize"),
        };
        return names.contains(eventName.toString().toLower());
    }

    void add(QWidget* widget, const QString& eventName, const QString& handler)
    {
        m_handlers[widget].insert(eventName.toLower(), {eventName, handler});
        watch(widget, widget);
    }

    // With the form's KeyPreview, every control's keys go to the form's handlers first.
    void previewKeysOf(QWidget* widget) { watch(widget, widget); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Handler {
        QString eventName;
        QString handlerName;
    };
    using Handlers = QHash<QString, Handler>;

    void watch(QWidget* widget, QObject* sender)
    {
        if (m_senders.contains(widget))
            return;
        m_senders.insert(widget, sender);
        widget->installEventFilter(this);
        connect(widget, &QObject::destroyed, this, [this, widget] {
            m_senders.remove(widget);
            m_handlers.remove(widget);
        });
        // Scrolling controls receive their mouse events in their viewport.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) {
            m_senders.insert(area->viewport(), sender);
            area->viewport()->installEventFilter(this);
        }
    }
    QVariantList fire(QObject* sender, const Handlers& handlers, const char* event, QVariantList args = {})
    {
        const Handler h = handlers.value(QLatin1String(event).toString().toLower());
        return m_form.fireEvent(sender, h.eventName, h.handlerName, std::move(args));
    }
    bool key(QObject* watched, QObject* sender, const Handlers& handlers, QKeyEvent* e);

    FormWindow& m_form;
    QHash<QObject*, QObject*> m_senders;                // watched object -> component
    QHash<QObject*, Handlers> m_handlers;               // component -> its handlers by lower-case event name
    const QEvent* m_previewed = nullptr;
    bool m_substituting = false;
};

// Returns true when the key is taken away (Key := 0 or #0), or replaced by another character.
bool EventRelay::key(QObject* watched, QObject* sender, const Handlers& h, QKeyEvent* e)
{
    if (e->type() == QEvent::KeyRelease) {
        if (!h.contains(QStringLiteral("onkeyup")) || !virtualKey(e))
            return false;
        return fire(sender, h, "OnKeyUp", {virtualKey(e), shiftState(e->modifiers())}).value(0).toInt() == 0;
    }
    if (h.contains(QStringLiteral("onkeydown")) && virtualKey(e)
        && fire(sender, h, "OnKeyDown", {virtualKey(e), shiftState(e->modifiers())}).value(0).toInt() == 0)
        return true;
    const QString typed = e->text().left(1);
    if (!h.contains(QStringLiteral("onkeypress")) || typed.isEmpty())
        return false;
    const QString k = fire(sender, h, "OnKeyPress", {typed}).value(0).toString().left(1);
    if (k == typed)
        return false;
    if (!k.isEmpty() && k[0] != QChar(0)) {
        QKeyEvent replaced(QEvent::KeyPress, Qt::Key_unknown, e->modifiers(), k);
        m_substituting = true;
        QCoreApplication::sendEvent(watched, &replaced);
        m_substituting = false;
    }
    return true;
}

bool EventRelay::eventFilter(QObject* watched, QEvent* event)
{
    QObject* sender = m_senders.value(watched);
    if (!sender || m_substituting)
        return false;
    const Handlers handlers = m_handlers.value(sender);
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* e = static_cast<QKeyEvent*>(event);
        if (m_form.keyPreview() && sender != &m_form && m_previewed != event) {
            m_previewed = event;                        // a key that travels up through parents is previewed once
            if (key(watched, &m_form, m_handlers.value(&m_form), e))
                return true;
        }
        return key(watched, sender, handlers, e);
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        auto* w = static_cast<QWidget*>(watched);
        if (e->button() == Qt::LeftButton && w->rect().contains(e->position().toPoint()))
            fire(sender, handlers, "OnClick");
        return false;
    }
    case QEvent::MouseButtonDblClick:
        fire(sender, handlers, "OnDblClick");
        return false;
    case QEvent::FocusIn:
        fire(sender, handlers, "OnEnter");
        return false;
    case QEvent::FocusOut:
        fire(sender, handlers, "OnExit");
        return false;
    case QEvent::Resize:
        if (watched == sender && sender != &m_form)
            fire(sender, handlers, "OnResize");
        return false;
    default:
        return false;
    }
}

// ----------------------------------------------------------------------------------------------- registry

void ClassRegistry::add(const QStringList& classNames, const ClassBuilder& builder)
{
    for (const QString& name : classNames)
        m_builders.insert(name.toLower(), builder);
}

ClassRegistry& ClassRegistry::standard()
{
    static ClassRegistry registry = [] {
        ClassRegistry r;
        detail::registerStandardClasses(r);
        detail::registerDataClasses(r);
        return r;
    }();
    return registry;
}

const ClassBuilder* ClassRegistry::find(QStringView className) const
{
    const auto it = m_builders.constFind(className.toString().toLower());
    return it == m_builders.constEnd() ? nullptr : &it.value();
}

// ------------------------------------------------------------------------------------------------ context

QString BuildContext::describe(const Object& node, int line)
{
    QString text = QStringLiteral("%1 '%2'").arg(node.className, node.name);
    if (line > 0)                                       // a binary stream has no lines
        text += QStringLiteral(" (line %1)").arg(line);
    return text;
}

void BuildContext::warn(const QString& message)
{
    m_form.addWarning(message);
    qWarning("form definition: %s", qPrintable(message));
}

QString BuildContext::handlerOf(const Object& node, QStringView eventName)
{
    const Value* v = node.value(eventName);
    return v && v->isIdentifier() ? v->toString() : QString();
}

std::function<void()> BuildContext::event(const Object& node, QStringView eventName, QObject* sender)
{
    const QString handler = handlerOf(node, eventName);
    if (handler.isEmpty())
        return {};
    m_boundEvents.insert(node.name.toLower() + u'.' + eventName.toString().toLower());
    QPointer<FormWindow> form(&m_form);
    const QString name = findProperty(node.properties, eventName)->name;
    return [form, sender, name, handler] {
        if (form)
            form->fireEvent(sender, name, handler);
    };
}

std::function<void()> BuildContext::buttonClick(const Object& node, QObject* button)
{
    const QString handler = handlerOf(node, u"OnClick");
    if (!handler.isEmpty())
        m_boundEvents.insert(node.name.toLower() + QStringLiteral(".onclick"));
    QPointer<FormWindow> form(&m_form);
    return [form, button, handler] {
        if (form)
            form->clickWithModalResult(button, button->property("_dfm_modalresult").toInt(),
                                       QStringLiteral("OnClick"), handler);
    };
}

QObject* BuildContext::placeholder(const Object& node, QWidget* parent, const QString& reason)
{
    warn(describe(node, node.line) + QStringLiteral(": ") + reason);
    // A component without a size (a dataset, a menu) has nothing to show.
    const detail::Align align = placeholderAlign(node.className);
    if (!node.has(u"Width") && !node.has(u"Height") && !node.has(u"Align") && align == detail::Align::None)
        return new QObject(&m_form);
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    frame->setProperty("dfmPlaceholder", true);
    frame->setToolTip(node.className);
    if (align != detail::Align::None)
        detail::Placement::of(parent)->setAlign(frame, align);    // the definition's own Align follows
    return frame;
}

void BuildContext::applyProperties(const Object& node, QObject* built, bool late)
{
    for (const Property& p : node.properties) {
        if (isEvent(p) || isLate(p.name) != late)
            continue;
        const QVariant v = toVariant(p.value);
        if (v.isValid() && !writeProperty(built, p.name, v))
            built->setProperty(p.name.toUtf8().constData(), v);  // kept for scripts that read it back
    }
}

void BuildContext::bindEvents(const Object& node, QObject* built)
{
    auto* widget = qobject_cast<QWidget*>(built);
    for (const Property& p : node.properties) {
        if (!isEvent(p) || m_boundEvents.contains(node.name.toLower() + u'.' + p.name.toLower()))
            continue;
        if (widget && EventRelay::handles(p.name)) {
            m_relay->add(widget, p.name, p.value.toString());
            continue;
        }
        warn(describe(node, p.line) + QStringLiteral(": the event %1 is not supported").arg(p.name));
    }
}

// `tabOwner`: the widget of the parent node, whose tab order the component joins (a scroll box puts its
// children into an inner widget, but they follow the box in the tab order).
QObject* BuildContext::build(const Object& node, QWidget* parent, QWidget* tabOwner, int order)
{
    const ClassBuilder* cb = m_registry.find(node.className);
    QObject* built = nullptr;
    if (!cb)
        built = placeholder(node, parent, QStringLiteral("unknown class, shown as an empty placeholder"));
    else if (!cb->placeholderReason.isEmpty() || !cb->create)
        built = placeholder(node, parent, cb->placeholderReason);
    else if (!(built = cb->create(*this, node, parent)))
        built = placeholder(node, parent, QStringLiteral("could not be built, shown as an empty placeholder"));
    const bool real = cb && cb->placeholderReason.isEmpty() && cb->create;

    built->setObjectName(node.name);
    built->setProperty("dfmClass", node.className);
    m_form.addComponent(built);
    auto* widget = qobject_cast<QWidget*>(built);
    if (widget && real)
        widget->resize(cb->defaultSize);
    applyProperties(node, built, false);
    bindEvents(node, built);
    if (widget) {
        m_tabChildren[tabOwner].push_back({node.intValue(u"TabOrder", kNoTabOrder), order, widget});
        if (m_form.keyPreview())
            m_relay->previewKeysOf(widget);
    }

    if (!cb || cb->buildChildren) {
        QWidget* childParent = cb && cb->childParent ? cb->childParent(built) : widget ? widget : parent;
        int childOrder = 0;
        for (const Object& child : node.children)
            build(child, childParent, widget ? widget : tabOwner, childOrder++);
    }
    applyProperties(node, built, true);
    detail::linkCommands(*this, node, built);
    if (real && cb->finish)
        cb->finish(*this, node, built);
    return built;
}

// The window system's tab order: within each container its children by TabOrder, each container's own
// children right after it.
void BuildContext::orderTabs(QWidget* container)
{
    auto it = m_tabChildren.find(container);
    if (it == m_tabChildren.end())
        return;
    std::vector<TabEntry> entries = it.value();
    std::stable_sort(entries.begin(), entries.end(), [](const TabEntry& a, const TabEntry& b) {
        return a.tabOrder != b.tabOrder ? a.tabOrder < b.tabOrder : a.order < b.order;
    });
    for (const TabEntry& e : entries) {
        QWidget* w = e.widget;
        while (w->focusProxy())                         // a page control takes focus in its tab bar
            w = w->focusProxy();
        if (w->focusPolicy() & Qt::TabFocus) {
            m_tabChain.append(w);
        } else if (!m_tabChildren.contains(e.widget)) {
            // A widget made of parts of its own (a radio group's buttons) brings them along.
            for (QWidget* part : e.widget->findChildren<QWidget*>())
                if (part->focusPolicy() & Qt::TabFocus)
                    m_tabChain.append(part);
        }
        orderTabs(e.widget);
    }
}

void BuildContext::buildRoot(const Object& root)
{
    FormWindow& form = m_form;
    m_relay = new EventRelay(form);
    form.setObjectName(root.name);
    form.setProperty("dfmClass", root.className);
    form.setKeyPreview(root.boolValue(u"KeyPreview"));
    if (root.kind == ObjectKind::Inherited)
        warn(describe(root, root.line)
             + QStringLiteral(": the definition holds only its differences from an ancestor whose definition is not "
                              "there; the window is built from those differences alone"));

    // The window's own geometry and frame; its other properties go the common way.
    Object common = root;
    common.children.clear();
    std::erase_if(common.properties, [](const Property& p) {
        static const QStringList own = {"Left", "Top", "Width", "Height", "ClientWidth", "ClientHeight",
                                        "Position", "BorderStyle", "BorderIcons", "WindowState", "Visible"};
        return own.contains(p.name, Qt::CaseInsensitive);
    });
    // Without a client size, the window's outer size less the frame (8 pixels on each side, 31 above).
    const auto extent = [&root](QStringView client, QStringView outer, qint64 fallback, int frame) {
        if (const Value* v = root.value(client); v && v->isNumber())
            return detail::clampSize(v->toInt());
        return detail::clampSize(detail::clampSize(root.intValue(outer, fallback)) - frame);
    };
    form.resize(extent(u"ClientWidth", u"Width", 400, 16), extent(u"ClientHeight", u"Height", 300, 39));
    detail::prepareMainMenu(form, root);
    if (root.stringValue(u"Position").compare(QLatin1String("poDesigned"), Qt::CaseInsensitive) == 0)
        form.move(detail::clampPosition(root.intValue(u"Left")), detail::clampPosition(root.intValue(u"Top")));
    applyProperties(common, &form, false);
    static const QStringList formEvents = {"OnCreate", "OnShow", "OnHide", "OnClose", "OnCloseQuery", "OnDestroy",
                                           "OnActivate", "OnDeactivate", "OnResize"};
    for (const Property& p : root.properties) {
        if (!isEvent(p))
            continue;
        if (formEvents.contains(p.name, Qt::CaseInsensitive))
            form.setFormEvent(p.name, p.value.toString());
        else if (EventRelay::handles(p.name))
            m_relay->add(&form, p.name, p.value.toString());
        else
            warn(describe(root, p.line) + QStringLiteral(": the event %1 is not supported").arg(p.name));
    }
    if (form.keyPreview())
        m_relay->previewKeysOf(&form);

    int order = 0;
    for (const Object& child : root.children)
        build(child, &form, &form, order++);
    applyProperties(common, &form, true);
    detail::linkCommands(*this, root, &form);

    for (const auto& task : m_later)
        task();

    // Every control stands where its definition puts it: the anchored ones keep their distances to the edges of
    // the sizes the definition gives their containers, and the window is laid out once.
    detail::Placement::layOut(&form);

    orderTabs(&form);
    for (qsizetype i = 1; i < m_tabChain.size(); ++i)
        QWidget::setTabOrder(m_tabChain[i - 1], m_tabChain[i]);
    // The focus starts on ActiveControl, else on the first control in tab order (Qt would pick the first one
    // created).
    auto* active = qobject_cast<QWidget*>(component(root.stringValue(u"ActiveControl")));
    if (!active && !m_tabChain.isEmpty())
        active = m_tabChain.first();
    if (active)
        active->setFocus();

    // The frame: fixed for dialogs and single borders, none for bsNone; the buttons of BorderIcons.
    const QString border = root.stringValue(u"BorderStyle", QStringLiteral("bsSizeable")).toLower();
    const QStringList icons = root.has(u"BorderIcons") ? root.value(u"BorderIcons")->toSet()
                                                       : QStringList{"biSystemMenu", "biMinimize", "biMaximize"};
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (icons.contains(QLatin1String("biSystemMenu"), Qt::CaseInsensitive))
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (border == QLatin1String("bssizeable") || border == QLatin1String("bssingle")) {
        if (icons.contains(QLatin1String("biMinimize"), Qt::CaseInsensitive))
            flags |= Qt::WindowMinimizeButtonHint;
        if (icons.contains(QLatin1String("biMaximize"), Qt::CaseInsensitive))
            flags |= Qt::WindowMaximizeButtonHint;
    }
    if (border == QLatin1String("bsnone"))
        flags = Qt::Dialog | Qt::FramelessWindowHint;
    if (border == QLatin1String("bstoolwindow") || border == QLatin1String("bssizetoolwin"))
        flags = (flags & ~Qt::Dialog) | Qt::Tool;
    form.setWindowFlags(flags);
    if (border == QLatin1String("bsdialog") || border == QLatin1String("bssingle")
        || border == QLatin1String("bstoolwindow"))
        form.setFixedSize(form.size());
    if (root.stringValue(u"WindowState").compare(QLatin1String("wsMaximized"), Qt::CaseInsensitive) == 0)
        form.setWindowState(Qt::WindowMaximized);

    form.setLoading(false);
    form.fireEvent(&form, QStringLiteral("OnCreate"), handlerOf(root, u"OnCreate"));
}

// ------------------------------------------------------------------------------------------------ builder

void QtFormBuilder::setEventHook(EventHook hook)
{
    m_handler = [hook = std::move(hook)](EventCall& call) { hook(call.sender, call.eventName, call.handlerName); };
}

std::unique_ptr<FormWindow> QtFormBuilder::build(const Object& root, QWidget* parent) const
{
    installFontSubstitutions();
    auto form = std::make_unique<FormWindow>(parent);
    form->setEventHandler(m_handler);
    BuildContext ctx(m_registry, *form, m_providers);
    const qint64 density = root.intValue(u"PixelsPerInch", 96);
    const bool rescale = density > 0 && density <= 100 * 96 && density != 96 && root.boolValue(u"Scaled", true);
    Object adapted = root;
    if (rescale)
        scale(adapted, 96, int(density));
    detail::substituteFonts(adapted, detail::chooseFontsByWidth(adapted));
    ctx.buildRoot(adapted);
    return form;
}

} // namespace dfm
