/*
 * Translates the store's own SQL dialect, and the stored filter expressions, into SQL for
 * PostgreSQL or SQLite. The text is tokenized, nested into a tree of parenthesised groups and
 * classified by its first word; Translator::sequence then walks one level at a time, writing
 * pieces through Writer and recursing into groups and into the special forms (SUBSTRING, CAST,
 * EXTRACT, TRIM, ORDER BY, filter comparisons) that differ between the backends. Named parameters
 * become '?' with their names kept in the same order, and the tables met are collected. The first
 * problem found stops the work and is returned with a Portuguese prefix.
 */
#include "store/localsql.h"

#include "store/tabledef.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QTime>

namespace store {

namespace {

// Word: names and keywords; String: single-quoted; Quoted: double-quoted; Parameter: a
// colon-prefixed name; Symbol: operators and punctuation.
enum class TokenType { Word, Number, String, Quoted, Parameter, Symbol };

struct Token
{
    TokenType type = TokenType::Symbol;
    QString text; // String and Quoted: the value without its quotes; Parameter: the name
};

// A token, or a parenthesised list of nodes; the tree keeps every clause inside its own level.
struct Node
{
    Token token;
    // A group node stands for a whole pair of parentheses: its token is "(" and children hold what
    // was inside.
    bool group = false;
    QList<Node> children;

    bool isWord() const { return !group && token.type == TokenType::Word; }
    // The comparison ignores case, so "select" and "Select" both match SELECT.
    bool isWord(QLatin1String upper) const
    {
        return isWord() && token.text.compare(upper, Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(QLatin1String text) const
    {
        return !group && token.type == TokenType::Symbol && token.text == text;
    }
    // Only numbers and parameters count, which is what LIMIT and OFFSET must be followed by to be
    // read as those clauses.
    bool isValue() const
    {
        return !group && (token.type == TokenType::Number || token.type == TokenType::Parameter);
    }
    bool isQuotedText() const
    {
        return !group && (token.type == TokenType::String || token.type == TokenType::Quoted);
    }
};

// Digits never start a word; the tokenizer tries numbers before words.
bool isWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

// '$' and '#' may appear inside a name after its first character.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') ||
           c == QLatin1Char('#');
}

// Hyphens are allowed inside a parameter name, so :data-inicio is one parameter.
bool isParameterChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-');
}

// Splits the text into tokens; returns the reason when it cannot. Stops at the first problem,
// keeping the tokens read so far (the parameter list of a broken text still lists them).
QString tokenize(const QString &text, QList<Token> &tokens)
{
    const int n = text.size();
    int i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // Both quote kinds read the same way; a doubled quote inside stands for one quote
        // character, so 'D''Avila' gives the value D'Avila.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString value;
            int j = i + 1;
            bool closed = false;
            while (j < n) {
                if (text.at(j) == c) {
                    if (j + 1 < n && text.at(j + 1) == c) { // doubled quote inside
                        value += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                value += text.at(j++);
            }
            if (!closed)
                return QStringLiteral("aspas não fechadas.");
            tokens.append({c == QLatin1Char('\'') ? TokenType::String : TokenType::Quoted, value});
            i = j;
            continue;
        }
        // A colon starts a parameter only when a non-hyphen parameter character follows; a lone
        // colon is not in the symbol list below and fails as an unexpected character.
        if (c == QLatin1Char(':') && i + 1 < n && isParameterChar(text.at(i + 1)) &&
            text.at(i + 1) != QLatin1Char('-')) {
            int j = i + 1;
            while (j < n && isParameterChar(text.at(j)))
                ++j;
            // The first character is not a hyphen, so this stops inside the name. Example:
            // ":total-:desconto" scans "total-", stops at the second colon, backs off the hyphen,
            // and gives the parameter total, the symbol '-' and the parameter desconto; ":a-b"
            // stays one name.
            while (text.at(j - 1) == QLatin1Char('-')) // a trailing hyphen is a minus sign
                --j;
            tokens.append({TokenType::Parameter, text.mid(i + 1, j - i - 1)});
            i = j;
            continue;
        }
        // A number may start with a dot (.5) but never with a sign: -5 is the symbol '-' then 5.
        // An exponent is taken only when digits follow, so "2.5E-3" is one number while "3e" gives
        // 3 and then the word e.
        if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && text.at(i + 1).isDigit())) {
            int j = i;
            while (j < n && text.at(j).isDigit())
                ++j;
            if (j < n && text.at(j) == QLatin1Char('.')) {
                ++j;
                while (j < n && text.at(j).isDigit())
                    ++j;
            }
            if (j < n && (text.at(j) == QLatin1Char('e') || text.at(j) == QLatin1Char('E'))) {
                int k = j + 1;
                if (k < n && (text.at(k) == QLatin1Char('+') || text.at(k) == QLatin1Char('-')))
                    ++k;
                if (k < n && text.at(k).isDigit()) {
                    j = k;
                    while (j < n && text.at(j).isDigit())
                        ++j;
                }
            }
            tokens.append({TokenType::Number, text.mid(i, j - i)});
            i = j;
            continue;
        }
        if (isWordStart(c)) {
            int j = i + 1;
            while (j < n && isWordChar(text.at(j)))
                ++j;
            tokens.append({TokenType::Word, text.mid(i, j - i)});
            i = j;
            continue;
        }
        // Two-character operators are tried first so "<=" is not split into '<' and '='.
        const QString two = text.mid(i, 2);
        if (two == QLatin1String("<>") || two == QLatin1String("<=") ||
            two == QLatin1String(">=") || two == QLatin1String("!=") ||
            two == QLatin1String("||")) {
            tokens.append({TokenType::Symbol, two});
            i += 2;
            continue;
        }
        // A bare '?' or a bracket is not accepted; parameters must be named.
        if (QStringLiteral("(),.;*+-/%=<>").contains(c)) {
            tokens.append({TokenType::Symbol, QString(c)});
            ++i;
            continue;
        }
        return QStringLiteral("caractere inesperado \"%1\".").arg(c);
    }
    return {};
}

