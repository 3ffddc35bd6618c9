// The builders of the standard window classes and the editor suite's classes that script forms use.
#pragma once

namespace dfm {
class ClassRegistry;
}

namespace dfm::detail {

void registerStandardClasses(ClassRegistry& registry);

} // namespace dfm::detail
