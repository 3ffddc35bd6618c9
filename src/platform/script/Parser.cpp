#include "script/Parser.h"

#include "script/HostBridge.h"
#include "script/Lexer.h"
#include "script/Library.h"
#include "script/Operators.h"
#include "script/ScriptError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

#include <array>

namespace script {

namespace {

// ------------------------------------------------------------------------------------------ symbol tables

struct Symbol {
    enum class Kind { Variable, Global, Constant, Type, Routine };
    Kind kind = Kind::Variable;
    int slot = 0;
    int level = 0;            // Variable: level of the routine whose frame holds it
    bool byRef = false;       // var and out parameters
    const TypeDesc* type = nullptr;
    Value constant;
    Routine* routine = nullptr;
};

struct Scope {
    QHash<QString, Symbol> names; // lower-case
    int level = 0;                // 0: a unit's globals; n: a routine of level n
};

struct RoutineContext {
    Routine* routine = nullptr;
    const ClassDecl* selfClass = nullptr;
    int selfLevel = 0;
    int selfSlot = -1;
};

struct WithEntry {
    int slot = 0;
    const TypeDesc* type = nullptr; // a record or script class; null: looked up when it runs
};

// State shared by the parsers of one program and the units it uses.
struct CompileState {
    Program& program;
    Host* host;
    QString folder;
    Scope builtins;
    QHash<QString, std::shared_ptr<Scope>> unitScopes; // by lower-case unit name
    QSet<QString> compiling;
};

// Units the library stands for: they are never looked up as files.
bool isLibraryUnit(const QString& name)
{
    static const QSet<QString> names{
        "system", "sysutils", "classes", "variants", "dateutils", "strutils", "math", "dialogs", "forms",
        "controls", "stdctrls", "extctrls", "graphics", "windows", "messages", "db", "dbclient", "comctrls",
        "buttons", "grids", "dbgrids", "mask", "menus", "shellapi", "registry", "inifiles", "types",
    };
    return names.contains(name.toLower());
}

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
constexpr int kIsPower = 1;
constexpr int kAsPower = 3;

const BinaryLevel* binaryLevel(Tok t)
{
    for (const BinaryLevel& b : kBinaryOps)
        if (b.token == t)
            return &b;
    return nullptr;
}

struct SimpleTypeName {
    const char* name;
    TypeKind kind;
};

constexpr std::array kSimpleTypes{
    SimpleTypeName{"integer", TypeKind::Integer},   SimpleTypeName{"int64", TypeKind::Integer},
    SimpleTypeName{"cardinal", TypeKind::Integer},  SimpleTypeName{"longint", TypeKind::Integer},
    SimpleTypeName{"longword", TypeKind::Integer},  SimpleTypeName{"word", TypeKind::Integer},
    SimpleTypeName{"byte", TypeKind::Integer},      SimpleTypeName{"shortint", TypeKind::Integer},
    SimpleTypeName{"smallint", TypeKind::Integer},  SimpleTypeName{"nativeint", TypeKind::Integer},
    SimpleTypeName{"uint64", TypeKind::Integer},    SimpleTypeName{"double", TypeKind::Real},
    SimpleTypeName{"real", TypeKind::Real},         SimpleTypeName{"single", TypeKind::Real},
    SimpleTypeName{"extended", TypeKind::Real},     SimpleTypeName{"currency", TypeKind::Real},
    SimpleTypeName{"string", TypeKind::String},     SimpleTypeName{"ansistring", TypeKind::String},
    SimpleTypeName{"widestring", TypeKind::String}, SimpleTypeName{"unicodestring", TypeKind::String},
    SimpleTypeName{"shortstring", TypeKind::String}, SimpleTypeName{"tcaption", TypeKind::String},
    SimpleTypeName{"char", TypeKind::Char},         SimpleTypeName{"ansichar", TypeKind::Char},
    SimpleTypeName{"widechar", TypeKind::Char},     SimpleTypeName{"boolean", TypeKind::Boolean},
    SimpleTypeName{"bytebool", TypeKind::Boolean},  SimpleTypeName{"wordbool", TypeKind::Boolean},
    SimpleTypeName{"longbool", TypeKind::Boolean},  SimpleTypeName{"tdatetime", TypeKind::DateTime},
    SimpleTypeName{"tdate", TypeKind::DateTime},    SimpleTypeName{"ttime", TypeKind::DateTime},
    SimpleTypeName{"variant", TypeKind::Variant},   SimpleTypeName{"olevariant", TypeKind::Variant},
    SimpleTypeName{"pointer", TypeKind::Variant},
};

// The exception classes every program knows, each with its base.
constexpr std::array<std::pair<const char*, const char*>, 17> kExceptionClasses{{
    {"Exception", nullptr},
    {"EAbort", "Exception"},
    {"EConvertError", "Exception"},
    {"EIntError", "Exception"},
    {"EDivByZero", "EIntError"},
    {"ERangeError", "EIntError"},
    {"EMathError", "Exception"},
    {"EZeroDivide", "EMathError"},
    {"EInvalidOp", "EMathError"},
    {"EVariantError", "Exception"},
    {"EVariantTypeCastError", "EVariantError"},
    {"EInvalidCast", "Exception"},
    {"EListError", "Exception"},
    {"EStringListError", "EListError"},
    {"EDatabaseError", "Exception"},
    {"EAccessViolation", "Exception"},
    {"EScriptError", "Exception"},
}};

// ------------------------------------------------------------------------------------------------- parser

class Parser {
public:
    Parser(CompileState& state, const QString& source, const QString& sourceName)
        : m_state(state), m_program(state.program), m_source(source), m_sourceName(sourceName),
          m_lexer(m_source, sourceName)
    {
        next();
    }

