// Datasets for the widget tests: a small list of services with a look-up key, a check code, an amount and
// dates (NULL and the zero date among them), and the list of service types the key refers to.
#pragma once

#include "dataset/ClientDataSet.h"
#include "dataset/Fixtures.h"

namespace widgetfixtures {

using dataset::FieldType;

// id (key) | name | type_id | code | amount (2 places) | visit (date) | stamp (date and time)
inline void loadServices(dataset::ClientDataSet& ds)
{
    auto amount = fixtures::field("amount", FieldType::Decimal);
    amount.decimals = 2;
    ds.setData(fixtures::packet(
        {fixtures::field("id", FieldType::Integer, true), fixtures::field("name", FieldType::String, false, 40),
         fixtures::field("type_id", FieldType::Integer), fixtures::field("code", FieldType::String, false, 10),
         amount, fixtures::field("visit", FieldType::Date), fixtures::field("stamp", FieldType::DateTime)},
        {{"1", "สมชาย", "2", "1", "10.50", "2024-03-05", "2024-03-05 09:15:30"},
         {"2", std::nullopt, "9", "0", std::nullopt, "0000-00-00", std::nullopt},
         {"3", "Ann", std::nullopt, "1B0030", "7.00", std::nullopt, "2024-03-06 10:00:00"}}));
}

// type_id | type_name
inline void loadTypes(dataset::ClientDataSet& ds)
{
    ds.setData(fixtures::packet(
        {fixtures::field("type_id", FieldType::Integer, true), fixtures::field("type_name", FieldType::String)},
        {{"1", "คัดกรองเบาหวาน"}, {"2", "คัดกรองความดัน"}}));
}

} // namespace widgetfixtures
