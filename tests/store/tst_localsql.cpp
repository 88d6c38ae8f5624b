/*
 * Drives the SQL translator through QtTest data tables. Query texts with quoted file paths as
 * table names, double-quoted literals, colon parameters and dotted dates go to
 * store::translateLocalSql or store::translateFilter with a Dialect. The resulting text,
 * positional parameter names, table lists, statement kind or Portuguese error message is then
 * compared with the expected one. Each slot ending in _data declares columns and adds rows, and
 * the slot of the same name without the suffix runs once per row, reading the columns back with
 * QFETCH. SQL texts are compared after QString::simplified, so line breaks and runs of blanks
 * never decide a result; store::localSqlParameterNames and store::sqlIdentifier are checked on
 * their own at the end.
 */
#include "store/localsql.h"

#include <QTest>

using store::Dialect;
using store::StatementKind;
using store::TranslatedSql;

// QTest::addColumn and QFETCH keep each cell in a QVariant, so both enums must be registered as
// metatypes or the Dialect and StatementKind columns would not compile.
Q_DECLARE_METATYPE(store::Dialect)
Q_DECLARE_METATYPE(store::StatementKind)

namespace {

// Rows named "<case>/sqlite" and "<case>/postgres"; a null PostgreSQL text means "the same".
void addBoth(const char *name, const char *local, const char *sqlite, const char *postgres,
             const QStringList &parameters = {})
{
    // addBoth is shared by translate_data and filter_data, which must declare the columns local,
    // dialect, expected and parameters in exactly this order, since each row streams its cells in
    // that order.
    const QString local16 = QString::fromUtf8(local);
    const QString sqlite16 = QString::fromUtf8(sqlite);
    // Only a null pointer falls back to the SQLite text; an empty string would expect an empty
    // PostgreSQL result.
    const QString postgres16 = postgres ? QString::fromUtf8(postgres) : sqlite16;
    // addRow formats the row name like printf, so a case named "bare table name" runs as "bare
    // table name/sqlite" and "bare table name/postgres".
    QTest::addRow("%s/sqlite", name) << local16 << Dialect::Sqlite << sqlite16 << parameters;
    QTest::addRow("%s/postgres", name) << local16 << Dialect::Postgres << postgres16 << parameters;
}

} // namespace

// Every private slot runs in declaration order; a slot named X_data is not itself a test but
// supplies the rows that X is run over.
class tst_LocalSql : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void translate_data();
    void translate();
    void tablesAndKind_data();
    void tablesAndKind();
    void malformed_data();
    void malformed();
    void filter_data();
    void filter();
    void malformedFilter_data();
    void malformedFilter();
    void parameterNames_data();
    void parameterNames();
    void identifier_data();
    void identifier();
};

