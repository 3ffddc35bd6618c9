/*
 * Builds the SELECT for each search mode as text, from the mode number, the typed text and a
 * FindItemContext. Small helpers in the anonymous namespace quote values and wrap them in contains
 * or begins-with patterns. The larger modes (the drugs, the drug usages, the history sections and
 * the doctor look-ups) have their own builders, and FindItemStatement picks one by mode. Values
 * that need the database come from the context's callbacks, which are called while the statement
 * is built. The functions at the end give the statements those callbacks run.
 */
#include "lookup/FindAllItemModes.h"

#include "data/WXDMu.h"
#include "data/WXDMuUtils.h"
#include "lookup/LookupHelpers.h"

namespace {

// The pieces every mode is made of: a quoted value, and the two like-patterns, the text with its wildcards.
QString q(const QString& value)
{
    // A whole value compared with = (codes, the doctor, the pre-text); no wildcards are added.
    return SqlStr(value);
}

QString contains(const QString& text)
{
    // Matches the text anywhere: "asp" becomes the pattern %asp% before it is quoted.
    return SqlStr(u'%' + text + u'%');
}

QString beginsWith(const QString& text)
{
    // Matches only from the start: "asp" becomes asp%. Callers cut off a leading '.' or '>' with
    // mid(1) first, so the prefix is not part of the pattern.
    return SqlStr(text + u'%');
}

// The drug's name, strength and units joined by single blanks. Modes 4, 14, 16 and 400 list this
// and match against it, and mode 17 matches against it.
const QString drugText = QStringLiteral("concat(di.name,\" \",di.strength,\" \",di.units)");
// keywordDrugs compares the look-up's result with this to tell that no item codes came back.
const QString noKeywords = QStringLiteral("\"\""); // what GetSQLList gives for no rows

// The text is upper-cased before it is wrapped. The section is pasted without quoting, so only the
// fixed literals of modes 73 to 77 may reach it. For example, mode 74 and "cough" give a
// like-pattern %COUGH% and history_section="PMH".
QString historyPhrases(const QString& text, const char* section)
{
    return QStringLiteral("select di.history_list_name as name from history_list di  where di.history_list_name like ")
           + contains(text.toUpper()) + QStringLiteral("  and history_section=\"") + QLatin1String(section)
           + u'"';
}

// A doctor by name, licence number or code; `shortName` adds the short name's beginning.
QString doctorMatch(const QString& text, bool shortName)
{
    // For "12": a name or licence number containing 12, a short name beginning with 12 when
    // shortName is set, or a code equal to 12. The outer parentheses let the caller's "and"
    // conditions hold for every alternative.
    return QStringLiteral("(name like ") + contains(text) + QStringLiteral(" or licenseno like ") + contains(text)
           + (shortName ? QStringLiteral("  or shortname like ") + beginsWith(text) : QString())
           + QStringLiteral(" or code = ") + q(text) + u')';
}

// Modes 4 and 400 list the drugs that the doctor's own keyword equal to the text names as well.
QString keywordDrugs(const FindItemContext& c, const QString& doctor, const QString& text, const QString& end)
{
    // The keyword must equal the whole typed text, not just part of it.
    const QString keywords = c.doctorKeywords(doctor, text);
    // With no codes, only `end` is returned, so the statement closes without an "in" clause over
    // an empty list.
    if (keywords == noKeywords)
        return end;
    return QStringLiteral(" or di.icode in (") + keywords + u')' + end;
}

QString drugs(const QString& text, const FindItemContext& c)
{
    const QString doctor = c.doctorCode();
    // The text after its first character, used only by the '.' and '>' prefixes.
    const QString rest = text.mid(1);
    const QString level = QString::number(c.drugAccessLevel);
    // A leading '.' lists the doctor's own formulas. For example, ".asp" looks for formula names
    // beginning with asp.
    if (text.startsWith(u'.'))
        return QStringLiteral("select distinct(formula_name) as name from doctor_formula where doctor=") + q(doctor)
               + QStringLiteral(" and formula_name like ") + beginsWith(rest) + QStringLiteral(" order by formula_name ");
    // A leading '>' lists drugs whose category or therapeutic group begins with the rest, limited
    // only by the access level.
    if (text.startsWith(u'>'))
        return QStringLiteral("select distinct( ") + drugText
               + QStringLiteral(" ) as name,di.drugnote as hint from drugitems di  where (di.drugcategory like ")
               + beginsWith(rest) + QStringLiteral(" or di.therapeuticgroup like ") + beginsWith(rest)
               + QStringLiteral(") and access_level <= ") + level + QStringLiteral(" order by name ");
    // Otherwise it lists active drugs within the access level whose upper-cased name or whose note
    // (as typed) contains the text. searchOnlyDrug also requires a code beginning with 1.
    // keywordDrugs adds its "or in" inside the name-or-note parentheses and supplies both closing
    // parentheses and the order, so the level and status filters hold for keyword matches too.
    return QStringLiteral("select distinct( ") + drugText
           + QStringLiteral(" ) as name,di.drugnote as hint,di.displaycolor from s_drugitems di  where  ( "
                            "(di.access_level <= ")
           + level
           + (c.searchOnlyDrug ? QStringLiteral(") and (di.icode like \"1%\") and (di.istatus=\"Y\") and ( di.name like ")
                               : QStringLiteral(") and (di.istatus=\"Y\") and ( di.name like "))
           + contains(text.toUpper()) + QStringLiteral(" or di.drugnote like ") + contains(text) + u' '
           + keywordDrugs(c, doctor, text, QStringLiteral(" ) ) order by name "));
}

QString drugUsages(const QString& text, const FindItemContext& c)
{
    // The dosage-form filter is added to the '.' and default paths only, not to the caller's list.
    const QString& form = c.dosageFormClause;
    if (text.startsWith(u'.'))
        return QStringLiteral("select distinct shortlist as name from drugusage where shortlist like ")
               + contains(text.mid(1)) + QStringLiteral(" and status<>\"N\"  ") + form
               + QStringLiteral(" order by shortlist");
    // With a caller's list, only those usages whose short list begins with the trimmed text; the
    // status filter is not added here.
    if (!c.drugusageList.isEmpty())
        return QStringLiteral("select shortlist as name from drugusage where drugusage in (") + c.drugusageList
               + QStringLiteral(")  and shortlist like ") + beginsWith(text.trimmed())
               + QStringLiteral(" order by shortlist ");
    // Past two characters, the first two begin the code and the rest may follow anywhere after them.
    const QString pattern = text.size() <= 2 ? text + u'%' : text.left(2) + u'%' + text.mid(2) + u'%';
    // For example, "ab" gives ab% and "abc" gives ab%c%, which matches ab12c but not a1bc.
    return QStringLiteral("select distinct shortlist as name from drugusage where shortlist like ") + q(pattern)
           + QStringLiteral(" and status<>\"N\"") + form + QStringLiteral(" order by shortlist  ");
}

// Modes 53 and 57 look an item up by its number when the text is a number above 0.
std::optional<qint32> itemNumber(const QString& text)
{
    // Only a number above 0 counts. "15" gives 15, while "0" or "-5" give nullopt, so the mode
    // falls back to a name search.
    const std::optional<qint32> n = lookup::readWholeNumber(text);
    return n && *n > 0 ? n : std::nullopt;
}

} // namespace