// Groups are searched too, so a semicolon inside parentheses also counts.
bool containsSemicolon(const QList<Node> &nodes)
{
    for (const Node &node : nodes) {
        if (node.isSymbol(QLatin1String(";")) || (node.group && containsSemicolon(node.children)))
            return true;
    }
    return false;
}

// Open parentheses at once may reach this depth; one more fails.
constexpr int maxNesting = 200;

// Tokenizes and nests the text; returns the reason when it is malformed.
QString parse(const QString &text, QList<Node> &tree)
{
    QList<Token> tokens;
    const QString problem = tokenize(text, tokens);
    if (!problem.isEmpty())
        return problem;

    // A stack of levels: the last one is being filled, a '(' opens a new one and a ')' closes the
    // last into a group node of the one below.
    QList<QList<Node>> levels(1);
    for (const Token &token : std::as_const(tokens)) {
        if (token.type == TokenType::Symbol && token.text == QLatin1String("(")) {
            // The translation recurses per level; a bound keeps absurd texts off the stack limit.
            if (levels.size() > maxNesting)
                return QStringLiteral("parênteses aninhados demais.");
            levels.append(QList<Node>());
        } else if (token.type == TokenType::Symbol && token.text == QLatin1String(")")) {
            if (levels.size() == 1)
                return QStringLiteral("parênteses não balanceados.");
            Node group;
            group.token = {TokenType::Symbol, QStringLiteral("(")};
            group.group = true;
            group.children = levels.takeLast();
            levels.last().append(group);
        } else {
            levels.last().append(Node{token, false, {}});
        }
    }
    if (levels.size() != 1)
        return QStringLiteral("parênteses não balanceados.");
    tree = levels.first();
    // Trailing semicolons are dropped, so "SELECT ...;;" passes; any other semicolon rejects the
    // text.
    while (!tree.isEmpty() && tree.last().isSymbol(QLatin1String(";")))
        tree.removeLast();
    if (tree.isEmpty())
        return QStringLiteral("texto vazio.");
    // One statement per text: a second one would run unseen by whoever built the first.
    if (containsSemicolon(tree))
        return QStringLiteral("mais de um comando no mesmo texto.");
    return {};
}

// Looks through leading parentheses, so "(SELECT ...) UNION ..." is a Select. The tree is never
// empty here, parse having refused that; an empty leading group gives Other.
StatementKind statementKind(const QList<Node> &tree)
{
    const Node *first = &tree.first();
    while (first->group && !first->children.isEmpty())
        first = &first->children.first();
    if (first->isWord(QLatin1String("SELECT")))
        return StatementKind::Select;
    if (first->isWord(QLatin1String("UPDATE")) || first->isWord(QLatin1String("INSERT")) ||
        first->isWord(QLatin1String("DELETE")))
        return StatementKind::Modify;
    return StatementKind::Other;
}

QSet<QString> wordSet(const char *words)
{
    const QString text = QString::fromLatin1(words);
    const QStringList list = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return QSet<QString>(list.begin(), list.end());
}

// Words the dialect uses as syntax; they are written as keywords, never as names.
const QSet<QString> &grammarKeywords()
{
    static const QSet<QString> words = wordSet(
        "SELECT DISTINCT ALL FROM WHERE AND OR NOT IN IS NULL LIKE BETWEEN ESCAPE AS ON INNER "
        "LEFT RIGHT FULL OUTER CROSS NATURAL JOIN USING GROUP BY HAVING ORDER UNION EXCEPT "
        "INTERSECT INSERT INTO VALUES UPDATE SET DELETE EXISTS CASE WHEN THEN ELSE TRUE FALSE "
        "ANY SOME CURRENT_DATE CURRENT_TIME CURRENT_TIMESTAMP LOCALTIME LOCALTIMESTAMP");
    return words;
}

// Schema statements only: in queries these may well be column names.
const QSet<QString> &schemaKeywords()
{
    static const QSet<QString> words = wordSet(
        "CREATE DROP ALTER TABLE INDEX PRIMARY KEY UNIQUE CONSTRAINT REFERENCES FOREIGN ADD "
        "COLUMN IF DEFAULT CHECK");
    return words;
}

// These are written as operands, so a '+' or '-' after them stays a spaced binary operator.
const QSet<QString> &valueKeywords()
{
    static const QSet<QString> words = wordSet(
        "NULL TRUE FALSE CURRENT_DATE CURRENT_TIME CURRENT_TIMESTAMP LOCALTIME LOCALTIMESTAMP");
    return words;
}

// Reserved words of PostgreSQL 15 (reserved and "type or function name" categories).
const QSet<QString> &postgresReserved()
{
    static const QSet<QString> words = wordSet(
        "ALL ANALYSE ANALYZE AND ANY ARRAY AS ASC ASYMMETRIC AUTHORIZATION BINARY BOTH CASE CAST "
        "CHECK COLLATE COLLATION COLUMN CONCURRENTLY CONSTRAINT CREATE CROSS CURRENT_CATALOG "
        "CURRENT_DATE CURRENT_ROLE CURRENT_SCHEMA CURRENT_TIME CURRENT_TIMESTAMP CURRENT_USER "
        "DEFAULT DEFERRABLE DESC DISTINCT DO ELSE END EXCEPT FALSE FETCH FOR FOREIGN FREEZE FROM "
        "FULL GRANT GROUP HAVING ILIKE IN INITIALLY INNER INTERSECT INTO IS ISNULL JOIN LATERAL "
        "LEADING LEFT LIKE LIMIT LOCALTIME LOCALTIMESTAMP NATURAL NOT NOTNULL NULL OFFSET ON ONLY "
        "OR ORDER OUTER OVERLAPS PLACING PRIMARY REFERENCES RETURNING RIGHT SELECT SESSION_USER "
        "SIMILAR SOME SYMMETRIC SYSTEM_USER TABLE TABLESAMPLE THEN TO TRAILING TRUE UNION UNIQUE "
        "USER USING VARIADIC VERBOSE WHEN WHERE WINDOW WITH");
    return words;
}

