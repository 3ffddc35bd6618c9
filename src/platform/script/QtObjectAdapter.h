// A QObject as scripts see it: Qt properties by name (letter case ignored) with the names scripts of the forms
// use for them (Caption, Text, Left, Width, ItemIndex, ...), children by objectName, invokable methods and slots
// by name, ShowModal and ModalResult for dialogs, and OnXxx events that call a script's handler.
#pragma once

#include "script/HostBridge.h"

#include <QObject>
#include <QPointer>

namespace script {

// Adapters for a form builder's own property names derive from this one and answer get() and set() first.
class QtObjectAdapter : public HostObject {
public:
    explicit QtObjectAdapter(QObject* object);

    QObject* object() const { return m_object; }

    // The dynamic property "scriptClass" when the form builder set one (TButton), else the Qt class name.
    QString className() const override;
    // The class name, the names in the dynamic property "scriptAncestors" (a string list), and TObject.
    bool inheritsFrom(const QString& className) const override;
    const void* identity() const override { return m_object.data(); }

    // A property, else a child with that objectName (searched through the whole tree), else an invokable method
    // without arguments.
    std::optional<Value> get(const QString& name) override;
    // A property (converted to its Qt type); OnXxx takes a Method value (or nil to drop the handler).
    bool set(const QString& name, const Value& value) override;
    // An invokable method or slot of that name taking as many arguments.
    std::optional<Value> call(const QString& name, Arguments& args) override;

    // The events scripts may assign and the signals that fire them, for the widgets the form builder makes:
    // OnClick (clicked, triggered), OnChange (textChanged, currentIndexChanged, valueChanged, dateChanged,
    // toggled), OnDblClick (doubleClicked), OnTimer (timeout). Returns false when `object` has none of them.
    static bool connectEvent(QObject* object, const QString& event, const Value& handler);
    // The handler assigned to an event, or nil.
    static Value eventHandler(QObject* object, const QString& event);

protected:
    // The adapter of an object this one hands out (a child, a property or a result holding an object); an
    // adapter made for a form builder's widgets overrides it so that children get the same kind of adapter.
    virtual Value wrap(QObject* object) const;
    QObject* checked() const;

private:
    QPointer<QObject> m_object;
};

// A Value holding an adapter of `object` (nil for null).
Value wrapQObject(QObject* object);

namespace detail {

// Calls a script handler when the signal it is connected to fires; lives as a child of the sender.
class EventLink : public QObject {
    Q_OBJECT
public:
    EventLink(QObject* sender, QString event, Value handler);

    const QString& event() const { return m_event; }
    const Value& handler() const { return m_handler; }
    void setHandler(Value handler) { m_handler = std::move(handler); }

public slots:
    void fire();

private:
    QString m_event;
    Value m_handler;
};

} // namespace detail

} // namespace script
