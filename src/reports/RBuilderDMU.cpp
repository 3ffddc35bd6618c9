#include "reports/RBuilderDMU.h"

#include "bridge/ReportScripts.h"
#include "report/BandEngine.h"
#include "report/ReportPreview.h"
#include "reports/myRapFuncs.h"

#include <optional>
#include <stdexcept>

TRBuilderDM* RBuilderDM = nullptr;

namespace {

// The report functions refill the link datasets of the preview under way.
void announceLinks(TRBuilderDM* dm)
{
    if (!dm) {
        SetReportDataSets(nullptr);
        return;
    }
    ReportDataSets links;
    for (int n = 1; n <= 10; ++n)
        links.DBPipeLineLinkCDS[size_t(n - 1)] = &dm->DBPipeLineLinkCDS(n);
    SetReportDataSets(&links);
}

} // namespace

TRBuilderDM::TRBuilderDM(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("RBuilderDM"));
    ReportCDS.setObjectName(QStringLiteral("ReportCDS"));
    m_mainCursor = std::make_unique<report::DataSetCursor>(ReportCDS);
    m_pipelines.bind(QStringLiteral("DBPipeline"), m_mainCursor.get());
    for (int i = 0; i < 10; ++i) {
        const QString n = QString::number(i + 1);
        m_links[size_t(i)].setObjectName(QStringLiteral("DBPipeLineLinkCDS") + n);
        m_linkCursors[size_t(i)] = std::make_unique<report::DataSetCursor>(m_links[size_t(i)]);
        m_pipelines.bind(QStringLiteral("DBPipeLineLink") + n, m_linkCursors[size_t(i)].get());
    }
    m_previous = RBuilderDM;
    RBuilderDM = this;
    announceLinks(this);
}

TRBuilderDM::~TRBuilderDM()
{
    if (RBuilderDM == this) {
        RBuilderDM = m_previous;
        announceLinks(m_previous);
    }
}

dataset::ClientDataSet& TRBuilderDM::DBPipeLineLinkCDS(int n)
{
    if (n < 1 || n > 10)
        throw std::out_of_range("DBPipeLineLinkCDS " + std::to_string(n) + " does not exist (1 to 10)");
    return m_links[size_t(n - 1)];
}

report::Document TRBuilderDM::generate()
{
    // A statement of a report function given up in its wait window ends the print as any stopped statement of
    // the report does, with its own error, however the engine or the template's script passed the failure on.
    auto endIfStopped = [] {
        if (std::optional<mysql::Error> stopped = TakeStoppedReportStatement())
            throw *stopped;
    };
    TakeStoppedReportStatement();
    bridge::ReportScripts scripts;
    report::Document doc;
    try {
        doc = report::generate(ppReport, m_pipelines, &scripts);
    } catch (const std::exception&) {
        endIfStopped();
        throw;
    }
    endIfStopped();
    return doc;
}

void TRBuilderDM::print()
{
    const report::Document doc = generate();
    report::showPreview(doc);
}
