// The suite fixture of the psychiatric assessment windows: the data module on the suite's database, the
// program's own cgi table as the start-up makes it, one patient with one visit, a fixed clock, a login, and
// scripted prompts that fail a test when a message comes that the test did not expect.
#pragma once

#include "base/Clock.h"
#include "data/WXDMuGlobals.h"
#include "support/DataModuleTest.h"
#include "ui/ScriptedPrompts.h"

#include <QDialog>

namespace testsupport {

inline const QString kHn = QStringLiteral("000000101");
inline const QString kVn = QStringLiteral("670305101010");

class PsychiatryTest : public DataModuleTest {
protected:
    static void SetUpTestSuite()
    {
        DataModuleTest::SetUpTestSuite();
        db().exec(QStringLiteral(
            "CREATE TABLE `cgi` (\n"
            "  `id` int(11) NOT NULL DEFAULT '0',\n"
            "  `hcode` varchar(5) NOT NULL DEFAULT '0',\n"
            "  `vdate` date DEFAULT NULL,\n"
            "  `vn` varchar(13) DEFAULT NULL,\n"
            "  `hn` varchar(13) DEFAULT NULL,\n"
            "  `sex` varchar(2) DEFAULT NULL,\n"
            "  `dob` date DEFAULT NULL,\n"
            "  `pdx` varchar(6) DEFAULT NULL,\n"
            "  `dx0` varchar(6) DEFAULT NULL,\n"
            "  `dx1` varchar(6) DEFAULT NULL,\n"
            "  `dx2` varchar(6) DEFAULT NULL,\n"
            "  `dx3` varchar(6) DEFAULT NULL,\n"
            "  `cgis_score` int(5) DEFAULT NULL,\n"
            "  `clinic` varchar(5) DEFAULT NULL,\n"
            "  `user` varchar(150) DEFAULT NULL,\n"
            "  `dupdate` datetime DEFAULT NULL,\n"
            "  PRIMARY KEY (`id`),\n"
            "  KEY `x_id` (`id`),\n"
            "  KEY `x_hn` (`hn`),\n"
            "  KEY `x_vn` (`vn`)\n"
            ") ENGINE=InnoDB DEFAULT CHARSET=tis620"));
        db().exec(QStringLiteral(
            "insert into opdconfig (hospitalcode, hospitalname) values ('11111', 'โรงพยาบาลทดสอบ');"
            "insert into patient (hn, pname, fname, lname, sex, birthday) values"
            " ('000000101', 'นาง', 'สมศรี', 'ใจงาม', '2', '1970-05-06');"
            "insert into ovst (vn, hn, vstdate, vsttime) values"
            " ('670305101010', '000000101', '2024-03-05', '10:10:10');"
            "insert into vn_stat (vn, hn, sex, age_y, pdx, dx0, dx1, dx2, dx3) values"
            " ('670305101010', '000000101', '2', 53, 'F320', 'F411', 'I10', 'E119', NULL)"));
    }

    void SetUp() override
    {
        ResetProgramValues();
        CurrentLoginName = QStringLiteral("nurse1");
        CurrentDoctorCode = QStringLiteral("D001");
    }

    // 5 March 2024, half past ten.
    base::ClockOverride clock{QDateTime(QDate(2024, 3, 5), QTime(10, 30, 0))};
    prompts::ScriptedPrompts prompts;
    prompts::ScopedPrompts scope{prompts};
};

} // namespace testsupport
