// What the server's refusals and errors say to the person at the screen: a Thai sentence on what happened and
// what to do, then the server's own words for whoever looks further. The one place where a server error is put
// into words for the user.
#pragma once

#include "dataset/Delta.h"

#include <QString>

#include <exception>

namespace dataset {
class ClientDataSet;
}

// The text of the server's error `code` with its `message`. A character that a column's character set cannot
// hold (an emoji in a Thai text column) is told in Thai alone, naming the character and the box where it is
// typed: the label of an editable box bound to the field of `ds` (or the caption beside the box when it has no
// label of its own), the column when no such box is shown. A lost connection, a missing table, a deadlock, a
// wait for a lock that the server ended and a duplicate key get a Thai sentence before the server's words (a server that cannot be reached for a new
// connection is a lost connection too). A statement stopped before its end (a report given up in its wait window)
// is told in Thai alone, as the report being stopped; one given up while the server could not be reached, as not
// stopped yet. Any other error keeps the server's words.
QString ServerErrorText(unsigned code, const QString& message, const dataset::ClientDataSet* ds = nullptr);

// ServerErrorText of a database error (mysql::Error); what() of any other exception.
QString ServerErrorText(const std::exception& e);

// The messages of the rows an apply of `ds` refused, one a line, each through ServerErrorText.
QString RefusedRowsMessages(const dataset::ApplyResult& result, const dataset::ClientDataSet* ds = nullptr);
