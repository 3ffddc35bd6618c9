/*
 * Builds a form's main and pop-up menus, menu items and actions, and links them to the controls
 * that name them. registerCommandClasses gives the builder a create function for each class and,
 * for menus and items, the widget their child items go into. prepareMainMenu runs ahead of
 * building: it makes the menu bar, reserves a strip for it at the top of the window, and leaves it
 * in two window properties where mainMenu looks for it. linkCommands defers joining a control to
 * its Action and PopupMenu until later, because those components may be defined after the control.
 */
#include "dfm/Commands_p.h"

#include "dfm/FormWindow.h"
#include "dfm/PropertyValues_p.h"
#include "dfm/Keys_p.h"
#include "dfm/QtFormBuilder.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QSignalBlocker>

namespace dfm::detail {

namespace {

// Dynamic property names set on the window by prepareMainMenu.
const char* const kMenuName = "_dfm_menuname";        // on the window: the main menu it shows
const char* const kMenuBar = "_dfm_menubar";

// Keeps the window's menu bar across the top of the window, above the client area.
class MenuBarPlacer : public QObject {
public:
    // Parented to the form and filtering its events, so it lives exactly as long as the window.
    MenuBarPlacer(QWidget* form, QMenuBar* bar) : QObject(form), m_bar(bar) { form->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && m_bar) {
            auto* form = static_cast<QWidget*>(watched);
            // The bar's height is the top contents margin that prepareMainMenu reserved, so the
            // two stay equal.
            m_bar->setGeometry(0, 0, form->width(), form->contentsMargins().top());
        }
        // Returning false lets the form handle its resize as usual.
        return false;
    }

private:
    QPointer<QMenuBar> m_bar;
};

// Only the items of one menu with the same GroupIndex exclude each other.
void uncheckRadioSiblings(MenuItem* item)
{
    // The group is a dynamic property. The siblings are the actions of the menu or bar this item
    // was added to, so items of another menu never uncheck each other.
    const QVariant group = item->property("_dfm_group");
    const auto* parentWidget = qobject_cast<QWidget*>(item->parent());
    if (!parentWidget)
        return;
    for (QAction* other : parentWidget->actions())
        if (other != item && other->property("_dfm_radio").toBool() && other->property("_dfm_group") == group)
            other->setChecked(false);
}

QObject* mainMenu(BuildContext& ctx, const Object& node, QWidget*)
{
    FormWindow& form = ctx.form();
    QWidget* items = nullptr;
    // Only the component named by the window's Menu property gets the real bar.
    if (node.name.compare(form.property(kMenuName).toString(), Qt::CaseInsensitive) == 0)
        items = qobject_cast<QMenuBar*>(form.property(kMenuBar).value<QObject*>());
    if (!items)
        items = new QMenu(&form);                       // not the window's menu: kept, never shown
    return new MenuComponent(&form, items);
}

QObject* popupMenu(BuildContext& ctx, const Object& node, QWidget*)
{
    FormWindow& form = ctx.form();
    auto* menu = new QMenu(&form);
    auto* component = new MenuComponent(&form, menu);
    // OnPopup runs just before the menu opens; using the form as context ends the connection
    // together with the window.
    if (auto fire = ctx.event(node, u"OnPopup", component))
        QObject::connect(menu, &QMenu::aboutToShow, &form, fire);
    return component;
}

QObject* menuItem(BuildContext& ctx, const Object& node, QWidget* parent)
{
    // Added to the parent's actions; the parent is the bar, menu or submenu that childParent
    // returned.
    auto* item = new MenuItem(parent);
    if (parent)
        parent->addAction(item);
    // Only an item with children gets a submenu, and childParent then sends those children into
    // it.
    if (!node.children.empty())
        item->setMenu(new QMenu(parent));
    // A checked item changes its mark on a click only when it checks itself; its handler sees the new state.
    QObject::connect(item, &QAction::triggered, item, [item](bool checked) {
        if (!item->isCheckable())
            return;
        if (!item->property("_dfm_autocheck").toBool()) {
            const QSignalBlocker quiet(item);
            item->setChecked(!checked);
        } else if (checked && item->property("_dfm_radio").toBool()) {
            uncheckRadioSiblings(item);
        }
    });
    if (auto fire = ctx.event(node, u"OnClick", item))
        QObject::connect(item, &QAction::triggered, &ctx.form(), fire);
    return item;
}

QObject* actionList(BuildContext& ctx, const Object&, QWidget*)
{
    // An action list has no behaviour here; a plain QObject owned by the form stands for it.
    return new QObject(&ctx.form());
}

QObject* action(BuildContext& ctx, const Object& node, QWidget*)
{
    auto* a = new ActionComponent(&ctx.form());
    a->setHandlers(ctx.event(node, u"OnExecute", a), ctx.event(node, u"OnUpdate", a));
    // OnUpdate runs each time the form signals idle.
    QObject::connect(&ctx.form(), &FormWindow::idle, a, &ActionComponent::update);
    return a;
}

// The properties an action hands to its clients.
struct Shared {
    const char16_t* name;
    QVariant (*value)(const ActionComponent&);
};
// Pairs each shared property name with a reader of the action's current value; linkAction walks
// this table both at link time and on each change.
const Shared kShared[] = {
    {u"Caption", [](const ActionComponent& a) -> QVariant { return a.caption(); }},
    {u"Enabled", [](const ActionComponent& a) -> QVariant { return a.isEnabled(); }},
    {u"Visible", [](const ActionComponent& a) -> QVariant { return a.isVisible(); }},
    {u"Hint", [](const ActionComponent& a) -> QVariant { return a.hint(); }},
    {u"Checked", [](const ActionComponent& a) -> QVariant { return a.isChecked(); }},
    {u"ShortCut", [](const ActionComponent& a) -> QVariant { return a.shortCut(); }},
};

// Whether the definition gives the client a value of its own for a shared property (Visible = False, a caption
// other than its name): the window system fills in from the action only what the client left at its default.
bool ownValue(const Object& node, QStringView name)
{
    const Value* v = node.value(name);
    if (!v)
        return false;
    // Enabled and Visible default to True, so only False counts as the client's own value. Checked
    // defaults to False, so only True counts. A ShortCut counts when it is non-zero.
    if (name == u"Enabled" || name == u"Visible")
        return !v->toBool(true);
    if (name == u"Checked")
        return v->toBool(false);
    if (name == u"ShortCut")
        return v->toInt() != 0;
    // A caption that is the component's name is the one the designer gave it, not a choice.
    return !v->toString().isEmpty() && v->toString().compare(node.name, Qt::CaseInsensitive) != 0;
}

// Names are lowercased, and linkAction lowercases the same way before looking them up.
QSet<QString> ownValues(const Object& node)
{
    QSet<QString> own;
    for (const Shared& s : kShared)
        if (ownValue(node, QStringView(s.name)))
            own.insert(QStringView(s.name).toString().toLower());
    return own;
}

void applyShared(QObject* client, const ActionComponent& action, const Shared& s)
{
    const QStringView name(s.name);
    // Writing Checked makes a menu item checkable, so the write is skipped while neither side is
    // checked.
    if (name == u"Checked" && !action.isChecked() && !readProperty(client, name).toBool())
        return;                                         // a client that was never checked stays uncheckable
    // Shortcuts go only to menu items, and only when the action has a non-zero one.
    if (name == u"ShortCut" && (!action.shortCut() || !qobject_cast<MenuItem*>(client)))
        return;
    writeProperty(client, name, s.value(action));
}

// The action's caption and state go to the client now (where its definition gives no value of its own) and
// whenever one of them changes; choosing the client runs the action, unless the client has a click handler of
// its own.
void linkAction(QObject* client, ActionComponent* action, const QSet<QString>& own, bool ownClick)
{
    for (const Shared& s : kShared)
        if (!own.contains(QStringView(s.name).toString().toLower()))
            applyShared(client, *action, s);
    // Later changes are applied whatever the definition gave the client, so a value of its own
    // holds only until the action changes that property. Using the client as context drops the
    // connection once the client is gone.
    QObject::connect(action, &ActionComponent::changed, client, [client, action](const QString& property) {
        for (const Shared& s : kShared)
            if (property.compare(QStringView(s.name), Qt::CaseInsensitive) == 0)
                applyShared(client, *action, s);
    });
    // A client with its own OnClick keeps it and does not run the action.
    if (ownClick)
        return;
    if (auto* item = qobject_cast<QAction*>(client))
        QObject::connect(item, &QAction::triggered, action, [action] { action->execute(); });
    else if (auto* button = qobject_cast<QAbstractButton*>(client))
        QObject::connect(button, &QAbstractButton::clicked, action, [action] { action->execute(); });
}

void linkPopup(QWidget* widget, MenuComponent* menu)
{
    // The widget reports each request instead of showing a default menu; AutoPopup is checked at
    // the moment of the request.
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(widget, &QWidget::customContextMenuRequested, menu, [widget, menu](const QPoint& pos) {
        if (!menu->autoPopup())
            return;
        const auto* area = qobject_cast<QAbstractScrollArea*>(widget);
        // Scroll areas report the position in viewport coordinates, so for them it is mapped from
        // the viewport.
        const QPoint global = area ? area->viewport()->mapToGlobal(pos) : widget->mapToGlobal(pos);
        menu->popup(global.x(), global.y());
    });
}

} // namespace

