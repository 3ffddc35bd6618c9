// Script forms: a unit of the script language whose form class stands on a window built from its form
// definition. The window's components are what the script's fields of the same names point to, their
// properties go by the names form definitions use (Caption, Text, Checked, Items, Font.Name ...), and the
// events the definition names (OnClick = Button1Click) call the script's methods.
#pragma once

#include "script/QtObjectAdapter.h"

class QWidget;

namespace script {
class Host;
}

namespace bridge {

// A built component as scripts see it: the form definition's property names first, then Qt's own; ModalResult
// and ShowModal of a built window follow the window's modal results (mrOk, mrYes, ...). Children and objects it
// hands out get the same kind of adapter.
class FormComponentAdapter : public script::QtObjectAdapter {
public:
    explicit FormComponentAdapter(QObject* object) : QtObjectAdapter(object) {}

    std::optional<script::Value> get(const QString& name) override;
    bool set(const QString& name, const script::Value& value) override;
    std::optional<script::Value> call(const QString& name, script::Arguments& args) override;
    // Items of indexed properties that components hand out as objects (StatusBar1.Panels[0]).
    std::optional<script::Value> getIndexed(const QString& name, const script::Arguments& index) override;

protected:
    script::Value wrap(QObject* object) const override;
};

// A Value holding a FormComponentAdapter of `object` (nil for null).
script::Value wrapComponent(QObject* object);

// Runs the unit in `unitFile` as a modal form: compiles it (the units of its uses clause come from `host` or from
// beside the file), builds the window of its form definition (the host's answer, else UNIT.dfm beside the unit,
// letter case ignored; an inherited definition is made whole from its ancestor's beside it), makes the script's
// form object on it, runs its OnCreate and shows it modally through the prompts in force. Returns the window's modal result once it has closed; the window and the run are gone then.
// Throws script::ScriptError for a unit that cannot be read or compiled or has no form definition, and
// dfm::ParseError for a form definition that cannot be read. An error inside an event handler is shown and ends
// that event only, as in every window. `host` (may be null) answers the names the script does not declare;
// the close actions (caNone ...), update kinds (ukModify ...) and reconcile actions (raSkip ...) are answered
// before it.
int runScriptForm(const QString& unitFile, script::Host* host, QWidget* parent = nullptr);

} // namespace bridge
