// The window that the form builder makes of a form definition's root: a dialog that knows its components by name,
// passes their events to the caller's handler and closes with a modal result as the definition's buttons say.
#pragma once

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QVariantList>

#include <functional>

class QAbstractButton;

namespace dfm {

// One event of a built component on its way to the caller. The handler may change `args`, which the window then
// honours: Key := #0 or 0 drops the key, Action := 'caNone' and CanClose := False keep the window open.
struct EventCall {
    QObject* sender = nullptr;
    QString eventName;                                  // the property as written: OnClick, Properties.OnChange
    QString handlerName;                                // its value: the name of the script's method
    // Beyond Sender:  OnKeyPress  [Key: the character as a QString]
    //                 OnKeyDown, OnKeyUp  [Key: the virtual-key code as int, Shift: QStringList of ssShift ...]
    //                 OnClose  [Action: QString, 'caHide']          OnCloseQuery  [CanClose: bool]
    //                 OnDataChange  [Field: a QObject*, null for a move to another row]
    //                 OnFilterRecord  [Accept: bool]
    //                 OnReconcileError  [E: a QObject* with Message and ErrorCode, UpdateKind: QString
    //                                    'ukModify', 'ukInsert' or 'ukDelete', Action: QString, 'raSkip']
    QVariantList args;
};

using EventHandler = std::function<void(EventCall& call)>;

// The modal results a definition's buttons and scripts use; exec() returns them (closing the window: Cancel).
enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
                   mrClose = 8 };

class FormWindow : public QDialog {
    Q_OBJECT

public:
    explicit FormWindow(QWidget* parent = nullptr);
    ~FormWindow() override;

    // The built components (this window first) in the definition's order, and one by its name in any letter case.
    const QList<QObject*>& components() const { return m_components; }
    QObject* component(QStringView name) const;
    // What the builder could not build as written: unknown classes, unsupported events.
    const QStringList& warnings() const { return m_warnings; }

    // Passes an event to the handler (inside a guard that shows what it throws); nothing happens while the
    // window is being built, once it is being destroyed (after OnDestroy) or when no handler was given.
    // Returns the call's arguments as the handler left them.
    QVariantList fireEvent(QObject* sender, const QString& eventName, const QString& handlerName,
                           QVariantList args = {});
    // The same without the guard, for events whose error belongs to the operation that raised them (a dataset's
    // BeforePost abandons the post by throwing): what the handler throws reaches the caller. These events come
    // also while the window is built, as a dataset that the definition opens fills its calculated fields.
    // Returns the arguments as the handler left them.
    QVariantList callEvent(QObject* sender, const QString& eventName, const QString& handlerName,
                           QVariantList args = {});
    // The handler names of the window's own events, by event name ("OnShow"), as the definition gives them.
    void setFormEvent(const QString& eventName, const QString& handlerName);

    // Setting a result other than mrNone closes the window once the event that set it has been handled
    // (OnCloseQuery and OnClose may still keep it open). exec() returns the result.
    int modalResult() const { return m_modalResult; }
    void setModalResult(int result);
    // A button's click: its modal result is set first, so that its OnClick may take it back, then applied.
    void clickWithModalResult(QObject* button, int result, const QString& eventName, const QString& handlerName);

    // For the builder.
    void addComponent(QObject* component) { m_components.append(component); }
    void addWarning(const QString& warning) { m_warnings.append(warning); }
    void setEventHandler(EventHandler handler) { m_handler = std::move(handler); }
    void setLoading(bool loading) { m_loading = loading; }
    bool isLoading() const { return m_loading; }
    void setKeyPreview(bool on) { m_keyPreview = on; }
    bool keyPreview() const { return m_keyPreview; }
    void setCancelButton(QAbstractButton* button);

    void done(int result) override;

signals:
    // The window has handled an event (or was shown) and nothing else is being handled: the moment the window
    // system asks actions to update themselves.
    void idle();

public:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString formHandler(QStringView eventName) const;
    void fireFormEvent(const char* eventName);
    bool mayClose();
    void closeIfResultSet();
    void becomeIdle();

    QList<QObject*> m_components;
    QStringList m_warnings;
    EventHandler m_handler;
    QHash<QString, QString> m_formEvents;               // lower-case event name -> handler name
    bool m_loading = true;
    bool m_destroying = false;                          // OnDestroy has run: no event reaches the handler
    bool m_keyPreview = false;
    bool m_closing = false;
    bool m_idling = false;
    int m_dispatchDepth = 0;
    int m_modalResult = mrNone;
    QPointer<QAbstractButton> m_cancelButton;
};

} // namespace dfm