void tst_LocalSql::translate_data()
{
    // The order of these columns is the order in which addBoth streams its cells.
    QTest::addColumn<QString>("local");
    QTest::addColumn<Dialect>("dialect");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("parameters");

    // Table references.
    addBoth("bare table name", "SELECT * FROM CLIFOR", "SELECT * FROM clifor", nullptr);
    // A star glued to FROM is still split off, keywords come out upper case, the operator gets
    // blanks around it (filial=3 becomes filial = 3) and the table name is folded to lower case.
    addBoth("star without blank", "Select *from ParametrosEmpresa where filial=3",
            "SELECT * FROM parametrosempresa WHERE filial = 3", nullptr);
    // After FROM a double-quoted text names a table: "Clifor.DB" loses its extension and is
    // lower-cased to clifor, while the correlation name Clifor after it keeps its case and the
    // outer blanks vanish.
    addBoth("quoted file name and correlation name",
            " SELECT Cod_Clifor as Codigo, Nome as Descricao FROM \"Clifor.DB\" Clifor ",
            "SELECT Cod_Clifor AS Codigo, Nome AS Descricao FROM clifor Clifor", nullptr);
    // A full quoted path keeps only the base name, so the directory and .DB both drop and empresa
    // remains; on PostgreSQL the ascending ORDER BY also gains NULLS FIRST.
    addBoth("quoted full path",
            "SELECT Codigo, Nome, Diretorio, LOJA\n"
            "FROM \"C:\\arquivos de programas\\norvak\\empresa.DB\" Empresa\n"
            "ORDER BY Nome",
            "SELECT Codigo, Nome, Diretorio, LOJA FROM empresa Empresa ORDER BY Nome",
            "SELECT Codigo, Nome, Diretorio, LOJA FROM empresa Empresa ORDER BY Nome NULLS FIRST");
    // An unquoted name with an extension is reduced the same way as a quoted one.
    addBoth("bare name with extension", " Select *from empresa.db\n Where codigo = 3",
            "SELECT * FROM empresa WHERE codigo = 3", nullptr);
    // Single quotes around a path after FROM also mark a table, not a literal.
    addBoth("single-quoted path", "Delete from 'C:\\Norvak\\Trelim\\Clifor.db'\nWhere Filial = 1",
            "DELETE FROM clifor WHERE Filial = 1", nullptr);
    addBoth("correlation name with AS", "SELECT C.Nome FROM CLIFOR AS C",
            "SELECT C.Nome FROM clifor AS C", nullptr);
    // Each item of a comma-separated FROM list is reduced on its own, and line breaks and repeated
    // blanks inside the WHERE clause disappear.
    addBoth("comma list of quoted names across lines",
            " SELECT G.CodUsuario, P.Permissao\n"
            " FROM \"GruposPorUsuario.DB\" G, \"PermissoesPorGrupo.DB\" P,\n"
            " \"GruposUsuarios.db\" U\n"
            " WHERE   (P.CodGrupoUsuario = G.CodGrupo)\n"
            " AND  (U.Ativo = 'S')",
            "SELECT G.CodUsuario, P.Permissao FROM gruposporusuario G, permissoesporgrupo P, "
            "gruposusuarios U WHERE (P.CodGrupoUsuario = G.CodGrupo) AND (U.Ativo = 'S')",
            nullptr);
    // The quoted file name is rewritten wherever it qualifies a column too, so the prefix still
    // matches the table name used after FROM.
    addBoth("quoted file name qualifying a column",
            "SELECT \"Clifor.DB\".Nome FROM \"Clifor.DB\" WHERE \"Clifor.DB\".Filial = 1",
            "SELECT clifor.Nome FROM clifor WHERE clifor.Filial = 1", nullptr);
    // Tables after INNER JOIN are reduced like those after FROM, and the ON conditions keep their
    // parentheses.
    addBoth("inner joins",
            " SELECT Notai.Num_Nota, Clifor.NOME FROM \"NOTAI.DB\" Notai\n"
            "   INNER JOIN \"NOTAS.DB\" Notas\n"
            "   ON  (Notas.Filial = Notai.Filial)\n"
            "   AND  (Notas.Num_Nota = Notai.Num_Nota) \n"
            "   INNER JOIN \"clifor.DB\" Clifor\n"
            "   ON  (Clifor.Cod_Clifor = Notai.Cod_Clifor)\n"
            " WHERE   Notai.Filial = 1",
            "SELECT Notai.Num_Nota, Clifor.NOME FROM notai Notai INNER JOIN notas Notas "
            "ON (Notas.Filial = Notai.Filial) AND (Notas.Num_Nota = Notai.Num_Nota) "
            "INNER JOIN clifor Clifor ON (Clifor.Cod_Clifor = Notai.Cod_Clifor) "
            "WHERE Notai.Filial = 1",
            nullptr);
    // Table names inside a parenthesised subquery are lower-cased as well.
    addBoth("table list of a subquery",
            "SELECT Nome FROM CLIFOR WHERE Cod_Clifor IN (SELECT Cod_Clifor FROM EXEQUIP)",
            "SELECT Nome FROM clifor WHERE Cod_Clifor IN (SELECT Cod_Clifor FROM exequip)",
            nullptr);
    // A subquery in FROM is translated inside its parentheses; its alias X keeps its case, and
    // only the outer ORDER BY gets NULLS FIRST on PostgreSQL.
    addBoth("subquery as a table", "SELECT X.N FROM (SELECT Nome N FROM Clifor) X ORDER BY X.N",
            "SELECT X.N FROM (SELECT Nome N FROM clifor) X ORDER BY X.N",
            "SELECT X.N FROM (SELECT Nome N FROM clifor) X ORDER BY X.N NULLS FIRST");
    // Keywords such as is not null and Like are recognised in any case and written upper case.
    addBoth("keywords in any case",
            "select nome from clifor where ativo is not null and nome Like 'A%'",
            "SELECT nome FROM clifor WHERE ativo IS NOT NULL AND nome LIKE 'A%'", nullptr);

    // Literals.
    addBoth("double-quoted literal", "SELECT * FROM NOTAS WHERE NAT_OPER > \"499\"",
            "SELECT * FROM notas WHERE NAT_OPER > '499'", nullptr);
    // A double-quoted literal glued to LIKE is split from the keyword and re-quoted with single
    // quotes: LIKE"%SILVA%" becomes LIKE '%SILVA%'.
    addBoth("double-quoted LIKE pattern without blank",
            "SELECT FILIAL, COD_CLIFOR, NOME\n  FROM CLIFOR\n WHERE NOME LIKE\"%SILVA%\"",
            "SELECT FILIAL, COD_CLIFOR, NOME FROM clifor WHERE NOME LIKE '%SILVA%'", nullptr);
    // Moving a literal from double to single quotes doubles any single quote inside it, so D'Avila
    // becomes 'D''Avila'.
    addBoth("double-quoted literal holding a single quote",
            "SELECT * FROM CLIFOR WHERE NOME = \"D'Avila\"",
            "SELECT * FROM clifor WHERE NOME = 'D''Avila'", nullptr);
    // Single quotes that are already doubled stay as they are, while a doubled double quote inside
    // a double-quoted literal becomes one plain double quote in the single-quoted result.
    addBoth("doubled quotes inside literals",
            "SELECT * FROM CLIFOR WHERE NOME = 'O''Neil' OR NOME = \"Dito \"\"X\"\"\"",
            "SELECT * FROM clifor WHERE NOME = 'O''Neil' OR NOME = 'Dito \"X\"'", nullptr);
    // Double-quoted constants in a select list are literals too, and each side of UNION has its
    // own FROM table reduced.
    addBoth("constant columns",
            "SELECT COD_CLIFOR, \"   \" AS CLIENTE FROM EXEQUIP UNION "
            "SELECT 0 AS COD_CLIFOR, CLIENTE FROM EXDIVERS",
            "SELECT COD_CLIFOR, '   ' AS CLIENTE FROM exequip UNION "
            "SELECT 0 AS COD_CLIFOR, CLIENTE FROM exdivers",
            nullptr);
    // After AS a double-quoted text stays an identifier; SQLite keeps it as written, and
    // PostgreSQL lower-cases it inside the quotes.
    addBoth("double-quoted column alias", "SELECT Nome AS \"Nome Completo\" FROM CLIFOR",
            "SELECT Nome AS \"Nome Completo\" FROM clifor",
            "SELECT Nome AS \"nome completo\" FROM clifor");
    // A quoted day.month.year text is rewritten as ISO year-month-day: '01.02.2024' becomes
    // '2024-02-01', and '29.02.2024' is accepted because 2024 is a leap year.
    addBoth("dotted date literal becomes ISO",
            "SELECT * FROM NOTAI WHERE DT_ENTRADA >= '01.02.2024' AND DT_ENTRADA <= '29.02.2024'",
            "SELECT * FROM notai WHERE DT_ENTRADA >= '2024-02-01' AND DT_ENTRADA <= '2024-02-29'",
            nullptr);
    // With a time part, the result uses a T separator and is padded with seconds and milliseconds,
    // so 13:45 becomes 13:45:00.000.
    addBoth("dotted date and time literal", "SELECT * FROM LOG WHERE Momento >= '05.02.2024 13:45'",
            "SELECT * FROM log WHERE Momento >= '2024-02-05T13:45:00.000'", nullptr);
    // Texts that do not form a real date stay untouched: 31 February does not exist, and '1.2.3'
    // is not taken as a date either.
    addBoth("impossible dotted date stays text",
            "SELECT * FROM NOTAI WHERE Serie = '31.02.2024' OR Serie = '1.2.3'",
            "SELECT * FROM notai WHERE Serie = '31.02.2024' OR Serie = '1.2.3'", nullptr);
    // Signs and a leading-dot decimal pass through unchanged; the blank in - -.5 must survive,
    // since two adjacent hyphens would begin an SQL comment.
    addBoth("negative and decimal numbers", "SELECT * FROM T WHERE A = -1 AND B > 2.5 - -.5",
            "SELECT * FROM t WHERE A = -1 AND B > 2.5 - -.5", nullptr);

    // Parameters.
    addBoth("hyphenated parameters",
            "SELECT NUM_NOTA FROM NOTAS WHERE FILIAL = :P-FIL AND (DT_ENTRADA BETWEEN :P-DAT1 "
            "AND :P-DAT2)",
            "SELECT NUM_NOTA FROM notas WHERE FILIAL = ? AND (DT_ENTRADA BETWEEN ? AND ?)", nullptr,
            {"P-FIL", "P-DAT1", "P-DAT2"});
    // Each parameter becomes a positional ? and its name, without the colon and possibly holding
    // hyphens as in P-FIL, goes to the parameter list in order of appearance; a name glued to = is
    // still found.
    addBoth("parameter glued to the operator", "Select * From Conniv1 where Filial=:Filial",
            "SELECT * FROM conniv1 WHERE Filial = ?", nullptr, {"Filial"});
    // Unlike localSqlParameterNames, translation lists every occurrence with its own ?, so :X and
    // :x give two entries in their original spelling.
    addBoth("repeated parameter", "SELECT * FROM T WHERE A = :X OR B = :x",
            "SELECT * FROM t WHERE A = ? OR B = ?", nullptr, {"X", "x"});
    // A hyphen ending a name belongs to the expression: :P-VAL- 1 yields the parameter P-VAL
    // followed by minus 1.
    addBoth("trailing hyphen is a minus", "SELECT * FROM T WHERE A = :P-VAL- 1",
            "SELECT * FROM t WHERE A = ? - 1", nullptr, {"P-VAL"});
    // Colons inside either kind of literal, such as '12:30' or ":P-X", are text; only :REAL
    // outside quotes is a parameter.
    addBoth("no parameters inside literals",
            "SELECT * FROM T WHERE Hora = '12:30' AND Obs = \":P-X\" AND A = :REAL",
            "SELECT * FROM t WHERE Hora = '12:30' AND Obs = ':P-X' AND A = ?", nullptr, {"REAL"});

    // Functions and operators.
    addBoth("SUBSTRING FROM FOR",
            "SELECT * FROM EXEQUIP WHERE COD_CLIFOR = :PAR_CLI AND "
            "(SUBSTRING(LOCALIZACAO FROM 1 FOR 1) <> :PAR_LOC OR "
            "SUBSTRING(LOCALIZACAO FROM 1 FOR 1) IS NULL)",
            "SELECT * FROM exequip WHERE COD_CLIFOR = ? AND "
            "(substr(LOCALIZACAO, 1, 1) <> ? OR substr(LOCALIZACAO, 1, 1) IS NULL)",
            "SELECT * FROM exequip WHERE COD_CLIFOR = ? AND "
            "(SUBSTRING(LOCALIZACAO FROM 1 FOR 1) <> ? OR "
            "SUBSTRING(LOCALIZACAO FROM 1 FOR 1) IS NULL)",
            {"PAR_CLI", "PAR_LOC"});
    // SQLite gets substr with commas in place of FROM and FOR, so SUBSTRING(Nome from 2 for :N)
    // becomes substr(Nome, 2, ?). PostgreSQL keeps the standard form and only upper-cases it, and
    // parameters inside the call are still replaced.
    addBoth("SUBSTRING FROM only, with parameters",
            "SELECT SUBSTRING(A.Nome FROM :Ini) FROM T A "
            "WHERE substring(Nome from 2 for :N) = 'x'",
            "SELECT substr(A.Nome, ?) FROM t A WHERE substr(Nome, 2, ?) = 'x'",
            "SELECT SUBSTRING(A.Nome FROM ?) FROM t A WHERE SUBSTRING(Nome FROM 2 FOR ?) = 'x'",
            {"Ini", "N"});
    // CAST to CHAR(10) keeps the width on both backends: SQLite casts to TEXT and cuts with
    // substr(..., 1, 10), while PostgreSQL casts to TEXT and then to VARCHAR(10); || passes
    // through unchanged.
    addBoth("CAST to fixed-width text and concatenation",
            "SELECT Cast(I.Num_Nota as Char(10)) || '-' || I.Serie FROM NOTAI I",
            "SELECT substr(CAST(I.Num_Nota AS TEXT), 1, 10) || '-' || I.Serie FROM notai I",
            "SELECT CAST(CAST(I.Num_Nota AS TEXT) AS VARCHAR(10)) || '-' || I.Serie FROM notai I");
    // Plain type names are mapped per backend: CHAR becomes TEXT on both, DATE becomes the date()
    // function on SQLite, and FLOAT becomes REAL or DOUBLE PRECISION, while INTEGER is kept.
    addBoth("other casts",
            "SELECT CAST(A AS INTEGER), CAST(B AS CHAR), CAST(C AS DATE), CAST(D AS FLOAT) FROM T",
            "SELECT CAST(A AS INTEGER), CAST(B AS TEXT), date(C), CAST(D AS REAL) FROM t",
            "SELECT CAST(A AS INTEGER), CAST(B AS TEXT), CAST(C AS DATE), "
            "CAST(D AS DOUBLE PRECISION) FROM t");
    // SQLite has no EXTRACT or TRIM LEADING, so the year comes from strftime('%Y', ...) cast to
    // INTEGER and leading zeros go with ltrim(x, '0'); a plain TRIM needs no change, and
    // PostgreSQL keeps all three.
    addBoth("EXTRACT and TRIM",
            "SELECT EXTRACT(YEAR FROM DT_CARGA), TRIM(LEADING '0' FROM NUM_ORDEM), TRIM(Nome) "
            "FROM EXEQUIP",
            "SELECT CAST(strftime('%Y', DT_CARGA) AS INTEGER), ltrim(NUM_ORDEM, '0'), TRIM(Nome) "
            "FROM exequip",
            "SELECT EXTRACT(YEAR FROM DT_CARGA), TRIM(LEADING '0' FROM NUM_ORDEM), TRIM(Nome) "
            "FROM exequip");
    // Function calls such as count(*) keep their spelling while the alias keyword is upper-cased.
    addBoth("COUNT with alias", "Select count(*) as Quantidade from Notas3 where cod_clifor = 5",
            "SELECT count(*) AS Quantidade FROM notas3 WHERE cod_clifor = 5", nullptr);
    // An alias written without AS stays where it is.
    addBoth("MAX with alias without AS", "SELECT MAX(CODIGO) ULTIMO FROM EXDIVERS",
            "SELECT MAX(CODIGO) ULTIMO FROM exdivers", nullptr);
    addBoth("UPPER and LIKE", "SELECT * FROM CLIFOR Where UPPER(Nome) like ('%ANA%')",
            "SELECT * FROM clifor WHERE UPPER(Nome) LIKE ('%ANA%')", nullptr);
    // != is rewritten to <>, so both spellings come out the same.
    addBoth("not-equal spellings", "SELECT * FROM T WHERE A != 1 AND B <> 2",
            "SELECT * FROM t WHERE A <> 1 AND B <> 2", nullptr);
    // END closing a CASE stays a keyword, while End used as a column is quoted as "end" on
    // PostgreSQL and left alone on SQLite.
    addBoth("CASE keeps END a keyword",
            "SELECT CASE WHEN Ativo = TRUE THEN 'S' ELSE 'N' END AS Sit, End FROM T",
            "SELECT CASE WHEN Ativo = TRUE THEN 'S' ELSE 'N' END AS Sit, End FROM t",
            "SELECT CASE WHEN Ativo = TRUE THEN 'S' ELSE 'N' END AS Sit, \"end\" FROM t");

    // ORDER BY: blank texts (NULL) first in ascending order on both backends.
    addBoth("ORDER BY several columns",
            "Select *From Clifor  Where Filial = :CodFil Order By Cidade, Estado, Nome",
            "SELECT * FROM clifor WHERE Filial = ? ORDER BY Cidade, Estado, Nome",
            "SELECT * FROM clifor WHERE Filial = ? ORDER BY Cidade NULLS FIRST, "
            "Estado NULLS FIRST, Nome NULLS FIRST",
            {"CodFil"});
    // The long spellings Descending and ASCENDING become DESC and ASC; on PostgreSQL each item
    // gets NULLS LAST after DESC and NULLS FIRST otherwise.
    addBoth("ORDER BY directions",
            "SELECT * FROM T ORDER BY A DESC, B asc, C Descending, D ASCENDING",
            "SELECT * FROM t ORDER BY A DESC, B ASC, C DESC, D ASC",
            "SELECT * FROM t ORDER BY A DESC NULLS LAST, B ASC NULLS FIRST, C DESC NULLS LAST, "
            "D ASC NULLS FIRST");
    // An item that already states NULLS keeps it and gets nothing added; only the others are
    // completed.
    addBoth("ORDER BY with explicit NULLS", "SELECT * FROM T ORDER BY A NULLS LAST, B",
            "SELECT * FROM t ORDER BY A NULLS LAST, B",
            "SELECT * FROM t ORDER BY A NULLS LAST, B NULLS FIRST");
    // The suffix goes after a whole expression and its direction, so a SUBSTRING item becomes
    // substr(Cod, 1, 2) DESC on SQLite and SUBSTRING(...) DESC NULLS LAST on PostgreSQL.
    addBoth("ORDER BY expressions",
            "SELECT * FROM T ORDER BY UPPER(Nome), SUBSTRING(Cod FROM 1 FOR 2) DESC",
            "SELECT * FROM t ORDER BY UPPER(Nome), substr(Cod, 1, 2) DESC",
            "SELECT * FROM t ORDER BY UPPER(Nome) NULLS FIRST, "
            "SUBSTRING(Cod FROM 1 FOR 2) DESC NULLS LAST");
    // An ORDER BY inside parentheses is completed too, with NULLS FIRST placed before LIMIT, and
    // the outer ORDER BY is completed separately.
    addBoth("ORDER BY inside parentheses",
            "SELECT * FROM (SELECT Nome FROM T ORDER BY Nome LIMIT 5) X ORDER BY Nome DESC",
            "SELECT * FROM (SELECT Nome FROM t ORDER BY Nome LIMIT 5) X ORDER BY Nome DESC",
            "SELECT * FROM (SELECT Nome FROM t ORDER BY Nome NULLS FIRST LIMIT 5) X "
            "ORDER BY Nome DESC NULLS LAST");
    // An ORDER BY after UNION applies to the whole result and is completed like any other.
    addBoth("ORDER BY after UNION",
            "SELECT INMETRO FROM EXEQUIP WHERE (DT_CARGA BETWEEN :P-DAT1 AND :P-DAT2)\n"
            " UNION\nSELECT SELO AS INMETRO FROM EXDIVERS\n ORDER BY INMETRO",
            "SELECT INMETRO FROM exequip WHERE (DT_CARGA BETWEEN ? AND ?) UNION "
            "SELECT SELO AS INMETRO FROM exdivers ORDER BY INMETRO",
            "SELECT INMETRO FROM exequip WHERE (DT_CARGA BETWEEN ? AND ?) UNION "
            "SELECT SELO AS INMETRO FROM exdivers ORDER BY INMETRO NULLS FIRST",
            {"P-DAT1", "P-DAT2"});
    // GROUP BY items get no NULLS suffix; only the ORDER BY after them does.
    addBoth("GROUP BY",
            "SELECT CIDADE\nFROM \"CLIFOR.DB\" Clifor\nGROUP BY CIDADE\nORDER BY CIDADE",
            "SELECT CIDADE FROM clifor Clifor GROUP BY CIDADE ORDER BY CIDADE",
            "SELECT CIDADE FROM clifor Clifor GROUP BY CIDADE ORDER BY CIDADE NULLS FIRST");

    // Column names that are reserved words of the backend.
    addBoth("reserved column names",
            "SELECT C.User, Desc, Limit FROM CLIFOR C WHERE Desc > 1 ORDER BY Desc DESC LIMIT 10",
            "SELECT C.User, Desc, \"Limit\" FROM clifor C WHERE Desc > 1 ORDER BY Desc DESC "
            "LIMIT 10",
            "SELECT C.\"user\", \"desc\", \"limit\" FROM clifor C WHERE \"desc\" > 1 "
            "ORDER BY \"desc\" DESC NULLS LAST LIMIT 10");
    // Reserved words used as column names are quoted per backend, as written on SQLite and
    // lower-cased on PostgreSQL, while :To stays a parameter named To because the colon marks it.
    addBoth("reserved names in UPDATE and INSERT",
            "INSERT INTO T (Codigo, Default, To) VALUES (1, 'a', :To)",
            "INSERT INTO t (Codigo, \"Default\", \"To\") VALUES (1, 'a', ?)",
            "INSERT INTO t (Codigo, \"default\", \"to\") VALUES (1, 'a', ?)", {"To"});

    // Statements that change data, and the others.
    addBoth("UPDATE with boolean literal", "UPDATE CLIFOR SET ATIVO = TRUE WHERE ATIVO IS NULL",
            "UPDATE clifor SET ATIVO = TRUE WHERE ATIVO IS NULL", nullptr);
    // TRUE and FALSE are written upper case and stay literals on both backends.
    addBoth("UPDATE over lines", "Update Clifor\nSet Ativo = False\nwhere ativo is null",
            "UPDATE clifor SET Ativo = FALSE WHERE ativo IS NULL", nullptr);
    // A single-quoted path after INSERT INTO is a table like one after FROM, and the SELECT that
    // follows is translated as its source.
    addBoth("INSERT from a SELECT",
            "Insert into 'C:\\Norvak\\Trelim\\Clifor2.db'\nSelect * from Clifor2\n"
            "Where Filial = 1\n  and Cod_Clifor = 55",
            "INSERT INTO clifor2 SELECT * FROM clifor2 WHERE Filial = 1 AND Cod_Clifor = 55",
            nullptr);
    addBoth("DELETE over lines", "DELETE\n  FROM CLIFOR\n WHERE FILIAL = 3\n   AND COD_CLIFOR = 7",
            "DELETE FROM clifor WHERE FILIAL = 3 AND COD_CLIFOR = 7", nullptr);
    // Column types in CREATE TABLE stay as written, CHAR(10) included, unlike the width handling
    // of CAST.
    addBoth("CREATE TABLE", "CREATE TABLE \"Work.DB\" (Codigo INTEGER, Nome CHAR(10))",
            "CREATE TABLE work (Codigo INTEGER, Nome CHAR(10))", nullptr);
    // A single trailing semicolon is dropped; a semicolon followed by more text is an error, as
    // malformed_data shows.
    addBoth("trailing semicolon", "SELECT * FROM CLIFOR;", "SELECT * FROM clifor", nullptr);
}

