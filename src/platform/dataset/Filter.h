// The filter of a dataset: comparisons of fields with constants (or with other fields) joined by AND, OR and
// NOT, with parentheses. Parsed once; bound to the field positions of the data before it is evaluated.
#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace dataset {

class Filter {
public:
    // Throws dataset::Error naming the position of a malformed filter.
    static std::shared_ptr<const Filter> parse(const QString& text);

    // A copy whose field names are replaced by positions; throws dataset::Error for an unknown field.
    std::shared_ptr<const Filter> bound(const std::function<int(QStringView)>& fieldIndex) const;

    // The row passes; `value` gives the value of a field position.
    bool matches(const std::function<QVariant(int)>& value) const;

    enum class Kind { Or, And, Not, Compare, IsNull, IsNotNull };
    enum class Op { Eq, Ne, Lt, Gt, Le, Ge, Like };
    struct Operand {
        bool isField = false;
        QString name;
        int field = -1;
        QVariant constant;
    };
    struct Node {
        Kind kind = Kind::Compare;
        Op op = Op::Eq;
        std::vector<Node> children;
        Operand left, right;
    };

private:
    Node m_root;
};

} // namespace dataset
