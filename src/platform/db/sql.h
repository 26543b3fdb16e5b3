#pragma once
// The text of a statement, or of a part of one, as the program wrote it: a
// string literal (u"SELECT FCurrPeriod FROM MMAisSet WHERE FCurrPeriod = ?"),
// read as the program compiles, or such texts joined with "+". A text built
// while the program runs does not convert, nor does an array filled while it
// runs, whatever its storage, so a value spliced into the statement does not
// compile: values go bound to its "?" marks. A text the program composes of
// parts that are not literals (a report definition's SQL, an expression's
// translation), and runs as it stands, comes in through Sql::asWritten under
// its kind's key, which only the code the kind is named for can make; never
// a text read from a set or a file as it was read. The entry points of the
// layer that take an Sql are named in src/platform/db/README.md; the others
// are held to bound values by cmake/check_bound_values.cmake.
#include <QString>

#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

namespace wy::db {

class Sql {
public:
    Sql() = default; // no text yet
    // A string literal; anything else (a QString, a pointer, an array filled
    // while the program runs) is refused by the compiler.
    template <std::size_t N>
    consteval Sql(const char16_t (&literal)[N]) : literal_(literal), size_(qsizetype(N) - 1)
    {
        readAsCompiled(literal[N - 1]);
    }
    // A narrow string literal, read as UTF-8 (the program's sources are).
    template <std::size_t N>
    consteval Sql(const char (&literal)[N]) : utf8_(literal), size_(qsizetype(N) - 1)
    {
        readAsCompiled(literal[N - 1]);
    }

    // A name of a table, view, column or index (a fee item's code, a view the
    // program made), in brackets with every closing bracket doubled, so that
    // it stays one name whatever it holds: a name, never a value.
    static Sql name(const QString& name);
    // The texts one after another, separator between each two.
    static Sql joined(const std::vector<Sql>& texts, const Sql& separator);

    // The texts the program composes while it runs, by kind. Each kind is a
    // key declared here and defined in the header named beside it, which
    // only the code the kind is named for includes (the include rules of
    // cmake/layer_rules.cmake, on the sources and on what was built): a
    // window cannot make the schema's key, nor the program a test's.
    struct Written {
        // A report definition's SQL as the designer shows and stores it
        // (reports/report_query.*), and the designer's lists of a
        // condition's values; their values bound.
        // reports/written_report_definition.h, for the report core.
        struct ReportDefinition;
        // The program's own schema: the statements of the scripts built into
        // it (schema/*.sql), and those it makes from them, from the template
        // and from the fee items (a column's or an index's definition, a fee
        // view, a copied table's columns in the program's own type words).
        // schema/written_schema.h, for the cores of schema/ and accountsets/.
        struct Schema;
        // An operator's expression (a fee item's value, a quantity a bill
        // works out) as the expression translator writes it in SQL, checked
        // to stay one expression (expressions/expression_sql.h): its own
        // words, never the text typed.
        // expressions/written_expression.h, for expressions/.
        struct ExpressionTranslation;
        // A statement a developer types into the shell of tools/sqlshell,
        // which is there to run it.
        // tools/sqlshell/written_developer_shell.h, for the shell.
        struct DeveloperShell;
        // A test's or a benchmark's own statement, planting what the program
        // never writes.
        // tests/support/written_test_plant.h, for tests/ and bench/.
        struct TestPlant;
    };
    // The key is taken by value: it is made, and so its header included,
    // where the text is written.
    template <typename Kind>
    requires(
        std::is_same_v<
            Kind,
            Written::
                ReportDefinition> || std::is_same_v<Kind, Written::Schema> || std::is_same_v<Kind, Written::ExpressionTranslation> || std::is_same_v<Kind, Written::DeveloperShell> || std::is_same_v<Kind, Written::TestPlant>) static Sql
        asWritten(QString text, Kind)
    {
        return Sql(std::move(text));
    }

    QString text() const
    {
        if (literal_)
            return QString::fromRawData(reinterpret_cast<const QChar*>(literal_), size_);
        if (utf8_)
            return QString::fromUtf8(utf8_, size_);
        return built_;
    }
    bool isEmpty() const { return literal_ || utf8_ ? size_ == 0 : built_.isEmpty(); }
    Sql& operator+=(const Sql& more)
    {
        built_ = text() + more.text();
        literal_ = nullptr;
        utf8_ = nullptr;
        size_ = 0;
        return *this;
    }
    friend Sql operator+(Sql text, const Sql& more) { return text += more; }

private:
    // Reading the text's last character as the program compiles is what
    // refuses an array the program fills while it runs, even one whose
    // address is known then (a static one): only a constant's characters are
    // read here. A literal ends with its terminator.
    template <typename Char>
    static consteval void readAsCompiled(Char last)
    {
        if (last != Char(0))
            notALiteral();
    }
    static void notALiteral(); // never defined: a text without its terminator does not compile

    explicit Sql(QString built) : built_(std::move(built)) {}

    const char16_t* literal_ = nullptr; // none once joined
    const char* utf8_ = nullptr;        // none once joined
    qsizetype size_ = 0;
    QString built_;
};

} // namespace wy::db
