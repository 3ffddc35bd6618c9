// Reads a stored report template (the text form or the binary stream that begins with "TPF0") into the typed
// layout. The only unit that knows the form-definition reader: everything after it works on report::Template.
#pragma once

#include "report/Template.h"

#include <QByteArrayView>

namespace dfm {
struct Object;
}

namespace report {

// Throws report::Error "The report template "NAME" cannot be read: ..." when the bytes are no template.
// Components and events the engine does not know are left out and listed in Template::warnings.
Template loadTemplate(QByteArrayView bytes, const QString& name);

// The same from an object tree that is already read.
Template templateFromTree(const dfm::Object& root, const QString& name);

} // namespace report
