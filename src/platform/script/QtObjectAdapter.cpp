/*
 * Exposes a QObject to scripts as a host object by turning script names into Qt's own means. A
 * read, in order, tries ModalResult and Tag, then a linked event handler, then a Qt property
 * (through an alias table for names such as Caption or Left), then a child found by objectName,
 * and last a public method taking no arguments. Writes to On… names with a method or nil attach or
 * detach handlers through EventLink children that listen for a matching signal. QObject pointers
 * crossing either way are wrapped in adapters or unwrapped from them, and checked() makes every
 * access throw once m_object is null.
 */
#include "script/QtObjectAdapter.h"

#include "script/Interpreter.h"
#include "script/ScriptError.h"

#include "ui/Guarded.h"
#include "ui/UserPrompts.h"

#include <QDateTime>
#include <QDialog>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QWidget>

namespace script {

namespace {

// Case-insensitive comparison of a script name against a Latin-1 literal.
bool same(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The Qt property that a script's name stands for, or an empty string.
QByteArray propertyFor(const QObject* object, const QString& name)
{
    const QMetaObject* meta = object->metaObject();
    // Declared properties are searched before dynamic ones, both ignoring case; the result is Qt's
    // own spelling, which property() and setProperty() need.
    auto find = [&](const QString& wanted) -> QByteArray {
        for (int i = 0; i < meta->propertyCount(); ++i)
            if (QString::fromLatin1(meta->property(i).name()).compare(wanted, Qt::CaseInsensitive) == 0)
                return meta->property(i).name();
        for (const QByteArray& dynamic : object->dynamicPropertyNames())
            if (QString::fromUtf8(dynamic).compare(wanted, Qt::CaseInsensitive) == 0)
                return dynamic;
        return {};
    };
    // The names the forms' scripts use for what Qt calls otherwise, in order of preference.
    static const std::vector<std::pair<const char*, std::vector<const char*>>> aliases{
        {"Caption", {"text", "title", "windowTitle"}},
        {"Text", {"plainText", "text", "currentText"}},
        {"ItemIndex", {"currentIndex", "currentRow"}},
        {"Hint", {"toolTip"}},
        {"Name", {"objectName"}},
        {"Left", {"x"}},
        {"Top", {"y"}},
        {"Interval", {"interval"}},
    };
    const auto widget = qobject_cast<const QWidget*>(object);
    // On a top-level window Caption is the title bar; without this check the alias list would pick
    // a text or title property first.
    if (same(name, "Caption") && widget && widget->isWindow())
        return "windowTitle";
    for (const auto& [alias, candidates] : aliases) {
        if (!same(name, alias))
            continue;
        for (const char* candidate : candidates)
            if (QByteArray p = find(QString::fromLatin1(candidate)); !p.isEmpty())
                return p;
    }
    // Also reached when none of an alias's candidates exist, so the script's name is then tried as
    // it stands.
    return find(name);
}

QObject* childNamed(QObject* object, const QString& name)
{
    // findChildren searches all descendants, not only direct children; the first case-insensitive
    // objectName match is returned.
    for (QObject* child : object->findChildren<QObject*>())
        if (child->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return child;
    return nullptr;
}

// A script value as a Qt value of `type`, by the language's conversion rules for the simple types.
QVariant converted(const Value& value, QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
        return int(value.toInt());
    case QMetaType::LongLong:
        return value.toInt();
    case QMetaType::Double:
        return value.toReal();
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QDate:
        return value.toQDateTime().date();
    case QMetaType::QTime:
        return value.toQDateTime().time();
    case QMetaType::QDateTime:
        return value.toQDateTime();
    default:
        break;
    }
    // Host objects become an invalid QVariant rather than being passed through.
    QVariant v = value.kind() == Kind::Host ? QVariant() : value.toVariant();
    if (type.isValid() && v.metaType() != type && v.canConvert(type))
        v.convert(type);
    return v;
}

std::optional<QMetaMethod> methodNamed(const QObject* object, const QString& name, int argumentCount)
{
    const QMetaObject* meta = object->metaObject();
    // Methods of base classes come first in the meta-object, so searching from the last index
    // finds a derived class's method before a base one of the same name.
    for (int i = meta->methodCount(); i-- > 0;) { // the most derived class first
        const QMetaMethod m = meta->method(i);
        if (m.methodType() == QMetaMethod::Signal || m.access() == QMetaMethod::Private)
            continue;
        // objects belong to whoever made them (a form to its run, a component to its form): a script that freed
        // one would leave its owner to free it a second time
        if (m.name() == "deleteLater")
            continue;
        // Overloads are told apart only by argument count; the first case-insensitive name match
        // with that count is used.
        if (m.parameterCount() == argumentCount
            && QString::fromLatin1(m.name()).compare(name, Qt::CaseInsensitive) == 0)
            return m;
    }
    return std::nullopt;
}

// ModalResult values of the forms: mrOk 1, mrCancel 2.
constexpr qint64 kModalOk = 1;
constexpr qint64 kModalCancel = 2;

} // namespace

QtObjectAdapter::QtObjectAdapter(QObject* object) : m_object(object)
{
}

Value QtObjectAdapter::wrap(QObject* object) const
{
    return wrapQObject(object);
}

// Throws EAccessViolation once the wrapped object is gone.
QObject* QtObjectAdapter::checked() const
{
    if (!m_object)
        throw ScriptError(QStringLiteral("Access violation: the object has been freed"),
                          QStringLiteral("EAccessViolation"));
    return m_object;
}

// A "scriptClass" property on the object outranks the Qt class name; a freed object reports
// TObject.
QString QtObjectAdapter::className() const
{
    if (!m_object)
        return QStringLiteral("TObject");
    const QVariant scriptClass = m_object->property("scriptClass");
    return scriptClass.isValid() ? scriptClass.toString() : QString::fromLatin1(m_object->metaObject()->className());
}

// Script ancestors listed in "scriptAncestors" match ignoring case, while Qt's inherits() needs
// the exact C++ class name.
bool QtObjectAdapter::inheritsFrom(const QString& name) const
{
    if (HostObject::inheritsFrom(name))
        return true;
    if (!m_object)
        return false;
    for (const QString& ancestor : m_object->property("scriptAncestors").toStringList())
        if (sameName(ancestor, name))
            return true;
    return m_object->inherits(name.toLatin1().constData());
}

// Returns nullopt when no property, child or method answers to the name.
std::optional<Value> QtObjectAdapter::get(const QString& name)
{
    QObject* object = checked();
    // A ModalResult never set reads as 0, as does a Tag never set.
    if (same(name, "ModalResult"))
        return Value::fromVariant(object->property("modalResult")).isUnassigned()
            ? Value(0)
            : Value::fromVariant(object->property("modalResult"));
    if (same(name, "Tag"))
        return object->property("tag").isValid() ? Value::fromVariant(object->property("tag")) : Value(0);
    // Only names like OnClick (upper-case third letter) are looked up as events; with no handler
    // linked the name falls through to properties.
    if (name.startsWith(QLatin1String("On"), Qt::CaseInsensitive) && name.size() > 2 && name[2].isUpper())
        if (Value handler = eventHandler(object, name); !handler.isNil())
            return handler;
    if (const QByteArray property = propertyFor(object, name); !property.isEmpty()) {
        const QVariant v = object->property(property.constData());
        // QObject pointer properties come back wrapped, so the script can use them as objects.
        if (v.metaType().flags() & QMetaType::PointerToQObject)
            return wrap(v.value<QObject*>());
        return Value::fromVariant(v);
    }
    if (QObject* child = childNamed(object, name))
        return wrap(child);
    Arguments none;
    // Last resort: a method taking no arguments, which is nullopt when none exists.
    return call(name, none);
}

// Returns false for an unknown or read-only name and throws when Qt rejects the value.
bool QtObjectAdapter::set(const QString& name, const Value& value)
{
    QObject* object = checked();
    auto* widget = qobject_cast<QWidget*>(object);
    // Only a method or nil goes to the event link; any other value for an On… name is treated as a
    // property.
    if (name.startsWith(QLatin1String("On"), Qt::CaseInsensitive) && name.size() > 2
        && (value.kind() == Kind::Method || value.isNil()))
        return connectEvent(object, name, value);
    if (same(name, "ModalResult")) {
        const qint64 result = value.toInt();
        object->setProperty("modalResult", result);
        // A non-zero result closes a dialog: 1 accepts, any other non-zero value rejects
        // (ModalResult := 2 gives done(Rejected)); the number stays in modalResult for ShowModal
        // to return.
        if (auto* dialog = qobject_cast<QDialog*>(object); dialog && result != 0)
            dialog->done(result == kModalOk ? QDialog::Accepted : QDialog::Rejected);
        return true;
    }
    if (same(name, "Tag")) {
        object->setProperty("tag", value.toInt());
        return true;
    }
    // QWidget's x, y, width and height properties are read-only, so position and size go through
    // the geometry: Left and Top keep the size, Width and Height keep the top-left corner.
    if (widget && (same(name, "Left") || same(name, "Top") || same(name, "Width") || same(name, "Height"))) {
        const int v = int(value.toInt());
        QRect g = widget->geometry();
        if (same(name, "Left"))
            g.moveLeft(v);
        else if (same(name, "Top"))
            g.moveTop(v);
        else if (same(name, "Width"))
            g.setWidth(v);
        else
            g.setHeight(v);
        widget->setGeometry(g);
        return true;
    }
    const QByteArray property = propertyFor(object, name);
    if (property.isEmpty())
        return false;
    const int index = object->metaObject()->indexOfProperty(property.constData());
    // Not a declared property, so propertyFor found a dynamic one; it takes the value's variant
    // with no conversion.
    if (index < 0) { // a dynamic property
        object->setProperty(property.constData(), value.toVariant());
        return true;
    }
    const QMetaProperty meta = object->metaObject()->property(index);
    if (!meta.isWritable())
        return false;
    QVariant v = converted(value, meta.metaType());
    // A QObject pointer can only come from another adapter; any other value writes a null pointer.
    if (meta.metaType().flags() & QMetaType::PointerToQObject) {
        auto* adapter = dynamic_cast<QtObjectAdapter*>(value.hostObject());
        v = QVariant::fromValue(adapter ? adapter->object() : nullptr);
    }
    if (!meta.write(object, v))
        throw ScriptError(QStringLiteral("Invalid value for %1.%2: %3").arg(className(), name, value.displayText()),
                          QStringLiteral("EConvertError"));
    return true;
}

std::optional<Value> QtObjectAdapter::call(const QString& name, Arguments& args)
{
    QObject* object = checked();
    // modalResult is cleared before the run; a value the script sets during it wins, otherwise an
    // accepted dialog gives 1 and any other close gives 2. Objects that are not dialogs answer
    // nullopt without a method lookup.
    if (same(name, "ShowModal") && args.empty()) {
        auto* dialog = qobject_cast<QDialog*>(object);
        if (!dialog)
            return std::nullopt;
        dialog->setProperty("modalResult", 0);
        const int shown = prompts::userPrompts().execModal(*dialog);
        const qint64 result = dialog->property("modalResult").toLongLong();
        return result != 0 ? result : shown == QDialog::Accepted ? kModalOk : kModalCancel;
    }
    const std::optional<QMetaMethod> method = methodNamed(object, name, args.size());
    if (!method)
        return std::nullopt;
    // QMetaMethod::invoke takes at most ten generic arguments.
    if (args.size() > 10)
        return std::nullopt;
    std::vector<QVariant> values;
    values.reserve(size_t(args.size()));
    for (int i = 0; i < args.size(); ++i) {
        const QMetaType type = method->parameterMetaType(i);
        if (type.flags() & QMetaType::PointerToQObject) {
            auto* adapter = dynamic_cast<QtObjectAdapter*>(args[i].hostObject());
            values.push_back(QVariant::fromValue(adapter ? adapter->object() : nullptr));
        } else {
            values.push_back(converted(args[i], type));
        }
    }
    // Slots beyond the argument count stay default and are ignored by invoke; the filled ones
    // point into `values`, which must stay unchanged until invoke returns.
    QGenericArgument generic[10];
    for (size_t i = 0; i < values.size(); ++i)
        generic[i] = QGenericArgument(values[i].metaType().name(), values[i].constData());
    // Storage for the return value is made only for a non-void method, which picks the invoke
    // overload with a return argument.
    QVariant result(method->returnMetaType().isValid() && method->returnMetaType().id() != QMetaType::Void
                        ? QVariant(method->returnMetaType())
                        : QVariant());
    const bool ok = result.isValid()
        ? method->invoke(object, Qt::DirectConnection,
                         QGenericReturnArgument(method->returnMetaType().name(), result.data()), generic[0],
                         generic[1], generic[2], generic[3], generic[4], generic[5], generic[6], generic[7],
                         generic[8], generic[9])
        : method->invoke(object, Qt::DirectConnection, generic[0], generic[1], generic[2], generic[3], generic[4],
                         generic[5], generic[6], generic[7], generic[8], generic[9]);
    if (!ok)
        throw ScriptError(QStringLiteral("%1.%2 could not be called").arg(className(), name),
                          QStringLiteral("EScriptError"));
    if (result.metaType().flags() & QMetaType::PointerToQObject)
        return wrap(result.value<QObject*>());
    // A void method yields an empty Value.
    return result.isValid() ? Value::fromVariant(result) : Value();
}

bool QtObjectAdapter::connectEvent(QObject* object, const QString& event, const Value& handler)
{
    // An existing link for the event is reused: nil deletes it, which also ends its connection,
    // and any other handler replaces the old one, so repeated assignments do not stack links.
    for (auto* link : object->findChildren<detail::EventLink*>(Qt::FindDirectChildrenOnly)) {
        if (!sameName(link->event(), event))
            continue;
        if (handler.isNil())
            delete link;
        else
            link->setHandler(handler);
        return true;
    }
    // Removing a handler that was never linked succeeds without doing anything.
    if (handler.isNil())
        return true;
    // For each event the first signal the object has wins, e.g. OnClick is clicked on a button and
    // triggered on an action.
    static const std::vector<std::pair<const char*, std::vector<const char*>>> signalsOf{
        {"OnClick", {"clicked", "triggered"}},
        {"OnChange", {"textChanged", "currentIndexChanged", "valueChanged", "dateChanged", "dateTimeChanged",
                      "timeChanged", "toggled"}},
        {"OnDblClick", {"doubleClicked", "itemDoubleClicked"}},
        {"OnTimer", {"timeout"}},
    };
    const QMetaObject* meta = object->metaObject();
    for (const auto& [name, candidates] : signalsOf) {
        if (!same(event, name))
            continue;
        for (const char* candidate : candidates) {
            // The whole meta-object is searched, inherited signals included, and the first
            // overload with the name is connected.
            for (int i = 0; i < meta->methodCount(); ++i) {
                const QMetaMethod signal = meta->method(i);
                if (signal.methodType() != QMetaMethod::Signal || signal.name() != candidate)
                    continue;
                // The link is a child of the sender, so it dies with it and findChildren finds it
                // for later reads and writes.
                auto* link = new detail::EventLink(object, event, handler);
                const QMetaMethod fire = link->metaObject()->method(link->metaObject()->indexOfSlot("fire()"));
                QObject::connect(object, signal, link, fire);
                return true;
            }
        }
    }
    return false;
}

// Nil when no link exists for the event.
Value QtObjectAdapter::eventHandler(QObject* object, const QString& event)
{
    for (auto* link : object->findChildren<detail::EventLink*>(Qt::FindDirectChildrenOnly))
        if (sameName(link->event(), event))
            return link->handler();
    return Value::nil();
}

// A null object becomes nil; every other call makes a new adapter, so two wraps of one object are
// distinct host values.
Value wrapQObject(QObject* object)
{
    if (!object)
        return Value::nil();
    return Value(std::make_shared<QtObjectAdapter>(object));
}

namespace detail {

EventLink::EventLink(QObject* sender, QString event, Value handler)
    : QObject(sender), m_event(std::move(event)), m_handler(std::move(handler))
{
}

void EventLink::fire()
{
    const Value handler = m_handler; // the handler may replace itself while it runs
    // The handler gets the emitting object, the link's parent, as its only argument.
    prompts::Guarded([&] { Interpreter::invoke(handler, {wrapQObject(parent())}); });
}

} // namespace detail

} // namespace script
