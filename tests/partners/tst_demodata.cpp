/*
 * Generates demo data into a test database for each backend row and checks what was written.
 * Partner documents must be valid and unique, and codes must lie inside the per-kind ranges, with
 * the last used code recorded. Child sacrament fields must agree with one another, extinguisher
 * dates and references must hold, and one large client must get the count asked for. A local
 * modulo 11 checker validates the 11- and 14-digit documents; it is first tested on known numbers
 * before it judges generated ones. Tables are read by name through store::Table after
 * generateDemoData returns, walking rows with first, eof and next.
 */
#include "common/testdatabase.h"
#include "shell/demodata.h"
#include "store/table.h"

#include <QSet>
#include <QTest>

namespace {

// Modulo 11 with the weights 2, 3, ... from the right, restarting after `restart`.
bool checkDigitsValid(const QString &number, int restart)
{
    // Precondition from validDocument: the number is all ASCII digits and 11 or 14 long. The last
    // two positions are the check digits.
    const int length = int(number.size());
    // Each check digit is computed over every digit before it, so the second one also covers the
    // first check digit.
    for (int digit = length - 2; digit < length; ++digit) {
        int sum = 0;
        int weight = 2;
        for (int i = digit - 1; i >= 0; --i) {
            sum += number.at(i).digitValue() * weight;
            // With restart 9 the weights run 2..9 and then start again at 2; with restart 11 and
            // at most ten digits they never wrap.
            weight = weight == restart ? 2 : weight + 1;
        }
        const int rest = sum % 11;
        // Worked example for 52998224725: the first check sums to 295, 295 % 11 is 9, so the digit
        // at index 9 must be 11 - 9 = 2. A rest of 0 or 1 requires a 0.
        if (number.at(digit).digitValue() != (rest < 2 ? 0 : 11 - rest))
            return false;
    }
    return true;
}

bool allDigits(const QString &text)
{
    // The explicit '0'..'9' range refuses an empty string and any digits outside ASCII.
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool validDocument(const QString &cgc)
{
    if (!allDigits(cgc))
        return false;
    // Fourteen digits are checked with weights wrapping after 9.
    if (cgc.size() == 14)
        return checkDigitsValid(cgc, 9);
    // Eleven identical digits are refused separately because they would otherwise pass. For
    // 11111111111 both sums leave a rest of 10, so both check digits come out as 1.
    if (cgc.size() == 11)
        return cgc != QString(11, cgc.at(0)) && checkDigitsValid(cgc, 11);
    return false;
}

} // namespace

class TestDemoData : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Tests whose data functions call addBackendRows run once per backend row and fetch the
    // backend name from it.
    void checkDigitsOfKnownDocuments_data();
    void checkDigitsOfKnownDocuments();
    void partners_data() { testing::addBackendRows(); }
    void partners();
    void extinguisherDatesAroundToday_data() { testing::addBackendRows(); }
    void extinguisherDatesAroundToday();
    void largestClientKeepsItsCount_data() { testing::addBackendRows(); }
    void largestClientKeepsItsCount();
};

// The checker itself, on documents whose validity is public knowledge.
void TestDemoData::checkDigitsOfKnownDocuments_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<bool>("valid");
    // The rows include near misses: one wrong check digit, repeated digits, the wrong length and
    // punctuation.
    QTest::newRow("cnpj") << "11222333000181" << true;
    QTest::newRow("cnpj wrong digit") << "11222333000182" << false;
    QTest::newRow("cpf") << "52998224725" << true;
    QTest::newRow("cpf wrong digit") << "52998224726" << false;
    QTest::newRow("cpf repeated digits") << "11111111111" << false;
    QTest::newRow("twelve digits") << "112223330001" << false;
    QTest::newRow("formatted") << "11.222.333/0001-81" << false;
}

void TestDemoData::checkDigitsOfKnownDocuments()
{
    QFETCH(QString, document);
    QFETCH(bool, valid);
    QCOMPARE(validDocument(document), valid);
}

