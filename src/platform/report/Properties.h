// The properties of components, bands and groups as event scripts read and write them (Label1.Caption,
// Detail.Visible, Variable1.Value), and the colour values of the template notation. Lengths that scripts see
// are in the template's units (Left, Top, Width, Height) or thousandths of a millimetre (mmLeft ...).
#pragma once

#include "report/Template.h"

#include <QRgb>
#include <QVariant>

#include <optional>

namespace report {

// Each throws report::Error for a property the object does not have or a value it cannot take. Lengths are
// read and written in `units`.
QVariant componentProperty(const Component& c, const QString& property, LengthUnit units);
void setComponentProperty(Component& c, const QString& property, const QVariant& value, LengthUnit units);
QVariant bandProperty(const Band& b, const QString& property, LengthUnit units);
void setBandProperty(Band& b, const QString& property, const QVariant& value, LengthUnit units);
QVariant groupProperty(const Group& g, const QString& property);
void setGroupProperty(Group& g, const QString& property, const QVariant& value);

// A length of thousandths of a millimetre in `units`, and back (rounded to the thousandth).
double lengthIn(int microns, LengthUnit units);
int micronsOf(double length, LengthUnit units);

// A colour as the notation stores it: an integer $00BBGGRR (system colours $FF0000nn) or a name (clRed).
QRgb colorFromNumber(qint64 value);
qint64 numberFromColor(QRgb color);
std::optional<QRgb> namedColor(QStringView name);

// A Variable's value converted to its declared type (a NULL or unreadable value gives the type's zero). Money
// keeps four decimals (a value beyond its range stays as it is); a number held as text is written as FloatToStr
// writes it, with 15 significant digits.
QVariant valueOfType(const QVariant& value, ValueType type);

} // namespace report