void tst_LocalSql::translate()
{
    QFETCH(QString, local);
    QFETCH(Dialect, dialect);
    QFETCH(QString, expected);
    QFETCH(QStringList, parameters);

    TranslatedSql out;
    const store::Result result = store::translateLocalSql(local, dialect, out);
    // QVERIFY2 prints the translator's own message when translation fails, so the report names the
    // cause.
    QVERIFY2(result.ok(), qPrintable(result.message()));
    QCOMPARE(out.sql.simplified(), expected.simplified());
    // The parameter list is compared exactly, in order and spelling, as its positions line up with
    // the ? marks in the text.
    QCOMPARE(out.parameters, parameters);
}

// Besides the SQL text, a translation reports the tables it names, the original texts of those
// given by a path, and whether the statement reads, modifies or does something else.
void tst_LocalSql::tablesAndKind_data()
{
    QTest::addColumn<QString>("local");
    QTest::addColumn<QStringList>("tables");
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<StatementKind>("kind");

    // Names are reduced and deduplicated in order of first appearance, so "Clifor.DB" and
    // clifor.db both give clifor once; only a name with a directory is listed in paths, exactly as
    // written with backslashes and extension.
    QTest::newRow("select, every way of naming a table")
        << "SELECT * FROM \"Clifor.DB\" A, CLIFOR2 B, clifor.db C, EXEQUIP E "
           "INNER JOIN \"C:\\arquivos de programas\\norvak\\empresa.DB\" Empresa ON 1 = 1"
        << QStringList{"clifor", "clifor2", "exequip", "empresa"}
        << QStringList{"C:\\arquivos de programas\\norvak\\empresa.DB"} << StatementKind::Select;
    // Tables of nested subqueries are gathered from the outside in, with "C.db" reduced to c.
    QTest::newRow("tables of subqueries")
        << "SELECT * FROM A WHERE X IN (SELECT X FROM B WHERE Y IN (SELECT Y FROM \"C.db\"))"
        << QStringList{"a", "b", "c"} << QStringList{} << StatementKind::Select;
    // A statement that opens with a parenthesis is still recognised as a SELECT.
    QTest::newRow("parenthesised union")
        << "(SELECT A FROM T1) UNION (SELECT A FROM T2)" << QStringList{"t1", "t2"} << QStringList{}
        << StatementKind::Select;
    QTest::newRow("update") << "UPDATE CLIFOR SET ATIVO = TRUE" << QStringList{"clifor"}
                            << QStringList{} << StatementKind::Modify;
    // The target path and the source both reduce to clifor, which is listed once, while the path
    // keeps its original text.
    QTest::newRow("insert into a path from a table")
        << "insert into 'C:\\Norvak\\Pneus\\Clifor.db' select * from Clifor"
        << QStringList{"clifor"} << QStringList{"C:\\Norvak\\Pneus\\Clifor.db"}
        << StatementKind::Modify;
    QTest::newRow("delete") << "Delete from Clifor where Filial = 1" << QStringList{"clifor"}
                            << QStringList{} << StatementKind::Modify;
    // CREATE TABLE is neither Select nor Modify but Other, though its table is still reported.
    QTest::newRow("create") << "CREATE TABLE \"Work.DB\" (A INTEGER)" << QStringList{"work"}
                            << QStringList{} << StatementKind::Other;
}