void TestDemoData::partners()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    shell::DemoSizes sizes;
    // A fixed reference date keeps the generated data tied to a known day rather than to today.
    sizes.partners = 60;
    sizes.referenceDate = QDate(2025, 6, 1);
    shell::DemoCounts counts;
    const store::Result r = shell::generateDemoData(*tdb.database(), sizes, &counts);
    QVERIFY2(r, qPrintable(r.message()));
    QCOMPARE(counts.partners, 60);

    store::Table ranges(QStringLiteral("NORVAK"), QStringLiteral("Limitcod.DB"));
    QVERIFY(ranges.open());
    // The code ranges are read from the row for Filial 1.
    QVERIFY(ranges.locate(QStringLiteral("Filial"), 1));
    struct Range
    {
        int tipo;
        qint64 first;
        qint64 last;
        qint64 lastUsed;
        // Stays 0 when no partner of this kind is found; codes are at least first, which is above
        // 0, so 0 cannot be a real code.
        qint64 highest = 0;
    };
    QList<Range> kinds;
    const char *suffixes[] = {"Cli", "Ven", "For", "Tra", "Ban", "Div"};
    for (int i = 0; i < 6; ++i) {
        const QString s = QLatin1String(suffixes[i]);
        // Kind i + 1 takes the fields ending in suffixes[i], so "Cli" is kind 1 and "Div" is kind
        // 6.
        kinds.append({i + 1, ranges.field(QStringLiteral("Cod_Ini") + s).asInteger(),
                      ranges.field(QStringLiteral("Cod_Fim") + s).asInteger(),
                      ranges.field(QStringLiteral("UltCod_") + s).asInteger()});
        QVERIFY2(kinds.last().first > 0 && kinds.last().first <= kinds.last().last, qPrintable(s));
    }

    store::Table clifor(QStringLiteral("NORVAK"), QStringLiteral("CLIFOR.DB"));
    QVERIFY(clifor.open());
    QSet<QString> documents;
    int active = 0;
    int inactive = 0;
    int persons = 0;
    for (clifor.first(); !clifor.eof(); clifor.next()) {
        const auto text = [&clifor](const char *f) {
            return clifor.field(QLatin1String(f)).asString();
        };
        const QString who = text("NOME");
        QVERIFY(!who.isEmpty());
        const QString cgc = text("CGC");
        // An empty document is allowed; only documents that are present must be valid and not
        // repeated.
        if (!cgc.isEmpty()) {
            QVERIFY2(validDocument(cgc), qPrintable(who + QLatin1Char(' ') + cgc));
            QVERIFY2(!documents.contains(cgc), qPrintable(cgc));
            documents.insert(cgc);
            // Eleven-digit documents are counted as persons; the rest of the documents here have
            // fourteen digits.
            persons += cgc.size() == 11;
        }
        QVERIFY2(!text("CIDADE").isEmpty() && text("ESTADO").size() == 2, qPrintable(who));
        QVERIFY2(allDigits(text("COD_CEPEND")) && text("COD_CEPEND").size() == 8, qPrintable(who));
        QVERIFY2(!text("ENDERECO").isEmpty(), qPrintable(who));
        // The municipality code must be exactly seven characters.
        QVERIFY2(text("CodMunicipio").size() == 7, qPrintable(who));
        QVERIFY2(!clifor.field(QStringLiteral("Ativo")).isNull(), qPrintable(who));
        (clifor.field(QStringLiteral("Ativo")).asBoolean() ? active : inactive)++;

        // The code lies in the range of its kind, and the kind agrees with the system.
        const qint64 code = clifor.field(QStringLiteral("Cod_Clifor")).asInteger();
        const qint64 tipo = clifor.field(QStringLiteral("Tipo")).asInteger();
        QVERIFY2(tipo >= 1 && tipo <= 6, qPrintable(who));
        // Safe to index only after the range check on the line before.
        Range &range = kinds[int(tipo) - 1];
        QVERIFY2(code >= range.first && code <= range.last, qPrintable(who));
        range.highest = qMax(range.highest, code);
        // Kind 1 carries "0" in Sistema and every other kind "1".
        QCOMPARE(text("Sistema"), tipo == 1 ? QStringLiteral("0") : QStringLiteral("1"));
    }
    QCOMPARE(clifor.recordCount(), 60);
    // Both active and inactive partners must occur, with active ones in the majority.
    QVERIFY(active > inactive && inactive > 0);
    QVERIFY(persons > 0 && persons < documents.size());
    // The recorded last code is the highest one generated, or first - 1 when none was: a range
    // starting at 1001 with no partners must record 1000.
    for (const Range &range : std::as_const(kinds))
        QCOMPARE(range.lastUsed, range.highest ? range.highest : range.first - 1);

    // Children follow the rules the partner module applies when they are saved.
    store::Table children(QStringLiteral("NORVAK"), QStringLiteral("FILHOS.DB"));
    QVERIFY(children.open());
    QVERIFY(children.recordCount() > 0);
    for (children.first(); !children.eof(); children.next()) {
        for (const auto &[flag, date, place] : {std::tuple{"BATISMO", "BT_DATA", "BT_LOCAL"},
                                                std::tuple{"PRIM_COMUN", "PC_DATA", "PC_LOCAL"},
                                                std::tuple{"CRISMA", "CR_DATA", "CR_LOCAL"}}) {
            // For each sacrament, a date means the flag is "S" and a place is set; no date means
            // an empty flag and a null place.
            const bool held = !children.field(QLatin1String(date)).isNull();
            QCOMPARE(children.field(QLatin1String(flag)).asString(),
                     held ? QStringLiteral("S") : QString());
            QCOMPARE(children.field(QLatin1String(place)).isNull(), !held);
        }
    }
}

