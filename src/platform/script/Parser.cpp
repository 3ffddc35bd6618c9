/*
 * Turns script source into a Program by recursive descent. unit picks the form (program, unit or
 * bare script). The declaration sections fill a stack of scopes and the Program's lists of
 * globals, routines, types and classes, while compound and statement build the bodies. Names
 * resolve through the parser's own scopes, then the scopes of used units, then the builtins that
 * addBuiltins fills before the first parse. A uses clause parses another unit with a fresh Parser
 * over the same CompileState, which records finished unit scopes and the units still being
 * compiled. Each routine being parsed has a RoutineContext on m_routines and numbered slots for
 * its parameters, Self, Result and locals.
 */
#include "script/Parser.h"

#include "script/Parser_p.h"

#include "text/CodePage874.h"

#include "script/Operators.h"
#include "script/ScriptError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

#include <array>

namespace script {

namespace parser {

namespace {

// How many values a static array may hold in all, nested arrays and records of arrays counted together: each
// is made when its variable is.
constexpr qint64 kMaxArrayCells = 16 * 1024 * 1024;

// The values a variable of type `t` holds, counted up to just past kMaxArrayCells.
qint64 cellCount(const TypeDesc* t)
{
    // A static array holds its span times its element's count: array[1..10] of array[0..4] of
    // Integer gives 10 * 5 = 50. Capping every result at kMaxArrayCells + 1 keeps nested products
    // small while still marking them as too large.
    if (t && t->kind == TypeKind::StaticArray)
        return std::min(kMaxArrayCells + 1, (t->high - t->low + 1) * cellCount(t->element));
    if (t && t->kind == TypeKind::Record) {
        qint64 cells = 0;
        for (const FieldDecl& field : t->fields)
            cells = std::min(kMaxArrayCells + 1, cells + cellCount(field.type));
        // A record without fields still counts as one value, so it never makes an enclosing array
        // count as zero.
        return std::max<qint64>(cells, 1);
    }
    return 1;
}

bool isLibraryUnit(const QString& name)
{
    static const QSet<QString> names{
        "system", "sysutils", "classes", "variants", "dateutils", "strutils", "math", "dialogs", "forms",
        "controls", "stdctrls", "extctrls", "graphics", "windows", "messages", "db", "dbclient", "comctrls",
        "buttons", "grids", "dbgrids", "mask", "menus", "shellapi", "registry", "inifiles", "types",
    };
    // Compared in lower case. usesClause does not search for a file of a unit with one of these
    // names.
    return names.contains(name.toLower());
}

struct SimpleTypeName {
    const char* name;
    TypeKind kind;
};

// The simple types whose range is small enough to index a static array with.
struct TypeRange {
    const char* name;
    qint64 low;
    qint64 high;
};

// addBuiltins gives the types named here these bounds and marks them bounded, which lets them
// stand as the index of a static array, as in array[Byte].
constexpr std::array kTypeRanges{
    TypeRange{"byte", 0, 255},           TypeRange{"shortint", -128, 127}, TypeRange{"smallint", -32768, 32767},
    TypeRange{"word", 0, 65535},         TypeRange{"char", 0, 65535},      TypeRange{"widechar", 0, 65535},
    TypeRange{"ansichar", 0, 255},
};

// Keys are already lower case, as lookup expects. Several names share one kind, and pointer is
// read as a Variant.
constexpr std::array kSimpleTypes{
    SimpleTypeName{"integer", TypeKind::Integer},   SimpleTypeName{"int64", TypeKind::Integer},
    SimpleTypeName{"cardinal", TypeKind::Integer},  SimpleTypeName{"longint", TypeKind::Integer},
    SimpleTypeName{"longword", TypeKind::Integer},  SimpleTypeName{"word", TypeKind::Integer},
    SimpleTypeName{"byte", TypeKind::Integer},      SimpleTypeName{"shortint", TypeKind::Integer},
    SimpleTypeName{"smallint", TypeKind::Integer},  SimpleTypeName{"nativeint", TypeKind::Integer},
    SimpleTypeName{"uint64", TypeKind::Integer},    SimpleTypeName{"double", TypeKind::Real},
    SimpleTypeName{"real", TypeKind::Real},         SimpleTypeName{"single", TypeKind::Real},
    SimpleTypeName{"extended", TypeKind::Real},     SimpleTypeName{"currency", TypeKind::Currency},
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
constexpr std::array<std::pair<const char*, const char*>, 22> kExceptionClasses{{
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
    {"EOutOfMemory", "Exception"},
    {"EStackOverflow", "Exception"},
    {"EParserError", "Exception"},
    {"EFOpenError", "Exception"},
    {"EFCreateError", "Exception"},
}};

} // namespace

// ------------------------------------------------------------------------------------------------ units

// unit -> [ PROGRAM name ';' | UNIT name ';' INTERFACE ... IMPLEMENTATION ] usesClause declarations
//         [ INITIALIZATION statements ] [ FINALIZATION statements ] [ BEGIN statements ] END '.'
Unit* Parser::unit()
{
    // The Unit stays owned here until it is moved into the Program at the end. m_unit lets the
    // section parsers attach globals, routines and classes to it.
    auto owned = std::make_unique<Unit>();
    m_unit = owned.get();
    m_unit->fileName = m_sourceName;
    // The unit's outermost scope. A copy of it is stored at the end, and other units see it
    // through uses.
    m_scopes.push_back(Scope{});
    if (accept(Tok::Program)) {
        m_unit->kind = Unit::Kind::Program;
        m_unit->name = identifier().text;
        if (accept(Tok::LParen)) { // program X(input, output);
            // The program heading's parameter list is skipped token by token.
            while (!accept(Tok::RParen))
                next();
        }
        expect(Tok::Semicolon);
        usesClause();
        declarations(true);
        // The line where the main block starts, handed to expectClosing when the final dot is
        // missing.
        const int line = m_token.line;
        if (!check(Tok::Begin))
            fail(QStringLiteral("expected 'begin' but found %1").arg(describe(m_token)));
        // The main program body becomes the unit's initialization routine.
        m_unit->initialization = mainBlock(QStringLiteral("main block"), {});
        if (!accept(Tok::Dot))
            expectClosing(Tok::Dot, Tok::Program, line);
    } else if (accept(Tok::Unit)) {
        m_unit->kind = Unit::Kind::Unit;
        m_unit->name = identifier().text;
        expect(Tok::Semicolon);
        expect(Tok::Interface);
        usesClause();
        // With interfacePart set, routine headings here are forward declarations whose bodies must
        // follow in the implementation part.
        declarations(true, true);
        expect(Tok::Implementation);
        usesClause();
        declarations(true);
        // A unit ends in one of two ways. An initialization section runs up to finalization or
        // end. Otherwise a plain begin...end block is followed directly by the dot and has no
        // finalization.
        if (check(Tok::Initialization)) {
            next();
            m_unit->initialization = mainBlock(QStringLiteral("initialization"), {Tok::Finalization, Tok::End});
        } else if (check(Tok::Begin)) {
            m_unit->initialization = mainBlock(QStringLiteral("initialization"), {});
            expect(Tok::Dot);
            // Skips the end and dot expected by the other forms.
            goto done;
        }
        if (accept(Tok::Finalization))
            m_unit->finalization = mainBlock(QStringLiteral("finalization"), {Tok::End});
        expect(Tok::End);
        expect(Tok::Dot);
    } else {
        // Without a program or unit heading, the file is a bare script named after its file. The
        // main block is optional and may end with a dot, a semicolon or nothing, but only the end
        // of the file may follow.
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
    // Every routine listed on the unit must end up defined: top-level routines, forward and
    // interface headings, and class methods. Builtins are exempt, and abstract methods were marked
    // defined when they were declared.
    for (Routine* r : m_unit->routines)
        if (!r->defined && r->builtin == Builtin::None)
            failAt(r->line, r->column, QStringLiteral("routine '%1' is declared but never defined").arg(r->name));
    // Whatever routine lookup finds under the name main becomes the unit's main.
    if (m_unit->kind == Unit::Kind::Unit)
        if (const Symbol* s = lookup(QStringLiteral("main")); s && s->kind == Symbol::Kind::Routine)
            m_unit->main = s->routine;
    // Stored under the lowercased name, so a later uses of this unit, from any parser sharing
    // m_state, takes this scope instead of parsing again.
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
        // The file name after in is read and skipped. The unit is still found by its name.
        if (accept(Tok::In)) // uses X in 'file.pas'
            expect(Tok::String);
        const QString key = unitName.text.toLower();
        // A unit finished earlier in this compilation is reused through its stored scope.
        if (auto found = m_state.unitScopes.find(key); found != m_state.unitScopes.end()) {
            m_usedScopes.push_back(found.value());
            continue;
        }
        // A key still in compiling means a unit's uses chain led back to itself, for example A
        // uses B and B uses A.
        if (m_state.compiling.contains(key))
            failAt(unitName.line, unitName.column, QStringLiteral("circular unit reference to '%1'").arg(unitName.text));
        // The host's source comes first. For a name that is not a library unit, Name.pas is then
        // sought with findFileIgnoringCase, first in the current directory and then in the
        // script's folder.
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
                    source = decodeSource(f.readAll());
                    // The found file's base name, not the spelling in uses, becomes the nested
                    // parser's source name.
                    fileName = QFileInfo(path).completeBaseName();
                }
            }
        }
        if (!source)
            continue; // a unit of the library, or one that is not there: its names reach the host
        // The key stays in compiling while the nested Parser runs, so a cycle through it fails
        // there. That Parser shares m_state and adds its own scope to unitScopes.
        m_state.compiling.insert(key);
        Parser used(m_state, *source, fileName);
        Unit* u = used.unit();
        m_state.compiling.remove(key);
        // Looked up by the name the unit declares in its own heading, which may differ from the
        // key used in uses.
        if (auto found = m_state.unitScopes.find(u->name.toLower()); found != m_state.unitScopes.end())
            m_usedScopes.push_back(found.value());
    } while (accept(Tok::Comma));
    expect(Tok::Semicolon);
}