void tst_LocalSql::tablesAndKind()
{
    QFETCH(QString, local);
    QFETCH(QStringList, tables);
    QFETCH(QStringList, paths);
    QFETCH(StatementKind, kind);

    // Tables, paths and kind are checked under both dialects, since they must not depend on the
    // backend.
    for (Dialect dialect : {Dialect::Sqlite, Dialect::Postgres}) {
        TranslatedSql out;
        const store::Result result = store::translateLocalSql(local, dialect, out);
        QVERIFY2(result.ok(), qPrintable(result.message()));
        QCOMPARE(out.tables, tables);
        QCOMPARE(out.tablePaths, paths);
        QCOMPARE(out.kind, kind);
    }
}

void tst_LocalSql::malformed_data()
{
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("message");

    // Each message shares the prefix "Comando SQL inválido: "; the lambda adds it so the rows list
    // only the reason.
    auto row = [](const char *name, const char *local, const char *reason) {
        QTest::newRow(name) << QString::fromUtf8(local)
                            << QStringLiteral("Comando SQL inválido: ") + QString::fromUtf8(reason);
    };
    row("empty", "", "texto vazio.");
    row("blank", "  \n\t ", "texto vazio.");
    // A lone semicolon is reported as empty text, not as a second statement.
    row("only a semicolon", " ; ", "texto vazio.");
    row("unclosed single quote", "SELECT * FROM T WHERE A = 'abc", "aspas não fechadas.");
    row("unclosed double quote", "SELECT * FROM \"Clifor.DB WHERE A = 1", "aspas não fechadas.");
    // The final '' reads as an escaped quote inside the literal, so the literal never closes.
    row("quote closed by its double", "SELECT * FROM T WHERE A = 'abc''", "aspas não fechadas.");
    row("unclosed parenthesis", "SELECT * FROM T WHERE (A = 1 OR (B = 2)",
        "parênteses não balanceados.");
    row("extra closing parenthesis", "SELECT * FROM T WHERE A = 1)", "parênteses não balanceados.");
    row("two statements", "SELECT * FROM T; DELETE FROM T", "mais de um comando no mesmo texto.");
    // A character outside the recognised syntax is named in double quotes in the message.
    row("unexpected character", "SELECT * FROM T WHERE A = {1}", "caractere inesperado \"{\".");
    row("missing table", "SELECT * FROM", "falta o nome da tabela.");
    // A comma in the FROM list followed by WHERE counts as a missing table too.
    row("missing table after comma", "SELECT * FROM A, WHERE X = 1", "falta o nome da tabela.");
    row("empty ORDER BY", "SELECT * FROM T ORDER BY", "ORDER BY sem coluna.");
    // A dangling comma after an ORDER BY item counts as an empty item.
    row("ORDER BY ending in a comma", "SELECT * FROM T ORDER BY A,", "ORDER BY sem coluna.");
    row("SUBSTRING without start", "SELECT SUBSTRING(A FROM) FROM T", "SUBSTRING incompleto.");
    row("CAST without type", "SELECT CAST(A) FROM T", "CAST incompleto.");
    // A hundred thousand balanced parentheses must be refused with a nesting message rather than
    // translated; they are balanced so only the depth can fail.
    QTest::newRow("absurdly deep parentheses")
        << QStringLiteral("SELECT * FROM T WHERE ") + QString(100000, QLatin1Char('(')) +
               QLatin1Char('1') + QString(100000, QLatin1Char(')'))
        << QStringLiteral("Comando SQL inválido: parênteses aninhados demais.");
}

