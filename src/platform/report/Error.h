// The one error of the report engine: a template that cannot be read, a script that failed while the pages
// were made, a PDF that could not be written. The text is meant for the person who asked for the report.
#pragma once

#include <QString>

#include <stdexcept>

namespace report {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
    QString message() const { return QString::fromStdString(what()); }
};

} // namespace report
