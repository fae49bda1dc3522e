/*
 * Turns the text of one SQL statement into the plain description that the caller works from,
 * without opening any table or looking up a name. The text is first cut whole into tokens, closed
 * by an end token; a recursive descent parser then walks them with a single position that only
 * moves forward. The first keyword picks the statement's method, and conditions go through three
 * methods nested by how tightly OR, AND and NOT bind. Each error leaves through one function as an
 * exception, so a caller gets a complete statement or none.
 */
#include "platform/port/bde/SqlStatement.h"

namespace bde::sql {

namespace {

// One piece of the statement. The text holds what the parser needs with quotes, doubled
// apostrophes and the colon of a parameter already taken off, while pos keeps the place in the
// original text for error messages. A default token is an end token.
struct Token {
    enum class Kind { Ident, String, Number, Param, Symbol, End } kind = Kind::End;
    QString text;   // identifier, symbol, parameter name, string contents
    QVariant value; // number
    int pos = 0;
};

// Quotes up to 30 characters from the place of the error, with line breaks and runs of spaces
// folded to single spaces. At the end token pos equals the length of the text, so the quoted part
// is empty.
[[noreturn]] void syntaxError(const QString &text, int pos, const QString &what)
{
    QString near = text.mid(pos, 30).simplified();
    // Both parts go in through one arg call, which replaces the two markers at once. Chained calls
    // would scan the inserted statement text again, and a %1 or %2 inside it would be taken for a
    // marker.
    throw BdeError(BdeError::Kind::SqlError,
                   QStringLiteral("Chyba v příkazu SQL: %1 (u \"%2\").").arg(what, near));
}

// Each branch looks at the first character, finds the end of the token in j and moves i past it,
// so every turn of the loop either advances or throws. The order of the branches matters: digits
// and parameters are tried before single symbols, so that ".5" becomes a number and not a dot
// followed by 5.
std::vector<Token> tokenize(const QString &text)
{
    std::vector<Token> out;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        const QChar c = text[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.pos = i;
        if (c.isLetter() || c == u'_') {
            int j = i;
            while (j < n && (text[j].isLetterOrNumber() || text[j] == u'_'))
                ++j;
            t.kind = Token::Kind::Ident;
            t.text = text.mid(i, j - i);
            i = j;
        } else if (c == u'"') {
            // A quoted column name.
            int j = text.indexOf(u'"', i + 1);
            // The next quotation mark closes the name; unlike apostrophes in a text, it cannot be
            // doubled to stand for itself.
            if (j < 0)
                syntaxError(text, i, QStringLiteral("neukončené jméno v uvozovkách"));
            t.kind = Token::Kind::Ident;
            t.text = text.mid(i + 1, j - i - 1);
            i = j + 1;
        } else if (c == u'\'') {
            QString s;
            int j = i + 1;
            for (;;) {
                if (j >= n)
                    syntaxError(text, i, QStringLiteral("neukončený text v apostrofech"));
                if (text[j] == u'\'') {
                    // Two apostrophes in a row mean one inside the text, so 'a''b' gives a'b: at
                    // the second apostrophe the next character is another one, a single one is
                    // appended and j skips both. An apostrophe not followed by another ends the
                    // text.
                    if (j + 1 < n && text[j + 1] == u'\'') {
                        s += u'\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                s += text[j++];
            }
            t.kind = Token::Kind::String;
            t.text = s;
            i = j + 1;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && text[i + 1].isDigit())) {
            int j = i;
            bool dot = false;
            // Only the first dot belongs to the number; a second one ends it. A sign is never part
            // of the token, the minus is joined to the number in operand().
            while (j < n && (text[j].isDigit() || (text[j] == u'.' && !dot))) {
                if (text[j] == u'.')
                    dot = true;
                ++j;
            }
            t.kind = Token::Kind::Number;
            const QString num = text.mid(i, j - i);
            // The dot decides the type: 12 is kept as a 64-bit whole number, 12.0 as a double.
            // operand() relies on this when it negates a value.
            t.value = dot ? QVariant(num.toDouble()) : QVariant(num.toLongLong());
            t.text = num;
            i = j;
        } else if (c == u':' && i + 1 < n && (text[i + 1].isLetter() || text[i + 1] == u'_')) {
            // The colon is dropped, so :od gives the parameter name od. A colon without a letter
            // or underscore behind it does not get here and is refused below as an unexpected
            // character.
            int j = i + 1;
            while (j < n && (text[j].isLetterOrNumber() || text[j] == u'_'))
                ++j;
            t.kind = Token::Kind::Param;
            t.text = text.mid(i + 1, j - i - 1);
            i = j;
        } else {
            static const QStringList twoChar = {QStringLiteral("<="), QStringLiteral(">="),
                                                QStringLiteral("<>"), QStringLiteral("!=")};
            const QString two = text.mid(i, 2);
            t.kind = Token::Kind::Symbol;
            // Pairs are tried before single characters, otherwise "<=" would come out as "<" and
            // "=". At the last character mid() returns just that one, which matches no pair.
            if (twoChar.contains(two)) {
                // Both spellings of "not equal" become one here, so the parser and whoever reads
                // Condition::op have to know "<>" alone.
                t.text = two == u"!=" ? QStringLiteral("<>") : two;
                i += 2;
            } else if (QStringLiteral("(),*=<>;.-").contains(c)) {
                t.text = c;
                ++i;
            } else {
                syntaxError(text, i, QStringLiteral("nečekaný znak '%1'").arg(c));
            }
        }
        out.push_back(t);
    }
    // The closing token lets the parser look at the current token without testing for the end of
    // the list first.
    Token end;
    end.pos = n;
    out.push_back(end);
    return out;
}

// Recursive descent over the token list. The accept methods move on only when the token matches
// and otherwise change nothing, the expect methods throw instead, and the methods for the grammar
// are built from these. There is no going back: once a token is taken, the choice it decided
// stands.
class Parser {
public:
    explicit Parser(const QString &text) : text_(text), tokens_(tokenize(text)) {}

    Statement statement()
    {
        Statement s;
        if (acceptKeyword("SELECT"))
            s = select();
        else if (acceptKeyword("UPDATE"))
            s = update();
        else if (acceptKeyword("ALTER")) {
            expectKeyword("TABLE");
            s = alter();
        } else if (acceptKeyword("CREATE")) {
            expectKeyword("TABLE");
            s = create();
        } else {
            fail(QStringLiteral("podporovány jsou jen příkazy SELECT, UPDATE, ALTER TABLE a CREATE TABLE"));
        }
        // One closing semicolon is allowed and anything after it refused, so two statements in one
        // text never run as the first alone.
        acceptSymbol(";");
        if (peek().kind != Token::Kind::End)
            fail(QStringLiteral("nadbytečný text na konci příkazu"));
        return s;
    }

private:
    // Looking ahead past the end gives the end token again, so callers may ask for peek(1) at any
    // place.
    const Token &peek(int ahead = 0) const { return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)]; }
    // Returns the current token and steps over it, but stays on the end token, which keeps pos_ a
    // valid index however often this is called.
    Token take()
    {
        Token t = peek();
        if (pos_ < tokens_.size() - 1)
            ++pos_;
        return t;
    }
    [[noreturn]] void fail(const QString &what) const { syntaxError(text_, peek().pos, what); }