void tst_LocalSql::malformed()
{
    QFETCH(QString, local);
    QFETCH(QString, message);

    for (Dialect dialect : {Dialect::Sqlite, Dialect::Postgres}) {
        TranslatedSql out;
        // out.sql is pre-filled so the check below proves that a failed call clears it instead of
        // leaving earlier text behind.
        out.sql = QStringLiteral("stale");
        const store::Result result = store::translateLocalSql(local, dialect, out);
        QVERIFY(!result.ok());
        QCOMPARE(result.message(), message);
        QVERIFY(out.sql.isEmpty());
    }
}

// Filters are bare conditions, without SELECT or WHERE, as translated by translateFilter; the
// columns match translate_data so that addBoth can be reused.
void tst_LocalSql::filter_data()
{
    QTest::addColumn<QString>("local");
    QTest::addColumn<Dialect>("dialect");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("parameters");

    addBoth("comparison", "Seq_Obs < 1000", "Seq_Obs < 1000", nullptr);
    addBoth("company number", "Filial = 3", "Filial = 3", nullptr);
    // A value ending in * inside quotes means a prefix match: = '43*' becomes LIKE '43%'.
    addBoth("prefix match", "CoMunicipio = '43*'", "CoMunicipio LIKE '43%'", nullptr);
    addBoth("prefix match in double quotes", "CoMunicipio = \"43*\"", "CoMunicipio LIKE '43%'",
            nullptr);
    // LIKE wildcards in the value are escaped with a backslash and an ESCAPE clause is added, so
    // the value A_1%* becomes the pattern A\_1\%% with ESCAPE '\'.
    addBoth("prefix with wildcard characters", "Codigo = 'A_1%*'",
            "Codigo LIKE 'A\\_1\\%%' ESCAPE '\\'", nullptr);
    // The escape character itself is doubled, so C:\dir* becomes the pattern C:\\dir%.
    addBoth("prefix with a backslash", "Pasta = 'C:\\dir*'", "Pasta LIKE 'C:\\\\dir%' ESCAPE '\\'",
            nullptr);
    // With <> the prefix match turns into NOT LIKE.
    addBoth("prefix excluded", "Nome <> 'A*'", "Nome NOT LIKE 'A%'", nullptr);
    // A star anywhere but at the end is ordinary text, and the comparison stays =.
    addBoth("star not at the end is literal", "Nome = 'A*B'", "Nome = 'A*B'", nullptr);
    // An empty text stands for NULL: = '' becomes IS NULL and <> "" becomes IS NOT NULL.
    addBoth("blank means NULL", "Nome = '' and Obs <> \"\"", "Nome IS NULL AND Obs IS NOT NULL",
            nullptr);
    addBoth("logic and parentheses",
            "(Filial = 1 OR Filial >= 2) and not (Ativo = FALSE) AND Cod_Ant is null",
            "(Filial = 1 OR Filial >= 2) AND NOT (Ativo = FALSE) AND Cod_Ant IS NULL", nullptr);
    addBoth("dotted date", "Dt_Cad = '05.02.2024' and Nome = 'x'",
            "Dt_Cad = '2024-02-05' AND Nome = 'x'", nullptr);
    // A reserved column name is quoted only where the backend reserves it, here on PostgreSQL.
    addBoth("reserved column", "User = 'ANA'", "User = 'ANA'", "\"user\" = 'ANA'");
}

