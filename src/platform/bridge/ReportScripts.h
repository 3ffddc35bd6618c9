// The report engine's event programs in the script language: the template's programs are compiled as one
// script (the global declarations first, then the event routines), and each event calls its routine. Names the
// script does not declare are the report's: the custom functions of the registry (before the library's own
// routines of the same name), the pipelines (DBPipeline['hn']) and the components, bands and groups with
// their properties (Label1.Caption, Detail.Visible, Report.PageNo).
#pragma once

#include "report/ScriptHost.h"
#include "script/HostBridge.h"

#include <memory>

namespace script {
class Interpreter;
}

namespace bridge {

class ReportScripts : public report::ScriptHost, private script::Host {
public:
    ReportScripts();
    ~ReportScripts() override;

    // Compiles the programs; throws script::ScriptError when they cannot be compiled or an event names a
    // routine the programs do not declare.
    void begin(const std::vector<report::EventProgram>& programs, report::ReportScope& scope) override;
    // Calls the event's routine; its var parameters (OnCalc's Value, OnGetText's Text) come back in `arguments`.
    void run(const report::EventProgram& program, QVariantList& arguments) override;
    void end() override;

private:
    bool getValue(const QString& name, script::Arguments& args, script::Value& result) override;
    bool overridesLibrary(const QString& name) const override;

    report::ReportScope* m_scope = nullptr;
    std::unique_ptr<script::Interpreter> m_interpreter;
};

} // namespace bridge
