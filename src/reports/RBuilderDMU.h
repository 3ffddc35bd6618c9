// The report data module of one preview: the report's data and its ten extra data sets, bound to the pipeline
// names that templates use ("DBPipeline", "DBPipeLineLink1" to "DBPipeLineLink10"), the template, and the run
// of the template's event programs up to the modal preview. It exists only while one preview runs; the report
// functions that refill the extra pipelines find it through RBuilderDM.
#pragma once

#include "dataset/ClientDataSet.h"
#include "report/DataPipeline.h"
#include "report/DataSetCursor.h"
#include "report/Template.h"

#include <QObject>

#include <array>
#include <memory>

namespace report {
struct Document;
}

class TRBuilderDM : public QObject {
    Q_OBJECT
public:
    // Becomes RBuilderDM until it is destroyed (the previous one comes back then: a report that prints another
    // from its scripts).
    explicit TRBuilderDM(QObject* parent = nullptr);
    ~TRBuilderDM() override;

    // The report (its template, loaded by the print) and its data: pipeline "DBPipeline".
    report::Template ppReport;
    dataset::ClientDataSet ReportCDS;
    // The extra data sets, empty until a report function fills them: DBPipeLineLinkCDS(1) is pipeline
    // "DBPipeLineLink1" ... DBPipeLineLinkCDS(10) is "DBPipeLineLink10". Throws std::out_of_range for another n.
    dataset::ClientDataSet& DBPipeLineLinkCDS(int n);
    // The pipelines by name.
    report::PipelineSet& pipelines() { return m_pipelines; }

    // The ten values of the print under way (P1 at index 0), for the report functions.
    std::array<QString, 10> values;

    // Runs the template over the pipelines (its event programs in the script language) and returns the pages.
    // Throws report::Error for a script that fails or a template the engine cannot run, and the mysql::Error of
    // a statement of a report function that was stopped before its end (the report given up in its wait
    // window), even when the script went on after it.
    report::Document generate();
    // generate(), then the modal preview, from which the user prints or saves.
    void print();

private:
    std::array<dataset::ClientDataSet, 10> m_links;
    std::unique_ptr<report::DataSetCursor> m_mainCursor;
    std::array<std::unique_ptr<report::DataSetCursor>, 10> m_linkCursors;
    report::PipelineSet m_pipelines;
    TRBuilderDM* m_previous = nullptr;
};

// The report data module of the preview under way; nullptr when no preview runs.
extern TRBuilderDM* RBuilderDM;
