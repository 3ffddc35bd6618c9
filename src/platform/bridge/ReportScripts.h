// The report engine's event programs in the script language: the template's programs are compiled as one
// script (the module's constants and variables first, then its other declarations, then the event routines),
// and each event calls its routine. The variables live as long as the run, so every program of the module
// shares them. Names the script does not declare are the report's: the custom functions of the registry
// (before the library's own routines of the same name), the pipelines (DBPipeline['hn']) and the components,
// bands and groups with their properties (Label1.Caption, Label1.Font.Bold, Detail.Visible, Report.PageNo).
// Errors name the program and the line and column within it.
#pragma once

#include "report/ScriptHost.h"
#include "script/HostBridge.h"

#include <memory>
#include <vector>

namespace script {
class Interpreter;
class ScriptError;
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

    // The script error placed in the program it arose in.
    [[noreturn]] void rethrowInProgram(const script::ScriptError& e) const;

    struct Placed {
        QString program;
        int firstLine;                                  // of the program in the compiled text
        int lines;
    };
    std::vector<Placed> m_placed;
    report::ReportScope* m_scope = nullptr;
    std::unique_ptr<script::Interpreter> m_interpreter;
};

} // namespace bridge
