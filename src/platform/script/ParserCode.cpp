/*
 * Builds statement and expression trees from the token stream and resolves every name as it is
 * met. statement() dispatches on the current token, and statementList() collects runs separated by
 * semicolons. Expressions are parsed by binding power in expression(), which works over unary(),
 * primary() and postfix(); name() picks, in order, a with-object's member, a script symbol, a
 * member of Self, the library or the host. The methods share the current token, the with-stack
 * m_withs, the scope stack, the routine context and m_loopDepth, and each one restores what it
 * pushes once its body is parsed. Constants are folded as nodes are made, long rows of operators
 * become Chains, and assignments to locals get specialised statement kinds.
 */
#include "script/Parser_p.h"

#include "script/Operators.h"
#include "script/ScriptError.h"

#include <QSet>

#include <array>

namespace script::parser {

namespace {

// One row of the operator table: the token, the operator it builds and its binding power, where a
// higher power binds tighter.
struct BinaryLevel {
    Tok token;
    Op op;
    int power;
};

// Binding powers of the binary operators: relational 1, additive 2, multiplicative 3 (`is` and `as` are handled
// beside this table because a type follows them).
constexpr std::array kBinaryOps{
    BinaryLevel{Tok::Equal, Op::Eq, 1},     BinaryLevel{Tok::NotEqual, Op::Ne, 1},
    BinaryLevel{Tok::Less, Op::Lt, 1},      BinaryLevel{Tok::LessEqual, Op::Le, 1},
    BinaryLevel{Tok::Greater, Op::Gt, 1},   BinaryLevel{Tok::GreaterEqual, Op::Ge, 1},
    BinaryLevel{Tok::In, Op::In, 1},        BinaryLevel{Tok::Plus, Op::Add, 2},
    BinaryLevel{Tok::Minus, Op::Sub, 2},    BinaryLevel{Tok::Or, Op::Or, 2},
    BinaryLevel{Tok::Xor, Op::Xor, 2},      BinaryLevel{Tok::Star, Op::Mul, 3},
    BinaryLevel{Tok::Slash, Op::Div, 3},    BinaryLevel{Tok::Div, Op::IntDiv, 3},
    BinaryLevel{Tok::Mod, Op::Mod, 3},      BinaryLevel{Tok::And, Op::And, 3},
    BinaryLevel{Tok::Shl, Op::Shl, 3},      BinaryLevel{Tok::Shr, Op::Shr, 3},
};
// `is` binds as loosely as the relational operators, and `as` as tightly as `*`. expression()
// compares both with minPower exactly like table rows, so `a + b as T` casts only b.
constexpr int kIsPower = 1;
constexpr int kAsPower = 3;

// Linear search over the table. A null result means the token is no binary operator, and that ends
// the operator loop in expression().
const BinaryLevel* binaryLevel(Tok t)
{
    for (const BinaryLevel& b : kBinaryOps)
        if (b.token == t)
            return &b;
    return nullptr;
}

// A null type, meaning the static type is unknown, never counts as a number.
bool isNumber(const TypeDesc* t)
{
    return t && (t->kind == TypeKind::Integer || t->kind == TypeKind::Real || t->kind == TypeKind::Currency);
}

// Currency with Currency or an Integer: +, - and * give Currency, which keeps four decimals.
bool isCurrencyArithmetic(Op op, const TypeDesc* ta, const TypeDesc* tb)
{
    // Example: Currency * Integer qualifies. Currency / Integer does not, because `/` is not among
    // the three operators. Real + Currency does not either, because Real is neither money nor
    // whole.
    const auto money = [](const TypeDesc* t) { return t && t->kind == TypeKind::Currency; };
    const auto moneyOrWhole = [&](const TypeDesc* t) { return money(t) || (t && t->kind == TypeKind::Integer); };
    return (op == Op::Add || op == Op::Sub || op == Op::Mul) && (money(ta) || money(tb)) && moneyOrWhole(ta)
        && moneyOrWhole(tb);
}

} // namespace

// ---------------------------------------------------------------------------------------------- statements

// statement -> compound | if | case | for | while | repeat | with | try | raise | simple | <empty>
StmtPtr Parser::statement()
{
    Nesting nesting(*this);
    switch (m_token.kind) {
    case Tok::Begin: return compound();
    case Tok::If: return ifStatement();
    case Tok::Case: return caseStatement();
    case Tok::For: return forStatement();
    case Tok::While: return whileStatement();
    case Tok::Repeat: return repeatStatement();
    case Tok::With: return withStatement();
    case Tok::Try: return tryStatement();
    case Tok::Raise: return raiseStatement();
    // Tokens that may end or follow a statement give an Empty statement without being consumed.
    // This lets `begin end`, `a;;b` and `if c then else d` parse, and the caller still sees the
    // token it waits for.
    case Tok::Semicolon:
    case Tok::End:
    case Tok::EndOfFile:
    case Tok::Else:
    case Tok::Until:
    case Tok::Except:
    case Tok::Finally:
        return std::make_unique<Stmt>(StmtKind::Empty, m_token.line, m_token.column);
    default:
        return simpleStatement();
    }
}

// Parses statements separated by semicolons and stops at the first statement that is not followed
// by one. Whatever token comes next, the list is returned as it stands, and the closing token is
// checked by the caller's expectClosing.
std::vector<StmtPtr> Parser::statementList(std::initializer_list<Tok> until)
{
    std::vector<StmtPtr> list;
    for (;;) {
        // Empty statements are dropped, so `a; ; b;` yields two entries and a trailing semicolon
        // before `end` adds nothing.
        StmtPtr s = statement();
        if (s->kind != StmtKind::Empty)
            list.push_back(std::move(s));
        if (accept(Tok::Semicolon))
            continue;
        for (Tok t : until)
            if (check(t))
                return list;
        return list; // the caller names what it expected
    }
}

// compound -> BEGIN statement { ';' statement } END
StmtPtr Parser::compound()
{
    // The position of `begin` is saved before it is consumed so that expectClosing can point a
    // missing `end` back to the line that opened the block.
    const int line = m_token.line, column = m_token.column;
    expect(Tok::Begin);
    // An empty block stays a Compound with no body; only a body of exactly one statement is
    // unwrapped below.
    auto s = std::make_unique<Stmt>(StmtKind::Compound, line, column);
    s->body = statementList({Tok::End});
    expectClosing(Tok::End, Tok::Begin, line);
    if (s->body.size() == 1) // begin S end is S
        return std::move(s->body.front());
    return s;
}

// ifStatement -> IF expression THEN statement [ ELSE statement ]
StmtPtr Parser::ifStatement()
{
    // The node takes the position of `if` before that token is consumed.
    auto s = std::make_unique<Stmt>(StmtKind::If, m_token.line, m_token.column);
    expect(Tok::If);
    s->value = expression();
    expect(Tok::Then);
    s->first = statement();
    // A nested if parses its own else first, so an else always belongs to the nearest if without
    // one.
    if (accept(Tok::Else))
        s->second = statement();
    return s;
}

// caseStatement -> CASE expression OF { label { ',' label } ':' statement ';' } [ ELSE statements ] END
StmtPtr Parser::caseStatement()
{
    // The line of `case` is kept for expectClosing's message about the final `end`.
    const int line = m_token.line;
    auto s = std::make_unique<Stmt>(StmtKind::Case, line, m_token.column);
    expect(Tok::Case);
    s->value = expression();
    expect(Tok::Of);
    // Branches are read until `else` or `end`; a label may be any expression, and `lo..hi` becomes
    // a Range node.
    while (!check(Tok::Else) && !check(Tok::End)) {
        CaseBranch branch;
        do {
            ExprPtr label = expression();
            if (check(Tok::DotDot)) {
                // The Range node takes the position of the `..` token.
                auto range = std::make_unique<Expr>(ExprKind::Range, m_token.line, m_token.column);
                next();
                range->a = std::move(label);
                range->b = expression();
                label = std::move(range);
            }
            branch.labels.push_back(std::move(label));
        } while (accept(Tok::Comma));
        expect(Tok::Colon);
        branch.body = statement();
        s->branches.push_back(std::move(branch));
        // A branch without a following semicolon ends the list, so the semicolon after the last
        // branch is optional; whatever follows must then be `else` or `end`.
        if (!accept(Tok::Semicolon))
            break;
    }
    if (accept(Tok::Else)) {
        // The else part may hold several statements, so it is wrapped in a Compound stored as the
        // case's second statement.
        auto otherwise = std::make_unique<Stmt>(StmtKind::Compound, m_token.line, m_token.column);
        otherwise->body = statementList({Tok::End});
        s->second = std::move(otherwise);
    }
    expectClosing(Tok::End, Tok::Case, line);
    return s;
}

// forStatement -> FOR name ':=' expression (TO | DOWNTO) expression DO statement
StmtPtr Parser::forStatement()
{
    auto s = std::make_unique<Stmt>(StmtKind::For, m_token.line, m_token.column);
    expect(Tok::For);
    const Token n = identifier();
    s->target = name(n);
    // Indexed elements and record or object fields are rejected even when isVariable accepts them,
    // so `for a[i] := 1 to 3` fails at the loop variable.
    if (!isVariable(*s->target) || s->target->kind == ExprKind::Index || s->target->kind == ExprKind::Field)
        failAt(n.line, n.column, QStringLiteral("for-loop variable must be a simple variable"));
    expect(Tok::Assign);
    s->value = expression();
    // Without `downto`, a `to` is required; the downto flag alone tells the two directions apart.
    if (accept(Tok::Downto))
        s->downto = true;
    else
        expect(Tok::To);
    s->limit = expression();
    expect(Tok::Do);
    // m_loopDepth counts the loops that enclose the body; simpleStatement() accepts break and
    // continue only while it is above zero. The bounds are parsed before the count is raised.
    ++m_loopDepth;
    s->first = statement();
    --m_loopDepth;
    return s;
}

// whileStatement -> WHILE expression DO statement
StmtPtr Parser::whileStatement()
{
    auto s = std::make_unique<Stmt>(StmtKind::While, m_token.line, m_token.column);
    expect(Tok::While);
    s->value = expression();
    expect(Tok::Do);
    // The condition is parsed outside the loop count and the body inside it.
    ++m_loopDepth;
    s->first = statement();
    --m_loopDepth;
    return s;
}

// repeatStatement -> REPEAT statements UNTIL expression
StmtPtr Parser::repeatStatement()
{
    const int line = m_token.line;
    auto s = std::make_unique<Stmt>(StmtKind::Repeat, line, m_token.column);
    expect(Tok::Repeat);
    // Only the statements between repeat and until are counted as loop body; the condition after
    // until is not.
    ++m_loopDepth;
    s->body = statementList({Tok::Until});
    --m_loopDepth;
    // The line of `repeat` is passed so that a missing `until` is reported against it.
    expectClosing(Tok::Until, Tok::Repeat, line);
    s->value = expression();
    return s;
}

// withStatement -> WITH expression { ',' expression } DO statement
StmtPtr Parser::withStatement()
{
    // Each with-expression gets its own With node and a new slot of the expression's type, which
    // holds the object while the body runs. Its WithEntry lets name() find members in the body.
    const int line = m_token.line, column = m_token.column;
    expect(Tok::With);
    std::vector<StmtPtr> chain;
    const size_t withsBefore = m_withs.size();
    do {
        if (chain.size() == size_t(kMaxNesting)) // each with-object nests the statement in the ones before it
            fail(QStringLiteral("nesting too deep (more than %1 levels)").arg(kMaxNesting));
        auto s = std::make_unique<Stmt>(StmtKind::With, line, column);
        s->value = expression();
        // The with-object is noted as writable, in the same way that arguments() notes a
        // by-reference argument.
        noteWrite(*s->value, false);
        const TypeDesc* t = s->value->type;
        s->slot = newSlot(t);
        WithEntry entry;
        entry.slot = s->slot;
        // Only record and script-class types are recorded. Any other object leaves entry.type
        // null, which makes hasDynamicScope() true and sends unresolved names in the body to a
        // run-time lookup.
        if (t && (t->kind == TypeKind::Record || t->kind == TypeKind::Class))
            entry.type = t;
        m_withs.push_back(entry);
        chain.push_back(std::move(s));
    } while (accept(Tok::Comma));
    expect(Tok::Do);
    StmtPtr body = statement();
    m_withs.resize(withsBefore);
    // Folds the chain from the last with-object to the first. `with a, b do S` becomes With(a)
    // containing With(b) containing S, so b is evaluated inside a's scope.
    for (size_t i = chain.size(); i-- > 0;) {
        chain[i]->first = std::move(body);
        body = std::move(chain[i]);
    }
    return body;
}

// tryStatement -> TRY statements ( EXCEPT handlers END | FINALLY statements END )
// handlers -> { ON [ name ':' ] class DO statement ';' } [ ELSE statements ] | statements
StmtPtr Parser::tryStatement()
{
    const int line = m_token.line, column = m_token.column;
    expect(Tok::Try);
    // The protected statements run up to either keyword, so `try ... finally ... end` and `try ...
    // except ... end` share this prefix.
    auto body = statementList({Tok::Except, Tok::Finally});
    // The finally part is a Compound of its own statements, kept as the node's second statement.
    if (accept(Tok::Finally)) {
        auto s = std::make_unique<Stmt>(StmtKind::TryFinally, line, column);
        s->body = std::move(body);
        auto finallyPart = std::make_unique<Stmt>(StmtKind::Compound, m_token.line, m_token.column);
        finallyPart->body = statementList({Tok::End});
        s->second = std::move(finallyPart);
        expectClosing(Tok::End, Tok::Try, line);
        return s;
    }
    // Neither keyword follows: expectClosing is called for the missing except. When except is
    // there, next() consumes it.
    if (!check(Tok::Except))
        expectClosing(Tok::Except, Tok::Try, line);
    next();
    auto s = std::make_unique<Stmt>(StmtKind::TryExcept, line, column);
    s->body = std::move(body);
    // `on` and `at` are checked by word with checkWord, not as token kinds. Without a leading
    // `on`, every statement up to `end` becomes one handler with no class name and no classDecl.
    if (checkWord("on")) {
        while (checkWord("on")) {
            next();
            ExceptHandler h;
            // In `on E: EMyError do`, the first identifier is the variable only when a colon
            // follows it; otherwise it is the class.
            Token first = identifier();
            QString varName;
            if (accept(Tok::Colon)) {
                varName = first.text;
                first = identifier();
            }
            h.className = first.text;
            const TypeDesc* t = typeByName(first.text, false);
            // classDecl is set only for a script class. For any other name, className alone
            // identifies the class.
            if (t && t->kind == TypeKind::Class)
                h.classDecl = t->classDecl;
            expect(Tok::Do);
            // A named handler gets a new slot and a one-name scope at the current level, so its
            // body can read the exception; the scope is popped right after the body.
            if (!varName.isEmpty()) {
                h.slot = newSlot(t);
                Scope scope;
                scope.level = currentLevel();
                Symbol sym;
                sym.kind = Symbol::Kind::Variable;
                sym.level = currentLevel();
                sym.slot = h.slot;
                sym.type = t;
                // The key is stored lower-cased.
                scope.names.insert(varName.toLower(), sym);
                m_scopes.push_back(std::move(scope));
                h.body = statement();
                m_scopes.pop_back();
            } else {
                h.body = statement();
            }
            s->handlers.push_back(std::move(h));
            // The handler list ends at the first handler not followed by a semicolon; an `else` or
            // `end` must come next.
            if (!accept(Tok::Semicolon))
                break;
        }
        // Statements after `else` form a Compound kept as the node's second statement, next to the
        // handler list.
        if (accept(Tok::Else)) {
            auto otherwise = std::make_unique<Stmt>(StmtKind::Compound, m_token.line, m_token.column);
            otherwise->body = statementList({Tok::End});
            s->second = std::move(otherwise);
        }
    } else {
        ExceptHandler h;
        auto all = std::make_unique<Stmt>(StmtKind::Compound, m_token.line, m_token.column);
        all->body = statementList({Tok::End});
        h.body = std::move(all);
        s->handlers.push_back(std::move(h));
    }
    expectClosing(Tok::End, Tok::Try, line);
    return s;
}

// raiseStatement -> RAISE [ expression [ AT expression ] ]
StmtPtr Parser::raiseStatement()
{
    auto s = std::make_unique<Stmt>(StmtKind::Raise, m_token.line, m_token.column);
    expect(Tok::Raise);
    // A bare `raise` (nothing follows before `;`, `end`, `else` or `until`) leaves value empty.
    if (!check(Tok::Semicolon) && !check(Tok::End) && !check(Tok::Else) && !check(Tok::Until)) {
        s->value = expression();
        // The `at` address is parsed for its syntax and then dropped; the tree keeps only the
        // raised value.
        if (checkWord("at")) {
            next();
            expression();
        }
    }
    return s;
}

// simple -> designator [ ':=' expression ] | EXIT [ '(' expression ')' ] | BREAK | CONTINUE
StmtPtr Parser::simpleStatement()
{
    const int line = m_token.line, column = m_token.column;
    // exit, break and continue are words, not tokens, and are taken as such only when the script
    // has declared no symbol by that name.
    if (check(Tok::Identifier) && !lookup(m_token.text)) {
        const QString word = m_token.text.toLower();
        if (word == QLatin1String("exit")) {
            next();
            auto s = std::make_unique<Stmt>(StmtKind::Exit, line, column);
            if (accept(Tok::LParen)) {
                if (!check(Tok::RParen)) {
                    // `Exit(value)` is allowed only inside a function. It records the function's
                    // result slot and type so the value can be stored as the result. `Exit()` with
                    // empty parentheses is accepted anywhere.
                    if (m_routines.empty() || !context().routine->isFunction)
                        fail(QStringLiteral("Exit with a value outside a function"));
                    s->value = expression();
                    s->slot = context().routine->resultSlot;
                    s->type = context().routine->result;
                }
                expect(Tok::RParen);
            }
            return s;
        }
        if (word == QLatin1String("break") || word == QLatin1String("continue")) {
            // Uses m_loopDepth from the loop parsers. Inside a procedure nested in a loop the
            // count is still above zero.
            if (m_loopDepth == 0)
                fail(QStringLiteral("'%1' outside a loop").arg(m_token.text));
            next();
            return std::make_unique<Stmt>(word == QLatin1String("break") ? StmtKind::Break : StmtKind::Continue,
                                          line, column);
        }
    }
    // Everything else is first parsed as an expression. A following `:=` makes it an assignment
    // target; otherwise it has to be a call.
    ExprPtr target = expression();
    if (check(Tok::Assign))
        return assignment(std::move(target), line, column);
    // Only call-like kinds may stand alone. Member, Dynamic and Inherited are let through because
    // what they name is found only when they run.
    switch (target->kind) {
    case ExprKind::CallRoutine:
    case ExprKind::CallLibrary:
    case ExprKind::CallHost:
    case ExprKind::Member:
    case ExprKind::Dynamic:
    case ExprKind::Inherited:
        break;
    case ExprKind::MethodPointer: // a procedure named without arguments is a call
        // Example: `Foo;` where Foo takes one required parameter fails here instead of becoming a
        // method pointer.
        if (target->routine->minArgs() > 0)
            failAt(target->line, target->column,
                   QStringLiteral("not enough arguments for '%1'").arg(target->routine->name));
        target->kind = ExprKind::CallRoutine;
        break;
    default:
        failAt(line, column, QStringLiteral("expected a statement but found an expression"));
    }
    auto s = std::make_unique<Stmt>(StmtKind::Call, line, column);
    s->target = std::move(target);
    return s;
}

// Checks that the target can be assigned, parses the value, and chooses the statement kind. A
// local target gets one of three specialised kinds; every other target gets the general Assign.
StmtPtr Parser::assignment(ExprPtr target, int line, int column)
{
    const int opLine = m_token.line, opColumn = m_token.column;
    expect(Tok::Assign);
    switch (target->kind) {
    case ExprKind::Local:
    case ExprKind::Outer:
    case ExprKind::Global:
    case ExprKind::VarParam:
    case ExprKind::SelfField:
    case ExprKind::Field:
    case ExprKind::Index:
    case ExprKind::Member:
    case ExprKind::Dynamic:
        break;
    // A bare host name, such as a property, may be assigned. `F(x) := ...` may not, and its error
    // points at the `:=`.
    case ExprKind::CallHost:
        if (!target->args.empty())
            failAt(opLine, opColumn, QStringLiteral("cannot assign to a call"));
        break;
    default:
        failAt(line, column, QStringLiteral("left side cannot be assigned to"));
    }
    ExprPtr value = expression();
    // Only procedures become method pointers. A function named without parentheses stays a call
    // whose result is assigned.
    if (value->kind == ExprKind::CallRoutine && !value->hasParens && value->routine
        && !value->routine->isFunction)
        value->kind = ExprKind::MethodPointer; // Button1.OnClick := Button1Click
    // The target is noted as written; the value is noted as shared only.
    noteWrite(*target, false);
    noteWrite(*value, true);
    const TypeDesc* t = target->type;
    if (target->kind == ExprKind::Local) {
        // s := s + a + b ... appends to s in place, so that building a string in a loop stays linear.
        std::vector<ExprPtr> parts;
        // A String, a Variant or an unknown type counts as text; Integer and other typed locals
        // never take the append path.
        const bool textual = !t || t->kind == TypeKind::String || t->kind == TypeKind::Variant;
        bool append = false;
        // In a Chain, args[0] is the first operand and each later link is an operator whose b is
        // the next operand. All links must be `+`, and the first operand must be this same local
        // slot.
        if (value->kind == ExprKind::Chain) {
            const Expr& first = *value->args[0];
            append = textual && first.kind == ExprKind::Local && first.slot == target->slot
                && std::all_of(value->args.begin() + 1, value->args.end(),
                               [](const ExprPtr& link) { return link->op == Op::Add; });
            if (append)
                for (size_t k = 1; k < value->args.size(); ++k)
                    parts.push_back(std::move(value->args[k]->b));
        } else {
            // Example: `s := s + a + b` parses as ((s + a) + b). The walk goes down two Adds to s,
            // collects b and then a, and the reverse gives [a, b]. `left != value` rules out `s :=
            // s`, which has no `+` at all.
            Expr* left = value.get();
            while (left->kind == ExprKind::Binary && left->op == Op::Add)
                left = left->a.get();
            append = textual && left != value.get() && left->kind == ExprKind::Local && left->slot == target->slot;
            if (append) {
                for (Expr* e = value.get(); e != left; e = e->a.get())
                    parts.push_back(std::move(e->b));
                std::reverse(parts.begin(), parts.end());
            }
        }
        // Append takes priority; otherwise an Integer local gets AssignInt, and every other local
        // gets AssignLocal with the whole value.
        const bool integer = t && t->kind == TypeKind::Integer;
        auto s = std::make_unique<Stmt>(append    ? StmtKind::AppendLocal
                                        : integer ? StmtKind::AssignInt
                                                  : StmtKind::AssignLocal,
                                        line, column);
        s->slot = target->slot;
        s->type = t;
        if (append)
            s->parts = std::move(parts);
        else
            s->value = std::move(value);
        return s;
    }
    auto s = std::make_unique<Stmt>(StmtKind::Assign, line, column);
    s->target = std::move(target);
    s->value = std::move(value);
    s->type = t;
    return s;
}

// ------------------------------------------------------------------------------------------------ expressions

ExprPtr Parser::literal(Value v, int line, int column)
{
    // The type follows the value's kind. nil and any other kind leave the literal untyped.
    auto e = std::make_unique<Expr>(ExprKind::Literal, line, column);
    switch (v.kind()) {
    case Kind::Integer: e->type = simpleType(TypeKind::Integer); break;
    case Kind::Real: e->type = simpleType(TypeKind::Real); break;
    case Kind::String: e->type = simpleType(TypeKind::String); break;
    case Kind::Boolean: e->type = simpleType(TypeKind::Boolean); break;
    default: break;
    }
    e->value = std::move(v);
    return e;
}

Value Parser::constantValue(ExprPtr e, int line, int column)
{
    // A SetCtor with index 1 holds a set already built by setConstructor(), so it passes as a
    // constant. Any other non-literal is an error.
    if (e->kind == ExprKind::SetCtor && e->index == 1) // a constant set
        return e->value;
    if (e->kind != ExprKind::Literal)
        failAt(line, column, QStringLiteral("constant expression expected"));
    return e->value;
}

// Folds an operator whose operands are all literals now. `2 * 3` becomes the Integer literal 6.
// Because this runs as each node is made, `1 + 2 + x` folds to `3 + x`, but `x + 1 + 2` folds
// nothing, since x is the left operand.
ExprPtr Parser::foldConstant(ExprPtr e)
{
    try {
        if (e->kind == ExprKind::Binary && e->a->kind == ExprKind::Literal && e->b->kind == ExprKind::Literal)
            return literal(binaryOp(e->op, e->a->value, e->b->value), e->line, e->column);
        if (e->kind == ExprKind::Unary && e->a->kind == ExprKind::Literal)
            return literal(unaryOp(e->op, e->a->value), e->line, e->column);
    } catch (const ScriptError&) {
        // left for run time, where the error gets its position
    }
    return e;
}

// The static type of `e` (a binary operator with operands of types ta and tb), and whether it adds raw integers.
void Parser::typeBinary(Expr& e, const TypeDesc* ta, const TypeDesc* tb, int power)
{
    // intOperands is set only when both sides are statically Integer.
    e.intOperands = ta && tb && ta->kind == TypeKind::Integer && tb->kind == TypeKind::Integer;
    // Example: Integer < Integer gives Boolean, Integer div Integer gives Integer, and Integer /
    // Integer gives Real. Integer + Real matches no rule and leaves the type unset.
    if (power == 1)
        e.type = simpleType(TypeKind::Boolean);
    else if (ta && tb && ta->kind == tb->kind
             && (ta->kind == TypeKind::Integer || ta->kind == TypeKind::String || ta->kind == TypeKind::Real)
             && e.op != Op::Div)
        e.type = ta;
    else if (e.op == Op::Div && isNumber(ta) && isNumber(tb))
        e.type = simpleType(TypeKind::Real); // so that a[i / 2] stays an error, not a rounded index
    else if (isCurrencyArithmetic(e.op, ta, tb))
        e.type = ta && ta->kind == TypeKind::Currency ? ta : tb;
}

// The row of `length` binary operators whose last is `top`, each the left operand of the next, as a Chain.
ExprPtr Parser::chainOf(ExprPtr top, int length)
{
    // Walks down the left spine `length` times. Example with length 3 on (((a+b)+c)+d): the links
    // become [+b, +c, +d], each with its left operand moved out, and args becomes [a, +b, +c, +d].
    // The Chain's type is the last link's.
    std::vector<ExprPtr> links(static_cast<size_t>(length));
    ExprPtr node = std::move(top);
    for (size_t k = links.size(); k-- > 0;) {
        ExprPtr below = std::move(node->a);
        links[k] = std::move(node);
        node = std::move(below);
    }
    auto chain = std::make_unique<Expr>(ExprKind::Chain, node->line, node->column);
    chain->type = links.back()->type;
    chain->args.push_back(std::move(node));
    for (ExprPtr& link : links)
        chain->args.push_back(std::move(link));
    return chain;
}

// expression -> unary { binaryOperator expression }, by the binding powers of kBinaryOps
// A long row of operators (a + b + c ...) becomes a Chain, computed without nesting: a generated expression of
// half a million terms runs, where its tree would nest too deep for the stack.
ExprPtr Parser::expression(int minPower)
{
    // Precedence climbing. The right operand of each operator is parsed with that operator's power
    // plus one, so operators of one level group to the left: `a - b - c` is (a - b) - c.
    Nesting nesting(*this);
    ExprPtr left = unary();
    int row = 0;   // binary operators of this loop in a row, each on the one before
    int casts = 0; // `is` and `as` in a row
    for (;;) {
        const int line = m_token.line, column = m_token.column;
        // The operand after `is` or `as` is a type name, not an expression. `is` yields Boolean
        // and `as` the named type. Each one wraps the previous result, so consecutive ones are
        // capped at kMaxNesting, and they break a row of binary operators.
        if ((check(Tok::Is) && kIsPower >= minPower) || (check(Tok::As) && kAsPower >= minPower)) {
            if (++casts > kMaxNesting)
                fail(QStringLiteral("nesting too deep (more than %1 levels)").arg(kMaxNesting));
            const bool is = check(Tok::Is);
            next();
            const Token n = identifier();
            auto e = std::make_unique<Expr>(is ? ExprKind::Is : ExprKind::As, line, column);
            e->a = std::move(left);
            e->name = n.text;
            e->type = typeByName(n.text, true);
            if (e->type && e->type->kind == TypeKind::Class)
                e->classDecl = e->type->classDecl;
            if (is)
                e->type = simpleType(TypeKind::Boolean);
            left = std::move(e);
            row = 0;
            continue;
        }
        const BinaryLevel* level = binaryLevel(m_token.kind);
        // Stops at an operator that binds more loosely than allowed and leaves it to the caller.
        // Example: parsing b in `a * b + c` needs power 4, so it stops at `+` (power 2).
        if (!level || level->power < minPower)
            return left;
        next();
        auto e = std::make_unique<Expr>(ExprKind::Binary, line, column);
        e->op = level->op;
        e->b = expression(level->power + 1);
        // Once the row has become a Chain, each further operator of this loop is added as a link
        // with no left operand, and the Chain's type follows its newest link.
        if (row > 0 && left->kind == ExprKind::Chain) {
            typeBinary(*e, left->type, e->b->type, level->power);
            left->type = e->type;
            left->args.push_back(std::move(e));
            continue;
        }
        typeBinary(*e, left->type, e->b->type, level->power);
        e->a = std::move(left);
        left = foldConstant(std::move(e));
        // A fold into a literal resets the row. When kLongRow Binary nodes have been built in a
        // row, they are converted into a single Chain.
        row = left->kind == ExprKind::Binary ? row + 1 : 0;
        if (row == kLongRow)
            left = chainOf(std::move(left), row);
    }
}

// unary -> NOT unary | '-' unary | '+' unary | '@' designator | primary postfix
ExprPtr Parser::unary()
{
    Nesting nesting(*this);
    const int line = m_token.line, column = m_token.column;
    // Prefix operators recurse, so `- -x` nests two nodes. foldConstant turns `-5` into the
    // literal -5.
    if (check(Tok::Not) || check(Tok::Minus) || check(Tok::Plus)) {
        const Op op = check(Tok::Not) ? Op::Not : check(Tok::Minus) ? Op::Neg : Op::Pos;
        next();
        auto e = std::make_unique<Expr>(ExprKind::Unary, line, column);
        e->op = op;
        e->a = unary();
        e->type = op == Op::Not && e->a->type && e->a->type->kind == TypeKind::Boolean ? e->a->type : e->a->type;
        return foldConstant(std::move(e));
    }
    // `@` changes only a bare routine name (no parentheses) into a MethodPointer; any other
    // operand is returned as it is.
    if (accept(Tok::At)) {
        ExprPtr target = unary();
        if (target->kind == ExprKind::CallRoutine && !target->hasParens)
            target->kind = ExprKind::MethodPointer;
        return target;
    }
    return postfix(primary());
}

// primary -> number | string | NIL | '(' expression ')' | '[' set ']' | INHERITED ... | name
ExprPtr Parser::primary()
{
    // The token is copied before next() advances m_token.
    const Token t = m_token;
    switch (t.kind) {
    case Tok::Integer:
        next();
        return literal(t.integer, t.line, t.column);
    case Tok::Real:
        next();
        return literal(t.real, t.line, t.column);
    case Tok::String:
        next();
        return literal(t.text, t.line, t.column);
    case Tok::Nil:
        next();
        return literal(Value::nil(), t.line, t.column);
    // Parentheses build no node of their own. The inner expression starts again at the lowest
    // binding power.
    case Tok::LParen: {
        next();
        ExprPtr e = expression();
        expectClosing(Tok::RParen, Tok::LParen, t.line);
        return e;
    }
    case Tok::LBracket:
        return setConstructor();
    case Tok::Inherited:
        return inheritedCall();
    case Tok::Identifier:
        next();
        return name(t);
    default:
        fail(QStringLiteral("expected an expression but found %1").arg(describe(t)));
    }
}

// set -> '[' [ element { ',' element } ] ']', element -> expression [ '..' expression ]
ExprPtr Parser::setConstructor()
{
    // Elements are plain expressions or lo..hi ranges. `constant` stays true only while every
    // element, or both ends of every range, is a literal.
    const int line = m_token.line, column = m_token.column;
    expect(Tok::LBracket);
    auto e = std::make_unique<Expr>(ExprKind::SetCtor, line, column);
    bool constant = true;
    if (!check(Tok::RBracket)) {
        do {
            ExprPtr item = expression();
            if (check(Tok::DotDot)) {
                auto range = std::make_unique<Expr>(ExprKind::Range, m_token.line, m_token.column);
                next();
                range->a = std::move(item);
                range->b = expression();
                constant = constant && range->a->kind == ExprKind::Literal && range->b->kind == ExprKind::Literal;
                item = std::move(range);
            } else {
                constant = constant && item->kind == ExprKind::Literal;
            }
            e->args.push_back(std::move(item));
        } while (accept(Tok::Comma));
    }
    expectClosing(Tok::RBracket, Tok::LBracket, line);
    if (constant) { // a constant set of ordinals is built once, here
        try {
            std::vector<qint64> items;
            for (const ExprPtr& item : e->args) {
                if (item->kind == ExprKind::Range) {
                    // A range wider than 65536 throws and is caught below, so the set is built at
                    // run time. Example: [0..65536] is built here with 65537 items; [0..65537] is
                    // not. A range with hi < lo adds nothing.
                    const qint64 lo = ordinalOf(item->a->value), hi = ordinalOf(item->b->value);
                    if (hi - lo > 65536)
                        throw ScriptError(QStringLiteral("set range too large"));
                    for (qint64 i = lo; i <= hi; ++i)
                        items.push_back(i);
                } else {
                    items.push_back(ordinalOf(item->value));
                }
            }
            // Only Integer, Boolean and one-character string literals are kept, so ['ab'] or [1.5]
            // stay for run time even when ordinalOf accepted them.
            bool onlyOrdinals = true;
            for (const ExprPtr& item : e->args)
                if (item->kind == ExprKind::Literal && item->value.kind() != Kind::Integer
                    && !(item->value.isString() && item->value.rawString().size() == 1)
                    && item->value.kind() != Kind::Boolean)
                    onlyOrdinals = false;
            // The empty set `[]` is never marked constant here.
            if (onlyOrdinals && !e->args.empty()) {
                e->value = makeSet(std::move(items));
                e->index = 1; // a constant set is ready in `value`
            }
        } catch (const ScriptError&) {
            // not a set of ordinals: an open array of values, built when it runs
        }
    }
    return e;
}

// inherited -> INHERITED [ name [ '(' arguments ')' ] ]
// A method of a script class is called as it is declared in the ancestor, never through the object's class, so
// that an override may call what it overrides. A host class's method (TForm's) is looked up when it runs.
ExprPtr Parser::inheritedCall()
{
    const Token at = m_token;
    expect(Tok::Inherited);
    // inherited is valid only in a routine with an owner class.
    if (m_routines.empty() || !context().routine->owner)
        failAt(at.line, at.column, QStringLiteral("'inherited' outside a method"));
    const Routine* current = context().routine;
    QString methodName = current->name;
    // A bare `inherited` reuses the current method's name; `inherited Foo` calls another method of
    // the ancestor.
    const bool named = check(Tok::Identifier);
    if (named)
        methodName = identifier().text;
    const ClassDecl* base = current->owner->base;
    // A method found in the base yields a CallRoutine that never dispatches on the object's class.
    // When none is found, the Inherited node keeps the name for the run-time lookup.
    const Routine* ancestor = base ? base->findMethod(methodName) : nullptr;
    auto e = std::make_unique<Expr>(ancestor ? ExprKind::CallRoutine : ExprKind::Inherited, at.line, at.column);
    e->routine = ancestor;
    e->noDispatch = true;
    // depth and slot locate Self from here, so the inherited call runs on the current object.
    e->depth = currentLevel() - context().selfLevel;
    e->slot = context().selfSlot;
    e->name = methodName;
    // A named call with parentheses checks its arguments against the ancestor's parameters. A
    // named call without parentheses passes none. Only a bare `inherited` forwards the method's
    // own parameters.
    if (named && check(Tok::LParen)) {
        e->args = arguments(ancestor, nullptr);
        e->hasParens = true;
    } else if (!named) {
        // `inherited;` passes the method's own parameters on
        for (size_t i = 0; i < current->params.size(); ++i) {
            // The parameters are taken to be slots 0, 1, ... in declaration order; by-reference
            // ones become VarParam, so they are passed on by reference.
            auto arg = std::make_unique<Expr>(ExprKind::Local, at.line, at.column);
            arg->slot = int(i);
            if (current->params[i].byReference())
                arg->kind = ExprKind::VarParam;
            e->args.push_back(std::move(arg));
        }
        e->hasParens = true;
    }
    if (ancestor) {
        e->type = ancestor->result;
        // Builtin ancestors skip the count check.
        if (ancestor->builtin == Builtin::None)
            checkArgumentCount(e->args, ancestor->minArgs(), int(ancestor->params.size()),
                               base->name + QLatin1Char('.') + ancestor->name, at.line, at.column);
    }
    // postfix lets the result continue, as in `inherited Items[i].Name`.
    return postfix(std::move(e));
}

// arguments -> '(' [ expression { ',' expression } ] ')'
std::vector<ExprPtr> Parser::arguments(const Routine* routine, const LibraryEntry* entry)
{
    const int line = m_token.line;
    expect(Tok::LParen);
    std::vector<ExprPtr> args;
    if (!check(Tok::RParen)) {
        do {
            const int argLine = m_token.line, argColumn = m_token.column;
            ExprPtr arg = expression();
            const size_t i = args.size();
            bool byRef = false;
            // The by-reference flag comes from the routine's declared parameter or from bit i of
            // the library entry's varMask; only the first 32 arguments can be marked. Example: a
            // mask of binary 10 makes only the second argument by reference.
            if (routine && i < routine->params.size())
                byRef = routine->params[i].byReference();
            if (entry && i < 32)
                byRef = (entry->varMask >> i) & 1;
            // A by-reference argument must be something that can be written to, not a literal or a
            // computed value.
            if (byRef && !isVariable(*arg))
                failAt(argLine, argColumn, QStringLiteral("variable required"));
            // a parameter by reference may be written, and so may any parameter of a routine found only when it
            // runs (the host's, a method of a Variant); a value one that is no open array shares the array
            const bool mayWrite = byRef || (!routine && !entry);
            const bool sharing = routine && i < routine->params.size()
                && !(routine->params[i].type && routine->params[i].type->openArray);
            // Arguments of a library entry passed by value are not noted at all. Shared ones are
            // noted with true and writable ones with false.
            if (mayWrite || sharing)
                noteWrite(*arg, !mayWrite);
            if (arg->kind == ExprKind::SetCtor)
                arg->hasParens = true; // [a, b] as an argument is an open array unless it is a constant set
            args.push_back(std::move(arg));
        } while (accept(Tok::Comma));
    }
    expectClosing(Tok::RParen, Tok::LParen, line);
    return args;
}

// A negative max means no upper limit.
void Parser::checkArgumentCount(const std::vector<ExprPtr>& args, int min, int max, const QString& what, int line,
                                int column)
{
    if (int(args.size()) < min)
        failAt(line, column, QStringLiteral("not enough arguments for '%1'").arg(what));
    if (max >= 0 && int(args.size()) > max)
        failAt(line, column, QStringLiteral("too many arguments for '%1'").arg(what));
}

// Builds a call to a script routine. object is the explicit receiver; selfDepth and selfSlot find
// the implicit Self when there is none.
ExprPtr Parser::routineCall(Routine* routine, ExprPtr object, int selfDepth, int selfSlot, const Token& at)
{
    auto e = std::make_unique<Expr>(ExprKind::CallRoutine, at.line, at.column);
    e->routine = routine;
    e->a = std::move(object);
    e->depth = selfDepth;
    e->slot = selfSlot;
    e->type = routine->result;
    if (check(Tok::LParen)) {
        e->args = arguments(routine, nullptr);
        e->hasParens = true;
    } else if (routine->minArgs() > 0) {
        e->kind = ExprKind::MethodPointer; // Button1.OnClick := Button1Click names the method, it does not call it
        return e;
    }
    // Errors name methods as Class.Method.
    const QString what = routine->owner ? routine->owner->name + QLatin1Char('.') + routine->name : routine->name;
    if (routine->builtin == Builtin::None)
        checkArgumentCount(e->args, routine->minArgs(), int(routine->params.size()), what, at.line, at.column);
    return e;
}

// True while any enclosing with-object has no static record or class type.
bool Parser::hasDynamicScope() const
{
    for (const WithEntry& w : m_withs)
        if (!w.type)
            return true;
    return false;
}

// Builds an expression for a name the script does not declare. selfBase holds inside a method of a
// class whose root host base is not empty.
ExprPtr Parser::hostName(const Token& n, const LibraryEntry* fallback)
{
    const bool selfBase = !m_routines.empty() && context().selfClass
        && !context().selfClass->rootHostBase().isEmpty();
    // The lookup is deferred to run time (Dynamic) when an untyped with is open, or when Self has
    // a host base and there is no library fallback. Otherwise the name goes to the host as
    // CallHost.
    const bool dynamic = hasDynamicScope() || (selfBase && !fallback);
    auto e = std::make_unique<Expr>(dynamic ? ExprKind::Dynamic : ExprKind::CallHost, n.line, n.column);
    e->name = n.text;
    if (check(Tok::LParen)) {
        e->args = arguments(nullptr, nullptr);
        e->hasParens = true;
    }
    if (dynamic) {
        // Untyped with-objects are listed innermost first, so the nearest one is tried first.
        for (size_t i = m_withs.size(); i-- > 0;)
            if (!m_withs[i].type)
                e->withRefs.push_back(WithRef{false, m_withs[i].slot});
        e->checkSelfBase = selfBase && !fallback;
        // Self's position is recorded whenever Self has a host base. checkSelfBase is set only
        // when no fallback exists.
        if (selfBase) {
            e->depth = currentLevel() - context().selfLevel;
            e->slot = context().selfSlot;
        }
        if (fallback) { // tried when no with-object has the name: the library routine, without arguments
            e->b = std::make_unique<Expr>(ExprKind::CallLibrary, n.line, n.column);
            e->b->library = fallback;
        }
    }
    return e;
}

// The expression a name stands for, with its arguments when it is called.
ExprPtr Parser::name(const Token& n)
{
    // Members of the records and objects of enclosing with-statements come first.
    for (size_t i = m_withs.size(); i-- > 0;) {
        const WithEntry& w = m_withs[i];
        if (!w.type)
            continue;
        // The with-object is read back from its slot as a typed local; untyped entries were
        // skipped above.
        auto base = std::make_unique<Expr>(ExprKind::Local, n.line, n.column);
        base->slot = w.slot;
        base->type = w.type;
        // Records offer fields only; script classes offer fields or methods.
        if (w.type->kind == TypeKind::Record && w.type->fieldIndex(n.text) >= 0)
            return member(std::move(base), n);
        if (w.type->kind == TypeKind::Class
            && (w.type->classDecl->fieldIndex(n.text) >= 0 || w.type->classDecl->findMethod(n.text)))
            return member(std::move(base), n);
    }

    int scopeIndex = -1;
    const Symbol* s = lookup(n.text, &scopeIndex);
    // Fields and methods of Self come after the method's own names and before the unit's.
    if (!m_routines.empty() && context().selfClass && (!s || scopeIndex == 0 || scopeIndex < 0)) {
        const ClassDecl* cls = context().selfClass;
        // depth counts the routine levels between here and the routine that holds Self.
        const int depth = currentLevel() - context().selfLevel;
        const int field = cls->fieldIndex(n.text);
        if (field >= 0) {
            auto e = std::make_unique<Expr>(ExprKind::SelfField, n.line, n.column);
            e->depth = depth;
            e->slot = context().selfSlot;
            e->index = field;
            e->type = cls->fields[size_t(field)].type;
            return e;
        }
        if (const Routine* method = cls->findMethod(n.text))
            return routineCall(const_cast<Routine*>(method), nullptr, depth, context().selfSlot, n);
        // Only when the name is undeclared: Self is read as a variable and member() resolves the
        // name against it.
        if (!s && (checkWordOf(n, "ClassName") || checkWordOf(n, "Free"))) { // members every object has
            Symbol self;
            self.kind = Symbol::Kind::Variable;
            self.level = context().selfLevel;
            self.slot = context().selfSlot;
            return member(variable(self, n.line, n.column), n);
        }
    }
    if (s) {
        switch (s->kind) {
        case Symbol::Kind::Variable:
        case Symbol::Kind::Global:
            return variable(*s, n.line, n.column);
        case Symbol::Kind::Constant:
            return literal(s->constant, n.line, n.column);
        case Symbol::Kind::Type: {
            const TypeDesc* t = s->type;
            // A type name followed by '(' is a typecast, as in `Integer(x)`. A script class
            // without parentheses becomes a ClassRef for `TFoo.Create`.
            if (check(Tok::LParen)) { // a typecast
                const int line = m_token.line;
                next();
                auto e = std::make_unique<Expr>(ExprKind::Typecast, n.line, n.column);
                e->a = expression();
                e->type = t;
                expectClosing(Tok::RParen, Tok::LParen, line);
                return e;
            }
            if (t->kind == TypeKind::Class) {
                auto e = std::make_unique<Expr>(ExprKind::ClassRef, n.line, n.column);
                e->classDecl = t->classDecl;
                return e;
            }
            if (auto cls = libraryClass(n.text))
                return literal(Value::ofKind(Kind::HostClass, cls), n.line, n.column);
            return hostName(n, nullptr); // a class the host may offer (TClientDataSet.Create)
        }
        case Symbol::Kind::Routine: {
            Routine* r = s->routine;
            // Inside a function, its own name on the left of := is its result.
            if (check(Tok::Assign)) {
                for (size_t i = m_routines.size(); i-- > 0;) {
                    if (m_routines[i].routine == r && r->isFunction) {
                        Symbol result;
                        result.kind = Symbol::Kind::Variable;
                        result.level = r->level;
                        result.slot = r->resultSlot;
                        result.type = r->result;
                        return variable(result, n.line, n.column);
                    }
                }
            }
            // A plain routine call with no Self position.
            return routineCall(r, nullptr, 0, 0, n);
        }
        }
    }
    // Not declared by the script: the host's own names, the library, the host.
    if (m_state.host && m_state.host->overridesLibrary(n.text))
        return hostName(n, nullptr);
    if (const LibraryEntry* entry = findLibraryRoutine(n.text)) {
        if (hasDynamicScope() && !check(Tok::LParen)) // `with DataSet do Delete` means the dataset's Delete
            return hostName(n, entry);
        auto e = std::make_unique<Expr>(ExprKind::CallLibrary, n.line, n.column);
        e->library = entry;
        if (check(Tok::LParen)) {
            e->args = arguments(nullptr, entry);
            e->hasParens = true;
        }
        // The library's own limits are checked even when the call has no parentheses.
        checkArgumentCount(e->args, entry->minArgs, entry->maxArgs, QString::fromLatin1(entry->name), n.line,
                           n.column);
        return openArrayBound(std::move(e));
    }
    // Library constants come next, then library classes, and any name still unresolved goes to the
    // host.
    if (auto constant = libraryConstant(n.text))
        return literal(*constant, n.line, n.column);
    if (auto cls = libraryClass(n.text))
        return literal(Value::ofKind(Kind::HostClass, cls), n.line, n.column);
    return hostName(n, nullptr);
}

// Low(a) and High(a) of an open-array parameter are 0 and Length(a) - 1, whatever the bounds of the array passed.
ExprPtr Parser::openArrayBound(ExprPtr call)
{
    // Example: for an open-array parameter holding 5 elements, Low(a) becomes the literal 0 and
    // High(a) becomes Length(a) - 1 = 4. The High call node is reused, with its library entry
    // switched to Length.
    const bool low = qstrcmp(call->library->name, "Low") == 0;
    const bool high = qstrcmp(call->library->name, "High") == 0;
    if ((!low && !high) || call->args.size() != 1 || !call->args[0]->type || !call->args[0]->type->openArray)
        return call;
    if (low)
        return literal(0, call->line, call->column);
    auto e = std::make_unique<Expr>(ExprKind::Binary, call->line, call->column);
    e->op = Op::Sub;
    e->intOperands = true;
    e->type = simpleType(TypeKind::Integer);
    call->library = findLibraryRoutine(QStringLiteral("Length"));
    call->type = e->type;
    e->a = std::move(call);
    e->b = literal(1, e->line, e->column);
    return e;
}

// postfix -> { '.' name [ '(' arguments ')' ] | '[' expression { ',' expression } ']' | '^' }
ExprPtr Parser::postfix(ExprPtr base)
{
    // Each step wraps the expression built so far. More than kMaxNesting steps is an error, not a
    // deep tree.
    for (int steps = 0;; ++steps) {
        if (steps > kMaxNesting) // each step nests the ones before it, in the tree and when it runs
            fail(QStringLiteral("nesting too deep (more than %1 levels)").arg(kMaxNesting));
        if (accept(Tok::Dot)) {
            const Token n = identifier();
            base = member(std::move(base), n);
        } else if (check(Tok::LBracket)) {
            const int line = m_token.line, column = m_token.column;
            next();
            auto e = std::make_unique<Expr>(ExprKind::Index, line, column);
            do
                e->args.push_back(expression());
            while (accept(Tok::Comma));
            expectClosing(Tok::RBracket, Tok::LBracket, line);
            const TypeDesc* t = base->type;
            // Each extra index takes one more element type, so `a[i, j]` on an array of arrays of
            // Integer is Integer. Indexing a string gives Char, and any other base stays untyped.
            if (t && (t->kind == TypeKind::StaticArray || t->kind == TypeKind::DynArray)) {
                e->type = t->element;
                // a[i, j] is a[i][j]
                for (size_t i = 1; i < e->args.size() && e->type
                     && (e->type->kind == TypeKind::StaticArray || e->type->kind == TypeKind::DynArray);
                     ++i)
                    e->type = e->type->element;
            } else if (t && t->kind == TypeKind::String) {
                e->type = simpleType(TypeKind::Char);
            }
            e->openArray = t && t->openArray;
            e->a = std::move(base);
            // inPlace is set only for a single index that only reads, on a base that is a plain
            // variable.
            e->inPlace = e->args.size() == 1 && readsOnly(*e->args[0])
                && (e->a->kind == ExprKind::Local || e->a->kind == ExprKind::Outer || e->a->kind == ExprKind::Global
                    || e->a->kind == ExprKind::VarParam);
            base = std::move(e);
        } else if (accept(Tok::Caret)) {
            // pointers are references already
        } else {
            return base;
        }
    }
}

// The member `n` of `base`: a record field, a field or method of a script class, or a member looked up when it
// runs (host objects, objects of unknown type).
ExprPtr Parser::member(ExprPtr base, const Token& n)
{
    // An unknown field of a record is an error at compile time, whereas a record field always
    // resolves statically.
    const TypeDesc* t = base->type;
    if (t && t->kind == TypeKind::Record) {
        const int field = t->fieldIndex(n.text);
        if (field < 0)
            failAt(n.line, n.column, QStringLiteral("record has no field '%1'").arg(n.text));
        auto e = std::make_unique<Expr>(ExprKind::Field, n.line, n.column);
        e->index = field;
        e->type = t->fields[size_t(field)].type;
        e->a = std::move(base);
        return e;
    }
    const ClassDecl* cls = nullptr;
    if (t && t->kind == TypeKind::Class)
        cls = t->classDecl;
    if (base->kind == ExprKind::ClassRef)
        cls = base->classDecl;
    if (cls) {
        // A ClassRef has no instance, so its fields are never looked up, only its methods.
        if (base->kind != ExprKind::ClassRef) {
            const int field = cls->fieldIndex(n.text);
            if (field >= 0) {
                auto e = std::make_unique<Expr>(ExprKind::Field, n.line, n.column);
                e->index = field;
                e->type = cls->fields[size_t(field)].type;
                e->a = std::move(base);
                return e;
            }
        }
        if (const Routine* method = cls->findMethod(n.text)) {
            ExprPtr call = routineCall(const_cast<Routine*>(method), std::move(base), 0, 0, n);
            // A constructor's result takes the class type, so `TFoo.Create.Bar` resolves Bar
            // statically.
            if (method->methodKind == MethodKind::Constructor)
                call->type = cls->type;
            return call;
        }
    }
    // Anything else is looked up by name when it runs.
    auto e = std::make_unique<Expr>(ExprKind::Member, n.line, n.column);
    e->name = n.text;
    if (cls && base->kind == ExprKind::ClassRef
        && (n.text.compare(QLatin1String("Create"), Qt::CaseInsensitive) == 0))
        e->type = cls->type; // the default constructor
    e->a = std::move(base);
    // Arguments are parsed with no parameter information, so arguments() notes each one as
    // writable.
    if (check(Tok::LParen)) {
        e->args = arguments(nullptr, nullptr);
        e->hasParens = true;
    }
    return e;
}

} // namespace script::parser