// ------------------------------------------------------------------------------------------------ menu item

QVariant MenuItem::readComponentProperty(QStringView name) const
{
    if (name == u"caption")
        return m_caption;
    if (name == u"enabled")
        return isEnabled();
    if (name == u"visible")
        return isVisible();
    if (name == u"checked")
        return isChecked();
    if (name == u"hint")
        return statusTip();
    if (name == u"shortcut")
        return sequenceToShortCut(shortcut());
    if (name == u"count")
        return menu() ? menu()->actions().size() : 0;
    // Unknown names give an invalid QVariant.
    return {};
}

bool MenuItem::writeComponentProperty(QStringView name, const QVariant& value)
{
    if (name == u"caption") {
        m_caption = value.toString();
        // A caption of a single hyphen turns the item into a separator.
        setSeparator(m_caption == QLatin1String("-"));
        setText(isSeparator() ? QString() : m_caption);  // a separator with a text is drawn as a heading
    } else if (name == u"enabled") {
        setEnabled(isTrue(value));
    } else if (name == u"visible") {
        setVisible(isTrue(value));
    } else if (name == u"checked") {
        // Any write of Checked, even False, makes the item checkable.
        setCheckable(true);
        setChecked(isTrue(value));
        if (isChecked() && property("_dfm_radio").toBool())
            uncheckRadioSiblings(this);
    } else if (name == u"radioitem") {
        setProperty("_dfm_radio", isTrue(value));
    } else if (name == u"groupindex") {
        setProperty("_dfm_group", value.toInt());
    } else if (name == u"autocheck") {
        // Turning AutoCheck off keeps an already checked item checkable, so its mark still shows.
        setCheckable(isTrue(value) || isChecked());
        setProperty("_dfm_autocheck", isTrue(value));
    } else if (name == u"hint") {
        setStatusTip(value.toString());
        setToolTip(value.toString());
    } else if (name == u"shortcut") {
        // A non-numeric shortcut is refused with false and leaves the current shortcut in place.
        if (!isNumber(value))
            return false;
        setShortcut(shortCutToSequence(value.toLongLong()));
        // WindowShortcut lets the key work anywhere in the window, not only inside an open menu.
        setShortcutContext(Qt::WindowShortcut);
    } else if (name == u"default") {
        QFont f = font();
        f.setBold(isTrue(value));
        setFont(f);
    } else {
        return false;
    }
    return true;
}

