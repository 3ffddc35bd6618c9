// The builders of the standard window classes and the editor suite's classes that script forms use.
#pragma once

#include "dfm/QtFormBuilder.h"

namespace dfm::detail {

void registerStandardClasses(ClassRegistry& registry);

// A check box, data-aware or not, as wide as its caption: the editor suite's unless its AutoSize is off, a
// standard one when its definition gives no Width (it has no AutoSize). Its anchors keep the fitted distances.
void fitCheckBox(BuildContext& ctx, const Object& node, QObject* built);

// The window system draws a group box's frame through the middle of its caption, so children placed just below
// the caption stay inside the frame; the finish of every group box and radio group class.
void frameThroughCaption(BuildContext& ctx, const Object& node, QObject* built);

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