// Words SQLite 3.40 refuses as bare column names.
const QSet<QString> &sqliteReserved()
{
    static const QSet<QString> words = wordSet(
        "ADD ALL ALTER AND AS AUTOINCREMENT BETWEEN CASE CAST CHECK COLLATE COMMIT CONSTRAINT "
        "CREATE CROSS CURRENT_DATE CURRENT_TIME CURRENT_TIMESTAMP DEFAULT DEFERRABLE DELETE "
        "DISTINCT DROP ELSE ESCAPE EXCEPT EXISTS FOREIGN FROM FULL GROUP HAVING IN INDEX INNER "
        "INSERT INTERSECT INTO IS ISNULL JOIN LEFT LIMIT NATURAL NOT NOTHING NOTNULL NULL ON OR "
        "ORDER OUTER PRIMARY RAISE REFERENCES RETURNING RIGHT SELECT SET TABLE THEN TO "
        "TRANSACTION UNION UNIQUE UPDATE USING VALUES WHEN WHERE");
    return words;
}

// Letters include accented ones, so a name like Descrição stays plain; '$' and '#', though allowed
// in words, make a name need quoting.
bool isPlainIdentifier(const QString &name)
{
    if (name.isEmpty() || !isWordStart(name.at(0)))
        return false;
    for (QChar c : name) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('_'))
            return false;
    }
    return true;
}

// "dd.mm.yyyy" (the dialect's date literal) and "dd.mm.yyyy hh:mm[:ss]" become the stored ISO
// forms, so that comparisons with date columns hold on both backends; anything else stays.
QString isoDateLiteral(const QString &value)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const QRegularExpressionMatch match = pattern.match(value);
    if (!match.hasMatch())
        return value;
    const QDate date(match.captured(3).toInt(), match.captured(2).toInt(),
                     match.captured(1).toInt());
    if (!date.isValid())
        return value;
    if (match.captured(4).isEmpty())
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(),
                     match.captured(6).toInt());
    if (!time.isValid())
        return value;
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T') +
           time.toString(QStringLiteral("HH:mm:ss.zzz"));
}

