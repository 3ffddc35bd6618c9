/*
 * Runs a built form as a dialog. Component events reach the caller's handler through fireEvent or
 * callEvent, and a modal result set by a button or a script closes the window only once no event
 * is being handled. m_dispatchDepth counts the events in progress, and closeIfResultSet and
 * becomeIdle do nothing while it is above zero, so closing and the idle signal come after the
 * outermost handler returns. Closing goes through done, which asks OnCloseQuery and OnClose first.
 */
#include "dfm/FormWindow.h"

#include <ui/Guarded.h>

#include <QAbstractButton>
#include <QKeyEvent>

namespace dfm {

FormWindow::FormWindow(QWidget* parent) : QDialog(parent)
{
    // The window is its own first component, so scripts can reach it by name like any other.
    addComponent(this);
}

FormWindow::~FormWindow()
{
    fireFormEvent("OnDestroy");                         // the components are still alive here
    // Nothing runs after OnDestroy. The window is hidden and its components are taken apart while it is still
    // a whole FormWindow: what they raise on their way out (the focus leaving an edit, a page control losing
    // its pages) reaches fireEvent() here, which ignores it, and never a window that Qt's destructors have
    // already turned back into a plain dialog.
    m_destroying = true;
    hide();
    // Each deleted child leaves children(), so the loop ends once none are left.
    while (!children().isEmpty())
        delete children().constFirst();
}

QObject* FormWindow::component(QStringView name) const
{
    // The first component with a matching name wins.
    for (QObject* c : m_components)
        if (name.compare(c->objectName(), Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

void FormWindow::setFormEvent(const QString& eventName, const QString& handlerName)
{
    m_formEvents.insert(eventName.toLower(), handlerName);
}

QString FormWindow::formHandler(QStringView eventName) const
{
    return m_formEvents.value(eventName.toString().toLower());
}

void FormWindow::fireFormEvent(const char* eventName)
{
    const QString name = QString::fromLatin1(eventName);
    fireEvent(this, name, formHandler(name));
}

QVariantList FormWindow::fireEvent(QObject* sender, const QString& eventName, const QString& handlerName,
                                   QVariantList args)
{
    // Unlike in callEvent, events raised while the window is being built are dropped here.
    if (m_loading || m_destroying || !m_handler || handlerName.isEmpty())
        return args;
    EventCall call{sender, eventName, handlerName, std::move(args)};
    ++m_dispatchDepth;
    // The guard keeps whatever the handler throws from leaving here, so the depth below is
    // restored.
    prompts::Guarded([&] { m_handler(call); });
    --m_dispatchDepth;
    // Only the outermost event closes the window or raises idle; nested events leave that to it.
    closeIfResultSet();
    becomeIdle();
    return call.args;
}

QVariantList FormWindow::callEvent(QObject* sender, const QString& eventName, const QString& handlerName,
                                   QVariantList args)
{
    if (m_destroying || !m_handler || handlerName.isEmpty())
        return args;
    EventCall call{sender, eventName, handlerName, std::move(args)};
    ++m_dispatchDepth;
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{m_dispatchDepth};
    m_handler(call);
    return call.args;
}

void FormWindow::becomeIdle()
{
    if (m_loading || m_idling || m_dispatchDepth > 0)
        return;
    m_idling = true;                                    // what runs on idle raises no idle of its own
    emit idle();
    m_idling = false;
}

void FormWindow::setCancelButton(QAbstractButton* button)
{
    m_cancelButton = button;
}

void FormWindow::setModalResult(int result)
{
    m_modalResult = result;
    // A result set outside any event closes the window at once; one set inside an event is applied
    // when that event ends.
    closeIfResultSet();
}

void FormWindow::clickWithModalResult(QObject* button, int result, const QString& eventName,
                                      const QString& handlerName)
{
    // Keeping the depth above zero makes fireEvent's own close check do nothing, so the OnClick
    // can still change the result. The check afterwards applies whatever result is left, even when
    // no handler ran.
    ++m_dispatchDepth;
    if (result != mrNone)
        m_modalResult = result;
    fireEvent(button, eventName, handlerName);
    --m_dispatchDepth;
    closeIfResultSet();
}

void FormWindow::closeIfResultSet()
{
    // A result set on a hidden window waits, and showEvent clears it.
    if (m_dispatchDepth == 0 && m_modalResult != mrNone && isVisible())
        done(m_modalResult);
}

bool FormWindow::mayClose()
{
    if (const QString h = formHandler(u"OnCloseQuery"); !h.isEmpty()) {
        // CanClose starts true; a handler that sets it to false keeps the window open.
        const QVariantList args = fireEvent(this, QStringLiteral("OnCloseQuery"), h, {true});
        if (!args.value(0).toBool())
            return false;
    }
    if (const QString h = formHandler(u"OnClose"); !h.isEmpty()) {
        // Action starts as caHide, and only caNone keeps the window open.
        const QVariantList args = fireEvent(this, QStringLiteral("OnClose"), h, {QStringLiteral("caHide")});
        if (args.value(0).toString().compare(QLatin1String("caNone"), Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}

void FormWindow::done(int result)
{
    // Handlers run by mayClose may set a result and so call done again; this flag makes those
    // nested calls return at once.
    if (m_closing)
        return;
    m_closing = true;
    const bool ok = mayClose();
    m_closing = false;
    if (!ok) {
        // A refused close clears the result, so the same result does not close the window after
        // the next event.
        m_modalResult = mrNone;
        return;
    }
    m_modalResult = result;
    QDialog::done(result);
}

void FormWindow::reject()
{
    // Closing from the window frame or through reject() goes through the same close queries, with
    // mrCancel as the result.
    done(mrCancel);
}

void FormWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window that is shown again starts with no result.
    m_modalResult = mrNone;
    fireFormEvent("OnShow");
    becomeIdle();
}

void FormWindow::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    fireFormEvent("OnHide");
}

void FormWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape closes a window only through its Cancel button, never by itself.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // When the Cancel button is hidden or disabled, Escape does nothing, but the key is still
        // consumed.
        if (m_cancelButton && m_cancelButton->isVisible() && m_cancelButton->isEnabled())
            m_cancelButton->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FormWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    fireFormEvent("OnResize");
}

void FormWindow::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange)
        fireFormEvent(isActiveWindow() ? "OnActivate" : "OnDeactivate");
}

} // namespace dfm
