// Look-ups in the HIS's tables that every unit shares: the hospital, patients, Thai address names, a column of a
// row found by its key, and the pick list filled from a query. They read through the query routines of the
// data module, so server errors reach the caller; only LookupFieldValue shows a message of its own.
#pragma once

#include <QString>

// The text of GetSQLValue: the first column of the first row as text, empty when there is no row or it is NULL.
QString GetSQLValueText(const QString& sql);

// opdconfig.hospitalcode (empty when opdconfig has no row); also stored in HospitalCode.
QString GetHospitalCode();
// opdconfig.hospitalname (empty when opdconfig has no row).
QString GetHospitalName();

// The name of a province, a district or a subdistrict by its codes; "Unknown" when there is none.
QString GetProvinceName(const QString& chwPart);
QString GetDistrictName(const QString& ampPart, const QString& chwPart);
QString GetSubdistrictName(const QString& tmbPart, const QString& ampPart, const QString& chwPart);
// False without a query when a code holds a blank or the subdistrict code is not two characters long.
bool SubdistrictExists(const QString& tmbPart, const QString& ampPart, const QString& chwPart);

// The patient's address as one Thai text: house number, village, road, subdistrict, district and province
// ("แขวง" and no district prefix in Bangkok, province "10"); a missing code reads "Unknown". Empty when there is
// no such patient.
QString GetPatientAddress(const QString& hn);
// Whether a patient row with this HN exists.
bool PatientExists(const QString& hn);

// The column `fieldSpec` of the row of `table` whose `keyField` equals `keyValue`, trimmed; empty when there is
// no row. `keyValue` is pasted as it stands, so a text goes in as SqlStr(value). A `fieldSpec` of the form
// "expression:alias" reads the expression under that alias. A column the result does not have shows
// "Error while get string " + the error and gives an empty text; errors of the query itself go to the caller.
QString LookupFieldValue(const QString& keyField, const QString& keyValue, const QString& fieldSpec,
                         const QString& table);

// OnlineID (which no step of the program sets).
QString GetOnlineID();

// The pick list filled with the first column of the rows of `sql`: the chosen text, or empty on Cancel.
QString PickFromList(const QString& sql);
