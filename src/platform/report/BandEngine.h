// The band engine: runs a template over its pipelines and makes the pages. The page style behind each page,
// the report's title, page header, column header, groups (header, rows, footer), detail, column footer, summary
// and page footer print in that order; subreports print their child report inside the band that holds them;
// totals (DBCalc) and variables follow the rows; page numbers are filled in when the page count is known.
// Event programs run here, while the pages are made.
#pragma once

#include "report/PageModel.h"

namespace report {

struct Template;
class PipelineSet;
class ScriptHost;

// Runs `tmpl` over `pipelines` and returns its pages, with the loader's and the engine's warnings. Events run
// through `scripts`; without a host they are skipped with one warning. Throws report::Error naming the
// template, the object and the event when an event program fails.
Document generate(const Template& tmpl, PipelineSet& pipelines, ScriptHost* scripts = nullptr);

} // namespace report