std::optional<QString> FindItemStatement(int mode, const QString& t, const FindItemContext& c)
{
    // Worked out once for every mode; each branch uses only the ones it needs.
    const QString upper = t.toUpper();
    const QString rest = t.mid(1);
    const bool dot = t.startsWith(u'.');
    switch (mode) {
    case 1:
        // The parentheses keep inactive drugs and drugs above the user's access level out of the name matches too.
        return QStringLiteral("   select distinct nd.name as name from s_drugitems nd where (nd.name like ")
               + contains(upper) + QStringLiteral(" or nd.drugnote like ") + contains(upper)
               + QStringLiteral(") and istatus=\"Y\" and access_level <= ") + QString::number(c.drugAccessLevel);
    case 2:
        // The typed text is not used here: the result is the units of the drug named exactly
        // preText, compared in upper case.
        return QStringLiteral("select distinct units as name from drugitems where upper(name) =")
               + q(c.preText.toUpper()) + u' '
               + (c.searchOnlyActiveDrug ? QStringLiteral(" and  istatus=\"Y\" ") : QString())
               + QStringLiteral(" order by units ");
    case 3:
        // preText is "name:units"; its first and second colon fields are compared, upper-cased,
        // with name and units, and the distinct strengths are listed.
        return QStringLiteral("select distinct strength as name from drugitems where upper(name)=")
               + q(FieldOfColonList(c.preText, 1).toUpper()) + QStringLiteral(" and upper(units)=")
               + q(FieldOfColonList(c.preText, 2).toUpper()) + u' '
               + (c.searchOnlyActiveDrug ? QStringLiteral(" and  istatus=\"Y\" ") : QString());
    case 4:
        return drugs(t, c);
    case 5:
        return QStringLiteral("select distinct di.name as name from nondrugitems di where upper(di.name) like ")
               + beginsWith(upper) + QStringLiteral(" order by name ");
    case 6:
        return QStringLiteral("select distinct di.sig as name from sigtoidr di where di.sig like ") + beginsWith(t)
               + QStringLiteral(" or di.shortname=") + q(t) + QStringLiteral(" order by name");
    case 9:
        // The context's list is pasted after the fixed position ids, inside the same "in (...)";
        // doctors without a position also match.
        return QStringLiteral("select name as name from doctor where ") + doctorMatch(t, true)
               + QStringLiteral(" and ((position_id in (1,5,2,9,11,14,") + c.commonDoctorPositions()
               + QStringLiteral(")) or position_id IS NULL) and active=\"Y\" ");
    case 14:
        // A leading '.' switches to non-drug items whose name begins with, or whose note contains,
        // the rest.
        if (dot)
            return QStringLiteral("select di.name as name from nondrugitems di  where di.name like ")
                   + beginsWith(rest) + QStringLiteral(" or  di.note like ") + contains(rest) + u' ';
        // The parentheses make "active only" hold for the name matches, not just for the note matches.
        return QStringLiteral("select ") + drugText + QStringLiteral(" as name from drugitems di  where (") + drugText
               + QStringLiteral(" like ") + beginsWith(upper) + QStringLiteral(" or di.drugnote like ")
               + beginsWith(t) + QStringLiteral(") ")
               + (c.searchOnlyActiveDrug ? QStringLiteral(" and di.istatus=\"Y\" ") : QString());
    case 15:
        return drugUsages(t, c);
    case 16:
        // No status or access filter: drugs whose joined text begins with the upper-cased text, or
        // whose note contains it.
        return QStringLiteral("select ") + drugText + QStringLiteral(" as name from drugitems di  where ") + drugText
               + QStringLiteral(" like ") + beginsWith(upper) + QStringLiteral(" or di.drugnote like ") + contains(t)
               + u' ';
    case 17:
        // The listed name adds the pack quantity ("x" and the quantity), but matching uses the
        // joined text without it.
        return QStringLiteral("select concat(di.name,\" \",di.strength,\" x \",di.packqty,\" \",di.units) as name "
                              "from drugitems di  where ")
               + drugText + QStringLiteral(" like ") + beginsWith(upper) + QStringLiteral(" or di.drugnote like ")
               + contains(t) + u' ';
    case 30:
        // The second column icd9cm comes along with the name; typing a code exactly matches it by
        // =.
        return QStringLiteral("select name,icd9cm from er_oper_code where  (active_status = \"Y\" or active_status "
                              "is null) and (name like ")
               + contains(t) + QStringLiteral(" or icd9cm = ") + q(t) + QStringLiteral(") ");
    case 40:
        return QStringLiteral("select lab_items_name as name from lab_items where lab_items_name like ") + contains(t)
               + u' ';
    case 50:
        // A leading '.' lists the doctor's own templates whose name begins with the rest.
        if (dot)
            return QStringLiteral("select pe_name as name from pe_template where doctor=") + q(c.doctorCode())
                   + QStringLiteral(" and pe_name like ") + beginsWith(rest) + QStringLiteral(" order by pe_name ");
        return QStringLiteral("select di.name as name from pe_code di  where di.name like ") + contains(upper) + u' ';
    case 51:
        if (dot)
            return QStringLiteral("select distinct(formula_name) as name from oper_formula where doctor=")
                   + q(c.doctorCode()) + QStringLiteral(" and formula_name like ") + beginsWith(rest)
                   + QStringLiteral(" order by formula_name ");
        return QStringLiteral("select name as name from ipt_oper_code where (name like ") + contains(t)
               + QStringLiteral(" or billcode like ") + beginsWith(t) + QStringLiteral(") and active_status<>\"N\" ");
    case 52:
        return QStringLiteral("select distinct employer_name as name from patient_employer where employer_name like ")
               + beginsWith(t) + QStringLiteral(" order by employer_name ");
    case 53:
        // A number looks up the code only, without the active filter; any other text searches
        // names among items that are not inactive.
        if (const auto n = itemNumber(t))
            return QStringLiteral("select xray_items_name as name from xray_items where xray_items_code = ")
                   + QString::number(*n) + u' ';
        return QStringLiteral("select xray_items_name as name from xray_items where xray_items_name like ")
               + contains(t) + QStringLiteral(" and active_status <> \"N\" ");
    case 54:
        return QStringLiteral("select distinct main_regiment as name from patient_regiment where main_regiment like ")
               + beginsWith(t) + QStringLiteral(" and main_regiment is not null and main_regiment<>\"\"");
    case 55:
        return QStringLiteral("select distinct sub_regiment as name from patient_regiment where sub_regiment like ")
               + beginsWith(t)
               + QStringLiteral(" and sub_regiment is not null and sub_regiment<>\"\" order by sub_regiment ");
    case 56:
        return QStringLiteral("select distinct di.name as name from nondrugitems di where upper(di.name) like ")
               + contains(upper) + QStringLiteral(" order by name ");
    case 57:
        if (const auto n = itemNumber(t))
            return QStringLiteral("select name from operation_item where operation_item_id = ") + QString::number(*n)
                   + u' ';
        return QStringLiteral("select name from operation_item where name like ") + contains(t) + u' ';
    case 58:
        return QStringLiteral("select distinct di.name as name from nondrugitems di where upper(di.name) like ")
               + contains(upper) + QStringLiteral(" and income in (") + c.incomeCodes()
               + QStringLiteral(")  order by di.name ");
    case 59:
        return QStringLiteral("select name as name from dttm where name like ") + contains(t)
               + QStringLiteral(" or code = ") + q(t) + u' ';
    case 60:
        return QStringLiteral("select name from opduser where name like ") + contains(t) + u' ';
    case 61:
        return QStringLiteral("select name as name from doctor where ") + doctorMatch(t, false)
               + QStringLiteral(" and (position_id in (1,2,4,5) or position_id IS NULL) ");
    case 62:
        return QStringLiteral("select name as name from doctor where ") + doctorMatch(t, false);
    case 63:
        return QStringLiteral("select concat(h.hosptype,\" \",h.name) as name  from hospcode h where  h.name  like ")
               + contains(t) + QStringLiteral("  order by h.hosptype,h.name");
    case 64:
        return QStringLiteral("select m.department as name from kskdepartment m where m.department like ")
               + contains(t) + QStringLiteral(" order by m.department");
    case 65:
        return QStringLiteral("select name as name from doctor where (name like ") + contains(t)
               + QStringLiteral(" or licenseno like ") + contains(t) + QStringLiteral("  or search_keyword like ")
               + contains(t) + QStringLiteral(" or code = ") + q(t) + QStringLiteral(") ");
    case 66:
        return QStringLiteral("select name as name from nondrugitems where  item_is_df = \"Y\"  and (name like ")
               + contains(t) + QStringLiteral("  or note like ") + contains(t) + QStringLiteral(") ");
    case 67:
        return QStringLiteral("select doctor_fee_type_name as name from doctor_fee_type where  doctor_fee_type_name "
                              "like ")
               + contains(t) + u' ';
    case 68:
        return QStringLiteral("select advice_text as name from advice_list where  advice_text like ") + contains(t)
               + u' ';
    case 70:
        return QStringLiteral("select name as name from doctor where ") + doctorMatch(t, false)
               + QStringLiteral(" and position_id in (select position_id from doctor_position where anes_doctor=\"Y\") ");
    case 71:
        return QStringLiteral("select dtarea_name as name from dtarea where dtarea_name like ") + contains(t)
               + QStringLiteral(" or dtarea_code = ") + q(t) + u' ';
    case 72:
        return QStringLiteral("select name as name from doctor where ") + doctorMatch(t, true)
               + QStringLiteral(" and position_id in (2,6)  and active=\"Y\" ");
    case 73:
        // Modes 73 to 77 differ only in the history section they search.
        return historyPhrases(t, "HPI");
    case 74:
        return historyPhrases(t, "PMH");
    case 75:
        return historyPhrases(t, "FH");
    case 76:
        return historyPhrases(t, "SH");
    case 77:
        return historyPhrases(t, "ROS");
    case 78:
        if (dot)
            return QStringLiteral("select ls_name as name from ls_template where doctor=") + q(c.doctorCode())
                   + QStringLiteral(" and lr_name like ") + beginsWith(rest) + QStringLiteral(" order by lr_name ");
        return QStringLiteral("select di.name as name from lr_code di  where di.name like ") + contains(upper) + u' ';
    case 80:
        return QStringLiteral("select dxa_cc_name as name from dxa_cc where  dxa_cc_name like ") + contains(t)
               + QStringLiteral(" order by name ");
    case 81:
        return QStringLiteral("select distinct code as name from icd_codemap where code like ") + contains(t) + u' ';
    // The braces scope the doctor code to this case. Only active drugs found in operation stock
    // are listed, with no access-level filter; keyword matches are joined by "or" after the
    // closing parenthesis.
    case 400: {
        const QString doctor = c.doctorCode();
        return QStringLiteral("select distinct( ") + drugText
               + QStringLiteral(" ) as name,di.drugnote as hint from s_drugitems di  where   (di.name like ")
               + contains(upper) + QStringLiteral(" or di.drugnote like ") + contains(t)
               + QStringLiteral(") and di.icode in (select icode from operation_stock) and di.istatus=\"Y\" ")
               + keywordDrugs(c, doctor, t, QStringLiteral("  order by name "));
    }
    case 888:
        // The typed text is quoted, and only the inside of the quoted form replaces each "%1". The
        // rest of the caller's statement is used as it stands.
        return ReplaceAll(c.searchSQL, QStringLiteral("%1"), lookup::sqlInner(t));
    default:
        // Any mode number not listed above, such as 7 or 8.
        return std::nullopt;
    }
}

QString DosageFormClause(const QString& dosageForm)
{
    if (dosageForm.isEmpty())
        return {};
    // For example, "tab" keeps items whose dosage form contains tab and items with an empty dosage
    // form.
    return QStringLiteral(" and (dosageform like ") + contains(dosageForm) + QStringLiteral(" or dosageform=\"\") ");
}

QString DoctorCodeSQL(const QString& loginName)
{
    return QStringLiteral("select doctorcode from opduser where loginname=") + q(loginName);
}

QString DoctorKeywordSQL(const QString& doctor, const QString& keyword)
{
    // Both the doctor and the keyword are compared by =; each row gives one item code.
    return QStringLiteral("select icode from doctor_keyword where doctor=") + q(doctor) + QStringLiteral(" and keyword=")
           + q(keyword) + u' ';
}

QString CommonDoctorPositionSQL()
{
    return QStringLiteral("select id from  doctor_position where common_doctor = \"Y\" ");
}

QString IncomeCodeSQL()
{
    return QStringLiteral("select income from income where income_group in (\"01\",\"03\") ");
}