// Embedded single quotes are doubled, so O'Brien becomes 'O''Brien'.
QString quoteLiteral(QString value)
{
    value.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

// Case is ignored, so ":Codigo" and ":codigo" are kept once, under the first spelling.
void appendDistinct(QStringList &list, const QString &value)
{
    if (!list.contains(value, Qt::CaseInsensitive))
        list.append(value);
}

struct Fragment
{
    QString sql;
    QStringList parameters;
};

// Joins translated pieces with single blanks, keeping parameters in the order of their '?'.
class Writer
{
public:
    void add(const QString &text, bool operand, const QStringList &parameters = {})
    {
        if (!m_sql.isEmpty() && !m_glue && !text.startsWith(QLatin1Char(',')) &&
            !text.startsWith(QLatin1Char('.')))
            m_sql += QLatin1Char(' ');
        m_sql += text;
        m_parameters += parameters;
        const bool sign = text == QLatin1String("-") || text == QLatin1String("+");
        m_glue = (sign && !m_lastOperand) || text == QLatin1String(".");
        m_lastOperand = operand;
    }
    void add(const Fragment &fragment, bool operand)
    {
        add(fragment.sql, operand, fragment.parameters);
    }
    Fragment take() const { return {m_sql, m_parameters}; }

private:
    QString m_sql;
    QStringList m_parameters;
    bool m_glue = false;
    bool m_lastOperand = false;
};

// Tells where a comma separates tables (From) and where it separates anything else.
enum class Clause { None, Select, Delete, From, Other };

class Translator
{
public:
    // With filter set, text is a stored filter: bare comparisons, double quotes always literal,
    // and the begins-with and blank rules of filterComparison.
    Translator(Dialect dialect, StatementKind kind, bool filter)
        : m_dialect(dialect), m_kind(kind), m_filter(filter)
    {}

    // Translates nodes [begin, end) of one level. tableList: the level is a parenthesised join.
    Fragment sequence(const QList<Node> &nodes, int begin, int end, bool tableList = false);
    Fragment sequence(const QList<Node> &nodes) { return sequence(nodes, 0, int(nodes.size())); }

    const QString &error() const { return m_error; }
    const QStringList &tables() const { return m_tables; }
    const QStringList &tablePaths() const { return m_tablePaths; }

private:
    bool sqlite() const { return m_dialect == Dialect::Sqlite; }
    // Only the first reason is kept; sequence stops its loop once one is set, and translate
    // discards all output then.
    void fail(const QString &reason)
    {
        if (m_error.isEmpty())
            m_error = reason;
    }
    // Schema words count as keywords only in statements that are neither queries nor changes, so a
    // column called Index or Key stays a name in a SELECT; filters are translated as Select and so
    // never see schema words as keywords.
    bool isKeyword(const QString &upper) const
    {
        return grammarKeywords().contains(upper) ||
               (m_kind == StatementKind::Other && schemaKeywords().contains(upper));
    }
    // Words that cannot be a correlation name after a table.
    bool endsCorrelation(const QString &upper) const
    {
        return isKeyword(upper) || upper == QLatin1String("LIMIT") ||
               upper == QLatin1String("OFFSET");
    }
    QString identifier(const QString &name) const { return sqlIdentifier(name, m_dialect); }
    // Every string literal passes through the date conversion before quoting.
    QString literal(const QString &value) const { return quoteLiteral(isoDateLiteral(value)); }

    int tableReference(const QList<Node> &nodes, int i, int end, Writer &out);
    int name(const QList<Node> &nodes, int i, int end, QString &out) const;
    int orderBy(const QList<Node> &nodes, int begin, int end, Writer &out);
    int filterComparison(const QList<Node> &nodes, int i, int end, const QString &column,
                         Writer &out) const;
    Fragment parenthesised(const Node &group, bool tableList = false);
    Fragment substring(const Node &group);
    Fragment cast(const Node &group);
    Fragment extract(const Node &group);
    Fragment trim(const Node &group, int from);

    Dialect m_dialect;
    StatementKind m_kind;
    bool m_filter;
    QString m_error;
    QStringList m_tables;
    QStringList m_tablePaths;
};

// LIMIT or OFFSET is the clause only when a number or parameter follows; otherwise the word is a
// column name.
bool isLimitAt(const QList<Node> &nodes, int i, int end)
{
    return i + 1 < end &&
           (nodes.at(i).isWord(QLatin1String("LIMIT")) ||
            nodes.at(i).isWord(QLatin1String("OFFSET"))) &&
           nodes.at(i + 1).isValue();
}

// Searches one level only, from the given index; -1 when the word is absent.
int indexOfWord(const QList<Node> &nodes, QLatin1String word, int from = 0)
{
    for (int i = from; i < nodes.size(); ++i) {
        if (nodes.at(i).isWord(word))
            return i;
    }
    return -1;
}

Fragment Translator::sequence(const QList<Node> &nodes, int begin, int end, bool tableList)
{
    Writer out;
    // A parenthesised join starts out expecting a table.
    Clause clause = tableList ? Clause::From : Clause::None;
    bool expectTable = tableList;
    bool indexStatement = false;
    int caseDepth = 0;
    int i = begin;
    while (i < end && m_error.isEmpty()) {
        const Node &node = nodes.at(i);
        // The next item is a table slot; tableReference consumes the table and its optional
        // correlation name.
        if (expectTable) {
            expectTable = false;
            i = tableReference(nodes, i, end, out);
            continue;
        }
        // A group met here is not a call argument list (calls consume their group with the word),
        // so it is a subquery or bracketed expression translated on its own level.
        if (node.group) {
            out.add(parenthesised(node), true);
            ++i;
            continue;
        }
        const Token &token = node.token;
        switch (token.type) {
        // Each occurrence adds its own '?', so ":a = :a" carries the parameters a and a, in that
        // order.
        case TokenType::Parameter:
            out.add(QStringLiteral("?"), true, {token.text});
            ++i;
            continue;
        case TokenType::Number:
            out.add(token.text, true);
            ++i;
            continue;
        case TokenType::String:
            out.add(literal(token.text), true);
            ++i;
            continue;
        case TokenType::Quoted:
            // A double-quoted file name qualifies columns ("Clifor.DB".Nome); a double-quoted
            // alias names a column; anywhere else it is a text literal.
            if (!m_filter && i + 1 < end && nodes.at(i + 1).isSymbol(QLatin1String("."))) {
                QString qualified;
                i = name(nodes, i, end, qualified);
                out.add(qualified, true);
            } else if (!m_filter && i > begin && nodes.at(i - 1).isWord(QLatin1String("AS"))) {
                out.add(identifier(token.text), true);
                ++i;
            } else {
                out.add(literal(token.text), true);
                ++i;
            }
            continue;
        case TokenType::Symbol:
            // Inside FROM, a comma means another table follows.
            if (token.text == QLatin1String(",")) {
                out.add(token.text, false);
                expectTable = clause == Clause::From;
            } else if (token.text == QLatin1String("!=")) {
                out.add(QStringLiteral("<>"), false);
            } else {
                out.add(token.text, false);
            }
            ++i;
            continue;
        case TokenType::Word:
            break;
        }

        const QString upper = token.text.toUpper();
        // Any word directly followed by a group is a call.
        const bool call = i + 1 < end && nodes.at(i + 1).group;
        // TRIM gets its own form only when FROM appears inside; TRIM(x) falls through to the plain
        // call.
        const int trimFrom = call && upper == QLatin1String("TRIM")
                                 ? indexOfWord(nodes.at(i + 1).children, QLatin1String("FROM"))
                                 : -1;
        if (call && upper == QLatin1String("SUBSTRING")) {
            out.add(substring(nodes.at(i + 1)), true);
            i += 2;
        } else if (call && upper == QLatin1String("CAST")) {
            out.add(cast(nodes.at(i + 1)), true);
            i += 2;
        } else if (call && upper == QLatin1String("EXTRACT")) {
            out.add(extract(nodes.at(i + 1)), true);
            i += 2;
        } else if (trimFrom >= 0) {
            out.add(trim(nodes.at(i + 1), trimFrom), true);
            i += 2;
        } else if (upper == QLatin1String("ORDER") && i + 1 < end &&
                   nodes.at(i + 1).isWord(QLatin1String("BY"))) {
            i = orderBy(nodes, i + 2, end, out);
            clause = Clause::Other;
        } else if (upper == QLatin1String("GROUP") && i + 1 < end &&
                   nodes.at(i + 1).isWord(QLatin1String("BY"))) {
            out.add(QStringLiteral("GROUP BY"), false);
            clause = Clause::Other;
            i += 2;
        } else if (isLimitAt(nodes, i, end)) {
            out.add(upper, false);
            clause = Clause::Other;
            ++i;
        } else if (upper == QLatin1String("END") && caseDepth > 0) {
            out.add(upper, true);
            --caseDepth;
            ++i;
        } else if (isKeyword(upper)) {
            if (upper == QLatin1String("SELECT")) {
                clause = Clause::Select;
            } else if (upper == QLatin1String("DELETE")) {
                clause = Clause::Delete;
            } else if (upper == QLatin1String("FROM")) {
                // FROM opens a table list only after SELECT or DELETE; elsewhere it is written as
                // a plain keyword.
                if (clause == Clause::Select || clause == Clause::Delete) {
                    clause = Clause::From;
                    expectTable = true;
                }
            } else if (upper == QLatin1String("JOIN")) {
                expectTable = true;
            } else if (upper == QLatin1String("INTO") || upper == QLatin1String("UPDATE")) {
                clause = Clause::Other;
                expectTable = true;
            } else if (upper == QLatin1String("CASE")) {
                ++caseDepth;
            } else if (upper == QLatin1String("WHERE") || upper == QLatin1String("HAVING") ||
                       upper == QLatin1String("SET") || upper == QLatin1String("VALUES") ||
                       upper == QLatin1String("UNION") || upper == QLatin1String("EXCEPT") ||
                       upper == QLatin1String("INTERSECT")) {
                clause = Clause::Other;
            } else if (upper == QLatin1String("INDEX")) {
                indexStatement = true;
            } else if (upper == QLatin1String("ON") && indexStatement) {
                indexStatement = false;
                expectTable = true;
            } else if (upper == QLatin1String("TABLE")) {
                // CREATE TABLE / DROP TABLE [IF [NOT] EXISTS] name
                out.add(upper, false);
                ++i;
                // The optional IF NOT EXISTS / IF EXISTS words are written as they come before the
                // table slot.
                while (i < end && (nodes.at(i).isWord(QLatin1String("IF")) ||
                                   nodes.at(i).isWord(QLatin1String("NOT")) ||
                                   nodes.at(i).isWord(QLatin1String("EXISTS")))) {
                    out.add(nodes.at(i).token.text.toUpper(), false);
                    ++i;
                }
                expectTable = true;
                continue;
            }
            out.add(upper, valueKeywords().contains(upper));
            ++i;
        } else if (call) {
            // A function keeps its name as written; its arguments are translated.
            const Fragment arguments = sequence(nodes.at(i + 1).children);
            out.add(token.text + QLatin1Char('(') + arguments.sql + QLatin1Char(')'), true,
                    arguments.parameters);
            i += 2;
        } else {
            // Anything else is a column or qualified name; in a filter it may start a begins-with
            // or blank comparison.
            QString column;
            i = name(nodes, i, end, column);
            if (m_filter)
                i = filterComparison(nodes, i, end, column, out);
            else
                out.add(column, true);
        }
    }
    // A table slot still open at the end of the level, as in "SELECT * FROM", fails.
    if (expectTable)
        fail(QStringLiteral("falta o nome da tabela."));
    return out.take();
}

// A column or table name, possibly qualified: Nome, A.Nome, A.*, "Clifor.DB".Nome.
int Translator::name(const QList<Node> &nodes, int i, int end, QString &out) const
{
    // A double-quoted first part is a file name and passes through sqlTableName; a bare word is
    // only quoted as needed.
    const Token &first = nodes.at(i).token;
    out = first.type == TokenType::Quoted ? identifier(sqlTableName(first.text))
                                          : identifier(first.text);
    ++i;
    // Each ".part" is appended while a word, quoted name or '*' follows; anything else stops the
    // loop, leaving the '.' for the caller to write as a symbol.
    while (i + 1 < end && nodes.at(i).isSymbol(QLatin1String(".")) && !nodes.at(i + 1).group) {
        const Token &part = nodes.at(i + 1).token;
        if (part.type == TokenType::Word || part.type == TokenType::Quoted)
            out += QLatin1Char('.') + identifier(part.text);
        else if (part.type == TokenType::Symbol && part.text == QLatin1String("*"))
            out += QStringLiteral(".*");
        else
            break;
        i += 2;
    }
    return i;
}

// A table named bare (CLIFOR, empresa.db), by quoted file name or path, or a subquery,
// with its optional correlation name.
int Translator::tableReference(const QList<Node> &nodes, int i, int end, Writer &out)
{
    const Node &node = nodes.at(i);
    if (node.group) {
        // A group holding a SELECT is a subquery; any other group is a bracketed join, translated
        // as a table list.
        const bool query = statementKind({node}) == StatementKind::Select;
        out.add(parenthesised(node, !query), true);
        ++i;
    } else if ((node.isWord() && !endsCorrelation(node.token.text.toUpper())) ||
               node.isQuotedText()) {
        QString written = node.token.text;
        ++i;
        // A bare name with an extension, like empresa.db, arrives as three tokens and is joined
        // back into one file name.
        if (node.isWord() && i + 1 < end && nodes.at(i).isSymbol(QLatin1String(".")) &&
            nodes.at(i + 1).isWord()) {
            written += QLatin1Char('.') + nodes.at(i + 1).token.text;
            i += 2;
        }
        const QString table = sqlTableName(written);
        if (table.isEmpty()) {
            fail(QStringLiteral("falta o nome da tabela."));
            // Returning end stops the caller's loop as well.
            return end;
        }
        // A name written with a slash or backslash is also recorded, as written, among the paths.
        if (written.contains(QLatin1Char('\\')) || written.contains(QLatin1Char('/')))
            appendDistinct(m_tablePaths, written);
        appendDistinct(m_tables, table);
        out.add(identifier(table), true);
    } else {
        fail(QStringLiteral("falta o nome da tabela."));
        return end;
    }

    // "AS alias" is taken when a name follows AS; a bare word that cannot end the reference is an
    // alias too. Otherwise nothing is consumed here.
    if (i < end && nodes.at(i).isWord()) {
        const QString upper = nodes.at(i).token.text.toUpper();
        if (upper == QLatin1String("AS") && i + 1 < end &&
            (nodes.at(i + 1).isWord() || nodes.at(i + 1).isQuotedText())) {
            out.add(QStringLiteral("AS"), false);
            out.add(identifier(nodes.at(i + 1).token.text), true);
            i += 2;
        } else if (!endsCorrelation(upper)) {
            out.add(identifier(nodes.at(i).token.text), true);
            ++i;
        }
    }
    return i;
}

// ORDER BY terms up to the end of the level or LIMIT. PostgreSQL sorts NULL (a blank text) last
// in ascending order; the dialect and SQLite sort it first, so PostgreSQL is told so.
int Translator::orderBy(const QList<Node> &nodes, int begin, int end, Writer &out)
{
    int stop = begin;
    // Terms end at the first LIMIT or OFFSET with a value, or at UNION; commas inside parentheses
    // sit in child groups and never split a term.
    while (stop < end && !isLimitAt(nodes, stop, end) &&
           !nodes.at(stop).isWord(QLatin1String("UNION")))
        ++stop;

    out.add(QStringLiteral("ORDER BY"), false);
    int start = begin;
    for (;;) {
        int finish = start;
        while (finish < stop && !nodes.at(finish).isSymbol(QLatin1String(",")))
            ++finish;
        int expressionEnd = finish;
        QString nulls;
        // NULLS FIRST or LAST needs an expression before it, so at least three nodes.
        if (expressionEnd - start >= 3 &&
            nodes.at(expressionEnd - 2).isWord(QLatin1String("NULLS")) &&
            (nodes.at(expressionEnd - 1).isWord(QLatin1String("FIRST")) ||
             nodes.at(expressionEnd - 1).isWord(QLatin1String("LAST")))) {
            nulls = QStringLiteral("NULLS ") + nodes.at(expressionEnd - 1).token.text.toUpper();
            expressionEnd -= 2;
        }
        QString direction;
        // A direction needs an expression before it, so "ORDER BY Desc" sorts by a column called
        // Desc.
        if (expressionEnd - start >= 2) {
            const Node &last = nodes.at(expressionEnd - 1);
            if (last.isWord(QLatin1String("ASC")) || last.isWord(QLatin1String("ASCENDING")))
                direction = QStringLiteral("ASC");
            else if (last.isWord(QLatin1String("DESC")) || last.isWord(QLatin1String("DESCENDING")))
                direction = QStringLiteral("DESC");
            if (!direction.isEmpty())
                --expressionEnd;
        }
        // Fails on a term with no expression, as in "ORDER BY", "ORDER BY DESC" or a trailing
        // comma.
        if (expressionEnd == start) {
            fail(QStringLiteral("ORDER BY sem coluna."));
            return end;
        }
        const Fragment expression = sequence(nodes, start, expressionEnd);
        QString term = expression.sql;
        if (!direction.isEmpty())
            term += QLatin1Char(' ') + direction;
        // Example on PostgreSQL: "ORDER BY Nome DESC, Codigo" becomes "ORDER BY Nome DESC NULLS
        // LAST, Codigo NULLS FIRST"; SQLite gets no NULLS words unless they were written.
        if (nulls.isEmpty() && !sqlite())
            nulls = direction == QLatin1String("DESC") ? QStringLiteral("NULLS LAST")
                                                       : QStringLiteral("NULLS FIRST");
        if (!nulls.isEmpty())
            term += QLatin1Char(' ') + nulls;
        out.add(term, true, expression.parameters);
        if (finish >= stop)
            break;
        out.add(QStringLiteral(","), false);
        start = finish + 1;
    }
    // The caller resumes at LIMIT, OFFSET or UNION.
    return stop;
}

// Stored filters: a quoted value ending in '*' after '=' means "begins with"; an empty quoted
// value means blank, which the store keeps as NULL.
int Translator::filterComparison(const QList<Node> &nodes, int i, int end, const QString &column,
                                 Writer &out) const
{
    out.add(column, true);
    // When no operator followed by quoted text comes next, only the column is written and the
    // operator is left to sequence.
    if (i + 1 >= end || !nodes.at(i + 1).isQuotedText())
        return i;
    const Node &op = nodes.at(i);
    const bool equal = op.isSymbol(QLatin1String("="));
    const bool different = op.isSymbol(QLatin1String("<>")) || op.isSymbol(QLatin1String("!="));
    if (!equal && !different)
        return i;
    const QString value = nodes.at(i + 1).token.text;
    // Nome = '' becomes Nome IS NULL and Nome <> '' becomes Nome IS NOT NULL.
    if (value.isEmpty()) {
        out.add(equal ? QStringLiteral("IS NULL") : QStringLiteral("IS NOT NULL"), true);
        return i + 2;
    }
    // A '*' anywhere but at the end is an ordinary character and the comparison stays an equality.
    if (!value.endsWith(QLatin1Char('*')))
        return i;
    QString pattern;
    bool escaped = false;
    // LIKE wildcards and the backslash are escaped. Example: Cod = 'A_1*' becomes Cod LIKE 'A\_1%'
    // ESCAPE '\'; Nome = 'Jo*' becomes Nome LIKE 'Jo%' with no ESCAPE.
    for (QChar c : QStringView(value).chopped(1)) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) {
            pattern += QLatin1Char('\\');
            escaped = true;
        }
        pattern += c;
    }
    pattern += QLatin1Char('%');
    out.add(equal ? QStringLiteral("LIKE") : QStringLiteral("NOT LIKE"), false);
    out.add(quoteLiteral(pattern), true);
    if (escaped)
        out.add(QStringLiteral("ESCAPE '\\'"), true);
    return i + 2;
}

