/*
 * Reads single values from the HIS's tables through GetSQLValue, GetSQLDataSet and LoadDataSet,
 * with SqlStr around every code pasted into a statement. The name look-ups share nameOrUnknown,
 * which turns an empty result into "Unknown". The subdistrict look-ups first run SubdistrictExists
 * on the same condition text. GetPatientAddress joins the three name look-ups into one line, and
 * GetHospitalCode also stores its result in HospitalCode.
 */
#include "data/WXDMuLookups.h"

#include "data/WXDMu.h"
#include "data/WXDMuGlobals.h"
#include "data/WXDMuUtils.h"
#include "dataset/ClientDataSet.h"
#include "ui/UserPrompts.h"

namespace {

// The text every name look-up gives when no row is found.
const QString unknown = QStringLiteral("Unknown");

QString nameOrUnknown(const QString& sql)
{
    // Only the first column of the first row counts; further rows are ignored.
    dataset::DataPacket packet;
    GetSQLDataSet(sql, packet);
    return packet.rowCount() > 0 ? packet.text(0, 0) : unknown;
}

} // namespace

QString GetSQLValueText(const QString& sql)
{
    const QVariant value = GetSQLValue(sql);
    return value.isValid() ? value.toString() : QString();
}

QString GetHospitalCode()
{
    // Writes the global as a side effect, so each call refreshes HospitalCode, emptying it when
    // opdconfig has no row.
    HospitalCode = GetSQLValueText(QStringLiteral("select hospitalcode as hn from opdconfig"));
    return HospitalCode;
}

QString GetHospitalName()
{
    return GetSQLValueText(QStringLiteral("select hospitalname as hn from opdconfig"));
}

QString GetProvinceName(const QString& chwPart)
{
    return nameOrUnknown(QStringLiteral("select name from thaiaddress where chwpart=") + SqlStr(chwPart)
                         + QStringLiteral(" and codetype=\"1\""));
}

QString GetDistrictName(const QString& ampPart, const QString& chwPart)
{
    return nameOrUnknown(QStringLiteral("select name from thaiaddress where amppart=") + SqlStr(ampPart)
                         + QStringLiteral(" and chwpart=") + SqlStr(chwPart) + QStringLiteral(" and codetype=\"2\""));
}

namespace {

// The shared tail of the count query and the name query, so both test the same three codes with
// codetype 3.
QString subdistrictCondition(const QString& tmbPart, const QString& ampPart, const QString& chwPart)
{
    return QStringLiteral(" from thaiaddress where tmbpart=") + SqlStr(tmbPart) + QStringLiteral(" and amppart=")
           + SqlStr(ampPart) + QStringLiteral(" and chwpart=") + SqlStr(chwPart)
           + QStringLiteral(" and codetype=\"3\"");
}

} // namespace

bool SubdistrictExists(const QString& tmbPart, const QString& ampPart, const QString& chwPart)
{
    const QChar blank = QLatin1Char(' ');
    if (tmbPart.contains(blank) || ampPart.contains(blank) || chwPart.contains(blank) || tmbPart.size() != 2)
        return false;
    // The count comes back as text; an empty text converts to 0, so no row also gives false.
    return GetSQLValueText(QStringLiteral("select count(tmbpart) as cc")
                           + subdistrictCondition(tmbPart, ampPart, chwPart))
               .toLongLong()
           > 0;
}

QString GetSubdistrictName(const QString& tmbPart, const QString& ampPart, const QString& chwPart)
{
    if (!SubdistrictExists(tmbPart, ampPart, chwPart))
        return unknown;
    // Two queries in turn, the count and then the name; a code that fails the check gives
    // "Unknown" without the second one.
    return nameOrUnknown(QStringLiteral("select name") + subdistrictCondition(tmbPart, ampPart, chwPart));
}

QString GetPatientAddress(const QString& hn)
{
    dataset::ClientDataSet patient;
    LoadDataSet(patient, QStringLiteral("select addrpart,road,moopart,tmbpart,amppart,chwpart from patient where hn=")
                             + SqlStr(hn));
    // No patient row gives an empty text, not a line of "Unknown" names.
    if (patient.isEmpty())
        return {};
    const auto text = [&patient](const char16_t* field) { return patient.fieldByName(field).asString(); };
    QString road = text(u"road").trimmed();
    if (!road.isEmpty())
        road = QStringLiteral(" ถ.") + road;
    const QString tmb = text(u"tmbpart"), amp = text(u"amppart"), chw = text(u"chwpart");
    // E.g. addrpart "12", moopart "3" and road "Sukhumvit" give "12 หมู่ 3 ถ.Sukhumvit" before the
    // area names; a blank road adds nothing, not even its prefix.
    QString address = text(u"addrpart") + QStringLiteral(" หมู่ ") + text(u"moopart") + road;
    if (chw == QLatin1String("10")) // Bangkok names its subdistricts and districts differently
        address += QStringLiteral(" แขวง ") + GetSubdistrictName(tmb, amp, chw) + QStringLiteral("  ")
                   + GetDistrictName(amp, chw) + QStringLiteral(" จ.") + GetProvinceName(chw);
    else
        address += QStringLiteral(" ต.") + GetSubdistrictName(tmb, amp, chw) + QStringLiteral("  อ.")
                   + GetDistrictName(amp, chw) + QStringLiteral(" จ.") + GetProvinceName(chw);
    return address;
}

bool PatientExists(const QString& hn)
{
    return GetSQLValueText(QStringLiteral("select count(*) as cc from patient where hn=") + SqlStr(hn)).toLongLong()
           > 0;
}

QString LookupFieldValue(const QString& keyField, const QString& keyValue, const QString& fieldSpec,
                         const QString& table)
{
    // A plain fieldSpec is both selected and read; with a colon, e.g.
    // "concat(pname,fname):fullname", the query selects "concat(pname,fname) as fullname" and
    // reads the column fullname.
    QString column = fieldSpec;
    QString selected = fieldSpec;
    if (fieldSpec.contains(QLatin1Char(':'))) {
        column = FieldOfColonList(fieldSpec, 2);
        selected = FieldOfColonList(fieldSpec, 1) + QStringLiteral(" as ") + column;
    }
    dataset::ClientDataSet row;
    LoadDataSet(row, QStringLiteral("select ") + selected + QStringLiteral(" from ") + table + QStringLiteral(" where ")
                         + keyField + QStringLiteral(" = ") + keyValue);
    try {
        // The column is looked up before the empty check, so a column the result lacks shows the
        // message even when no row was found.
        const dataset::Field field = row.fieldByName(column);
        return row.isEmpty() ? QString() : field.asString().trimmed();
    } catch (const std::exception& e) {
        prompts::userPrompts().showMessage(QStringLiteral("Error while get string ") + QString::fromUtf8(e.what()),
                                           prompts::Icon::Error);
        return {};
    }
}

QString GetOnlineID()
{
    return OnlineID;
}

QString PickFromList(const QString& sql)
{
    // Fills the list from the first column of each row and hands it to the dialog overload that
    // takes a list.
    return PickFromList(GetSQLStringList(sql));
}
