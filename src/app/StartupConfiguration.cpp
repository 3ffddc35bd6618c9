/*
 * Reads the start-up configuration into the program-wide values and creates the program's own
 * tables. LoadStartupConfiguration runs its steps in a fixed order: the hospital code with its
 * chwpart and amppart, this computer's department, the opdconfig check with the sys_var keys, the
 * user's doctor code and drug access level, replication, the image server, the own tables and the
 * page look-up lists. Most steps sit in their own try or Guarded block, so one failure does not
 * end the run. Failures in registering the computer, reading the drug level, checking replication
 * and connecting the image server fall back to a default without a message.
 */
#include "app/StartupConfiguration.h"

#include "lookup/PatientSearchU.h"

#include "data/WXDMu.h"
#include "data/WXDMuCounters.h"
#include "data/WXDMuGlobals.h"
#include "data/WXDMuLookups.h"
#include "dataset/ClientDataSet.h"
#include "ui/Guarded.h"
#include "ui/UserPrompts.h"

#include <optional>
#include <stdexcept>

// Index i of this list pairs with ownTableStatements[i] in CreateOwnTables, so a new table needs
// its name here and its statement at the same position below.
const QStringList OwnTables{QStringLiteral("wx_opdscreen_rabies_36"), QStringLiteral("wx_opdscreen_rabies_36_detail"),
                            QStringLiteral("cgi")};

namespace {

// The create statements of OwnTables, in the same order. Defaults are written '0': a double-quoted default
// fails on a server running with ANSI_QUOTES.
const char* const ownTableStatements[] = {
    R"(CREATE TABLE `wx_opdscreen_rabies_36` (
  `wx_opdscreen_rabies_36_id` int(11) NOT NULL DEFAULT '0',
  `vn` varchar(13) DEFAULT NULL,
  `screen_date` date DEFAULT NULL,
  `hn` varchar(9) DEFAULT NULL,
  `choice2_1` varchar(2) DEFAULT NULL,
  `choice2_2` varchar(2) DEFAULT NULL,
  `choice3_1` int(11) DEFAULT NULL,
  `choice3_1_specify` varchar(150) DEFAULT NULL,
  `choice3_1_1` int(11) DEFAULT NULL,
  `choice3_2` int(11) DEFAULT NULL,
  `choice3_3` int(11) DEFAULT NULL,
  `choice3_4` int(11) DEFAULT NULL,
  `choice3_5` int(11) DEFAULT NULL,
  `choice3_5_1` int(11) DEFAULT NULL,
  `choice3_5_specify` varchar(150) DEFAULT NULL,
  `choice3_6` int(11) DEFAULT NULL,
  `choice3_6_specify` varchar(150) DEFAULT NULL,
  `choice4_1` int(11) DEFAULT NULL,
  `choice4_1_1` int(11) DEFAULT NULL,
  `choice4_1_specify` varchar(150) DEFAULT NULL,
  `choice4_2` int(11) DEFAULT NULL,
  `choice4_2_1` int(11) DEFAULT NULL,
  `choice4_2_specify` varchar(150) DEFAULT NULL,
  `choice4_3` int(11) DEFAULT NULL,
  `last_update` datetime DEFAULT NULL,
  PRIMARY KEY (`wx_opdscreen_rabies_36_id`),
  KEY `x_vn` (`vn`),
  KEY `x_hn` (`hn`)
) ENGINE=InnoDB DEFAULT CHARSET=tis620)",
    R"(CREATE TABLE `wx_opdscreen_rabies_36_detail` (
  `wx_opdscreen_rabies_36_detail_id` int(11) NOT NULL DEFAULT '0',
  `wx_opdscreen_rabies_36_id` int(11) NOT NULL DEFAULT '0',
  `vn` varchar(13) DEFAULT NULL,
  `number` varchar(2) DEFAULT NULL,
  `bitten_bleeding` varchar(2) DEFAULT NULL,
  `bitten_no_bleeding` varchar(2) DEFAULT NULL,
  `scratched_bleeding` varchar(2) DEFAULT NULL,
  `scratched_no_bleeding` varchar(2) DEFAULT NULL,
  `licked_bleeding` varchar(2) DEFAULT NULL,
  `licked_no_bleeding` varchar(2) DEFAULT NULL,
  `last_update` datetime DEFAULT NULL,
  PRIMARY KEY (`wx_opdscreen_rabies_36_detail_id`),
  KEY `x_wx_opdscreen_rabies_36_id` (`wx_opdscreen_rabies_36_id`),
  KEY `x_vn` (`vn`)
) ENGINE=InnoDB DEFAULT CHARSET=tis620)",
    R"(CREATE TABLE `cgi` (
  `id` int(11) NOT NULL DEFAULT '0',
  `hcode` varchar(5) NOT NULL DEFAULT '0',
  `vdate` date DEFAULT NULL,
  `vn` varchar(13) DEFAULT NULL,
  `hn` varchar(13) DEFAULT NULL,
  `sex` varchar(2) DEFAULT NULL,
  `dob` date DEFAULT NULL,
  `pdx` varchar(6) DEFAULT NULL,
  `dx0` varchar(6) DEFAULT NULL,
  `dx1` varchar(6) DEFAULT NULL,
  `dx2` varchar(6) DEFAULT NULL,
  `dx3` varchar(6) DEFAULT NULL,
  `cgis_score` int(5) DEFAULT NULL,
  `clinic` varchar(5) DEFAULT NULL,
  `user` varchar(150) DEFAULT NULL,
  `dupdate` datetime DEFAULT NULL,
  PRIMARY KEY (`id`),
  KEY `x_id` (`id`),
  KEY `x_hn` (`hn`),
  KEY `x_vn` (`vn`)
) ENGINE=InnoDB DEFAULT CHARSET=tis620)",
};
// Only the count is checked at compile time; the statements must still follow the order of
// OwnTables.
static_assert(std::size(ownTableStatements) == 3, "one statement for each of OwnTables");