Fragment Translator::parenthesised(const Node &group, bool tableList)
{
    const Fragment inner = sequence(group.children, 0, int(group.children.size()), tableList);
    return {QLatin1Char('(') + inner.sql + QLatin1Char(')'), inner.parameters};
}

// SUBSTRING(x FROM a FOR b); SQLite knows only substr(x, a, b).
Fragment Translator::substring(const Node &group)
{
    const QList<Node> &c = group.children;
    const int count = int(c.size());
    const int from = indexOfWord(c, QLatin1String("FROM"));
    // Without FROM the call is the comma form: its arguments pass as they are, and only the name
    // changes on SQLite.
    if (from < 0) {
        const Fragment arguments = sequence(c);
        const QString function = sqlite() ? QStringLiteral("substr") : QStringLiteral("SUBSTRING");
        return {function + QLatin1Char('(') + arguments.sql + QLatin1Char(')'),
                arguments.parameters};
    }
    const int forAt = indexOfWord(c, QLatin1String("FOR"), from + 1);
    const int startEnd = forAt < 0 ? count : forAt;
    // Fails when nothing precedes FROM, nothing lies between FROM and FOR (or the end), or FOR is
    // the last node.
    if (from == 0 || startEnd == from + 1 || forAt + 1 == count) {
        fail(QStringLiteral("SUBSTRING incompleto."));
        return {};
    }
    const Fragment text = sequence(c, 0, from);
    const Fragment start = sequence(c, from + 1, startEnd);
    const Fragment length = forAt < 0 ? Fragment() : sequence(c, forAt + 1, count);
    Fragment result;
    // Example: SUBSTRING(Nome FROM 2 FOR 3) becomes substr(Nome, 2, 3) on SQLite and keeps its own
    // form on PostgreSQL; parameters follow text, start, length in both.
    if (sqlite()) {
        result.sql = QStringLiteral("substr(") + text.sql + QStringLiteral(", ") + start.sql;
        if (forAt >= 0)
            result.sql += QStringLiteral(", ") + length.sql;
    } else {
        result.sql = QStringLiteral("SUBSTRING(") + text.sql;
        result.sql += QStringLiteral(" FROM ") + start.sql;
        if (forAt >= 0)
            result.sql += QStringLiteral(" FOR ") + length.sql;
    }
    result.sql += QLatin1Char(')');
    result.parameters = text.parameters + start.parameters + length.parameters;
    return result;
}

