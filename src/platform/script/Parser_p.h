// The parser's own declarations, shared by its two halves: Parser.cpp (units, declarations, types, names) and
// ParserCode.cpp (statements and expressions). Nothing outside the parser includes this.
#pragma once

#include "script/Ast.h"
#include "script/HostBridge.h"
#include "script/Lexer.h"
#include "script/Library.h"
#include "script/ScriptError.h"
#include "script/Parser.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

namespace script::parser {

// ------------------------------------------------------------------------------------------ symbol tables

struct Symbol {
    // A name's meaning in a scope; the kind says which of the fields below the parser reads for
    // it.
    enum class Kind { Variable, Global, Constant, Type, Routine };
    Kind kind = Kind::Variable;
    // Frame or globals slot, as handed out by newSlot.
    int slot = 0;
    int level = 0;            // Variable: level of the routine whose frame holds it
    bool byRef = false;       // var and out parameters
    const TypeDesc* type = nullptr;
    Value constant;
    Routine* routine = nullptr;
};

// One level of names; keys are stored lower-case so lookups ignore case as the language does.
struct Scope {
    QHash<QString, Symbol> names; // lower-case
    int level = 0;                // 0: a unit's globals; n: a routine of level n
};

// The routine being parsed; for a method, selfClass is the class of Self and selfLevel/selfSlot
// say where Self is kept, selfSlot staying -1 until it is set.
struct RoutineContext {
    Routine* routine = nullptr;
    const ClassDecl* selfClass = nullptr;
    int selfLevel = 0;
    int selfSlot = -1;
};

// One open with statement: the slot that holds the evaluated record or object whose members bare
// names may refer to.
struct WithEntry {
    int slot = 0;
    const TypeDesc* type = nullptr; // a record or script class; null: looked up when it runs
};

// Binary operators in a row beyond this many make a Chain (see Parser::expression).
constexpr int kLongRow = 16;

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

class Parser {
public:
    // Reads the first token here, so m_token already holds it when unit() starts.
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
        // The consumed token stays in m_previous, so its text and position remain at hand after
        // accept or identifier has moved on.
        m_previous = m_token;
        m_token = m_lexer.next();
    }
    bool check(Tok t) const { return m_token.kind == t; }
    // Consumes the token only when it matches; otherwise nothing moves.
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
    // Returns the identifier token and consumes it, or throws.
    Token identifier()
    {
        if (!check(Tok::Identifier))
            fail(QStringLiteral("expected identifier but found %1").arg(describe(m_token)));
        Token t = m_token;
        next();
        return t;
    }
    // Case-insensitive match of a token's text against a word, for words the lexer hands over as
    // plain identifiers.
    static bool checkWordOf(const Token& t, const char* word)
    {
        return t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    // Same test on the current token, which must also be an identifier, so a keyword or string
    // with that text never matches.
    bool checkWord(const char* word) const
    {
        return check(Tok::Identifier) && m_token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    [[noreturn]] void fail(const QString& message) const { failAt(m_token.line, m_token.column, message); }
    [[noreturn]] void failAt(int line, int column, const QString& message) const
    {
        // Every parse error is a ScriptError of class EParserError carrying the source name and
        // position.
        throw ScriptError(message, m_sourceName, line, column, QStringLiteral("EParserError"));
    }

    // Scope guard for recursion depth: each construction counts one level and throws past
    // kMaxNesting, and the destructor gives the level back when the guarded scope exits, also on
    // an exception thrown inside it.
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
    // Parses statements until one of the tokens in `until`.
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
    void typeBinary(Expr& e, const TypeDesc* ta, const TypeDesc* tb, int power);
    ExprPtr chainOf(ExprPtr top, int length);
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
    ExprPtr openArrayBound(ExprPtr call);
    ExprPtr foldConstant(ExprPtr e);
    Value constantValue(ExprPtr e, int line, int column);
    ExprPtr literal(Value v, int line, int column);

    // names
    const Symbol* lookup(const QString& name, int* scopeIndex = nullptr) const;
    void declare(const QString& name, Symbol symbol, int line, int column);
    ExprPtr variable(const Symbol& s, int line, int column);
    void noteWrite(const Expr& designator, bool handedOn);
    int newSlot(const TypeDesc* type);
    // Only valid while some routine is being parsed: m_routines must not be empty.
    RoutineContext& context() { return m_routines.back(); }
    // Level 0 outside any routine, the same level as a unit's global Scope.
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
    // Searched from the back, so a routine's names hide the unit's globals.
    std::vector<Scope> m_scopes;     // the unit's globals first, then blocks of routines
    // Scopes of used units, held by the same shared pointers as CompileState::unitScopes.
    std::vector<std::shared_ptr<Scope>> m_usedScopes;
    std::vector<RoutineContext> m_routines;
    std::vector<WithEntry> m_withs;
    // Depth counted by Nesting guards.
    int m_nesting = 0;
    int m_loopDepth = 0;
};

} // namespace script::parser