// The settings read for the HIS's configuration. They are created in sys_var when missing, so that every
// installation has them; the program itself uses only those it reads into a value.
const char* const configurationKeys[] = {
    "depcode_ipd_rx", "depcode_opd_finance", "depcode_ipd_finance", "unknown_lab_service_code", "home_income",
    "depcode_anc", "depcode_baby", "depcode_fp", "check_icd_vwxy", "no_nurse_edit_other_user_cc", "finance_style",
    "ipd_drug_income", "opd_transfer_drug_income"};
// Each key is read by LoadStartupConfiguration, but only hn_digit becomes a value, HNLength.
const char* const clinicKeys[] = {
    "dm_clinic_code", "doctor_fee_icode1", "doctor_fee_icode2", "check_chronic_visit", "disable_vn_lock",
    "run_resync_vn_script", "vn_lock_timeout", "hn_digit", "ht_clinic_code", "base_web_url", "drug_nc_paidst",
    "hide_item_price", "lock_vn_when_paid", "alert_arrear_opd", "new_patient_fee_icode", "print_nondrug_sticker",
    "NURSE_SERVICE_INCOME", "non_drug_account_income", "lab_link_bloodgr"};

// Parses an int after trimming spaces: " 42 " gives 42, while "", "4.2", "42a" or a number beyond
// the int range give no value, which the callers turn into their defaults.
std::optional<int> wholeNumber(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// The settings of opdconfig that the HIS's other programs rely on must be readable.
void checkHospitalConfiguration()
{
    dataset::ClientDataSet config;
    LoadDataSet(config, QStringLiteral("select * from opdconfig"));
    if (config.isEmpty())
        throw std::runtime_error("opdconfig has no row");
    // Each name is looked up and its value dropped; the lookup itself is the check.
    for (const char16_t* column : {u"searchopdcard", u"anstartnumber", u"hnstartnumber", u"opddepcode", u"erdepcode",
                                   u"screendepcode", u"xraydepcode", u"rxdepcode"})
        config.fieldByName(column);
    for (const char16_t* column : {u"anstartnumber", u"hnstartnumber"}) {
        const dataset::Field field = config.fieldByName(column);
        // A null start number passes, but a non-null one must parse. So "" or "A100" fails the
        // whole check, and LoadStartupConfiguration then shows its start-number message.
        if (!field.isNull() && !wholeNumber(field.asString()))
            throw std::runtime_error("a start number is not a whole number");
    }
}

// Sets ComputerDepCode from comdep for the upper-cased host name. When there is none, it tries to
// add a comdep row with department 000, and uses 000 whether or not that row is saved.
void registerComputer()
{
    const QString computer = ComputerHostName.toUpper();
    try {
        ComputerDepCode = LookupFieldValue(QStringLiteral("computer"), SqlStr(computer), QStringLiteral("depcode"),
                                           QStringLiteral("comdep"));
    } catch (const mysql::Error&) {
        // A database error counts as no registration and leads to the insert below.
        ComputerDepCode.clear();
    }
    if (!ComputerDepCode.isEmpty())
        return;
    try {
        const QString select = QStringLiteral("select * from comdep where computer=") + SqlStr(computer);
        dataset::ClientDataSet row;
        LoadDataSet(row, select);
        row.append();
        row.fieldByName(u"computer").setAsString(computer);
        row.fieldByName(u"depcode").setAsString(QStringLiteral("000"));
        (void)SaveDataSet(row, select); // a computer the HIS cannot register still works, as department 000
    } catch (const std::exception&) {
    }
    ComputerDepCode = QStringLiteral("000");
}

void connectImageServer()
{
    // Connects WXDM().ImageServerConnection only when SEPARATE_IMAGE_SERVER is exactly "Y" and
    // SEPARATE_IMAGE_DATABASE has a non-blank fourth field. The four colon-separated fields become
    // host, database, user and password, in that order.
    const QString database = GetSysVar(QStringLiteral("SEPARATE_IMAGE_DATABASE"));
    if (GetSysVar(QStringLiteral("SEPARATE_IMAGE_SERVER")) != QLatin1String("Y"))
        return;
    // server:database:user:password; a value without a password (or without ":") names no server
    if (FieldOfColonList20(database, 4).trimmed().isEmpty())
        return;
    mysql::ConnectOptions options;
    options.host = FieldOfColonList20(database, 1);
    options.database = FieldOfColonList20(database, 2);
    options.user = FieldOfColonList20(database, 3);
    options.password = FieldOfColonList20(database, 4);
    try {
        WXDM().ImageServerConnection.open(options);
    } catch (const mysql::Error&) {
        // the windows that need the image server see it closed and say so
    }
}

// Loads a whole table into ds inside Guarded, so that, as with the other steps, a failing table
// does not stop the lists after it.
void load(dataset::ClientDataSet& ds, const char* table)
{
    prompts::Guarded([&] { LoadDataSet(ds, QStringLiteral("select * from ") + QLatin1String(table)); });
}

} // namespace