void tst_LocalSql::filter()
{
    QFETCH(QString, local);
    QFETCH(Dialect, dialect);
    QFETCH(QString, expected);

    TranslatedSql out;
    const store::Result result = store::translateFilter(local, dialect, out);
    QVERIFY2(result.ok(), qPrintable(result.message()));
    QCOMPARE(out.sql.simplified(), expected.simplified());
    // The parameters column is not fetched; a filter must yield no parameter at all.
    QVERIFY(out.parameters.isEmpty());
}

// Filter errors carry their own prefix, "Filtro inválido: ", but the same reasons as full
// statements.
void tst_LocalSql::malformedFilter_data()
{
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty") << QString() << QStringLiteral("Filtro inválido: texto vazio.");
    QTest::newRow("unclosed quote")
        << QStringLiteral("Nome = 'abc") << QStringLiteral("Filtro inválido: aspas não fechadas.");
    QTest::newRow("unbalanced") << QStringLiteral("(Filial = 1")
                                << QStringLiteral("Filtro inválido: parênteses não balanceados.");
    // A semicolon followed by another statement is refused, so a filter holds only one condition
    // text.
    QTest::newRow("second statement")
        << QStringLiteral("Filial = 1; DELETE FROM clifor")
        << QStringLiteral("Filtro inválido: mais de um comando no mesmo texto.");
}

