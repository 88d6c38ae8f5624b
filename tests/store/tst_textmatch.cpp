/*
 * Tests the text-match helpers on each test backend. A query on Itens gets its WHERE clause from
 * textMatchCondition, or its IgnoringAccents variant, over Nome with the parameter :P-NOME. The
 * pattern made from the typed text is bound to that parameter, and the codes found are compared in
 * code order. The sample rows get six more whose names hold %, _, a backslash and a quote, next to
 * near misses such as "AXB 500 PQS" and "CXD" that a wildcard reading would also match.
 */
#include "common/sampletables.h"
#include "common/testdatabase.h"
#include "store/query.h"
#include "store/textmatch.h"

#include <QTest>

using namespace store;

// Typed text searched in a text column: case folded alike on both backends (accented letters
// included), accents too when asked, the text bound, its wildcard characters taken literally.
class TestTextMatch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void matches_data();
    void matches();
};

void TestTextMatch::matches_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("contains");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<bool>("ignoringAccents");
    // ignoringAccents defaults to false, so only the rows that ignore accents need to give it.
    const struct
    {
        const char *name;
        const char *typed;
        bool contains;
        QStringList codes;
        // The "50%" contains row must find code 6 but not 8 "AXB 500 PQS", which % taken as a
        // wildcard would also match.
        bool ignoringAccents = false;
    } cases[] = {
        {"lower-case accented finds upper-case", "água", true, {"3"}},
        {"begins with, accent and case folded", "ágata", false, {"2"}},
        {"begins with is not contains", "gata", false, {}},
        {"contains", "gata", true, {"2"}},
        {"percent sign is a character", "50%", true, {"6"}},
        {"underscore is a character", "a_b", false, {"7"}},
        {"backslash is a character", "c\\d", false, {"9"}},
        {"a quote is a character", "d'ag", true, {"10"}},
        {"blank typed text begins every name",
         "",
         false,
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}},
        {"accents respected: plain misses accented", "agua", true, {"10"}},
        {"accents ignored: plain finds accented", "agua", true, {"3", "10"}, true},
        {"accents ignored: accented finds plain", "éxtintor pqs", false, {"1"}, true},
        {"accents ignored, wildcard still literal", "50%", true, {"6"}, true},
    };
    for (const QString &backend : testing::testBackends()) {
        // testing::backendRow tags each case with its backend, so every case runs once on each
        // backend.
        for (const auto &c : cases)
            testing::backendRow(backend, c.name) << backend << QString::fromUtf8(c.typed)
                                                 << c.contains << c.codes << c.ignoringAccents;
    }
}

void TestTextMatch::matches()
{
    QFETCH(QString, backend);
    QFETCH(QString, typed);
    QFETCH(bool, contains);
    QFETCH(QStringList, codes);
    QFETCH(bool, ignoringAccents);
    SAMPLE_DATABASE(tdb, backend);
    // Codes 6 to 11 are added, so a blank typed text begins every name from 1 to 11.
    const QList<QPair<int, QString>> more{{6, "Carga 50% PQS"}, {7, "A_B"},
                                          {8, "AXB 500 PQS"},   {9, "C\\D"},
                                          {10, "Caixa d'agua"}, {11, "CXD"}};
    for (const auto &[code, name] : more) {
        QVERIFY(testing::addRow(QStringLiteral("Itens.DB"), {{QStringLiteral("Codigo"), code},
                                                             {QStringLiteral("Nome"), name}}));
    }
    Query query(QStringLiteral("NORVAK"));
    query.addSql(QStringLiteral("SELECT Codigo FROM Itens"));
    // Both helpers are chosen by the same flag, so the condition and the pattern always come as a
    // pair.
    const auto condition = ignoringAccents ? textMatchConditionIgnoringAccents : textMatchCondition;
    const auto pattern = ignoringAccents ? textMatchPatternIgnoringAccents : textMatchPattern;
    query.addSql(QStringLiteral(" WHERE ") +
                 condition(QStringLiteral("Nome"), QStringLiteral(":P-NOME")));
    query.addSql(QStringLiteral(" ORDER BY Codigo"));
    query.setParam(QStringLiteral("P-NOME"),
                   pattern(typed, contains ? TextMatch::Contains : TextMatch::BeginsWith));
    // lastError is shown if the generated SQL does not open on this backend.
    QVERIFY2(query.open(), qPrintable(query.lastError()));
    QStringList found;
    for (query.first(); !query.eof(); query.next())
        found.append(query.field(0).asString());
    // ORDER BY Codigo fixes the order, so the result can be compared as a list; codes are read as
    // text, for example "10".
    QCOMPARE(found, codes);
}

QTEST_MAIN(TestTextMatch)
#include "tst_textmatch.moc"