    Unit* unit();

private:
    // tokens
    void next()
    {
        m_previous = m_token;
        m_token = m_lexer.next();
    }
    bool check(Tok t) const { return m_token.kind == t; }
    bool accept(Tok t)
    {
        if (!check(t))
            return false;
        next();
        return true;
    }
    void expect(Tok t)
    {
        if (!accept(t))
            fail(QStringLiteral("expected %1 but found %2").arg(describe(t), describe(m_token)));
    }
    void expectClosing(Tok closing, Tok opener, int openerLine)
    {
        if (accept(closing))
            return;
        if (openerLine == m_token.line)
            expect(closing);
        fail(QStringLiteral("expected %1 (to close %2 at line %3) but found %4")
                 .arg(describe(closing), describe(opener))
                 .arg(openerLine)
                 .arg(describe(m_token)));
    }
    Token identifier()
    {
        if (!check(Tok::Identifier))
            fail(QStringLiteral("expected identifier but found %1").arg(describe(m_token)));
        Token t = m_token;
        next();
        return t;
    }
    static bool checkWordOf(const Token& t, const char* word)
    {
        return t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool checkWord(const char* word) const
    {
        return check(Tok::Identifier) && m_token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    [[noreturn]] void fail(const QString& message) const { failAt(m_token.line, m_token.column, message); }
    [[noreturn]] void failAt(int line, int column, const QString& message) const
    {
        throw ScriptError(message, m_sourceName, line, column, QStringLiteral("EParserError"));
    }

    struct Nesting {
        explicit Nesting(Parser& p) : parser(p)
        {
            if (++parser.m_nesting > kMaxNesting)
                parser.fail(QStringLiteral("nesting too deep (more than %1 levels)").arg(kMaxNesting));
        }
        ~Nesting() { --parser.m_nesting; }
        Parser& parser;
    };

    // units and declarations
    void usesClause();
    void declarations(bool global, bool interfacePart = false);
    void constSection(bool global);
    void typeSection();
    void varSection(bool global);
    void routineDeclaration(bool interfacePart);
    std::vector<Param> parameterList();
    void routineBody(Routine* routine);
    Routine* mainBlock(const QString& name, std::vector<Tok> until);

    // types
    const TypeDesc* type(const QString& nameForNew = {});
    const TypeDesc* typeByName(const QString& name, bool declareUnknown);
    const TypeDesc* simpleType(TypeKind kind);
    const TypeDesc* classType(const QString& name);
    TypeDesc* newType(TypeKind kind, const QString& name = {});

    // statements
    StmtPtr statement();
    StmtPtr compound();
    std::vector<StmtPtr> statementList(std::initializer_list<Tok> until);
    StmtPtr ifStatement();
    StmtPtr caseStatement();
    StmtPtr forStatement();
    StmtPtr whileStatement();
    StmtPtr repeatStatement();
    StmtPtr withStatement();
    StmtPtr tryStatement();
    StmtPtr raiseStatement();
    StmtPtr simpleStatement();
    StmtPtr assignment(ExprPtr target, int line, int column);

    // expressions
    ExprPtr expression(int minPower = 1);
    ExprPtr unary();
    ExprPtr primary();
    ExprPtr postfix(ExprPtr base);
    ExprPtr name(const Token& name);
    ExprPtr member(ExprPtr base, const Token& name);
    ExprPtr setConstructor();
    ExprPtr inheritedCall();
    std::vector<ExprPtr> arguments(const Routine* routine, const LibraryEntry* entry);
    void checkArgumentCount(const std::vector<ExprPtr>& args, int min, int max, const QString& what, int line,
                            int column);
    ExprPtr routineCall(Routine* routine, ExprPtr object, int selfDepth, int selfSlot, const Token& at);
    ExprPtr hostName(const Token& name, const LibraryEntry* fallback);
    ExprPtr foldConstant(ExprPtr e);
    Value constantValue(ExprPtr e, int line, int column);
    ExprPtr literal(Value v, int line, int column);

    // names
    const Symbol* lookup(const QString& name, int* scopeIndex = nullptr) const;
    void declare(const QString& name, Symbol symbol, int line, int column);
    ExprPtr variable(const Symbol& s, int line, int column);
    int newSlot(const TypeDesc* type);
    RoutineContext& context() { return m_routines.back(); }
    int currentLevel() const { return m_routines.empty() ? 0 : m_routines.back().routine->level; }
    bool hasDynamicScope() const;

    CompileState& m_state;
    Program& m_program;
    QString m_source;
    QString m_sourceName;
    Lexer m_lexer;
    Token m_token;
    Token m_previous;
    Unit* m_unit = nullptr;
    std::vector<Scope> m_scopes;     // the unit's globals first, then blocks of routines
    std::vector<std::shared_ptr<Scope>> m_usedScopes;
    std::vector<RoutineContext> m_routines;
    std::vector<WithEntry> m_withs;
    int m_nesting = 0;
    int m_loopDepth = 0;
};

// ------------------------------------------------------------------------------------------------ units

// unit -> [ PROGRAM name ';' | UNIT name ';' INTERFACE ... IMPLEMENTATION ] usesClause declarations
//         [ INITIALIZATION statements ] [ FINALIZATION statements ] [ BEGIN statements ] END '.'
Unit* Parser::unit()
{
    auto owned = std::make_unique<Unit>();
    m_unit = owned.get();
    m_unit->fileName = m_sourceName;
    m_scopes.push_back(Scope{});
    if (accept(Tok::Program)) {
        m_unit->kind = Unit::Kind::Program;
        m_unit->name = identifier().text;
        if (accept(Tok::LParen)) { // program X(input, output);
            while (!accept(Tok::RParen))
                next();
        }
        expect(Tok::Semicolon);
        usesClause();
        declarations(true);
        const int line = m_token.line;
        if (!check(Tok::Begin))
            fail(QStringLiteral("expected 'begin' but found %1").arg(describe(m_token)));
        m_unit->initialization = mainBlock(QStringLiteral("main block"), {});
        if (!accept(Tok::Dot))
            expectClosing(Tok::Dot, Tok::Program, line);
    } else if (accept(Tok::Unit)) {
        m_unit->kind = Unit::Kind::Unit;
        m_unit->name = identifier().text;
        expect(Tok::Semicolon);
        expect(Tok::Interface);
        usesClause();
        declarations(true, true);
        expect(Tok::Implementation);
        usesClause();
        declarations(true);
        if (check(Tok::Initialization)) {
            next();
            m_unit->initialization = mainBlock(QStringLiteral("initialization"), {Tok::Finalization, Tok::End});
        } else if (check(Tok::Begin)) {
            m_unit->initialization = mainBlock(QStringLiteral("initialization"), {});
            expect(Tok::Dot);
            goto done;
        }
        if (accept(Tok::Finalization))
            m_unit->finalization = mainBlock(QStringLiteral("finalization"), {Tok::End});
        expect(Tok::End);
        expect(Tok::Dot);
    } else {
        m_unit->kind = Unit::Kind::Script;
        m_unit->name = QFileInfo(m_sourceName).completeBaseName();
        usesClause();
        declarations(true);
        if (check(Tok::Begin)) {
            m_unit->initialization = mainBlock(QStringLiteral("main block"), {});
            if (!accept(Tok::Dot))
                accept(Tok::Semicolon);
        }
        if (!check(Tok::EndOfFile))
            fail(QStringLiteral("expected end of file but found %1").arg(describe(m_token)));
    }
done:
    for (Routine* r : m_unit->routines)
        if (!r->defined && r->builtin == Builtin::None)
            failAt(r->line, r->column, QStringLiteral("routine '%1' is declared but never defined").arg(r->name));
    if (m_unit->kind == Unit::Kind::Unit)
        if (const Symbol* s = lookup(QStringLiteral("main")); s && s->kind == Symbol::Kind::Routine)
            m_unit->main = s->routine;
    m_state.unitScopes.insert(m_unit->name.toLower(), std::make_shared<Scope>(m_scopes.front()));
    m_program.units.push_back(std::move(owned));
    return m_unit;
}

// usesClause -> USES name { ',' name } ';'
void Parser::usesClause()
{
    if (!accept(Tok::Uses))
        return;
    do {
        const Token unitName = identifier();
        if (accept(Tok::In)) // uses X in 'file.pas'
            expect(Tok::String);
        const QString key = unitName.text.toLower();
        if (auto found = m_state.unitScopes.find(key); found != m_state.unitScopes.end()) {
            m_usedScopes.push_back(found.value());
            continue;
        }
        if (m_state.compiling.contains(key))
            failAt(unitName.line, unitName.column, QStringLiteral("circular unit reference to '%1'").arg(unitName.text));
        std::optional<QString> source = m_state.host ? m_state.host->unitSource(unitName.text) : std::nullopt;
        QString fileName = unitName.text;
        if (!source && !isLibraryUnit(unitName.text)) {
            const QString file = unitName.text + QStringLiteral(".pas");
            QString path = findFileIgnoringCase(QDir::currentPath(), file);
            if (path.isEmpty() && !m_state.folder.isEmpty())
                path = findFileIgnoringCase(m_state.folder, file);
            if (!path.isEmpty()) {
                QFile f(path);
                if (f.open(QIODevice::ReadOnly)) {
                    source = QString::fromUtf8(f.readAll());
                    fileName = QFileInfo(path).completeBaseName();
                }
            }
        }
        if (!source)
            continue; // a unit of the library, or one that is not there: its names reach the host
        m_state.compiling.insert(key);
        Parser used(m_state, *source, fileName);
        Unit* u = used.unit();
        m_state.compiling.remove(key);
        if (auto found = m_state.unitScopes.find(u->name.toLower()); found != m_state.unitScopes.end())
            m_usedScopes.push_back(found.value());
    } while (accept(Tok::Comma));
    expect(Tok::Semicolon);
}

// declarations -> { CONST ... | TYPE ... | VAR ... | routineDeclaration }
void Parser::declarations(bool global, bool interfacePart)
{
    for (;;) {
        switch (m_token.kind) {
        case Tok::Const:
            next();
            constSection(global);
            break;
        case Tok::Type:
            next();
            typeSection();
            break;
        case Tok::Var:
            next();
            varSection(global);
            break;
        case Tok::Procedure:
        case Tok::Function:
        case Tok::Constructor:
        case Tok::Destructor:
        case Tok::Class:
            routineDeclaration(interfacePart);
            break;
        default:
            if (checkWord("label")) { // labels are declared by old code but never jumped to here
                while (!accept(Tok::Semicolon))
                    next();
                break;
            }
            return;
        }
    }
}

// constSection -> name [ ':' type ] '=' expression ';' { ... }
void Parser::constSection(bool global)
{
    while (check(Tok::Identifier)) {
        const Token n = identifier();
        if (accept(Tok::Colon)) { // a typed constant is an initialized variable
            const TypeDesc* t = type();
            expect(Tok::Equal);
            ExprPtr init = expression();
            expect(Tok::Semicolon);
            Symbol s;
            s.type = t;
            if (global || m_routines.empty()) {
                GlobalVar g;
                g.name = n.text;
                g.slot = int(m_program.globals.size());
                g.type = t;
                g.init = std::move(init);
                g.unit = m_unit;
                m_program.globals.push_back(std::move(g));
                s.kind = Symbol::Kind::Global;
                s.slot = int(m_program.globals.size()) - 1;
            } else {
                failAt(n.line, n.column, QStringLiteral("typed constants are only allowed outside routines"));
            }
            declare(n.text, s, n.line, n.column);
            continue;
        }
        expect(Tok::Equal);
        const int line = m_token.line, column = m_token.column;
        Symbol s;
        s.kind = Symbol::Kind::Constant;
        s.constant = constantValue(expression(), line, column);
        expect(Tok::Semicolon);
        declare(n.text, s, n.line, n.column);
    }
}

// typeSection -> name '=' type ';' { ... }
void Parser::typeSection()
{
    while (check(Tok::Identifier)) {
        const Token n = identifier();
        expect(Tok::Equal);
        accept(Tok::Type); // type X = type Y;
        const TypeDesc* t = type(n.text);
        expect(Tok::Semicolon);
        if (const Symbol* existing = lookup(n.text); existing && existing->kind == Symbol::Kind::Type
            && existing->type == t)
            continue; // the full declaration of a forward class
        Symbol s;
        s.kind = Symbol::Kind::Type;
        s.type = t;
        declare(n.text, s, n.line, n.column);
    }
}

// varSection -> name { ',' name } ':' type [ '=' expression ] ';' { ... }
void Parser::varSection(bool global)
{
    while (check(Tok::Identifier)) {
        std::vector<Token> names{identifier()};
        while (accept(Tok::Comma))
            names.push_back(identifier());
        expect(Tok::Colon);
        const TypeDesc* t = type();
        ExprPtr init;
        if (accept(Tok::Equal))
            init = expression();
        expect(Tok::Semicolon);
        for (const Token& n : names) {
            Symbol s;
            s.type = t;
            if (global) {
                GlobalVar g;
                g.name = n.text;
                g.slot = int(m_program.globals.size());
                g.type = t;
                g.unit = m_unit;
                if (init && &n == &names.back())
                    g.init = std::move(init);
                m_program.globals.push_back(std::move(g));
                s.kind = Symbol::Kind::Global;
                s.slot = int(m_program.globals.size()) - 1;
            } else {
                s.kind = Symbol::Kind::Variable;
                s.level = currentLevel();
                s.slot = newSlot(t);
            }
            declare(n.text, s, n.line, n.column);
        }
    }
}

// routineDeclaration -> [CLASS] (PROCEDURE | FUNCTION | CONSTRUCTOR | DESTRUCTOR) name ['.' name]
//                       [ '(' parameters ')' ] [ ':' type ] ';' { directive ';' } [ body ';' ]
void Parser::routineDeclaration(bool interfacePart)
{
    accept(Tok::Class);
    const Tok kind = m_token.kind;
    next();
    Token n = identifier();
    const ClassDecl* owner = nullptr;
    if (accept(Tok::Dot)) {
        const TypeDesc* t = typeByName(n.text, false);
        if (!t || t->kind != TypeKind::Class)
            failAt(n.line, n.column, QStringLiteral("'%1' is not a class of this script").arg(n.text));
        owner = t->classDecl;
        n = identifier();
    }
    const bool hasParams = check(Tok::LParen);
    std::vector<Param> params = parameterList();
    const TypeDesc* result = nullptr;
    if (kind == Tok::Function && accept(Tok::Colon))
        result = type();
    expect(Tok::Semicolon);
    bool forward = interfacePart;
    while (check(Tok::Identifier)) {
        static const QSet<QString> directives{"forward", "overload", "virtual", "override", "dynamic", "abstract",
                                              "reintroduce", "stdcall", "cdecl", "register", "pascal",
                                              "safecall", "static", "inline", "export", "message"};
        const QString word = m_token.text.toLower();
        if (!directives.contains(word))
            break;
        next();
        if (word == QLatin1String("forward"))
            forward = true;
        if (word == QLatin1String("message"))
            expression();
        expect(Tok::Semicolon);
    }

    Routine* routine = nullptr;
    if (owner) {
        auto it = owner->methods.constFind(n.text.toLower());
        if (it == owner->methods.constEnd())
            failAt(n.line, n.column,
                   QStringLiteral("method '%1' is not declared in class '%2'").arg(n.text, owner->name));
        routine = it.value();
        if (routine->defined)
            failAt(n.line, n.column, QStringLiteral("method '%1.%2' is defined twice").arg(owner->name, n.text));
        if (hasParams)
            routine->params = std::move(params);
        if (result)
            routine->result = result;
    } else {
        if (const Symbol* existing = lookup(n.text); existing && existing->kind == Symbol::Kind::Routine
            && m_scopes.back().names.contains(n.text.toLower())) {
            if (existing->routine->defined || forward)
                failAt(n.line, n.column, QStringLiteral("identifier redeclared: '%1'").arg(n.text));
            routine = existing->routine;
            if (hasParams)
                routine->params = std::move(params);
            if (result)
                routine->result = result;
        } else {
            m_program.routines.push_back(std::make_unique<Routine>());
            routine = m_program.routines.back().get();
            routine->name = n.text;
            routine->unit = m_unit;
            routine->isFunction = kind == Tok::Function;
            routine->params = std::move(params);
            routine->result = result;
            routine->level = currentLevel() + 1;
            routine->line = n.line;
            routine->column = n.column;
            if (routine->level == 1)
                m_unit->routines.push_back(routine);
            Symbol s;
            s.kind = Symbol::Kind::Routine;
            s.routine = routine;
            declare(n.text, s, n.line, n.column);
        }
    }
    if (forward)
        return;
    routineBody(routine);
    expect(Tok::Semicolon);
}

// parameters -> '(' [ CONST | VAR | OUT ] name { ',' name } [ ':' type ] [ '=' expression ] { ';' ... } ')'
std::vector<Param> Parser::parameterList()
{
    std::vector<Param> params;
    if (!accept(Tok::LParen))
        return params;
    if (accept(Tok::RParen))
        return params;
    do {
        ParamMode mode = ParamMode::Value;
        if (accept(Tok::Const))
            mode = ParamMode::Const;
        else if (accept(Tok::Var))
            mode = ParamMode::Var;
        else if (checkWord("out")) {
            next();
            mode = ParamMode::Out;
        }
        std::vector<QString> names{identifier().text};
        while (accept(Tok::Comma))
            names.push_back(identifier().text);
        const TypeDesc* t = nullptr;
        if (accept(Tok::Colon)) {
            if (accept(Tok::Array)) { // open arrays, `array of const` included
                expect(Tok::Of);
                if (!accept(Tok::Const))
                    type();
            } else {
                t = type();
            }
        }
        ExprPtr defaultValue;
        const int line = m_token.line, column = m_token.column;
        if (accept(Tok::Equal))
            defaultValue = literal(constantValue(expression(), line, column), line, column);
        for (const QString& n : names) {
            Param p;
            p.name = n;
            p.mode = mode;
            p.type = t;
            if (defaultValue)
                p.defaultValue = literal(defaultValue->value, line, column);
            params.push_back(std::move(p));
        }
    } while (accept(Tok::Semicolon));
    expect(Tok::RParen);
    return params;
}

// body -> declarations BEGIN statements END
void Parser::routineBody(Routine* routine)
{
    const auto savedWiths = std::move(m_withs);
    m_withs.clear();
    RoutineContext ctx;
    ctx.routine = routine;
    if (!m_routines.empty() && context().selfClass) { // a routine nested in a method still sees Self
        ctx.selfClass = context().selfClass;
        ctx.selfLevel = context().selfLevel;
        ctx.selfSlot = context().selfSlot;
    }
    m_routines.push_back(ctx);
    m_scopes.push_back(Scope{{}, routine->level});
    routine->slotCount = 0;
    routine->slotTypes.clear();
    for (const Param& p : routine->params) {
        Symbol s;
        s.kind = Symbol::Kind::Variable;
        s.level = routine->level;
        s.byRef = p.mode == ParamMode::Var || p.mode == ParamMode::Out;
        s.type = p.type;
        s.slot = newSlot(s.byRef ? nullptr : p.type);
        declare(p.name, s, routine->line, routine->column);
    }
    if (routine->owner) {
        routine->selfSlot = newSlot(routine->owner->type);
        context().selfClass = routine->owner;
        context().selfLevel = routine->level;
        context().selfSlot = routine->selfSlot;
        Symbol s;
        s.kind = Symbol::Kind::Variable;
        s.level = routine->level;
        s.slot = routine->selfSlot;
        s.type = routine->owner->type;
        m_scopes.back().names.insert(QStringLiteral("self"), s);
    }
    if (routine->isFunction) {
        routine->resultSlot = newSlot(routine->result);
        Symbol s;
        s.kind = Symbol::Kind::Variable;
        s.level = routine->level;
        s.slot = routine->resultSlot;
        s.type = routine->result;
        m_scopes.back().names.insert(QStringLiteral("result"), s);
    }
    declarations(false);
    if (!check(Tok::Begin))
        fail(QStringLiteral("expected 'begin' but found %1").arg(describe(m_token)));
    routine->body = compound();
    routine->defined = true;
    m_scopes.pop_back();
    m_routines.pop_back();
    m_withs = savedWiths;
}

// mainBlock -> BEGIN statements END | statements (up to one of `until`)
Routine* Parser::mainBlock(const QString& blockName, std::vector<Tok> until)
{
    m_program.routines.push_back(std::make_unique<Routine>());
    Routine* routine = m_program.routines.back().get();
    routine->name = blockName;
    routine->unit = m_unit;
    routine->level = 1;
    routine->line = m_token.line;
    routine->column = m_token.column;
    m_routines.push_back(RoutineContext{routine});
    m_scopes.push_back(Scope{{}, 1});
    if (until.empty()) {
        routine->body = compound();
    } else {
        auto block = std::make_unique<Stmt>(StmtKind::Compound, m_token.line, m_token.column);
        while (std::find(until.begin(), until.end(), m_token.kind) == until.end()) {
            if (check(Tok::EndOfFile))
                fail(QStringLiteral("expected 'end' but found end of file"));
            block->body.push_back(statement());
            if (!accept(Tok::Semicolon))
                break;
        }
        routine->body = std::move(block);
    }
    routine->defined = true;
    m_scopes.pop_back();
    m_routines.pop_back();
    return routine;
}

// -------------------------------------------------------------------------------------------------- types

TypeDesc* Parser::newType(TypeKind kind, const QString& typeName)
{
    m_program.types.emplace_back();
    TypeDesc* t = &m_program.types.back();
    t->kind = kind;
    t->name = typeName;
    return t;
}

const TypeDesc* Parser::simpleType(TypeKind kind)
{
    const Symbol* s = nullptr;
    switch (kind) {
    case TypeKind::Integer: s = m_state.builtins.names.find(QStringLiteral("integer")).operator->(); break;
    case TypeKind::Real: s = m_state.builtins.names.find(QStringLiteral("double")).operator->(); break;
    case TypeKind::String: s = m_state.builtins.names.find(QStringLiteral("string")).operator->(); break;
    case TypeKind::Char: s = m_state.builtins.names.find(QStringLiteral("char")).operator->(); break;
    case TypeKind::Boolean: s = m_state.builtins.names.find(QStringLiteral("boolean")).operator->(); break;
    case TypeKind::DateTime: s = m_state.builtins.names.find(QStringLiteral("tdatetime")).operator->(); break;
    default: s = m_state.builtins.names.find(QStringLiteral("variant")).operator->(); break;
    }
    return s->type;
}

const TypeDesc* Parser::typeByName(const QString& typeName, bool declareUnknown)
{
    if (const Symbol* s = lookup(typeName)) {
        if (s->kind == Symbol::Kind::Type)
            return s->type;
        return nullptr;
    }
    if (!declareUnknown)
        return nullptr;
    // A class of the host or the library (TButton, TClientDataSet, TStringList): known by name only.
    TypeDesc* t = newType(TypeKind::Opaque, typeName);
    Symbol s;
    s.kind = Symbol::Kind::Type;
    s.type = t;
    m_state.builtins.names.insert(typeName.toLower(), s);
    return t;
}

// type -> name | name '..' constant | ARRAY [ '[' range { ',' range } ']' ] OF type | RECORD fields END
//       | SET OF type | '(' name { ',' name } ')' | CLASS ... END | '^' name | PROCEDURE ... [OF OBJECT]
const TypeDesc* Parser::type(const QString& nameForNew)
{
    Nesting nesting(*this);
    const int line = m_token.line, column = m_token.column;
    accept(Tok::Packed);
    if (accept(Tok::Caret)) {
        identifier();
        return simpleType(TypeKind::Variant);
    }
    if (check(Tok::Procedure) || check(Tok::Function)) { // procedural types: values of any kind
        const bool function = check(Tok::Function);
        next();
        parameterList();
        if (function && accept(Tok::Colon))
            type();
        if (accept(Tok::Of))
            identifier(); // of object
        return simpleType(TypeKind::Variant);
    }
    if (accept(Tok::Array)) {
        std::vector<std::pair<qint64, qint64>> ranges;
        if (accept(Tok::LBracket)) {
            do {
                const int l = m_token.line, c = m_token.column;
                const Value low = constantValue(expression(), l, c);
                expect(Tok::DotDot);
                const Value high = constantValue(expression(), l, c);
                ranges.emplace_back(ordinalOf(low), ordinalOf(high));
            } while (accept(Tok::Comma));
            expect(Tok::RBracket);
        }
        expect(Tok::Of);
        const TypeDesc* element = accept(Tok::Const) ? simpleType(TypeKind::Variant) : type();
        if (ranges.empty()) {
            TypeDesc* t = newType(TypeKind::DynArray, nameForNew);
            t->element = element;
            return t;
        }
        for (size_t i = ranges.size(); i-- > 0;) {
            if (ranges[i].second < ranges[i].first || ranges[i].second - ranges[i].first >= 16 * 1024 * 1024)
                failAt(line, column, QStringLiteral("invalid array bounds"));
            TypeDesc* t = newType(TypeKind::StaticArray, i == 0 ? nameForNew : QString());
            t->low = ranges[i].first;
            t->high = ranges[i].second;
            t->element = element;
            element = t;
        }
        return element;
    }
    if (accept(Tok::Record)) {
        TypeDesc* t = newType(TypeKind::Record, nameForNew);
        while (!check(Tok::End)) {
            if (check(Tok::Case))
                fail(QStringLiteral("variant records are not supported"));
            std::vector<Token> names{identifier()};
            while (accept(Tok::Comma))
                names.push_back(identifier());
            expect(Tok::Colon);
            const TypeDesc* ft = type();
            for (const Token& n : names) {
                if (t->fieldIndex(n.text) >= 0)
                    failAt(n.line, n.column, QStringLiteral("field '%1' declared twice").arg(n.text));
                t->fields.push_back(FieldDecl{n.text, ft});
            }
            if (!accept(Tok::Semicolon))
                break;
        }
        expectClosing(Tok::End, Tok::Record, line);
        return t;
    }
    if (accept(Tok::Set)) {
        expect(Tok::Of);
        TypeDesc* t = newType(TypeKind::Set, nameForNew);
        t->element = type();
        return t;
    }
    if (accept(Tok::LParen)) { // an enumeration: its names become constants 0, 1, 2, ...
        TypeDesc* t = newType(TypeKind::Enum, nameForNew);
        do {
            const Token n = identifier();
            Symbol s;
            s.kind = Symbol::Kind::Constant;
            s.constant = qint64(t->enumNames.size());
            declare(n.text, s, n.line, n.column);
            t->enumNames << n.text;
        } while (accept(Tok::Comma));
        expect(Tok::RParen);
        return t;
    }
    if (check(Tok::Class))
        return classType(nameForNew);
    if (check(Tok::Identifier) && !check(Tok::DotDot)) {
        const Token n = m_token;
        if (n.text.compare(QLatin1String("string"), Qt::CaseInsensitive) == 0) {
            next();
            if (accept(Tok::LBracket)) { // string[20]
                expression();
                expect(Tok::RBracket);
            }
            return simpleType(TypeKind::String);
        }
        const Symbol* s = lookup(n.text);
        if (!s || s->kind == Symbol::Kind::Type) {
            next();
            if (accept(Tok::Dot)) // Unit.TypeName
                return typeByName(identifier().text, true);
            return typeByName(n.text, true);
        }
    }
    // A subrange of constants: lo..hi
    const Value low = constantValue(expression(), line, column);
    expect(Tok::DotDot);
    constantValue(expression(), line, column);
    return low.isString() ? simpleType(TypeKind::Char) : simpleType(TypeKind::Integer);
}

// classType -> CLASS [ '(' base { ',' interface } ')' ] { field | method | visibility } END | CLASS OF name
const TypeDesc* Parser::classType(const QString& className)
{
    const int line = m_token.line;
    expect(Tok::Class);
    if (accept(Tok::Of)) {
        identifier();
        return simpleType(TypeKind::Variant);
    }
    // A forward declaration (`TFoo = class;`) gets its body later under the same type.
    TypeDesc* t = nullptr;
    ClassDecl* decl = nullptr;
    if (const Symbol* s = lookup(className); s && s->kind == Symbol::Kind::Type && s->type->kind == TypeKind::Class
        && s->type->classDecl->fields.empty() && s->type->classDecl->methods.isEmpty()) {
        t = const_cast<TypeDesc*>(s->type);
        decl = const_cast<ClassDecl*>(t->classDecl);
    } else {
        m_program.classes.push_back(std::make_unique<ClassDecl>());
        decl = m_program.classes.back().get();
        decl->name = className;
        t = newType(TypeKind::Class, className);
        t->classDecl = decl;
        decl->type = t;
        m_unit->classes.push_back(decl);
    }
    if (check(Tok::Semicolon))
        return t;
    if (accept(Tok::LParen)) {
        const Token baseName = identifier();
        while (accept(Tok::Comma))
            identifier();
        expect(Tok::RParen);
        const TypeDesc* base = typeByName(baseName.text, false);
        if (base && base->kind == TypeKind::Class) {
            decl->base = base->classDecl;
            decl->fields = decl->base->fields;
            decl->isException = decl->base->isException;
        } else if (baseName.text.compare(QLatin1String("TObject"), Qt::CaseInsensitive) != 0) {
            decl->hostBase = baseName.text;
        }
    }
    if (check(Tok::Semicolon))
        return t; // `TFoo = class(TBar);`
    while (!check(Tok::End)) {
        if (check(Tok::EndOfFile))
            break;
        if (checkWord("private") || checkWord("public") || checkWord("protected") || checkWord("published")
            || checkWord("strict")) {
            next();
            continue;
        }
        if (check(Tok::Property))
            fail(QStringLiteral("properties of script classes are not supported"));
        if (check(Tok::Procedure) || check(Tok::Function) || check(Tok::Constructor) || check(Tok::Destructor)
            || check(Tok::Class)) {
            accept(Tok::Class);
            const Tok kind = m_token.kind;
            next();
            const Token n = identifier();
            m_program.routines.push_back(std::make_unique<Routine>());
            Routine* r = m_program.routines.back().get();
            r->name = n.text;
            r->unit = m_unit;
            r->owner = decl;
            r->line = n.line;
            r->column = n.column;
            r->isFunction = kind == Tok::Function;
            r->methodKind = kind == Tok::Constructor  ? MethodKind::Constructor
                          : kind == Tok::Destructor ? MethodKind::Destructor
                                                    : MethodKind::Plain;
            r->params = parameterList();
            if (r->isFunction) {
                expect(Tok::Colon);
                r->result = type();
            }
            expect(Tok::Semicolon);
            while (check(Tok::Identifier)) {
                const QString word = m_token.text.toLower();
                if (word == QLatin1String("virtual") || word == QLatin1String("dynamic")
                    || word == QLatin1String("override") || word == QLatin1String("abstract")) {
                    r->isVirtual = true;
                    if (word == QLatin1String("abstract"))
                        r->defined = true;
                } else if (word != QLatin1String("overload") && word != QLatin1String("reintroduce")
                           && word != QLatin1String("static")) {
                    break;
                }
                next();
                expect(Tok::Semicolon);
            }
            if (decl->methods.contains(n.text.toLower()))
                failAt(n.line, n.column, QStringLiteral("method '%1' declared twice").arg(n.text));
            decl->methods.insert(n.text.toLower(), r);
            m_unit->routines.push_back(r);
            continue;
        }
        std::vector<Token> names{identifier()};
        while (accept(Tok::Comma))
            names.push_back(identifier());
        expect(Tok::Colon);
        const TypeDesc* ft = type();
        for (const Token& n : names)
            decl->fields.push_back(FieldDecl{n.text, ft});
        if (!accept(Tok::Semicolon))
            break;
    }
    expectClosing(Tok::End, Tok::Class, line);
    return t;
}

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

std::vector<StmtPtr> Parser::statementList(std::initializer_list<Tok> until)
{
    std::vector<StmtPtr> list;
    for (;;) {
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
    const int line = m_token.line, column = m_token.column;
    expect(Tok::Begin);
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
    auto s = std::make_unique<Stmt>(StmtKind::If, m_token.line, m_token.column);
    expect(Tok::If);
    s->value = expression();
    expect(Tok::Then);
    s->first = statement();
    if (accept(Tok::Else))
        s->second = statement();
    return s;
}

// caseStatement -> CASE expression OF { label { ',' label } ':' statement ';' } [ ELSE statements ] END
StmtPtr Parser::caseStatement()
{
    const int line = m_token.line;
    auto s = std::make_unique<Stmt>(StmtKind::Case, line, m_token.column);
    expect(Tok::Case);
    s->value = expression();
    expect(Tok::Of);
    while (!check(Tok::Else) && !check(Tok::End)) {
        CaseBranch branch;
        do {
            ExprPtr label = expression();
            if (check(Tok::DotDot)) {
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
        if (!accept(Tok::Semicolon))
            break;
    }
    if (accept(Tok::Else)) {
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
    if (!isVariable(*s->target) || s->target->kind == ExprKind::Index || s->target->kind == ExprKind::Field)
        failAt(n.line, n.column, QStringLiteral("for-loop variable must be a simple variable"));
    expect(Tok::Assign);
    s->value = expression();
    if (accept(Tok::Downto))
        s->downto = true;
    else
        expect(Tok::To);
    s->limit = expression();
    expect(Tok::Do);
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
    ++m_loopDepth;
    s->body = statementList({Tok::Until});
    --m_loopDepth;
    expectClosing(Tok::Until, Tok::Repeat, line);
    s->value = expression();
    return s;
}

// withStatement -> WITH expression { ',' expression } DO statement
StmtPtr Parser::withStatement()
{
    const int line = m_token.line, column = m_token.column;
    expect(Tok::With);
    std::vector<StmtPtr> chain;
    const size_t withsBefore = m_withs.size();
    do {
        auto s = std::make_unique<Stmt>(StmtKind::With, line, column);
        s->value = expression();
        const TypeDesc* t = s->value->type;
        s->slot = newSlot(t);
        WithEntry entry;
        entry.slot = s->slot;
        if (t && (t->kind == TypeKind::Record || t->kind == TypeKind::Class))
            entry.type = t;
        m_withs.push_back(entry);
        chain.push_back(std::move(s));
    } while (accept(Tok::Comma));
    expect(Tok::Do);
    StmtPtr body = statement();
    m_withs.resize(withsBefore);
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
    auto body = statementList({Tok::Except, Tok::Finally});
    if (accept(Tok::Finally)) {
        auto s = std::make_unique<Stmt>(StmtKind::TryFinally, line, column);
        s->body = std::move(body);
        auto finallyPart = std::make_unique<Stmt>(StmtKind::Compound, m_token.line, m_token.column);
        finallyPart->body = statementList({Tok::End});
        s->second = std::move(finallyPart);
        expectClosing(Tok::End, Tok::Try, line);
        return s;
    }
    if (!check(Tok::Except))
        expectClosing(Tok::Except, Tok::Try, line);
    next();
    auto s = std::make_unique<Stmt>(StmtKind::TryExcept, line, column);
    s->body = std::move(body);
    if (checkWord("on")) {
        while (checkWord("on")) {
            next();
            ExceptHandler h;
            Token first = identifier();
            QString varName;
            if (accept(Tok::Colon)) {
                varName = first.text;
                first = identifier();
            }
            h.className = first.text;
            const TypeDesc* t = typeByName(first.text, false);
            if (t && t->kind == TypeKind::Class)
                h.classDecl = t->classDecl;
            expect(Tok::Do);
            if (!varName.isEmpty()) {
                h.slot = newSlot(t);
                Scope scope;
                scope.level = currentLevel();
                Symbol sym;
                sym.kind = Symbol::Kind::Variable;
                sym.level = currentLevel();
                sym.slot = h.slot;
                sym.type = t;
                scope.names.insert(varName.toLower(), sym);
                m_scopes.push_back(std::move(scope));
                h.body = statement();
                m_scopes.pop_back();
            } else {
                h.body = statement();
            }
            s->handlers.push_back(std::move(h));
            if (!accept(Tok::Semicolon))
                break;
        }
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
    if (!check(Tok::Semicolon) && !check(Tok::End) && !check(Tok::Else) && !check(Tok::Until)) {
        s->value = expression();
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
    if (check(Tok::Identifier) && !lookup(m_token.text)) {
        const QString word = m_token.text.toLower();
        if (word == QLatin1String("exit")) {
            next();
            auto s = std::make_unique<Stmt>(StmtKind::Exit, line, column);
            if (accept(Tok::LParen)) {
                if (!check(Tok::RParen)) {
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
            if (m_loopDepth == 0)
                fail(QStringLiteral("'%1' outside a loop").arg(m_token.text));
            next();
            return std::make_unique<Stmt>(word == QLatin1String("break") ? StmtKind::Break : StmtKind::Continue,
                                          line, column);
        }
    }
    ExprPtr target = expression();
    if (check(Tok::Assign))
        return assignment(std::move(target), line, column);
    switch (target->kind) {
    case ExprKind::CallRoutine:
    case ExprKind::CallLibrary:
    case ExprKind::CallHost:
    case ExprKind::Member:
    case ExprKind::Dynamic:
    case ExprKind::Inherited:
        break;
    case ExprKind::MethodPointer: // a procedure named without arguments is a call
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
    case ExprKind::CallHost:
        if (!target->args.empty())
            failAt(opLine, opColumn, QStringLiteral("cannot assign to a call"));
        break;
    default:
        failAt(line, column, QStringLiteral("left side cannot be assigned to"));
    }
    ExprPtr value = expression();
    if (value->kind == ExprKind::CallRoutine && !value->hasParens && value->routine
        && !value->routine->isFunction)
        value->kind = ExprKind::MethodPointer; // Button1.OnClick := Button1Click
    const TypeDesc* t = target->type;
    if (target->kind == ExprKind::Local) {
        // s := s + a + b ... appends to s in place, so that building a string in a loop stays linear.
        std::vector<ExprPtr> parts;
        Expr* left = value.get();
        while (left->kind == ExprKind::Binary && left->op == Op::Add)
            left = left->a.get();
        const bool append = left != value.get() && left->kind == ExprKind::Local && left->slot == target->slot
            && (!t || t->kind == TypeKind::String || t->kind == TypeKind::Variant);
        if (append) {
            for (Expr* e = value.get(); e != left; e = e->a.get())
                parts.push_back(std::move(e->b));
            std::reverse(parts.begin(), parts.end());
        }
        auto s = std::make_unique<Stmt>(append ? StmtKind::AppendLocal : StmtKind::AssignLocal, line, column);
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
    if (e->kind == ExprKind::SetCtor && e->index == 1) // a constant set
        return e->value;
    if (e->kind != ExprKind::Literal)
        failAt(line, column, QStringLiteral("constant expression expected"));
    return e->value;
}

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

// expression -> unary { binaryOperator expression }, by the binding powers of kBinaryOps
ExprPtr Parser::expression(int minPower)
{
    Nesting nesting(*this);
    ExprPtr left = unary();
    for (;;) {
        const int line = m_token.line, column = m_token.column;
        if ((check(Tok::Is) && kIsPower >= minPower) || (check(Tok::As) && kAsPower >= minPower)) {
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
            continue;
        }
        const BinaryLevel* level = binaryLevel(m_token.kind);
        if (!level || level->power < minPower)
            return left;
        next();
        auto e = std::make_unique<Expr>(ExprKind::Binary, line, column);
        e->op = level->op;
        e->a = std::move(left);
        e->b = expression(level->power + 1);
        const TypeDesc* ta = e->a->type;
        const TypeDesc* tb = e->b->type;
        e->intOperands = ta && tb && ta->kind == TypeKind::Integer && tb->kind == TypeKind::Integer;
        if (level->power == 1)
            e->type = simpleType(TypeKind::Boolean);
        else if (ta && tb && ta->kind == tb->kind
                 && (ta->kind == TypeKind::Integer || ta->kind == TypeKind::String || ta->kind == TypeKind::Real)
                 && e->op != Op::Div)
            e->type = ta;
        left = foldConstant(std::move(e));
    }
}

// unary -> NOT unary | '-' unary | '+' unary | '@' designator | primary postfix
ExprPtr Parser::unary()
{
    Nesting nesting(*this);
    const int line = m_token.line, column = m_token.column;
    if (check(Tok::Not) || check(Tok::Minus) || check(Tok::Plus)) {
        const Op op = check(Tok::Not) ? Op::Not : check(Tok::Minus) ? Op::Neg : Op::Pos;
        next();
        auto e = std::make_unique<Expr>(ExprKind::Unary, line, column);
        e->op = op;
        e->a = unary();
        e->type = op == Op::Not && e->a->type && e->a->type->kind == TypeKind::Boolean ? e->a->type : e->a->type;
        return foldConstant(std::move(e));
    }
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
                    const qint64 lo = ordinalOf(item->a->value), hi = ordinalOf(item->b->value);
                    if (hi - lo > 65536)
                        throw ScriptError(QStringLiteral("set range too large"));
                    for (qint64 i = lo; i <= hi; ++i)
                        items.push_back(i);
                } else {
                    items.push_back(ordinalOf(item->value));
                }
            }
            bool onlyOrdinals = true;
            for (const ExprPtr& item : e->args)
                if (item->kind == ExprKind::Literal && item->value.kind() != Kind::Integer
                    && !(item->value.isString() && item->value.rawString().size() == 1)
                    && item->value.kind() != Kind::Boolean)
                    onlyOrdinals = false;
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
ExprPtr Parser::inheritedCall()
{
    const Token at = m_token;
    expect(Tok::Inherited);
    if (m_routines.empty() || !context().routine->owner)
        failAt(at.line, at.column, QStringLiteral("'inherited' outside a method"));
    const Routine* current = context().routine;
    auto e = std::make_unique<Expr>(ExprKind::Inherited, at.line, at.column);
    QString methodName = current->name;
    const bool named = check(Tok::Identifier);
    if (named)
        methodName = identifier().text;
    const ClassDecl* base = current->owner->base;
    e->routine = base ? base->findMethod(methodName) : nullptr;
    e->depth = currentLevel() - context().selfLevel;
    e->slot = context().selfSlot;
    e->name = methodName;
    if (named && check(Tok::LParen)) {
        e->args = arguments(e->routine, nullptr);
        e->hasParens = true;
    } else if (!named) {
        // `inherited;` passes the method's own parameters on
        for (size_t i = 0; i < current->params.size(); ++i) {
            auto arg = std::make_unique<Expr>(ExprKind::Local, at.line, at.column);
            arg->slot = int(i);
            if (current->params[i].mode == ParamMode::Var || current->params[i].mode == ParamMode::Out)
                arg->kind = ExprKind::VarParam;
            e->args.push_back(std::move(arg));
        }
        e->hasParens = true;
    }
    if (e->routine)
        e->type = e->routine->result;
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
            if (routine && i < routine->params.size())
                byRef = routine->params[i].mode == ParamMode::Var || routine->params[i].mode == ParamMode::Out;
            if (entry && i < 32)
                byRef = (entry->varMask >> i) & 1;
            if (byRef && !isVariable(*arg))
                failAt(argLine, argColumn, QStringLiteral("variable required"));
            if (arg->kind == ExprKind::SetCtor)
                arg->hasParens = true; // [a, b] as an argument is an open array unless it is a constant set
            args.push_back(std::move(arg));
        } while (accept(Tok::Comma));
    }
    expectClosing(Tok::RParen, Tok::LParen, line);
    return args;
}

void Parser::checkArgumentCount(const std::vector<ExprPtr>& args, int min, int max, const QString& what, int line,
                                int column)
{
    if (int(args.size()) < min)
        failAt(line, column, QStringLiteral("not enough arguments for '%1'").arg(what));
    if (max >= 0 && int(args.size()) > max)
        failAt(line, column, QStringLiteral("too many arguments for '%1'").arg(what));
}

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
    const QString what = routine->owner ? routine->owner->name + QLatin1Char('.') + routine->name : routine->name;
    if (routine->builtin == Builtin::None)
        checkArgumentCount(e->args, routine->minArgs(), int(routine->params.size()), what, at.line, at.column);
    return e;
}

bool Parser::hasDynamicScope() const
{
    for (const WithEntry& w : m_withs)
        if (!w.type)
            return true;
    return false;
}

ExprPtr Parser::hostName(const Token& n, const LibraryEntry* fallback)
{
    const bool selfBase = !m_routines.empty() && context().selfClass
        && !context().selfClass->rootHostBase().isEmpty();
    const bool dynamic = hasDynamicScope() || (selfBase && !fallback);
    auto e = std::make_unique<Expr>(dynamic ? ExprKind::Dynamic : ExprKind::CallHost, n.line, n.column);
    e->name = n.text;
    if (check(Tok::LParen)) {
        e->args = arguments(nullptr, nullptr);
        e->hasParens = true;
    }
    if (dynamic) {
        for (size_t i = m_withs.size(); i-- > 0;)
            if (!m_withs[i].type)
                e->withRefs.push_back(WithRef{false, m_withs[i].slot});
        e->checkSelfBase = selfBase && !fallback;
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
        auto base = std::make_unique<Expr>(ExprKind::Local, n.line, n.column);
        base->slot = w.slot;
        base->type = w.type;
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
        checkArgumentCount(e->args, entry->minArgs, entry->maxArgs, QString::fromLatin1(entry->name), n.line,
                           n.column);
        return e;
    }
    if (auto constant = libraryConstant(n.text))
        return literal(*constant, n.line, n.column);
    if (auto cls = libraryClass(n.text))
        return literal(Value::ofKind(Kind::HostClass, cls), n.line, n.column);
    return hostName(n, nullptr);
}

// postfix -> { '.' name [ '(' arguments ')' ] | '[' expression { ',' expression } ']' | '^' }
ExprPtr Parser::postfix(ExprPtr base)
{
    for (;;) {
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
            e->a = std::move(base);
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
            if (method->methodKind == MethodKind::Constructor)
                call->type = cls->type;
            return call;
        }
    }
    auto e = std::make_unique<Expr>(ExprKind::Member, n.line, n.column);
    e->name = n.text;
    if (cls && base->kind == ExprKind::ClassRef
        && (n.text.compare(QLatin1String("Create"), Qt::CaseInsensitive) == 0))
        e->type = cls->type; // the default constructor
    e->a = std::move(base);
    if (check(Tok::LParen)) {
        e->args = arguments(nullptr, nullptr);
        e->hasParens = true;
    }
    return e;
}

// ---------------------------------------------------------------------------------------------------- names

const Symbol* Parser::lookup(const QString& symbolName, int* scopeIndex) const
{
    const QString key = symbolName.toLower();
    for (size_t i = m_scopes.size(); i-- > 0;) {
        auto it = m_scopes[i].names.constFind(key);
        if (it != m_scopes[i].names.constEnd()) {
            if (scopeIndex)
                *scopeIndex = int(i);
            return &it.value();
        }
    }
    if (scopeIndex)
        *scopeIndex = -1;
    for (size_t i = m_usedScopes.size(); i-- > 0;) {
        auto it = m_usedScopes[i]->names.constFind(key);
        if (it != m_usedScopes[i]->names.constEnd())
            return &it.value();
    }
    auto it = m_state.builtins.names.constFind(key);
    if (it != m_state.builtins.names.constEnd())
        return &it.value();
    return nullptr;
}

void Parser::declare(const QString& symbolName, Symbol symbol, int line, int column)
{
    Scope& scope = m_scopes.back();
    const QString key = symbolName.toLower();
    if (scope.names.contains(key))
        failAt(line, column, QStringLiteral("identifier redeclared: '%1'").arg(symbolName));
    scope.names.insert(key, std::move(symbol));
}

ExprPtr Parser::variable(const Symbol& s, int line, int column)
{
    if (s.kind == Symbol::Kind::Global) {
        auto e = std::make_unique<Expr>(ExprKind::Global, line, column);
        e->slot = s.slot;
        e->type = m_program.globals[size_t(s.slot)].type;
        return e;
    }
    const int depth = currentLevel() - s.level;
    auto e = std::make_unique<Expr>(s.byRef ? ExprKind::VarParam : depth == 0 ? ExprKind::Local : ExprKind::Outer,
                                    line, column);
    e->slot = s.slot;
    e->depth = depth;
    e->type = s.type;
    return e;
}

int Parser::newSlot(const TypeDesc* t)
{
    Routine* r = context().routine;
    r->slotTypes.push_back(t);
    return r->slotCount++;
}

// The names every program knows: the simple types and the exception classes.
void addBuiltins(CompileState& state)
{
    Program& program = state.program;
    for (const SimpleTypeName& n : kSimpleTypes) {
        program.types.emplace_back();
        TypeDesc* t = &program.types.back();
        t->kind = n.kind;
        t->name = QString::fromLatin1(n.name);
        Symbol s;
        s.kind = Symbol::Kind::Type;
        s.type = t;
        state.builtins.names.insert(t->name, s);
    }
    const TypeDesc* stringType = state.builtins.names.value(QStringLiteral("string")).type;
    for (const auto& [name, baseName] : kExceptionClasses) {
        program.classes.push_back(std::make_unique<ClassDecl>());
        ClassDecl* c = program.classes.back().get();
        c->name = QString::fromLatin1(name);
        c->isException = true;
        if (baseName) {
            c->base = program.findClass(QString::fromLatin1(baseName));
            c->fields = c->base->fields;
        } else {
            c->fields.push_back(FieldDecl{QStringLiteral("Message"), stringType});
            for (auto [ctorName, builtin] : {std::pair{"create", Builtin::ExceptionCreate},
                                             std::pair{"createfmt", Builtin::ExceptionCreateFmt}}) {
                program.routines.push_back(std::make_unique<Routine>());
                Routine* r = program.routines.back().get();
                r->name = QString::fromLatin1(ctorName);
                r->owner = c;
                r->methodKind = MethodKind::Constructor;
                r->builtin = builtin;
                r->defined = true;
                c->methods.insert(r->name, r);
            }
        }
        program.types.emplace_back();
        TypeDesc* t = &program.types.back();
        t->kind = TypeKind::Class;
        t->name = c->name;
        t->classDecl = c;
        c->type = t;
        Symbol s;
        s.kind = Symbol::Kind::Type;
        s.type = t;
        state.builtins.names.insert(c->name.toLower(), s);
    }
}

} // namespace

std::shared_ptr<const Program> compile(const QString& source, const QString& sourceName, Host* host,
                                       const QString& folder)
{
    auto program = std::make_shared<Program>();
    CompileState state{*program, host, folder, {}, {}, {}};
    addBuiltins(state);
    Parser parser(state, source, sourceName);
    parser.unit();
    return program;
}

std::shared_ptr<const Program> compileFile(const QString& path, Host* host)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ScriptError(QStringLiteral("Cannot open the script file '%1'").arg(path),
                          QStringLiteral("EFOpenError"));
    QByteArray bytes = file.readAll();
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        text = QString::fromUtf8(bytes.mid(3));
    else if (bytes.startsWith("\xFF\xFE"))
        text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    else
        text = QString::fromUtf8(bytes);
    const QFileInfo info(path);
    return compile(text, info.completeBaseName(), host, info.absolutePath());
}

} // namespace script