    bool isKeyword(const char *kw, int ahead = 0) const
    {
        const Token &t = peek(ahead);
        return t.kind == Token::Kind::Ident && t.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
    }
    bool acceptKeyword(const char *kw)
    {
        if (!isKeyword(kw))
            return false;
        take();
        return true;
    }
    void expectKeyword(const char *kw)
    {
        if (!acceptKeyword(kw))
            fail(QStringLiteral("očekáváno %1").arg(QLatin1String(kw)));
    }
    bool isSymbol(const char *s) const
    {
        return peek().kind == Token::Kind::Symbol && peek().text == QLatin1String(s);
    }
    bool acceptSymbol(const char *s)
    {
        if (!isSymbol(s))
            return false;
        take();
        return true;
    }
    void expectSymbol(const char *s)
    {
        if (!acceptSymbol(s))
            fail(QStringLiteral("očekáváno '%1'").arg(QLatin1String(s)));
    }

    // Words that cannot serve as a name. Without this test a missing name would swallow the next
    // clause: in "SELECT FROM x" the word FROM would be read as a column. Words outside the list,
    // such as DESC or KEY, are still accepted as names.
    bool isReserved(const Token &t) const
    {
        static const char *words[] = {"FROM", "WHERE", "ORDER", "BY",   "AND",    "OR",       "NOT",  "SET",
                                      "ADD",  "DROP",  "IS",    "NULL", "SELECT", "DISTINCT", "TABLE"};
        if (t.kind != Token::Kind::Ident)
            return false;
        for (const char *w : words)
            if (t.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }

    QString identifier(const QString &what)
    {
        const Token &t = peek();
        if (t.kind != Token::Kind::Ident || isReserved(t))
            fail(QStringLiteral("očekáváno %1").arg(what));
        return take().text;
    }

    // A table: a name (with an optional extension) or a path in apostrophes.
    QString tableRef()
    {
        if (peek().kind == Token::Kind::String)
            return take().text;
        QString name = identifier(QStringLiteral("jméno tabulky"));
        // The tokenizer splits name.dbf into three tokens; they are joined again here. A path with
        // separators has to come in apostrophes, as one token.
        if (acceptSymbol("."))
            name += QLatin1Char('.') + identifier(QStringLiteral("příponu tabulky"));
        return name;
    }

    Select select()
    {
        Select s;
        s.distinct = acceptKeyword("DISTINCT");
        // The asterisk leaves the column list empty, which stands for every column.
        if (!acceptSymbol("*")) {
            do
                s.columns.append(identifier(QStringLiteral("jméno sloupce")));
            while (acceptSymbol(","));
        }
        expectKeyword("FROM");
        s.table = tableRef();
        // Without WHERE the pointer stays null, so a reader of the statement has to test it before
        // use.
        if (acceptKeyword("WHERE"))
            s.where = orCondition();
        if (acceptKeyword("ORDER")) {
            expectKeyword("BY");
            do {
                OrderItem item;
                item.column = identifier(QStringLiteral("jméno sloupce"));
                // ASC is the default and is only stepped over; left in place, it would be refused
                // as surplus text after the statement.
                if (acceptKeyword("DESC"))
                    item.descending = true;
                else
                    acceptKeyword("ASC");
                s.orderBy.push_back(item);
            } while (acceptSymbol(","));
        }
        return s;
    }

    Update update()
    {
        Update u;
        u.table = tableRef();
        expectKeyword("SET");
        do {
            Assignment a;
            a.column = identifier(QStringLiteral("jméno sloupce"));
            expectSymbol("=");
            // The new value is a single operand, not an expression: "SET a = b - 1" stops after b,
            // and the rest is then refused as surplus text.
            a.value = operand();
            u.assignments.push_back(a);
        } while (acceptSymbol(","));
        if (acceptKeyword("WHERE"))
            u.where = orCondition();
        return u;
    }

    Alter alter()
    {
        Alter a;
        a.table = tableRef();
        // Each clause after a comma has to begin with its own ADD or DROP, as in "DROP a, DROP b";
        // the word COLUMN is optional in both.
        do {
            AlterClause c;
            if (acceptKeyword("ADD")) {
                acceptKeyword("COLUMN");
                c.add = true;
                c.field = columnDef();
            } else if (acceptKeyword("DROP")) {
                acceptKeyword("COLUMN");
                c.add = false;
                c.field.name = identifier(QStringLiteral("jméno sloupce"));
            } else {
                fail(QStringLiteral("očekáváno ADD nebo DROP"));
            }
            a.clauses.push_back(c);
        } while (acceptSymbol(","));
        return a;
    }

    Create create()
    {
        Create c;
        c.table = tableRef();
        expectSymbol("(");
        // Key columns are gathered by name and checked only after the closing parenthesis, so
        // PRIMARY KEY may stand before the columns it names.
        QStringList key;
        do {
            if (acceptKeyword("PRIMARY")) {
                expectKeyword("KEY");
                expectSymbol("(");
                do
                    key.append(identifier(QStringLiteral("jméno sloupce")));
                while (acceptSymbol(","));
                expectSymbol(")");
            } else {
                FieldDef f = columnDef();
                // Only an explicit NOT NULL marks the field as required here; being listed in the
                // primary key does not.
                if (acceptKeyword("NOT")) {
                    if (!acceptKeyword("NULL"))
                        fail(QStringLiteral("očekáváno NULL"));
                    f.required = true;
                }
                c.schema.fields.append(f);
            }
        } while (acceptSymbol(","));
        expectSymbol(")");
        // The schema stores the key as a mere count of leading fields, so the key must name the
        // first columns in their order. With columns a, b, c the key (a, b) passes and gives 2,
        // while (b) fails at once because the first field is a. Without a key the count is 0.
        for (qsizetype i = 0; i < key.size(); ++i)
            if (i >= c.schema.fields.size() ||
                c.schema.fields[i].name.compare(key[i], Qt::CaseInsensitive) != 0)
                fail(QStringLiteral("pole primárního klíče musí být v tabulce první a ve stejném pořadí"));
        c.schema.primaryKeyFields = int(key.size());
        return c;
    }

    // Reads the opening parenthesis and the number but leaves the closing one to the caller, since
    // some types allow a second argument after a comma.
    int sizeArgument()
    {
        expectSymbol("(");
        if (peek().kind != Token::Kind::Number)
            fail(QStringLiteral("očekávána délka"));
        const int n = take().value.toInt();
        return n;
    }

    FieldDef columnDef()
    {
        FieldDef f;
        f.name = identifier(QStringLiteral("jméno sloupce"));
        // A copy taken before the type is consumed: an unknown type is then reported at its own
        // place, whereas fail() would point to the token after it.
        const Token t = peek();
        if (t.kind != Token::Kind::Ident)
            fail(QStringLiteral("očekáván typ sloupce"));
        const QString type = take().text.toUpper();
        if (type == u"CHAR" || type == u"VARCHAR" || type == u"CHARACTER") {
            f.type = FieldType::String;
            f.size = sizeArgument();
            expectSymbol(")");
            if (f.size < 1 || f.size > 255)
                fail(QStringLiteral("délka textu musí být 1 až 255"));
        } else if (type == u"SMALLINT") {
            f.type = FieldType::SmallInt;
        } else if (type == u"INTEGER" || type == u"INT") {
            f.type = FieldType::Integer;
        } else if (type == u"FLOAT" || type == u"DOUBLE" || type == u"NUMERIC" || type == u"DECIMAL") {
            f.type = FieldType::Float;
            // Both arguments are optional: NUMERIC(10,2) gives size 10 and 2 decimals, NUMERIC(10)
            // sets the size alone, and plain NUMERIC sets neither.
            if (isSymbol("(")) {
                f.size = sizeArgument();
                if (acceptSymbol(",")) {
                    if (peek().kind != Token::Kind::Number)
                        fail(QStringLiteral("očekáván počet desetinných míst"));
                    f.decimals = take().value.toInt();
                }
                expectSymbol(")");
            }
        } else if (type == u"MONEY") {
            f.type = FieldType::Money;
        } else if (type == u"DATE") {
            f.type = FieldType::Date;
        } else if (type == u"TIME") {
            f.type = FieldType::Time;
        } else if (type == u"TIMESTAMP") {
            f.type = FieldType::Timestamp;
        } else if (type == u"BOOLEAN") {
            f.type = FieldType::Logical;
        } else if (type == u"MEMO" || type == u"BLOB") {
            f.type = type == u"MEMO" ? FieldType::Memo : FieldType::Blob;
            // The size is optional, and a second argument is stepped over without being kept.
            if (isSymbol("(")) {
                f.size = sizeArgument();
                if (acceptSymbol(","))
                    take();
                expectSymbol(")");
            }
        } else {
            syntaxError(text_, t.pos, QStringLiteral("neznámý typ sloupce %1").arg(t.text));
        }
        return f;
    }

    // Reads one side of a comparison or the value of an assignment. The kinds with a token of
    // their own are told apart first; NULL has to be tested before the column case, because it is
    // a reserved word that identifier() would refuse.
    Operand operand()
    {
        Operand o;
        const Token &t = peek();
        if (t.kind == Token::Kind::Param) {
            o.kind = Operand::Kind::Parameter;
            o.name = take().text;
        } else if (t.kind == Token::Kind::String) {
            o.kind = Operand::Kind::Literal;
            o.value = take().text;
        } else if (t.kind == Token::Kind::Number) {
            o.kind = Operand::Kind::Literal;
            // The value keeps the type the tokenizer gave it, whole number or double.
            o.value = take().value;
        } else if (isSymbol("-") && peek(1).kind == Token::Kind::Number) {
            take();
            const QVariant v = take().value;
            o.kind = Operand::Kind::Literal;
            // Negates within the number's own type, so -5 stays a whole number instead of passing
            // through a double and losing digits when it is large.
            o.value = v.typeId() == QMetaType::Double ? QVariant(-v.toDouble()) : QVariant(-v.toLongLong());
        } else if (isKeyword("NULL")) {
            take();
            // The value is left as an invalid QVariant, which is how a NULL literal is told from
            // other literals.
            o.kind = Operand::Kind::Literal;
        } else {
            o.kind = Operand::Kind::Column;
            o.name = identifier(QStringLiteral("sloupec, hodnota nebo parametr"));
        }
        return o;
    }

    // The loosest level: its parts are whole AND chains, so "a = 1 OR b = 2 AND c = 3" becomes
    // Or(a = 1, And(b = 2, c = 3)). A lone part is returned as it is, without a node around it.
    std::unique_ptr<Condition> orCondition()
    {
        auto left = andCondition();
        while (acceptKeyword("OR")) {
            auto node = std::make_unique<Condition>();
            node->kind = Condition::Kind::Or;
            // The tree so far becomes the first child of the new node, so a chain leans to the
            // left: x OR y OR z gives Or(Or(x, y), z). Each And and Or node therefore has exactly
            // two children.
            node->children.push_back(std::move(left));
            node->children.push_back(andCondition());
            left = std::move(node);
        }
        return left;
    }

    std::unique_ptr<Condition> andCondition()
    {
        auto left = notCondition();
        while (acceptKeyword("AND")) {
            auto node = std::make_unique<Condition>();
            node->kind = Condition::Kind::And;
            node->children.push_back(std::move(left));
            node->children.push_back(notCondition());
            left = std::move(node);
        }
        return left;
    }

    // The tightest level: a negation, a condition in parentheses or a single comparison. NOT calls
    // this method again and so covers only what directly follows: "NOT a = 1 AND b = 2" is
    // And(Not(a = 1), b = 2).
    std::unique_ptr<Condition> notCondition()
    {
        if (acceptKeyword("NOT")) {
            auto node = std::make_unique<Condition>();
            node->kind = Condition::Kind::Not;
            node->children.push_back(notCondition());
            return node;
        }
        // A parenthesis here always opens a condition, never a value, so "(a) = 1" is refused. The
        // group itself leaves no node; the shape of the tree alone carries it.
        if (acceptSymbol("(")) {
            auto inner = orCondition();
            expectSymbol(")");
            return inner;
        }
        auto node = std::make_unique<Condition>();
        node->left = operand();
        if (acceptKeyword("IS")) {
            // The optional NOT picks the kind, and NULL is required after either form. Such a node
            // uses only its left operand; the right one keeps its defaults.
            node->kind = acceptKeyword("NOT") ? Condition::Kind::IsNotNull : Condition::Kind::IsNull;
            expectKeyword("NULL");
            return node;
        }
        static const QStringList ops = {QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral("<"),
                                        QStringLiteral("<="), QStringLiteral(">"),  QStringLiteral(">=")};
        // Other symbols, such as a comma or a parenthesis, share the token kind with the
        // operators, so the text is tested as well. "!=" needs no entry because the tokenizer has
        // already turned it into "<>".
        if (peek().kind != Token::Kind::Symbol || !ops.contains(peek().text))
            fail(QStringLiteral("očekáváno porovnání"));
        node->kind = Condition::Kind::Compare;
        node->op = take().text;
        node->right = operand();
        return node;
    }

    QString text_;
    std::vector<Token> tokens_;
    size_t pos_ = 0;
};

} // namespace

// The whole text is tokenized while the parser is constructed, so an unclosed text or a stray
// character is reported before any mistake in the grammar, even one that stands earlier in the
// statement.
Statement parse(const QString &text)
{
    return Parser(text).statement();
}

} // namespace bde::sql