// CAST(x AS CHAR(n)) means the text of x, unpadded, at most n characters. Other types map to
// the backend's storage types (dates are ISO text on SQLite).
Fragment Translator::cast(const Node &group)
{
    const QList<Node> &c = group.children;
    int as = -1;
    // The last AS at the top level of the group counts; one at the very start never does, since
    // the loop stops before index 0.
    for (int k = int(c.size()) - 1; k > 0 && as < 0; --k) {
        if (c.at(k).isWord(QLatin1String("AS")))
            as = k;
    }
    if (as <= 0 || as + 1 >= c.size()) {
        fail(QStringLiteral("CAST incompleto."));
        return {};
    }
    QStringList words;
    QString size;
    for (int k = as + 1; k < c.size(); ++k) {
        // A trailing group after at least one type word is the size, as in CHAR(5) or NUMERIC(10,
        // 2).
        if (c.at(k).group && k == c.size() - 1 && !words.isEmpty()) {
            size = sequence(c.at(k).children).sql;
        } else if (c.at(k).isWord()) {
            words.append(c.at(k).token.text.toUpper());
        } else {
            fail(QStringLiteral("CAST incompleto."));
            return {};
        }
    }
    const Fragment value = sequence(c, 0, as);
    const QString type = words.join(QLatin1Char(' '));
    const QString v = value.sql;
    auto plainCast = [&v](const QString &to) {
        return QStringLiteral("CAST(") + v + QStringLiteral(" AS ") + to + QLatin1Char(')');
    };
    QString sql;
    if (type == QLatin1String("CHAR") || type == QLatin1String("CHARACTER") ||
        type == QLatin1String("VARCHAR") || type == QLatin1String("CHARACTER VARYING") ||
        type == QLatin1String("TEXT")) {
        // Example: CAST(Codigo AS CHAR(5)) becomes CAST(CAST(Codigo AS TEXT) AS VARCHAR(5)) on
        // PostgreSQL and substr(CAST(Codigo AS TEXT), 1, 5) on SQLite; without a size, or for
        // TEXT, it is a plain cast to TEXT.
        if (size.isEmpty() || type == QLatin1String("TEXT"))
            sql = plainCast(QStringLiteral("TEXT"));
        else if (sqlite())
            sql = QStringLiteral("substr(") + plainCast(QStringLiteral("TEXT")) +
                  QStringLiteral(", 1, ") + size + QLatin1Char(')');
        else
            sql = QStringLiteral("CAST(") + plainCast(QStringLiteral("TEXT")) +
                  QStringLiteral(" AS VARCHAR(") + size + QStringLiteral("))");
    } else if (type == QLatin1String("INTEGER") || type == QLatin1String("INT") ||
               type == QLatin1String("SMALLINT") || type == QLatin1String("BIGINT")) {
        sql = plainCast(sqlite() ? QStringLiteral("INTEGER") : type);
    } else if (type == QLatin1String("FLOAT") || type == QLatin1String("DOUBLE") ||
               type == QLatin1String("DOUBLE PRECISION") || type == QLatin1String("REAL") ||
               type == QLatin1String("MONEY") || type == QLatin1String("NUMERIC") ||
               type == QLatin1String("DECIMAL")) {
        // SQLite stores all of these as REAL; PostgreSQL keeps NUMERIC and DECIMAL with their size
        // and takes the rest, MONEY included, as DOUBLE PRECISION.
        if (sqlite())
            sql = plainCast(QStringLiteral("REAL"));
        else if ((type == QLatin1String("NUMERIC") || type == QLatin1String("DECIMAL")))
            sql = plainCast(size.isEmpty() ? type
                                           : type + QLatin1Char('(') + size + QLatin1Char(')'));
        else
            sql = plainCast(QStringLiteral("DOUBLE PRECISION"));
    } else if (type == QLatin1String("DATE")) {
        sql = sqlite() ? QStringLiteral("date(") + v + QLatin1Char(')') : plainCast(type);
    } else if (type == QLatin1String("TIME")) {
        sql = sqlite() ? QStringLiteral("time(") + v + QLatin1Char(')') : plainCast(type);
    } else if (type == QLatin1String("TIMESTAMP") || type == QLatin1String("DATETIME")) {
        // The SQLite form gives the date, a 'T' and seconds with milliseconds, the same shape
        // isoDateLiteral writes, so such values compare as text.
        sql = sqlite() ? QStringLiteral("strftime('%Y-%m-%dT%H:%M:%f', ") + v + QLatin1Char(')')
                       : plainCast(QStringLiteral("TIMESTAMP"));
    } else if (type == QLatin1String("BOOLEAN") || type == QLatin1String("BOOL")) {
        sql = plainCast(sqlite() ? QStringLiteral("INTEGER") : QStringLiteral("BOOLEAN"));
    } else {
        // An unknown type passes through as written, with its size.
        sql = plainCast(size.isEmpty() ? type : type + QLatin1Char('(') + size + QLatin1Char(')'));
    }
    return {sql, value.parameters};
}