void TestDemoData::extinguisherDatesAroundToday()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    shell::DemoSizes sizes;
    sizes.partners = 100;
    sizes.extinguishersPerPartner = 3;
    // No reference date is set here, so the bucket checks below are made against the current date.
    const QDate today = QDate::currentDate();
    shell::DemoCounts counts;
    const store::Result r = shell::generateDemoData(*tdb.database(), sizes, &counts);
    QVERIFY2(r, qPrintable(r.message()));
    QCOMPARE(counts.extinguishers, 300);
    QCOMPARE(counts.partners, 100);

    // Collects one column of a table as strings. A table that fails to open gives an empty set,
    // which then fails the contains checks.
    const auto keys = [](const QString &table, const QString &field) {
        QSet<QString> out;
        store::Table t(QStringLiteral("NORVAK"), table);
        if (t.open()) {
            for (t.first(); !t.eof(); t.next())
                out.insert(t.field(field).asString());
        }
        return out;
    };
    const QSet<QString> clients = keys(QStringLiteral("CLIFOR.DB"), QStringLiteral("Cod_Clifor"));
    const QSet<QString> types = keys(QStringLiteral("EXTIPO.db"), QStringLiteral("Cod_Tipo"));
    const QSet<QString> brands = keys(QStringLiteral("EXMARCA.db"), QStringLiteral("Cod_Marca"));
    const QSet<QString> buildings =
        keys(QStringLiteral("EXPREDIO.db"), QStringLiteral("Cod_Predio"));
    QVERIFY(types.contains(QStringLiteral("PQS 4")) && types.contains(QStringLiteral("CO2 6")));

    store::Table equip(QStringLiteral("NORVAK"), QStringLiteral("EXEQUIP.DB"));
    QVERIFY(equip.open());
    QCOMPARE(equip.recordCount(), 300);
    QSet<QString> seals;
    int past = 0;
    int thisMonth = 0;
    int later = 0;
    // Due dates fall on day 1, because charge dates are on day 1 and adding a year keeps the day.
    // So an equal comparison against the first of this month picks out exactly those due this
    // month.
    const QDate month(today.year(), today.month(), 1);
    for (equip.first(); !equip.eof(); equip.next()) {
        const QDate charged = equip.field(QStringLiteral("Dt_Carga")).asDate();
        const QDate due = equip.field(QStringLiteral("DtVctCarga")).asDate();
        const QDate retest = equip.field(QStringLiteral("Dt_Reteste")).asDate();
        if (charged.isValid()) {
            QCOMPARE(charged.day(), 1);
            QVERIFY(charged <= today);
            QCOMPARE(due, charged.addYears(1));
        }
        if (retest.isValid())
            QCOMPARE(retest.day(), 1);
        if (due.isValid())
            (due < month ? past : due == month ? thisMonth : later)++;
        // Every extinguisher points at rows that exist, and no seal is used twice.
        const auto text = [&equip](const char *f) {
            return equip.field(QLatin1String(f)).asString();
        };
        QVERIFY2(clients.contains(text("Cod_CliFor")), qPrintable(text("Cod_CliFor")));
        QVERIFY2(types.contains(text("Cod_Tipo")), qPrintable(text("Cod_Tipo")));
        QVERIFY2(brands.contains(text("Cod_Marca")), qPrintable(text("Cod_Marca")));
        QVERIFY2(buildings.contains(text("Cod_Predio")), qPrintable(text("Cod_Predio")));
        if (!text("Inmetro").isEmpty()) {
            // Empty seals are skipped; any non-empty seal may appear only once.
            QVERIFY2(!seals.contains(text("Inmetro")), qPrintable(text("Inmetro")));
            seals.insert(text("Inmetro"));
        }
    }
    QVERIFY(past > 0);
    QVERIFY(thisMonth > 0);
    QVERIFY(later > 0);
}

// The benchmarks' large client: exactly its count, and the total still the one asked for.
void TestDemoData::largestClientKeepsItsCount()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    shell::DemoSizes sizes;
    sizes.partners = 20;
    sizes.extinguishersPerPartner = 5;
    // One client is asked to hold 60 of the 20 × 5 = 100 extinguishers, and the total must still
    // be 100.
    sizes.largestClient = 60;
    shell::DemoCounts counts;
    const store::Result r = shell::generateDemoData(*tdb.database(), sizes, &counts);
    QVERIFY2(r, qPrintable(r.message()));
    QCOMPARE(counts.extinguishers, 100);

    store::Table equip(QStringLiteral("NORVAK"), QStringLiteral("EXEQUIP.DB"));
    QVERIFY(equip.open());
    QHash<qint64, int> perClient;
    for (equip.first(); !equip.eof(); equip.next())
        ++perClient[equip.field(QStringLiteral("Cod_CliFor")).asInteger()];
    QCOMPARE(equip.recordCount(), 100);
    const QList<int> sizesSeen = perClient.values();
    // The largest count per client must be exactly 60, neither more nor fewer.
    QCOMPARE(*std::max_element(sizesSeen.begin(), sizesSeen.end()), 60);
}

QTEST_GUILESS_MAIN(TestDemoData)
#include "tst_demodata.moc"
