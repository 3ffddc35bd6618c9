// Errors of the dataset layer (closed dataset, unknown field, a value that does not fit its field, a
// malformed data packet). Database errors stay mysql::Error.
#pragma once

#include <QString>

#include <stdexcept>

namespace dataset {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()) {}
};

} // namespace dataset