// EXTRACT(YEAR FROM x); SQLite reads the parts of its ISO texts with strftime.
Fragment Translator::extract(const Node &group)
{
    const QList<Node> &c = group.children;
    // The group must be a part word, FROM, and at least one node of expression.
    if (c.size() < 3 || !c.at(0).isWord() || !c.at(1).isWord(QLatin1String("FROM"))) {
        fail(QStringLiteral("EXTRACT incompleto."));
        return {};
    }
    const QString part = c.at(0).token.text.toUpper();
    const Fragment value = sequence(c, 2, int(c.size()));
    if (!sqlite())
        return {QStringLiteral("EXTRACT(") + part + QStringLiteral(" FROM ") + value.sql +
                    QLatin1Char(')'),
                value.parameters};
    const QStringList parts = {QStringLiteral("YEAR"),   QStringLiteral("MONTH"),
                               QStringLiteral("DAY"),    QStringLiteral("HOUR"),
                               QStringLiteral("MINUTE"), QStringLiteral("SECOND")};
    const QStringList formats = {QStringLiteral("%Y"), QStringLiteral("%m"), QStringLiteral("%d"),
                                 QStringLiteral("%H"), QStringLiteral("%M"), QStringLiteral("%S")};
    // Example: EXTRACT(MONTH FROM Dt_Carga) becomes CAST(strftime('%m', Dt_Carga) AS INTEGER) on
    // SQLite; parts outside the six listed fail there.
    const int index = int(parts.indexOf(part));
    if (index < 0) {
        fail(QStringLiteral("EXTRACT de %1 não suportado.").arg(part));
        return {};
    }
    return {QStringLiteral("CAST(strftime('") + formats.at(index) + QStringLiteral("', ") +
                value.sql + QStringLiteral(") AS INTEGER)"),
            value.parameters};
}