// ------------------------------------------------------------------------------------------------- action

void ActionComponent::setHandlers(std::function<void()> onExecute, std::function<void()> onUpdate)
{
    m_onExecute = std::move(onExecute);
    m_onUpdate = std::move(onUpdate);
}

bool ActionComponent::execute()
{
    // Returns whether the handler ran; it does not run while disabled or when there is no
    // OnExecute.
    if (!m_enabled || !m_onExecute)
        return false;
    m_onExecute();
    return true;
}

void ActionComponent::update()
{
    if (m_onUpdate)
        m_onUpdate();
}

QVariant ActionComponent::readComponentProperty(QStringView name) const
{
    if (name == u"caption")
        return m_caption;
    if (name == u"enabled")
        return m_enabled;
    if (name == u"visible")
        return m_visible;
    if (name == u"checked")
        return m_checked;
    if (name == u"hint")
        return m_hint;
    if (name == u"shortcut")
        return m_shortCut;
    return {};
}

bool ActionComponent::writeComponentProperty(QStringView name, const QVariant& value)
{
    // Emits changed with the property name only when the value differs, so rewriting the same
    // value does not reapply it to clients.
    const auto set = [this, name](auto& member, auto newValue) {
        if (member == newValue)
            return;
        member = newValue;
        emit changed(name.toString());
    };
    if (name == u"caption")
        set(m_caption, value.toString());
    else if (name == u"enabled")
        set(m_enabled, isTrue(value));
    else if (name == u"visible")
        set(m_visible, isTrue(value));
    else if (name == u"checked")
        set(m_checked, isTrue(value));
    else if (name == u"hint")
        set(m_hint, value.toString());
    else if (name == u"shortcut" && isNumber(value))
        set(m_shortCut, value.toLongLong());
    else
        return false;
    // A non-numeric shortcut falls through to the false branch above.
    return true;
}

// -------------------------------------------------------------------------------------------------- menus

void MenuComponent::popup(int x, int y)
{
    // Only a pop-up menu, or a main menu that is not the window's, holds a QMenu; the window's
    // menu bar never pops up.
    if (auto* menu = qobject_cast<QMenu*>(m_items.data()))
        menu->popup(QPoint(x, y));
}