void LoadStartupConfiguration(const StartupLookups& lookups)
{
    DatabaseKind = QStringLiteral("MySQL");
    // Runs before the hospcode select, which is keyed by HospitalCode.
    prompts::Guarded([] { GetHospitalCode(); });
    prompts::Guarded([] {
        dataset::ClientDataSet hospital;
        LoadDataSet(hospital, QStringLiteral("select * from hospcode where hospcode=") + SqlStr(HospitalCode));
        // With no hospcode row, HospitalChwPart and HospitalAmpPart keep whatever they held
        // before.
        if (!hospital.isEmpty()) {
            HospitalChwPart = hospital.fieldByName(u"chwpart").asString();
            HospitalAmpPart = hospital.fieldByName(u"amppart").asString();
        }
    });
    registerComputer();

    // One block with one message: a failed opdconfig check skips the sys_var reads and the
    // CheckAccess after them, and any failure in the block shows the same start-number text.
    try {
        checkHospitalConfiguration();
        for (const char* key : configurationKeys) {
            const QString value = GetSysVar(QLatin1String(key));
            // NoNurseEditOtherUserCC is true only for exactly "Y", so "y" or "Yes" leave it false.
            if (qstrcmp(key, "no_nurse_edit_other_user_cc") == 0)
                NoNurseEditOtherUserCC = value == QLatin1String("Y");
        }
        CheckAccess(QStringLiteral("ADMIN")); // registers the right; the answer is asked where it matters
    } catch (const std::exception&) {
        prompts::userPrompts().showMessage(QStringLiteral("Error While Init Start HN and AN Number"),
                                           prompts::Icon::Error);
    }
    // Runs whether or not the block above reached its own CheckAccess.
    prompts::Guarded([] { CheckAccess(QStringLiteral("ADMIN")); });

    prompts::Guarded([] {
        CurrentDoctorCode = GetSQLValueText(QStringLiteral("select doctorcode from opduser where loginname=")
                                            + SqlStr(CurrentLoginName));
    });
    // A missing user, a failed query or a non-numeric level all give level 0.
    try {
        DrugAccessLevel = wholeNumber(GetSQLValueText(QStringLiteral("select drug_access_level from opduser where "
                                                                     "loginname=")
                                                      + SqlStr(CurrentLoginName)))
                              .value_or(0);
    } catch (const std::exception&) {
        DrugAccessLevel = 0;
    }

    for (const char* key : clinicKeys) {
        const QString value = GetSysVar(QLatin1String(key));
        // An unset or non-numeric hn_digit gives HNLength 7; "9" gives 9.
        if (qstrcmp(key, "hn_digit") == 0)
            HNLength = wholeNumber(value).value_or(7);
    }

    try {
        // Any replicate_slave row turns replication on. A count that is not a number reads as 0,
        // and a failed query counts as off.
        WXDM().ReplicationActive =
            GetSQLValueText(QStringLiteral("select count(*) as cc from replicate_slave")).toLongLong() > 0;
    } catch (const std::exception&) {
        WXDM().ReplicationActive = false;
    }

    connectImageServer();
    // Wrapped as a whole, since the presence query in CreateOwnTables is not caught there.
    prompts::Guarded([] { CreateOwnTables(); });

    load(lookups.ovst_icf_level_type_cds, "ovst_icf_level_type");
    load(lookups.ovst_icf_type_cds, "ovst_icf_type");
    load(lookups.ovst_functional_type_cds, "ovst_functional_type");
    load(lookups.ovst_functional_dependent_type_cds, "ovst_functional_dependent_type");
    load(lookups.ovst_community_service_type_cds, "ovst_community_service_type");
}

void CreateOwnTables()
{
    QStringList quoted;
    for (const QString& table : OwnTables)
        quoted << SqlStr(table);
    // One query lists which of OwnTables exist in the connection's current database, using an IN
    // list built from the SqlStr-quoted names.
    const QStringList present = GetSQLStringList(
        QStringLiteral("select table_name from information_schema.tables where table_schema=database() and "
                       "table_name in (")
        + quoted.join(QLatin1Char(',')) + QLatin1Char(')'));
    // The index picks the statement at the same position in ownTableStatements. Present tables are
    // skipped, so running this again creates nothing twice.
    for (qsizetype i = 0; i < OwnTables.size(); ++i) {
        if (present.contains(OwnTables[i]))
            continue;
        try {
            WXDM().WXDBConnection.executeScript(QString::fromUtf8(ownTableStatements[i]));
        } catch (const std::exception& e) {
            prompts::userPrompts().showMessage(QString::fromUtf8(e.what()), prompts::Icon::Error);
        }
    }
}