// TRIM([BOTH|LEADING|TRAILING] [chars] FROM x); SQLite has trim, ltrim and rtrim(x, chars).
Fragment Translator::trim(const Node &group, int from)
{
    const QList<Node> &c = group.children;
    QString side = QStringLiteral("BOTH");
    int k = 0;
    // A side word counts only when it comes before FROM.
    if (from > 0 &&
        (c.at(0).isWord(QLatin1String("BOTH")) || c.at(0).isWord(QLatin1String("LEADING")) ||
         c.at(0).isWord(QLatin1String("TRAILING")))) {
        side = c.at(0).token.text.toUpper();
        k = 1;
    }
    if (from + 1 >= c.size()) {
        fail(QStringLiteral("TRIM incompleto."));
        return {};
    }
    // Characters are whatever lies between the side word (or the start) and FROM, and may be
    // absent: TRIM(FROM x) becomes trim(x) on SQLite and TRIM(BOTH FROM x) on PostgreSQL.
    const Fragment characters = k < from ? sequence(c, k, from) : Fragment();
    const Fragment value = sequence(c, from + 1, int(c.size()));
    Fragment result;
    // Example: TRIM(LEADING '0' FROM Num_Ordem) becomes ltrim(Num_Ordem, '0'). Parameters follow
    // the written argument order of each backend: value first on SQLite, characters first on
    // PostgreSQL.
    if (sqlite()) {
        const QString function = side == QLatin1String("LEADING")    ? QStringLiteral("ltrim")
                                 : side == QLatin1String("TRAILING") ? QStringLiteral("rtrim")
                                                                     : QStringLiteral("trim");
        result.sql = function + QLatin1Char('(') + value.sql;
        if (k < from)
            result.sql += QStringLiteral(", ") + characters.sql;
        result.sql += QLatin1Char(')');
        result.parameters = value.parameters + characters.parameters;
    } else {
        result.sql = QStringLiteral("TRIM(") + side;
        if (k < from)
            result.sql += QLatin1Char(' ') + characters.sql;
        result.sql += QStringLiteral(" FROM ") + value.sql + QLatin1Char(')');
        result.parameters = characters.parameters + value.parameters;
    }
    return result;
}

Result translate(const QString &text, Dialect dialect, bool filter, TranslatedSql &out)
{
    // The output is cleared first, so a failure leaves it empty.
    out = TranslatedSql();
    const QString prefix =
        filter ? QStringLiteral("Filtro inválido: ") : QStringLiteral("Comando SQL inválido: ");
    QList<Node> tree;
    const QString problem = parse(text, tree);
    if (!problem.isEmpty())
        return Result::failure(prefix + problem);
    const StatementKind kind = filter ? StatementKind::Other : statementKind(tree);
    // A filter is translated as a Select, so schema words stay column names, but is reported as
    // Other.
    Translator translator(dialect, filter ? StatementKind::Select : kind, filter);
    const Fragment result = translator.sequence(tree);
    if (!translator.error().isEmpty())
        return Result::failure(prefix + translator.error());
    out.sql = result.sql;
    out.parameters = result.parameters;
    out.tables = translator.tables();
    out.tablePaths = translator.tablePaths();
    out.kind = kind;
    return Result::success();
}

} // namespace

Result translateLocalSql(const QString &localSql, Dialect dialect, TranslatedSql &out)
{
    return translate(localSql, dialect, false, out);
}

Result translateFilter(const QString &filter, Dialect dialect, TranslatedSql &out)
{
    return translate(filter, dialect, true, out);
}

// Names come in order of first appearance, once each ignoring case, even from a text that fails to
// tokenize further on.
QStringList localSqlParameterNames(const QString &localSql)
{
    QList<Token> tokens;
    (void)tokenize(localSql, tokens); // a broken text still names the parameters before the fault
    QStringList names;
    for (const Token &token : std::as_const(tokens)) {
        if (token.type == TokenType::Parameter)
            appendDistinct(names, token.text);
    }
    return names;
}

QString sqlIdentifier(const QString &name, Dialect dialect)
{
    const QSet<QString> &reserved =
        dialect == Dialect::Postgres ? postgresReserved() : sqliteReserved();
    // A plain name that is not reserved for the backend stays as written; anything else is
    // double-quoted with inner double quotes doubled. Example on PostgreSQL: Order becomes "order"
    // and Cod# becomes "cod#"; on SQLite, Valor$ becomes "Valor$".
    if (isPlainIdentifier(name) && !reserved.contains(name.toUpper()))
        return name;
    // PostgreSQL folds bare names to lower case, so quoted ones are written that way too.
    QString quoted = dialect == Dialect::Postgres ? name.toLower() : name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace store