// declarations -> { CONST ... | TYPE ... | VAR ... | routineDeclaration }
void Parser::declarations(bool global, bool interfacePart)
{
    // Sections may come in any order and repeat. The first token that starts none of them, such as
    // begin, implementation or end, ends the loop.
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
        // A typed constant, name: T = value, outside routines takes a new global slot with its
        // initializer, exactly like an initialized var.
        if (accept(Tok::Colon)) { // a typed constant is an initialized variable
            const TypeDesc* t = type();
            expect(Tok::Equal);
            ExprPtr init = expression();
            expect(Tok::Semicolon);
            Symbol s;
            s.type = t;
            // global is false inside routine bodies, and m_routines is empty only at unit level.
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
        // An untyped constant is folded to a Value now. The position of its expression is kept for
        // constantValue's errors.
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
        // type X = type Y: the second type keyword is accepted and dropped.
        accept(Tok::Type); // type X = type Y;
        // Passing the name lets a record, class, enum or array type carry it.
        const TypeDesc* t = type(n.text);
        expect(Tok::Semicolon);
        // A forward class (TFoo = class;) declared the name already. When classType fills that
        // same TypeDesc for the full declaration, a second declare would fail as a redeclaration,
        // so it is skipped.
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
        // One type and one optional initializer for the whole list: a, b: Integer gives two
        // symbols sharing the same TypeDesc.
        const TypeDesc* t = type();
        ExprPtr init;
        if (accept(Tok::Equal))
            init = expression();
        expect(Tok::Semicolon);
        for (const Token& n : names) {
            Symbol s;
            s.type = t;
            // Globals are numbered across all units in the Program's list. Locals take the next
            // slot of the routine being parsed, at its level.
            if (global) {
                GlobalVar g;
                g.name = n.text;
                g.slot = int(m_program.globals.size());
                g.type = t;
                g.unit = m_unit;
                // The initializer is moved, so it can go to one global only, the last name of the
                // list: in var a, b: Integer = 5, it belongs to b.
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
    // class procedure and class function are read as plain routines, with the class keyword
    // dropped.
    accept(Tok::Class);
    const Tok kind = m_token.kind;
    next();
    Token n = identifier();
    const ClassDecl* owner = nullptr;
    // Owner.Name defines a method that the class declaration listed. The owner must be a script
    // class, not an Opaque host type.
    if (accept(Tok::Dot)) {
        const TypeDesc* t = typeByName(n.text, false);
        if (!t || t->kind != TypeKind::Class)
            failAt(n.line, n.column, QStringLiteral("'%1' is not a class of this script").arg(n.text));
        owner = t->classDecl;
        n = identifier();
    }
    // Noted before parameterList consumes the parentheses. A definition written without a list
    // keeps the parameters of the declaration.
    const bool hasParams = check(Tok::LParen);
    std::vector<Param> params = parameterList();
    const TypeDesc* result = nullptr;
    if (kind == Tok::Function && accept(Tok::Colon))
        result = type();
    expect(Tok::Semicolon);
    // Every heading in an interface part is forward. Elsewhere only the forward directive makes it
    // so.
    bool forward = interfacePart;
    while (check(Tok::Identifier)) {
        // Directives are recognised by name in any case, each followed by a semicolon. The first
        // identifier that is not one ends the loop, and a message directive's argument is parsed
        // and dropped.
        static const QSet<QString> directives{"forward", "overload", "virtual", "override", "dynamic", "abstract",
                                              "reintroduce", "stdcall", "cdecl", "register", "pascal",
                                              "safecall", "static", "inline", "export", "message"};
        const QString word = m_token.text.toLower();
        if (word == QLatin1String("external"))
            failAt(m_token.line, m_token.column,
                   QStringLiteral("external routines (in libraries) cannot be called from scripts"));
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
        // A method body may be given only once.
        if (routine->defined)
            failAt(n.line, n.column, QStringLiteral("method '%1.%2' is defined twice").arg(owner->name, n.text));
        if (hasParams)
            routine->params = std::move(params);
        if (result)
            routine->result = result;
    } else {
        // A routine declared earlier in the innermost scope (a forward heading) is completed here.
        // A routine of the same name in an outer scope is shadowed by a new one instead.
        if (const Symbol* existing = lookup(n.text); existing && existing->kind == Symbol::Kind::Routine
            && m_scopes.back().names.contains(n.text.toLower())) {
            // A second forward heading, or a heading for a routine that already has a body, counts
            // as a redeclaration.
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
            // One level below the routine being parsed. Only level-1 routines are listed on the
            // unit, where unit checks that each has a body.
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
    // A forward heading stops here. Its body comes with a later heading of the same name.
    if (forward)
        return;
    routineBody(routine);
    expect(Tok::Semicolon);
}

// parameters -> '(' [ CONST | VAR | OUT ] name { ',' name } [ ':' type ] [ '=' expression ] { ';' ... } ')'
std::vector<Param> Parser::parameterList()
{
    std::vector<Param> params;
    // No parentheses and an empty () both give an empty list, which is why routineDeclaration
    // checks for the parenthesis itself.
    if (!accept(Tok::LParen))
        return params;
    if (accept(Tok::RParen))
        return params;
    do {
        ParamMode mode = ParamMode::Value;
        // The mode covers the whole group: var a, b: Integer makes both parameters Var.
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
        // Without a colon the group is untyped and its type stays nullptr.
        const TypeDesc* t = nullptr;
        if (accept(Tok::Colon)) {
            // Each group gets a fresh DynArray TypeDesc marked openArray, because noteWrite may
            // later mark it copiedIn for that parameter alone.
            if (accept(Tok::Array)) { // open arrays, `array of const` included
                expect(Tok::Of);
                TypeDesc* open = newType(TypeKind::DynArray);
                open->openArray = true;
                open->element = accept(Tok::Const) ? simpleType(TypeKind::Variant) : type();
                t = open;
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
    // The enclosing body's with-stack must not reach into this routine, so it is set aside here
    // and restored after the body.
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
    // A new scope at the routine's level, popped after the body.
    m_scopes.push_back(Scope{{}, routine->level});
    // Reset so the parameters take slots 0..n-1 in order. noteWrite relies on a slot below
    // params.size() being that parameter.
    routine->slotCount = 0;
    routine->slotTypes.clear();
    for (const Param& p : routine->params) {
        Symbol s;
        s.kind = Symbol::Kind::Variable;
        s.level = routine->level;
        s.byRef = p.byReference();
        s.type = p.type;
        // A by-reference parameter's slot is given no type.
        s.slot = newSlot(s.byRef ? nullptr : p.type);
        declare(p.name, s, routine->line, routine->column);
    }
    if (routine->owner) {
        // Methods get a Self slot after the parameters. A routine nested in this one copies
        // selfClass, selfLevel and selfSlot from this context.
        routine->selfSlot = newSlot(routine->owner->type);
        context().selfClass = routine->owner;
        context().selfLevel = routine->level;
        context().selfSlot = routine->selfSlot;
        Symbol s;
        s.kind = Symbol::Kind::Variable;
        s.level = routine->level;
        s.slot = routine->selfSlot;
        s.type = routine->owner->type;
        // Self and Result are inserted directly rather than through declare. A parameter of the
        // same name therefore raises no error and is replaced in this scope.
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
    // Local const, type and var sections, and nested routines one level deeper.
    declarations(false);
    if (!check(Tok::Begin))
        fail(QStringLiteral("expected 'begin' but found %1").arg(describe(m_token)));
    routine->body = compound();
    // Set only after the whole body has been parsed. The check at the end of unit reads it.
    routine->defined = true;
    m_scopes.pop_back();
    m_routines.pop_back();
    m_withs = savedWiths;
}

// mainBlock -> BEGIN statements END | statements (up to one of `until`)
Routine* Parser::mainBlock(const QString& blockName, std::vector<Tok> until)
{
    // A main block is a level-1 routine of its own, so statements in it find a current routine and
    // level just as in any body.
    m_program.routines.push_back(std::make_unique<Routine>());
    Routine* routine = m_program.routines.back().get();
    routine->name = blockName;
    routine->unit = m_unit;
    routine->level = 1;
    routine->line = m_token.line;
    routine->column = m_token.column;
    m_routines.push_back(RoutineContext{routine});
    m_scopes.push_back(Scope{{}, 1});
    // With no until tokens, the block must be begin...end. Otherwise statements separated by
    // semicolons run up to a token of until, and a statement not followed by a semicolon ends the
    // list.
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
    // addBuiltins has filled these keys before any parse. The iterator's operator-> gives the
    // Symbol.
    case TypeKind::Integer: s = m_state.builtins.names.find(QStringLiteral("integer")).operator->(); break;
    case TypeKind::Real: s = m_state.builtins.names.find(QStringLiteral("double")).operator->(); break;
    case TypeKind::String: s = m_state.builtins.names.find(QStringLiteral("string")).operator->(); break;
    case TypeKind::Char: s = m_state.builtins.names.find(QStringLiteral("char")).operator->(); break;
    case TypeKind::Boolean: s = m_state.builtins.names.find(QStringLiteral("boolean")).operator->(); break;
    case TypeKind::DateTime: s = m_state.builtins.names.find(QStringLiteral("tdatetime")).operator->(); break;
    // Every other kind maps to Variant.
    default: s = m_state.builtins.names.find(QStringLiteral("variant")).operator->(); break;
    }
    return s->type;
}

const TypeDesc* Parser::typeByName(const QString& typeName, bool declareUnknown)
{
    // A name that is found but is not a type, such as a variable or routine, gives nullptr
    // whatever declareUnknown says.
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
    // Added to the shared builtins under the lowercased name, so later uses of the same name in
    // any unit of this compile get this same Opaque type.
    m_state.builtins.names.insert(typeName.toLower(), s);
    return t;
}

// type -> name | name '..' constant | ARRAY [ '[' range { ',' range } ']' ] OF type | RECORD fields END
//       | SET OF type | '(' name { ',' name } ')' | CLASS ... END | '^' name | PROCEDURE ... [OF OBJECT]
const TypeDesc* Parser::type(const QString& nameForNew)
{
    Nesting nesting(*this);
    const int line = m_token.line, column = m_token.column;
    // packed is read and ignored.
    accept(Tok::Packed);
    // A pointer type ^T becomes Variant. Its target name is read but not looked up.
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
                ExprPtr first = expression();
                // An index written as a bare name (a CallHost without parentheses) and not
                // followed by .. may be an ordinal type, whose whole range becomes this dimension.
                if (first->kind == ExprKind::CallHost && !first->hasParens && !check(Tok::DotDot)) {
                    // array[Boolean], array[TColor], array[Byte]: the values of an ordinal type
                    const Symbol* s = lookup(first->name);
                    if (s && s->kind == Symbol::Kind::Type && s->type->indexRange()) {
                        ranges.push_back(*s->type->indexRange());
                        // continue in a do-while goes to its condition, so the next comma is still
                        // consumed.
                        continue;
                    }
                }
                const Value low = constantValue(std::move(first), l, c);
                expect(Tok::DotDot);
                const Value high = constantValue(expression(), l, c);
                // Bounds are folded constants turned into ordinals: 'a'..'z' gives 97..122 and
                // False..True gives 0..1.
                ranges.emplace_back(ordinalOf(low), ordinalOf(high));
            } while (accept(Tok::Comma));
            expect(Tok::RBracket);
        }
        expect(Tok::Of);
        // array of const holds Variants.
        const TypeDesc* element = accept(Tok::Const) ? simpleType(TypeKind::Variant) : type();
        // Without brackets, the array is dynamic.
        if (ranges.empty()) {
            TypeDesc* t = newType(TypeKind::DynArray, nameForNew);
            t->element = element;
            return t;
        }
        // Built from the last range outward: array[1..2, 0..9] of T becomes array[1..2] of
        // array[0..9] of T, and only the outermost array carries the name.
        for (size_t i = ranges.size(); i-- > 0;) {
            // Example: 0..16777215 of Integer is exactly kMaxArrayCells values and passes, while
            // 0..16777216 fails the span test.
            const auto [low, high] = ranges[i];
            // the span is checked before it is counted, so that bounds far apart cannot overflow
            if (high < low || (low < 0 && high > low + kMaxArrayCells) || high - low >= kMaxArrayCells
                || (high - low + 1) * cellCount(element) > kMaxArrayCells)
                failAt(line, column, QStringLiteral("invalid array bounds"));
            TypeDesc* t = newType(TypeKind::StaticArray, i == 0 ? nameForNew : QString());
            t->low = low;
            t->high = high;
            t->element = element;
            // The array just made becomes the element of the next, outer range.
            element = t;
        }
        return element;
    }
    if (accept(Tok::Record)) {
        TypeDesc* t = newType(TypeKind::Record, nameForNew);
        while (!check(Tok::End)) {
            // A case part in a record is refused.
            if (check(Tok::Case))
                fail(QStringLiteral("variant records are not supported"));
            std::vector<Token> names{identifier()};
            while (accept(Tok::Comma))
                names.push_back(identifier());
            expect(Tok::Colon);
            const TypeDesc* ft = type();
            for (const Token& n : names) {
                // Field names are unique within a record, as fieldIndex reports.
                if (t->fieldIndex(n.text) >= 0)
                    failAt(n.line, n.column, QStringLiteral("field '%1' declared twice").arg(n.text));
                t->fields.push_back(FieldDecl{n.text, ft});
            }
            // The semicolon before end is optional.
            if (!accept(Tok::Semicolon))
                break;
        }
        expectClosing(Tok::End, Tok::Record, line);
        // A record is counted like an array, so one with a huge array field is refused even when
        // it is not inside an array.
        if (cellCount(t) > kMaxArrayCells)
            failAt(line, column, QStringLiteral("record too large"));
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
            // Values are positions: (Red, Green, Blue) declares the constants Red = 0, Green = 1,
            // Blue = 2 in the current scope.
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
        // string is matched before lookup. A length in brackets, as in string[20], is parsed and
        // dropped.
        if (n.text.compare(QLatin1String("string"), Qt::CaseInsensitive) == 0) {
            next();
            if (accept(Tok::LBracket)) { // string[20]
                expression();
                expect(Tok::RBracket);
            }
            return simpleType(TypeKind::String);
        }
        const Symbol* s = lookup(n.text);
        // An unknown name, or a type name, is a type. A constant name falls through to the
        // subrange parse below, so Lo..Hi written with constants works.
        if (!s || s->kind == Symbol::Kind::Type) {
            next();
            // Unit.TypeName: the unit prefix is dropped and the name is looked up or declared
            // Opaque.
            if (accept(Tok::Dot)) // Unit.TypeName
                return typeByName(identifier().text, true);
            return typeByName(n.text, true);
        }
    }
    // A subrange of constants: lo..hi
    const Value low = constantValue(expression(), line, column);
    expect(Tok::DotDot);
    const Value high = constantValue(expression(), line, column);
    // A string bound makes a Char subrange, as in 'a'..'z'. Any other bound makes an Integer
    // subrange.
    TypeDesc* t = newType(low.isString() ? TypeKind::Char : TypeKind::Integer, nameForNew);
    try {
        // bounded is set only when both bounds have ordinals, because ordinalOf throws before it
        // is reached.
        t->low = ordinalOf(low);
        t->high = ordinalOf(high);
        t->bounded = true;
    } catch (const ScriptError&) {
        // bounds that are no ordinals: a type of numbers without a range, as before
    }
    return t;
}

// classType -> CLASS [ '(' base { ',' interface } ')' ] { field | method | visibility } END | CLASS OF name
const TypeDesc* Parser::classType(const QString& className)
{
    const int line = m_token.line;
    expect(Tok::Class);
    // class of T becomes Variant.
    if (accept(Tok::Of)) {
        identifier();
        return simpleType(TypeKind::Variant);
    }
    // A forward declaration (`TFoo = class;`) gets its body later under the same type.
    TypeDesc* t = nullptr;
    ClassDecl* decl = nullptr;
    // A class type that exists with no fields and no methods is taken as the forward declaration
    // and filled in place. Otherwise a new ClassDecl and TypeDesc are made, and typeSection then
    // declares them.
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
    // A forward declaration, TFoo = class;, returns the empty class.
    if (check(Tok::Semicolon))
        return t;
    // Only the first name in the list is the base. The others are read and dropped.
    if (accept(Tok::LParen)) {
        const Token baseName = identifier();
        while (accept(Tok::Comma))
            identifier();
        expect(Tok::RParen);
        const TypeDesc* base = typeByName(baseName.text, false);
        // A script base passes on a copy of its fields, in order, so the class's own fields follow
        // them, along with its exception flag. Any other name except TObject is recorded as
        // hostBase.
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
        // At the end of the file the loop stops, and expectClosing reports the missing end.
        if (check(Tok::EndOfFile))
            break;
        // Visibility words are skipped, so all members are treated alike.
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
            // A method that is a function must state its result type here.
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
                    // abstract counts as defined, so the check at the end of unit asks for no
                    // body.
                    if (word == QLatin1String("abstract"))
                        r->defined = true;
                } else if (word != QLatin1String("overload") && word != QLatin1String("reintroduce")
                           && word != QLatin1String("static")) {
                    break;
                }
                next();
                expect(Tok::Semicolon);
            }
            // Method names are keyed in lower case and must be unique in the class, so overloads
            // cannot share a name.
            if (decl->methods.contains(n.text.toLower()))
                failAt(n.line, n.column, QStringLiteral("method '%1' declared twice").arg(n.text));
            decl->methods.insert(n.text.toLower(), r);
            // Listed on the unit, so each method must later be defined as Class.Name unless it is
            // abstract.
            m_unit->routines.push_back(r);
            continue;
        }
        std::vector<Token> names{identifier()};
        while (accept(Tok::Comma))
            names.push_back(identifier());
        expect(Tok::Colon);
        const TypeDesc* ft = type();
        // Own fields are appended after any inherited ones.
        for (const Token& n : names)
            decl->fields.push_back(FieldDecl{n.text, ft});
        if (!accept(Tok::Semicolon))
            break;
    }
    expectClosing(Tok::End, Tok::Class, line);
    return t;
}

// ---------------------------------------------------------------------------------------------------- names

const Symbol* Parser::lookup(const QString& symbolName, int* scopeIndex) const
{
    const QString key = symbolName.toLower();
    // The innermost scope comes first, then used units with the latest used first, then the
    // builtins. A local name hides a unit's name, which hides a builtin.
    for (size_t i = m_scopes.size(); i-- > 0;) {
        auto it = m_scopes[i].names.constFind(key);
        if (it != m_scopes[i].names.constEnd()) {
            // scopeIndex stays -1 for a name found outside this parser's own scopes.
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
    // Only the innermost scope is checked, so an inner declaration may shadow an outer one. Names
    // are case-insensitive.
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
    // depth is how many routine levels up the variable lives: 0 gives Local and more gives Outer.
    // A by-reference parameter is always VarParam and keeps its depth.
    const int depth = currentLevel() - s.level;
    auto e = std::make_unique<Expr>(s.byRef ? ExprKind::VarParam : depth == 0 ? ExprKind::Local : ExprKind::Outer,
                                    line, column);
    e->slot = s.slot;
    e->depth = depth;
    e->type = s.type;
    return e;
}

// `designator` is written to (assigned, passed by reference, a with-object), or with `handedOn` it is a value
// handed on where it may be written through (assigned to another variable, passed to a parameter that shares it).
// When it is a value open-array parameter (or, written to, a part of one), that parameter gets its own copy of
// the array passed: a routine that only reads one shares the caller's array.
void Parser::noteWrite(const Expr& designator, bool handedOn)
{
    const Expr* root = &designator;
    // For a write, a[i].f := x walks down from the field to the variable a. A value handed on
    // counts only when it is the whole variable.
    while (!handedOn
           && (root->kind == ExprKind::Index || root->kind == ExprKind::Field || root->kind == ExprKind::Typecast))
        root = root->a.get();
    if (root->kind != ExprKind::Local && root->kind != ExprKind::Outer)
        return;
    // The level where the variable lives. The routine on the stack at that level owns its slot.
    const int level = currentLevel() - root->depth;
    for (size_t i = m_routines.size(); i-- > 0;) {
        Routine* routine = m_routines[i].routine;
        if (routine->level != level)
            continue;
        // Parameters take the first slots, so a slot below params.size() is that parameter.
        if (size_t(root->slot) < routine->params.size()) {
            const Param& p = routine->params[size_t(root->slot)];
            if (p.mode == ParamMode::Value && p.type && p.type->openArray)
                const_cast<TypeDesc*>(p.type)->copiedIn = true; // the parser's own type
        }
        return;
    }
}

int Parser::newSlot(const TypeDesc* t)
{
    // Slots are numbered per routine, and the index in slotTypes equals the slot number.
    Routine* r = context().routine;
    r->slotTypes.push_back(t);
    return r->slotCount++;
}

// The names every program knows: the simple types and the exception classes.
static void addBuiltins(CompileState& state)
{
    Program& program = state.program;
    for (const SimpleTypeName& n : kSimpleTypes) {
        program.types.emplace_back();
        TypeDesc* t = &program.types.back();
        t->kind = n.kind;
        t->name = QString::fromLatin1(n.name);
        // Builtin names found in kTypeRanges get fixed bounds and are marked bounded.
        for (const TypeRange& range : kTypeRanges)
            if (t->name == QLatin1String(range.name)) {
                t->low = range.low;
                t->high = range.high;
                t->bounded = true;
            }
        Symbol s;
        s.kind = Symbol::Kind::Type;
        s.type = t;
        state.builtins.names.insert(t->name, s);
    }
    const TypeDesc* stringType = state.builtins.names.value(QStringLiteral("string")).type;
    // The table lists each base before its derived classes, so findClass finds the base already
    // built and its fields can be copied.
    for (const auto& [name, baseName] : kExceptionClasses) {
        program.classes.push_back(std::make_unique<ClassDecl>());
        ClassDecl* c = program.classes.back().get();
        c->name = QString::fromLatin1(name);
        c->isException = true;
        if (baseName) {
            c->base = program.findClass(QString::fromLatin1(baseName));
            c->fields = c->base->fields;
        } else {
            // Only the root Exception declares Message and the constructors Create and CreateFmt,
            // both builtin and already defined. Derived classes copy the fields but start with an
            // empty method table.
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

} // namespace parser


std::shared_ptr<const Program> compile(const QString& source, const QString& sourceName, Host* host,
                                       const QString& folder)
{
    auto program = std::make_shared<Program>();
    parser::CompileState state{*program, host, folder, {}, {}, {}};
    // Builtins are made afresh for each compile, so Opaque types added during one compile stay in
    // its own CompileState.
    parser::addBuiltins(state);
    // The Parser is a temporary. The units it and its nested parsers make end up owned by the
    // Program.
    parser::Parser(state, source, sourceName).unit();
    return program;
}

QString decodeSource(const QByteArray& bytes)
{
    // A text that opens with the three-byte mark tested here is read as UTF-8 from after it. One
    // opening with the two-byte mark is read as UTF-16, and an odd last byte is dropped by the
    // halving.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE"))
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    // Without a mark, UTF-8 is tried first. Any invalid sequence sends the whole file to
    // text::fromCp874 instead.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return text::fromCp874(bytes); // scripts kept by the HIS in its Thai code page
}

std::shared_ptr<const Program> compileFile(const QString& path, Host* host)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ScriptError(QStringLiteral("Cannot open the script file '%1'").arg(path),
                          QStringLiteral("EFOpenError"));
    const QFileInfo info(path);
    // The script's folder is passed on so that uses can find unit files beside it. Its base name
    // names a bare script's unit.
    return compile(decodeSource(file.readAll()), info.completeBaseName(), host, info.absolutePath());
}

} // namespace script
