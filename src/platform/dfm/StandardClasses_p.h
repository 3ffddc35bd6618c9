// The builders of the standard window classes and the editor suite's classes that script forms use.
#pragma once

#include "dfm/QtFormBuilder.h"

namespace dfm::detail {

void registerStandardClasses(ClassRegistry& registry);

// The builder of a widget class: made by `Create`, `size` when the definition gives none, `finish` once its
// properties and children are set.
template <auto Create>
ClassBuilder widgetClass(QSize size, void (*finish)(BuildContext&, const Object&, QObject*) = nullptr)
{
    ClassBuilder b;
    b.create = Create;
    if (finish)
        b.finish = finish;
    b.defaultSize = size;
    return b;
}

} // namespace dfm::detail
