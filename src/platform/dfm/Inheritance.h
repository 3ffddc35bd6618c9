// Form definitions that inherit: a root written `inherited Form2: TForm2` holds only what differs from the
// definition of its ancestor class. These calls find the ancestor's definition beside the file and apply the
// differences to it, so that the window is built whole.
#pragma once

#include "dfm/ObjectTree.h"

namespace dfm {

// The ancestor's tree with `derived` applied: the root takes the derived name and class; properties the
// derived tree writes replace the ancestor's; an `inherited` child changes the ancestor's component of its name
// under the same parent; any other child is a new component, at its `[n]` position when it gives one.
Object applyDifferences(const Object& ancestor, const Object& derived);

// Reads `path` (as readFile) and, when its root is `inherited`, makes it whole from the ancestor's definition
// found beside it, itself made whole first. The ancestor is the definition whose root class the unit beside the
// file names as the form class's ancestor (TForm2 = class(TForm1)), else the only definition there that holds
// every inherited component under the same parents. When there is none, the tree is returned as read, root
// still `inherited`. Throws ParseError for a file that cannot be read.
Object readFileWithAncestors(const QString& path);

} // namespace dfm