QVariant MenuComponent::readComponentProperty(QStringView name) const
{
    if (name == u"autopopup")
        return m_autoPopup;
    return {};
}

bool MenuComponent::writeComponentProperty(QStringView name, const QVariant& value)
{
    if (name != u"autopopup")
        return false;
    m_autoPopup = isTrue(value);
    return true;
}

// ------------------------------------------------------------------------------------------- registration

void registerCommandClasses(ClassRegistry& r)
{
    // withItems adds a childParent that sends child items into a menu component's items widget or
    // a menu item's submenu. The submenu is null for an item built without children.
    const auto nonVisual = [](auto create, bool withItems) {
        ClassBuilder b;
        b.create = create;
        if (withItems)
            b.childParent = [](QObject* built) -> QWidget* {
                if (auto* menu = qobject_cast<MenuComponent*>(built))
                    return menu->items();
                auto* item = qobject_cast<MenuItem*>(built);
                return item ? item->menu() : nullptr;
            };
        return b;
    };
    r.add({"TMainMenu"}, nonVisual(mainMenu, true));
    r.add({"TPopupMenu"}, nonVisual(popupMenu, true));
    r.add({"TMenuItem"}, nonVisual(menuItem, true));
    r.add({"TActionList"}, nonVisual(actionList, false));
    r.add({"TAction"}, nonVisual(action, false));
}

void prepareMainMenu(FormWindow& form, const Object& root)
{
    // Only a TMainMenu named by the root's Menu property gets a bar; any other value leaves the
    // window without one.
    const QString name = root.stringValue(u"Menu");
    const Object* menu = name.isEmpty() ? nullptr : root.findDescendant(name);
    if (!menu || menu->className.compare(QLatin1String("TMainMenu"), Qt::CaseInsensitive) != 0)
        return;
    // Made before the components are built, because mainMenu finds it only through the two window
    // properties set below.
    auto* bar = new QMenuBar(&form);
    // Menus are drawn in the system's menu font, not the window's; a Thai caption with marks above and below
    // is as tall as an item gets.
    bar->setFont(QApplication::font(bar));
    bar->addAction(QStringLiteral("Xญู้ปั้"));               // an empty bar does not know its height yet
    // The height is measured with one temporary item, and then the bar is emptied for the real
    // items.
    const int height = bar->sizeHint().height();
    bar->clear();
    form.setProperty(kMenuName, menu->name);
    form.setProperty(kMenuBar, QVariant::fromValue<QObject*>(bar));
    // The top margin reserves the bar's strip; MenuBarPlacer then keeps the bar that tall and as
    // wide as the window.
    form.setContentsMargins(0, height, 0, 0);
    new MenuBarPlacer(&form, bar);
    bar->setGeometry(0, 0, form.width(), height);
    // The window's client area keeps its size; the bar is added above it.
    if (root.has(u"ClientHeight"))
        form.resize(form.width(), form.height() + height);
}

void linkCommands(BuildContext& ctx, const Object& node, QObject* built)
{
    const Value* actionName = node.value(u"Action");
    const Value* popupName = node.value(u"PopupMenu");
    // Nothing to link when the control names neither an action nor a pop-up menu.
    if (!actionName && !popupName)
        return;
    // A QPointer, because the control may be deleted before the deferred step runs.
    const QPointer<QObject> client(built);
    const bool ownClick = node.has(u"OnClick");
    const QString action = actionName ? actionName->toString() : QString();
    const QString popup = popupName ? popupName->toString() : QString();
    // Deferred because the named action or menu may come later in the definition. Own values and
    // the description are taken from the node now, while ctx is captured by reference and so must
    // outlive the deferred step.
    ctx.later([&ctx, client, ownClick, own = ownValues(node), action, popup,
               what = BuildContext::describe(node, node.line)] {
        if (!client)
            return;
        if (!action.isEmpty()) {
            // A name that resolves to no action, or to another kind of component, only produces a
            // warning.
            if (auto* a = qobject_cast<ActionComponent*>(ctx.component(action)))
                linkAction(client, a, own, ownClick);
            else
                ctx.warn(what + QStringLiteral(": the action %1 is not there").arg(action));
        }
        if (!popup.isEmpty()) {
            auto* menu = qobject_cast<MenuComponent*>(ctx.component(popup));
            auto* widget = qobject_cast<QWidget*>(client.data());
            // A pop-up needs a widget client; a menu item client or a missing menu only produces a
            // warning.
            if (menu && widget)
                linkPopup(widget, menu);
            else
                ctx.warn(what + QStringLiteral(": the pop-up menu %1 is not there").arg(popup));
        }
    });
}

} // namespace dfm::detail
