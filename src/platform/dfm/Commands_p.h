// Menus and actions of a window: the main menu's bar, pop-up menus, their items and the actions that menu items
// and controls share. Each is a component that scripts reach by name and whose events go to the caller.
#pragma once

#include "dfm/ComponentProperties.h"

#include <QAction>
#include <QPointer>

#include <functional>

class QMenu;
class QMenuBar;

namespace dfm {
class BuildContext;
class ClassRegistry;
class FormWindow;
struct Object;
} // namespace dfm

namespace dfm::detail {

// A menu item; with items of its own it carries the sub-menu that holds them. Caption '-' makes a separator.
class MenuItem : public QAction, public ComponentProperties {
    Q_OBJECT

public:
    explicit MenuItem(QObject* parent) : QAction(parent) {}

    // What a script's MenuItem1.Click does: the same as choosing the item.
    Q_INVOKABLE void click() { trigger(); }

    QVariant readComponentProperty(QStringView name) const override;
    bool writeComponentProperty(QStringView name, const QVariant& value) override;

private:
    QString m_caption;
};

// An action: a caption, a state and a handler that menu items and controls linked to it share. Its OnUpdate runs
// whenever the window has handled an event and is idle, as the window system asks actions to update then.
class ActionComponent : public QObject, public ComponentProperties {
    Q_OBJECT

public:
    explicit ActionComponent(QObject* parent) : QObject(parent) {}

    // Runs OnExecute; false when the action is disabled or has no handler.
    Q_INVOKABLE bool execute();
    Q_INVOKABLE void update();

    void setHandlers(std::function<void()> onExecute, std::function<void()> onUpdate);
    QString caption() const { return m_caption; }
    bool isEnabled() const { return m_enabled; }
    bool isVisible() const { return m_visible; }
    bool isChecked() const { return m_checked; }
    QString hint() const { return m_hint; }
    qint64 shortCut() const { return m_shortCut; }

    QVariant readComponentProperty(QStringView name) const override;
    bool writeComponentProperty(QStringView name, const QVariant& value) override;

signals:
    // A property changed its value; `property` is its lower-case name ("caption", "visible").
    void changed(const QString& property);

private:
    std::function<void()> m_onExecute;
    std::function<void()> m_onUpdate;
    QString m_caption;
    QString m_hint;
    qint64 m_shortCut = 0;
    bool m_enabled = true;
    bool m_visible = true;
    bool m_checked = false;
};

// A main or pop-up menu: the component scripts name; its items live in `menu()` (a pop-up, or the main menu
// of a window that does not show it) or in the window's menu bar.
class MenuComponent : public QObject, public ComponentProperties {
    Q_OBJECT

public:
    MenuComponent(QObject* parent, QWidget* items) : QObject(parent), m_items(items) {}

    QWidget* items() const { return m_items; }
    // Shows a pop-up menu at a point of the screen (what a script's PopupMenu1.Popup(X, Y) does).
    Q_INVOKABLE void popup(int x, int y);
    void setOnPopup(std::function<void()> onPopup) { m_onPopup = std::move(onPopup); }
    bool autoPopup() const { return m_autoPopup; }

    QVariant readComponentProperty(QStringView name) const override;
    bool writeComponentProperty(QStringView name, const QVariant& value) override;

private:
    QPointer<QWidget> m_items;                          // QMenu or QMenuBar
    std::function<void()> m_onPopup;
    bool m_autoPopup = true;
};

void registerCommandClasses(ClassRegistry& registry);

// When the root names its main menu (Menu = MainMenu1), the window gets its menu bar above the client area;
// call before the children are built.
void prepareMainMenu(FormWindow& form, const Object& root);

// Links a built component to the action (Action = Action1) and the pop-up menu (PopupMenu = PopupMenu1) the
// node names, once the whole tree is built.
void linkCommands(BuildContext& ctx, const Object& node, QObject* built);

} // namespace dfm::detail