void tst_LocalSql::malformedFilter()
{
    QFETCH(QString, local);
    QFETCH(QString, message);

    TranslatedSql out;
    const store::Result result = store::translateFilter(local, Dialect::Sqlite, out);
    QVERIFY(!result.ok());
    QCOMPARE(result.message(), message);
}

// localSqlParameterNames lists distinct names in order of first appearance, matching them without
// regard to case and keeping the first spelling.
void tst_LocalSql::parameterNames_data()
{
    QTest::addColumn<QString>("local");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("hyphenated name is one parameter")
        << "SELECT * FROM NOTAS WHERE FILIAL = :P-FIL" << QStringList{"P-FIL"};
    // The later :P-DAT1 and :p-dat2 repeat earlier names, so only two entries remain.
    QTest::newRow("first occurrence order, distinct")
        << "WHERE (DT_CARGA BETWEEN :P-DAT1 AND :P-DAT2) AND (X = :P-DAT1 OR Y = :p-dat2)"
        << QStringList{"P-DAT1", "P-DAT2"};
    // Names that differ in more than case stay apart, so Param1 and param4 are two names.
    QTest::newRow("letters of any case and digits")
        << "Where Filial = :Param1 and Cod_Clifor <> :param4 and A = :PFILIAL"
        << QStringList{"Param1", "param4", "PFILIAL"};
    QTest::newRow("text in quotes is not a parameter")
        << "WHERE A = ':NAO' AND B = \":NAO2\" AND C = '12:30' AND D = :SIM" << QStringList{"SIM"};
    QTest::newRow("trailing hyphen is not part of the name")
        << "WHERE A = :P-VAL- 1" << QStringList{"P-VAL"};
    QTest::newRow("none") << "SELECT * FROM CLIFOR" << QStringList{};
    // A broken quote does not empty the result; the names found before it are returned.
    QTest::newRow("names before a broken quote are kept")
        << "WHERE A = :P-SEL1 AND B = 'x" << QStringList{"P-SEL1"};
}

