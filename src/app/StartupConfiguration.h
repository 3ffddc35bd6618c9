// The configuration the start-up reads once, after the user pick and the visit: the hospital, this computer's
// registration in comdep, the settings in sys_var (every key read is created when missing), the image server,
// the tables the program owns (created when missing) and the look-up lists of the pages. It fills the
// program-wide values of data/WXDMuGlobals.h. Each step runs on its own: a step that fails shows its error and
// the next one still runs.
#pragma once

#include <QStringList>

namespace dataset {
class ClientDataSet;
}

// The main window's look-up lists that the configuration loads.
struct StartupLookups {
    dataset::ClientDataSet& ovst_icf_level_type_cds;
    dataset::ClientDataSet& ovst_icf_type_cds;
    dataset::ClientDataSet& ovst_functional_type_cds;
    dataset::ClientDataSet& ovst_functional_dependent_type_cds;
    dataset::ClientDataSet& ovst_community_service_type_cds;
};

void LoadStartupConfiguration(const StartupLookups& lookups);

// The tables the program owns, in the order they are created.
extern const QStringList OwnTables;
// Creates those of the program's own tables that the database does not have, on the main connection; a table
// that cannot be created shows the server's message and the next one is tried.
void CreateOwnTables();
