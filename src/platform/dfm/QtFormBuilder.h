// Turns the object tree of a window into Qt widgets: the root becomes a FormWindow, every component below it the
// widget (or non-visual object) that its class's builder makes, named after the component so that scripts find
// it. Classes come from a registry that later libraries extend; a class nobody registered becomes an empty
// placeholder and a warning. Events named in the tree reach the caller's handler; the builder knows no script.
#pragma once

#include "dfm/FormWindow.h"
#include "dfm/ObjectTree.h"

#include <QHash>
#include <QSize>

#include <functional>
#include <memory>
#include <vector>

namespace dataset {
class Provider;
}

namespace dfm {

// The data provider a client dataset names in ProviderName; nullptr when there is none of that name.
using ProviderResolver = std::function<dataset::Provider*(const QString& providerName)>;

class BuildContext;

// How one component class is built.
struct ClassBuilder {
    // Makes the component of `node` under `parent` (a widget, or a QObject for a non-visual component) and sets
    // what is peculiar to its class; the builder then sets the properties every class shares (position, size,
    // Caption, Text, Items, Visible, Enabled, Font, Color, Align, Anchors, ...) through writeProperty().
    // nullptr: build a placeholder instead.
    std::function<QObject*(BuildContext& ctx, const Object& node, QWidget* parent)> create;
    // Runs once the component's properties and children are set (AutoSize, ActivePage and the like).
    std::function<void(BuildContext& ctx, const Object& node, QObject* built)> finish;
    // Where the children of the node go; default: the built widget, or `parent` for a non-visual component.
    std::function<QWidget*(QObject* built)> childParent;
    bool buildChildren = true;
    // A widget's size when the tree gives none.
    QSize defaultSize = QSize(100, 25);
    // Not empty: the class is known but stands in as a placeholder until its library registers it; the
    // builder warns with this reason.
    QString placeholderReason;
};

class ClassRegistry {
public:
    // Registers (or replaces) the builder of these class names; names match in any letter case.
    void add(const QStringList& classNames, const ClassBuilder& builder);
    const ClassBuilder* find(QStringView className) const;

    // The registry every builder uses unless given another: the standard window classes, the editor suite's
    // classes, client datasets, data sources and the data-aware controls. Libraries add their classes here.
    static ClassRegistry& standard();

private:
    QHash<QString, ClassBuilder> m_builders;            // lower-case class name -> builder
};

// What a class builder may use while it builds one component.
class BuildContext {
public:
    FormWindow& form() { return m_form; }
    void warn(const QString& message);
    // "TClass 'Name' (line n)" for warnings; the line is left out when it is 0 (binary streams).
    static QString describe(const Object& node, int line);

    // The handler the node names for `eventName` ("OnClick", "Properties.OnChange") as a callable that passes
    // the event with `sender`; empty when the node names none. Connect it to the signal that means the event.
    std::function<void()> event(const Object& node, QStringView eventName, QObject* sender);
    // The same for a button: its ModalResult is set before the handler runs and applied after it.
    std::function<void()> buttonClick(const Object& node, QObject* button);

    // Runs `task` when the whole tree is built (for properties that name other components).
    void later(std::function<void()> task) { m_later.push_back(std::move(task)); }
    // A component built so far, by name in any letter case.
    QObject* component(QStringView name) const { return m_form.component(name); }
    // The provider of that name as the builder's caller resolves it; nullptr when it knows none.
    dataset::Provider* provider(const QString& name) const { return m_providers ? m_providers(name) : nullptr; }

private:
    friend class QtFormBuilder;
    BuildContext(const ClassRegistry& registry, FormWindow& form, ProviderResolver providers)
        : m_registry(registry), m_form(form), m_providers(std::move(providers)) {}

    QObject* build(const Object& node, QWidget* parent, QWidget* tabOwner, int order);
    QObject* placeholder(const Object& node, QWidget* parent, const QString& reason);
    // Sets the node's properties through writeProperty(); `late`: only those that name items, pages or values
    // which must exist first, else all the others.
    void applyProperties(const Object& node, QObject* built, bool late);
    void bindEvents(const Object& node, QObject* built);
    void buildRoot(const Object& root);
    void orderTabs(QWidget* container);
    QString handlerOf(const Object& node, QStringView eventName);

    struct TabEntry {
        qint64 tabOrder;
        int order;
        QWidget* widget;
    };

    const ClassRegistry& m_registry;
    FormWindow& m_form;
    ProviderResolver m_providers;
    std::vector<std::function<void()>> m_later;
    QHash<QWidget*, std::vector<TabEntry>> m_tabChildren;   // container -> children in the tree
    QList<QWidget*> m_tabChain;
    QSet<QString> m_boundEvents;                        // "component.event" already connected by a class builder
    class EventRelay* m_relay = nullptr;
};

class QtFormBuilder {
public:
    // The caller's view of an event: which component, which event property, which method it names.
    using EventHook = std::function<void(QObject* sender, const QString& eventName, const QString& handlerName)>;

    explicit QtFormBuilder(const ClassRegistry& registry = ClassRegistry::standard()) : m_registry(registry) {}

    // Either hook receives every event of the windows built afterwards; the handler form also gets and may change
    // the event's arguments (EventCall). What a hook throws is shown as an error and ends that event only.
    void setEventHook(EventHook hook);
    void setEventHandler(EventHandler handler) { m_handler = std::move(handler); }
    // Where the client datasets of the windows built afterwards find the providers they name.
    void setProviders(ProviderResolver providers) { m_providers = std::move(providers); }

    // Builds the window of `root` (its class is the script's own form class, so it is not looked up) with every
    // component below it. Positions, sizes and fonts are those of the definition; the window's OnCreate has run
    // when this returns. The caller owns the window and shows it (exec() for a modal run).
    std::unique_ptr<FormWindow> build(const Object& root, QWidget* parent = nullptr) const;

private:
    const ClassRegistry& m_registry;
    EventHandler m_handler;
    ProviderResolver m_providers;
};

} // namespace dfm
