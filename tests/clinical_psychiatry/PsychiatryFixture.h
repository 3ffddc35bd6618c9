// The suite fixture of the psychiatric assessment windows: the data module on the suite's database, the
// program's own cgi table made by the start-up, one patient with one visit, a fixed clock, a login, and
// scripted prompts that record what the windows show.
#pragma once

#include "app/StartupConfiguration.h"
#include "base/Clock.h"
#include "data/WXDMuGlobals.h"
#include "support/DataModuleTest.h"
#include "ui/ScriptedPrompts.h"

#include <QDialog>

#include <gtest/gtest.h>

namespace testsupport {

inline const QString kHn = QStringLiteral("000000101");
inline const QString kVn = QStringLiteral("670305101010");

class PsychiatryTest : public DataModuleTest {
protected:
    static void SetUpTestSuite()
    {
        DataModuleTest::SetUpTestSuite();
        // the program's own tables, made as the start-up makes them
        prompts::ScriptedPrompts quiet;
        prompts::ScopedPrompts scope(quiet);
        CreateOwnTables();
        if (!quiet.shown().isEmpty())
            ADD_FAILURE() << quiet.shown().join('\n').toStdString();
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