void tst_LocalSql::parameterNames()
{
    QFETCH(QString, local);
    QFETCH(QStringList, names);

    // The function returns a plain list, not a Result, so there is no error to check here.
    QCOMPARE(store::localSqlParameterNames(local), names);
}

// sqlIdentifier leaves a plain name as written and otherwise double-quotes it. The PostgreSQL form
// is lower-cased inside the quotes, matching how PostgreSQL folds unquoted names, so both
// spellings reach the same column.
void tst_LocalSql::identifier_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sqlite");
    QTest::addColumn<QString>("postgres");

    QTest::newRow("plain") << "Cod_Clifor"
                           << "Cod_Clifor"
                           << "Cod_Clifor";
    // User is reserved on PostgreSQL but not on SQLite, so only the PostgreSQL form is quoted.
    QTest::newRow("reserved on PostgreSQL only") << "User"
                                                 << "User"
                                                 << "\"user\"";
    QTest::newRow("reserved on both") << "Order"
                                      << "\"Order\""
                                      << "\"order\"";
    // Reserved words are recognised in whatever case they are written.
    QTest::newRow("lower-case reserved") << "limit"
                                         << "\"limit\""
                                         << "\"limit\"";
    QTest::newRow("not plain") << "Nome Completo"
                               << "\"Nome Completo\""
                               << "\"nome completo\"";
    // A leading digit, like a blank, makes a name not plain, so it is quoted on both backends.
    QTest::newRow("starts with a digit") << "2Via"
                                         << "\"2Via\""
                                         << "\"2via\"";
    // An embedded double quote is doubled inside the quotes, so A"B becomes "A""B".
    QTest::newRow("embedded double quote") << "A\"B"
                                           << "\"A\"\"B\""
                                           << "\"a\"\"b\"";
}

void tst_LocalSql::identifier()
{
    QFETCH(QString, name);
    QFETCH(QString, sqlite);
    QFETCH(QString, postgres);

    QCOMPARE(store::sqlIdentifier(name, Dialect::Sqlite), sqlite);
    QCOMPARE(store::sqlIdentifier(name, Dialect::Postgres), postgres);
}

// QTEST_GUILESS_MAIN builds main with a QCoreApplication only; the moc include below provides the
// meta-object code for the Q_OBJECT class declared in this .cpp.
QTEST_GUILESS_MAIN(tst_LocalSql)

#include "tst_localsql.moc"
