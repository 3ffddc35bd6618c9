// The statements of the item find dialog's search modes: for a mode number and the typed text, the SELECT that
// gives the matching items in a column `name` (mode 4 adds `hint` and `displaycolor`, mode 30 `icd9cm`).
// Everything typed is pasted through SqlStr, so no text can break or extend a statement. No database access of
// its own: the few values that come from the HIS's tables are asked of the context.
#pragma once

#include <QString>

#include <functional>
#include <optional>

struct FindItemContext {
    QString preText;                 // the item modes 2 and 3 look at ("name" or "name:units")
    bool searchOnlyActiveDrug = true; // modes 2, 3 and 14: active items only
    bool searchOnlyDrug = false;     // mode 4: drugs only (codes beginning with 1)
    QString dosageFormClause;        // mode 15: see DosageFormClause; empty for none
    QString drugusageList;           // mode 15: an SQL list of drug-usage keys, pasted as it stands
    QString searchSQL;               // mode 888: the caller's statement, "%1" where the text goes
    int drugAccessLevel = 0;         // the user's drug access level

    // The user's doctor code (modes 4, 50, 51, 78 and 400).
    std::function<QString()> doctorCode;
    // An SQL list of the item codes that the doctor's own keyword `keyword` names; a pair of double quotes when
    // there are none (modes 4 and 400).
    std::function<QString(const QString& doctor, const QString& keyword)> doctorKeywords;
    // An SQL list of the ids of the common doctor positions (mode 9).
    std::function<QString()> commonDoctorPositions;
    // An SQL list of the income codes of the income groups 01 and 03 (mode 58).
    std::function<QString()> incomeCodes;
};

// The statement of `mode` for the typed `text` (not empty); nullopt for a mode number that has none.
std::optional<QString> FindItemStatement(int mode, const QString& text, const FindItemContext& context);

// The filter of mode 15 for a preset dosage form: items of that form and items without one; empty for none.
QString DosageFormClause(const QString& dosageForm);

// The statements the context's look-ups run.
QString DoctorCodeSQL(const QString& loginName);
QString DoctorKeywordSQL(const QString& doctor, const QString& keyword);
QString CommonDoctorPositionSQL();
QString IncomeCodeSQL();
