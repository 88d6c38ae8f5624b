/*
 * Checks the partner data module TDMClifor on every test backend, centred on the change log it
 * keeps in Sped_AlteraClifor.DB. The pure helpers calcCep, changeLogMonth and changeLogEntries
 * (fed a takeCliforSnapshot) are driven by data rows. The other cases write three sample partners
 * and open the module through Module on a fixed day. They alter partners the way the registry
 * screen does, then read the log through LogRows, a separate filtered table, so no check goes
 * through the module itself. Further cases cover the children table, the municipality's computed
 * postal code, the register's index and lookups, and the module's queries.
 */
#include "common/sampletables.h"
#include "common/testdatabase.h"
#include "partners/data/dmclifor.h"
#include "store/database.h"
#include "store/prompt.h"
#include "store/query.h"
#include "store/table.h"

#include <QTest>

using namespace partners;

// Registers PartnerFiscalData with Qt's meta-type system so logEntries_data can declare it as a
// column and logEntries can QFETCH it.
Q_DECLARE_METATYPE(partners::PartnerFiscalData)

namespace {

using testing::addRow;

// Every Module is dated on this day, so each log row written on it carries Dt_Altera 2024-03-08
// and AnoMes 2024_03.
const QDate kToday(2024, 3, 8);

// One CLIFOR.DB row to be written by addPartner; numero and codConc default to zero, and a zero
// codConc leaves the partner without a rating.
struct Partner
{
    int code;
    QString nome;
    QString cgc;
    QString inscEst;
    QString bairro;
    int numero = 0;
    int codConc = 0;
};

// Appends one active partner of filial 1 through a fresh table, with the same Cod_Pais for every
// partner.
bool addPartner(const Partner &p)
{
    store::Table t(QStringLiteral("NORVAK"), QStringLiteral("CLIFOR.DB"));
    // Every step returns a bool, so the && chain stops at the first one that fails and post is
    // then never reached; Cod_Conc is written only for a nonzero codConc, so otherwise the stored
    // field stays unset.
    return t.open() && t.append() && t.field(QStringLiteral("Filial")).setAsInteger(1) &&
           t.field(QStringLiteral("Cod_Clifor")).setAsInteger(p.code) &&
           t.field(QStringLiteral("NOME")).setAsString(p.nome) &&
           t.field(QStringLiteral("CGC")).setAsString(p.cgc) &&
           t.field(QStringLiteral("INSC_EST")).setAsString(p.inscEst) &&
           t.field(QStringLiteral("BAIRRO")).setAsString(p.bairro) &&
           t.field(QStringLiteral("NUMERO")).setAsInteger(p.numero) &&
           t.field(QStringLiteral("Cod_Pais")).setAsString(QStringLiteral("1058")) &&
           (p.codConc == 0 || t.field(QStringLiteral("Cod_Conc")).setAsInteger(p.codConc)) &&
           t.field(QStringLiteral("Ativo")).setAsBoolean(true) && t.post();
}

// Three partners: a company, a person with a CPF and no state registration, a supplier.
bool addPartners()
{
    // Members follow Partner's order: partner 2 gets {} for inscEst, an empty state registration
    // that emptyOldValueIsVazio later fills, and only partner 1 gets rating 2, the code of the
    // Conceito.DB row added last.
    return addPartner({1, QStringLiteral("PADARIA AURORA"), QStringLiteral("11222333000181"),
                       QStringLiteral("0960012345"), QStringLiteral("CENTRO"), 120, 2}) &&
           addPartner({2,
                       QStringLiteral("JOÃO DA SILVA"),
                       QStringLiteral("52998224725"),
                       {},
                       QStringLiteral("IPANEMA"),
                       45}) &&
           addPartner({3, QStringLiteral("BEBIDAS SERRANA LTDA"), QStringLiteral("04252011000110"),
                       QStringLiteral("ISENTO"), QStringLiteral("INDUSTRIAL"), 7}) &&
           addRow(QStringLiteral("Conceito.DB"),
                  {{QStringLiteral("Cod_Conc"), 2}, {QStringLiteral("DESC_CONC"), "BOM"}});
}

// The change-log rows of a partner, read apart from the module.
struct LogRows
{
    // The filter is set and switched on before open, so the table yields only the given partner's
    // rows; the filter does not name Filial. ok keeps open's result for the tests to check.
    explicit LogRows(int code)
    {
        table.setFilter(QStringLiteral("Cod_Clifor = %1").arg(code));
        table.setFiltered(true);
        ok = bool(table.open());
    }
    int count() const { return table.recordCount(); }
    // Reads the named field of the current record as text; the tests use it where the filter
    // leaves one row, or while stepping through the rows.
    QString text(const char *field) { return table.field(QLatin1String(field)).asString(); }

    // Declared with its initializer before ok, so both members are built before the constructor
    // body sets the filter and opens.
    store::Table table{QStringLiteral("NORVAK"), QStringLiteral("Sped_AlteraClifor.DB")};
    bool ok = false;
};

// The module on the sample partners, dated on a fixed day.
struct Module
{
    // setToday comes before openClifor so the module is already dated on kToday when it opens;
    // opened keeps the result, which every test asserts first.
    Module()
    {
        dm.setToday(kToday);
        opened = bool(dm.openClifor());
    }
    bool go(int code)
    {
        // Locates on the compound key Filial;Cod_Clifor with filial fixed at 1, the filial of
        // every sample partner.
        return dm.TClifor.locate(QStringLiteral("Filial;Cod_Clifor"), QVariantList{1, code});
    }
    // An alteration as the registry screen makes it.
    bool alter(int code, const QString &field, const QString &value)
    {
        // Fails without touching the flag if the partner cannot be found or put in edit.
        if (!go(code) || !dm.TClifor.edit())
            return false;
        // The pending flag is raised after edit and before the change and post;
        // nothingWithoutPendingFlag shows that a post without it writes no log row, and the tests
        // check that post clears it again.
        dm.setLogPending(true);
        // setAsString serves every field used here, CGC and INSC_EST included.
        return dm.TClifor.field(field).setAsString(value) && dm.TClifor.post();
    }

    // The tests reach the module's datasets directly, TClifor above all.
    TDMClifor dm;
    bool opened = false;
};

} // namespace

// Apart from the three helper tests with their own data, each test's _data slot calls
// addBackendRows, so it runs once per backend row and starts by fetching backend for
// TEST_DATABASE.
class TestDMClifor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void calcCepText_data();
    void calcCepText();
    void changeLogMonthText_data();
    void changeLogMonthText();
    void logEntries_data();
    void logEntries();

    void nameChangeWritesOneRow_data() { testing::addBackendRows(); }
    void nameChangeWritesOneRow();
    void secondChangeSameDayEditsTheRow_data() { testing::addBackendRows(); }
    void secondChangeSameDayEditsTheRow();
    void anotherDayWritesAnotherRow_data() { testing::addBackendRows(); }
    void anotherDayWritesAnotherRow();
    void emptyOldValueIsVazio_data() { testing::addBackendRows(); }
    void emptyOldValueIsVazio();
    void cpfOnlyWhenChanged_data() { testing::addBackendRows(); }
    void cpfOnlyWhenChanged();
    void nothingWithoutPendingFlag_data() { testing::addBackendRows(); }
    void nothingWithoutPendingFlag();
    void inclusionWritesNoRow_data() { testing::addBackendRows(); }
    void inclusionWritesNoRow();
    void logFailureKeepsThePartner_data() { testing::addBackendRows(); }
    void logFailureKeepsThePartner();
    void childWithoutBaptism_data() { testing::addBackendRows(); }
    void childWithoutBaptism();
    void municipalityPostalCode_data() { testing::addBackendRows(); }
    void municipalityPostalCode();
    void registerOpensOnNameWithRating_data() { testing::addBackendRows(); }
    void registerOpensOnNameWithRating();
    void queriesRun_data() { testing::addBackendRows(); }
    void queriesRun();
};

// The rows expect the five-digit CoCep, a hyphen and the faixa left-padded with zeros to three
// digits: 5 becomes 12345-005, 12 becomes 90010-012, and 123 is kept as it is.
void TestDMClifor::calcCepText_data()
{
    // clang-format off
    QTest::addColumn<QString>("coCep");
    QTest::addColumn<QString>("inFaixa");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one digit") << "12345" << "5" << "12345-005";
    QTest::newRow("seven") << "90010" << "7" << "90010-007";
    QTest::newRow("two digits") << "90010" << "12" << "90010-012";
    QTest::newRow("three digits") << "90010" << "123" << "90010-123";
    // An empty faixa gets no zeros at all; the text ends at the hyphen.
    QTest::newRow("no faixa") << "90010" << "" << "90010-";
    // clang-format on
}

void TestDMClifor::calcCepText()
{
    QFETCH(QString, coCep);
    QFETCH(QString, inFaixa);
    QFETCH(QString, expected);
    // calcCep is a free function, so no database is needed here.
    QCOMPARE(calcCep(coCep, inFaixa), expected);
}

// Month keys are the year, an underscore and the two-digit month, across a year boundary too:
// 2025-12-31 gives 2025_12 and 2026-01-01 gives 2026_01. nameChangeWritesOneRow expects the same
// form in the AnoMes column.
void TestDMClifor::changeLogMonthText_data()
{
    // clang-format off
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("expected");
    QTest::newRow("march") << QDate(2024, 3, 8) << "2024_03";
    QTest::newRow("december") << QDate(2025, 12, 31) << "2025_12";
    QTest::newRow("first of january") << QDate(2026, 1, 1) << "2026_01";
    // clang-format on
}

void TestDMClifor::changeLogMonthText()
{
    QFETCH(QDate, day);
    QFETCH(QString, expected);
    QCOMPARE(changeLogMonth(day), expected);
}

// QCOMPARE compares the lists item by item, so each expected list fixes the order of the entries
// as well as their content; an empty expected list means no entry at all.
void TestDMClifor::logEntries_data()
{
    QTest::addColumn<PartnerFiscalData>("before");
    QTest::addColumn<PartnerFiscalData>("after");
    QTest::addColumn<QStringList>("expected"); // "Field=old value"

    // firm is a company with a 14-digit cgc and a state registration.
    PartnerFiscalData firm;
    firm.nome = QStringLiteral("PADARIA AURORA");
    firm.codPais = QStringLiteral("1058");
    firm.cgc = QStringLiteral("11222333000181");
    firm.inscEst = QStringLiteral("0960012345");
    firm.codMunicipio = QStringLiteral("4314902");
    firm.endereco = QStringLiteral("RUA DAS FLORES");
    firm.numero = QStringLiteral("120");
    firm.bairro = QStringLiteral("CENTRO");
    // person differs from firm only in its 11-digit cgc and empty inscEst, so the rows can tell a
    // CPF case from a CNPJ case.
    PartnerFiscalData person = firm;
    person.cgc = QStringLiteral("52998224725");
    person.inscEst.clear();

    // p is reset from firm or person before each row so changes from earlier rows never carry
    // over.
    PartnerFiscalData p = firm;
    QTest::newRow("nothing changed") << firm << p << QStringList();
    p.nome = QStringLiteral("PADARIA AURORA LTDA");
    QTest::newRow("name") << firm << p << QStringList{QStringLiteral("Nome=PADARIA AURORA")};
    p = firm;
    // Only the letter case differs, yet the old name is logged: the comparison is case-sensitive.
    p.nome = QStringLiteral("padaria aurora");
    QTest::newRow("letter case counts")
        << firm << p << QStringList{QStringLiteral("Nome=PADARIA AURORA")};
    p = person;
    // The old inscEst was empty, so the entry, named Ie, holds Vazio rather than an empty text.
    p.inscEst = QStringLiteral("1234567890");
    QTest::newRow("state registration filled")
        << person << p << QStringList{QStringLiteral("Ie=Vazio")};
    p = firm;
    p.complemento = QStringLiteral("SALA 2");
    p.inscSuframa = QStringLiteral("123456789");
    p.numero = QStringLiteral("121");
    // Three changes in one row: the two empty old values come out as Vazio and the old number 120
    // as itself.
    QTest::newRow("empty old values")
        << firm << p
        << QStringList{QStringLiteral("Complemento=Vazio"), QStringLiteral("Numero=120"),
                       QStringLiteral("Suframa=Vazio")};
    p = firm;
    p.cgc = QStringLiteral("11222333000262");
    QTest::newRow("cnpj changed") << firm << p
                                  << QStringList{QStringLiteral("Cnpj=11222333000181")};
    p = person;
    // An unchanged CPF gives no entry.
    QTest::newRow("cpf unchanged") << person << p << QStringList();
    p.cgc = QStringLiteral("11144477735");
    QTest::newRow("cpf changed") << person << p << QStringList{QStringLiteral("Cpf=52998224725")};
    p = person;
    p.cgc = QStringLiteral("11222333000181");
    // The 11-digit CPF is replaced by a 14-digit CNPJ; the row expects a single Cnpj entry holding
    // Vazio, not the old CPF under Cpf.
    QTest::newRow("person becomes a company")
        << person << p << QStringList{QStringLiteral("Cnpj=Vazio")};
    p = firm;
    p.cgc.clear();
    // Emptying the document is expected to log nothing, not even its old value.
    QTest::newRow("document emptied") << firm << p << QStringList();
    p = firm;
    p.bairro = QStringLiteral("MENINO DEUS");
    p.codPais = QStringLiteral("0639");
    p.codMunicipio = QStringLiteral("4304606");
    p.endereco = QStringLiteral("AV. IPIRANGA");
    // Each of the four address fields reports its own old value; Cod_Pais and CodMunic are the
    // log's names for codPais and codMunicipio.
    QTest::newRow("address") << firm << p
                             << QStringList{QStringLiteral("Bairro=CENTRO"),
                                            QStringLiteral("Cod_Pais=1058"),
                                            QStringLiteral("CodMunic=4314902"),
                                            QStringLiteral("Endereco=RUA DAS FLORES")};
}

void TestDMClifor::logEntries()
{
    QFETCH(PartnerFiscalData, before);
    QFETCH(PartnerFiscalData, after);
    QFETCH(QStringList, expected);
    QStringList entries;
    // The snapshot is taken from before and compared with after; each returned pair is bound to
    // field and value and joined as Field=value, the form of the expected lists.
    for (const auto &[field, value] : changeLogEntries(takeCliforSnapshot(before), after))
        entries.append(field + QLatin1Char('=') + value);
    QCOMPARE(entries, expected);
}

// One name change of partner 1 must leave exactly one log row dated kToday. That row holds the old
// name, and null rather than Vazio in every column that did not change. The partner row itself
// must be saved, and partner 2 must get no row.
void TestDMClifor::nameChangeWritesOneRow()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addPartners());
    // Prompts raised while this object lives are recorded, and the tests read them through
    // messages().
    prompt::ScriptedService prompts;
    Module m;
    QVERIFY(m.opened);
    QVERIFY(m.alter(1, QStringLiteral("NOME"), QStringLiteral("PADARIA AURORA LTDA")));
    QVERIFY(!m.dm.logPending());
    QVERIFY(prompts.messages().isEmpty());

    LogRows log(1);
    QVERIFY(log.ok);
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.table.field(QStringLiteral("Dt_Altera")).asDate(), kToday);
    QCOMPARE(log.text("Filial"), QStringLiteral("1"));
    QCOMPARE(log.text("AnoMes"), QStringLiteral("2024_03"));
    QCOMPARE(log.text("Nome"), QStringLiteral("PADARIA AURORA"));
    // QVERIFY2 names the column that failed.
    for (const char *field : {"Cod_Pais", "Cnpj", "Ie", "CodMunic", "Suframa", "Endereco", "Numero",
                              "Complemento", "Bairro", "Cpf"})
        QVERIFY2(log.table.field(QLatin1String(field)).isNull(), field);
    // The partner itself is saved, and no other partner is logged.
    store::Table clifor(QStringLiteral("NORVAK"), QStringLiteral("CLIFOR.DB"));
    QVERIFY(clifor.open());
    QVERIFY(clifor.locate(QStringLiteral("Cod_Clifor"), 1));
    QCOMPARE(clifor.field(QStringLiteral("NOME")).asString(),
             QStringLiteral("PADARIA AURORA LTDA"));
    // A fresh reader filtered on partner 2 finds no row.
    QCOMPARE(LogRows(2).count(), 0);
}

// Alterations of one partner on one day share a single row. Trace: the first name change writes
// Nome=PADARIA AURORA. The second overwrites Nome with PADARIA AURORA LTDA, the value before that
// change. The bairro change then adds Bairro=CENTRO and leaves Nome alone. Partner 3, altered in
// between, gets its own row with only Bairro set.
void TestDMClifor::secondChangeSameDayEditsTheRow()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addPartners());
    prompt::ScriptedService prompts;
    Module m;
    QVERIFY(m.opened);
    QVERIFY(m.alter(1, QStringLiteral("NOME"), QStringLiteral("PADARIA AURORA LTDA")));
    QVERIFY(m.alter(3, QStringLiteral("BAIRRO"), QStringLiteral("SÃO JOÃO")));
    QVERIFY(m.alter(1, QStringLiteral("NOME"), QStringLiteral("PADARIA AURORA ME")));
    QVERIFY(m.alter(1, QStringLiteral("BAIRRO"), QStringLiteral("PETRÓPOLIS")));
    QVERIFY(prompts.messages().isEmpty());

    LogRows log(1);
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.text("Nome"), QStringLiteral("PADARIA AURORA LTDA"));
    QCOMPARE(log.text("Bairro"), QStringLiteral("CENTRO"));
    QVERIFY(log.table.field(QStringLiteral("Cnpj")).isNull());
    LogRows other(3);
    QCOMPARE(other.count(), 1);
    QCOMPARE(other.text("Bairro"), QStringLiteral("INDUSTRIAL"));
    QVERIFY(other.table.field(QStringLiteral("Nome")).isNull());
}

// Moving the module's date by one day makes the second name change write a new row instead of
// editing the first.
void TestDMClifor::anotherDayWritesAnotherRow()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addPartners());
    prompt::ScriptedService prompts;
    Module m;
    QVERIFY(m.opened);
    QVERIFY(m.alter(1, QStringLiteral("NOME"), QStringLiteral("PADARIA AURORA LTDA")));
    m.dm.setToday(kToday.addDays(1));
    QVERIFY(m.alter(1, QStringLiteral("NOME"), QStringLiteral("PADARIA AURORA ME")));
    QVERIFY(prompts.messages().isEmpty());
    LogRows log(1);
    QCOMPARE(log.count(), 2);
    QStringList names;
    for (log.table.first(); !log.table.eof(); log.table.next())
        names.append(log.text("Nome"));
    // Sorted before comparing because the test does not rely on the order in which the table
    // returns the rows.
    names.sort();
    QCOMPARE(names, (QStringList{QStringLiteral("PADARIA AURORA"),
                                 QStringLiteral("PADARIA AURORA LTDA")}));
}

// Partner 2 was written with an empty state registration, so filling it logs Ie as Vazio; Cpf
// stays null because the document did not change.
void TestDMClifor::emptyOldValueIsVazio()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addPartners());
    prompt::ScriptedService prompts;
    Module m;
    QVERIFY(m.opened);
    QVERIFY(m.alter(2, QStringLiteral("INSC_EST"), QStringLiteral("1234567890")));
    LogRows log(2);
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.text("Ie"), QStringLiteral("Vazio"));
    QVERIFY(log.table.field(QStringLiteral("Cpf")).isNull());
}

// A person's document is logged only when it changes. A switch to a company logs Cnpj as Vazio,
// even after another partner's CNPJ has gone through the module.
void TestDMClifor::cpfOnlyWhenChanged()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addPartners());
    prompt::ScriptedService prompts;
    Module m;
    QVERIFY(m.opened);
    QVERIFY(m.alter(2, QStringLiteral("NOME"), QStringLiteral("JOÃO DA SILVA FILHO")));
    {
        LogRows log(2);
        QCOMPARE(log.count(), 1);
        QVERIFY(log.table.field(QStringLiteral("Cpf")).isNull());
        QVERIFY(log.table.field(QStringLiteral("Cnpj")).isNull());
    }
    // Same day, same row: the CPF change adds Cpf with the old CPF and keeps the Nome written by
    // the first change.
    QVERIFY(m.alter(2, QStringLiteral("CGC"), QStringLiteral("11144477735")));
    LogRows log(2);
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.text("Cpf"), QStringLiteral("52998224725"));
    QCOMPARE(log.text("Nome"), QStringLiteral("JOÃO DA SILVA"));
    // A company altered earlier in the run does not lend its CNPJ to the person.
    QVERIFY(m.alter(1, QStringLiteral("NOME"), QStringLiteral("PADARIA AURORA LTDA")));
    // Partner 1's alteration just before must not put its CNPJ into partner 2's row.
    QVERIFY(m.alter(2, QStringLiteral("CGC"), QStringLiteral("11222333000262")));
    LogRows again(2);
    QCOMPARE(again.text("Cnpj"), QStringLiteral("Vazio"));
}

void TestDMClifor::nothingWithoutPendingFlag()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addPartners());
    prompt::ScriptedService prompts;
    Module m;
    QVERIFY(m.opened);
    // Edit and post straight on the table, without setLogPending, so the name change writes no
    // row.
    QVERIFY(m.go(1));
    QVERIFY(m.dm.TClifor.edit());
    QVERIFY(m.dm.TClifor.field(QStringLiteral("NOME")).setAsString(QStringLiteral("OUTRO")));
    QVERIFY(m.dm.TClifor.post());
    // Pending, but nothing the register follows changed.
    QVERIFY(m.alter(1, QStringLiteral("TELEFONE1"), QStringLiteral("3333-4444")));
    // The flag is cleared even when no row is written.
    QVERIFY(!m.dm.logPending());
    QCOMPARE(LogRows(1).count(), 0);
}

void TestDMClifor::inclusionWritesNoRow()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addPartners());
    prompt::ScriptedService prompts;
    Module m;
    QVERIFY(m.opened);
    // An alteration leaves its snapshot behind...
    QVERIFY(m.alter(1, QStringLiteral("NOME"), QStringLiteral("PADARIA AURORA LTDA")));
    QVERIFY(m.go(3));
    QVERIFY(m.dm.TClifor.edit());
    m.dm.TClifor.cancel();
    // ...which a new partner must not be compared with.
    store::Table &t = m.dm.TClifor;
    QVERIFY(t.append());
    QVERIFY(t.field(QStringLiteral("Filial")).setAsInteger(1));
    QVERIFY(t.field(QStringLiteral("Cod_Clifor")).setAsInteger(4));
    QVERIFY(t.field(QStringLiteral("NOME")).setAsString(QStringLiteral("HOTEL PAMPA LTDA")));
    QVERIFY(t.field(QStringLiteral("CGC")).setAsString(QStringLiteral("04252011000110")));
    // The flag is raised on an append as on an edit; post still clears it, the new partner 4 gets
    // no row, and partner 1 keeps the single row of the earlier alteration.
    m.dm.setLogPending(true);
    QVERIFY(t.post());
    QVERIFY(!m.dm.logPending());
    QCOMPARE(LogRows(4).count(), 0);
    QCOMPARE(LogRows(1).count(), 1);
    QVERIFY(prompts.messages().isEmpty());
}

void TestDMClifor::logFailureKeepsThePartner()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addPartners());
    prompt::ScriptedService prompts;
    Module m;
    QVERIFY(m.opened);
    // Dropping the log table makes the log write fail after the partner is posted.
    QVERIFY(tdb.database()->dropTable(QStringLiteral("Sped_AlteraClifor.DB")));
    // alter still succeeds, and the partner's own change stays saved despite the failed log.
    QVERIFY(m.alter(1, QStringLiteral("NOME"), QStringLiteral("PADARIA AURORA LTDA")));
    QVERIFY(!m.dm.logPending());
    QCOMPARE(prompts.messages().size(), 1);
    const prompt::Message message = prompts.messages().first();
    QCOMPARE(message.kind, prompt::Kind::Error);
    // Built with an empty store text so its fixed head can be matched against the shown message,
    // which continues with the store's own error.
    const QString head = changeLogFailureMessage(QString());
    QVERIFY(head.endsWith(QStringLiteral("registro 0175 do sped!\n\n")));
    QVERIFY(message.text.startsWith(head));
    QVERIFY(message.text.size() > head.size()); // the store's own text follows
    store::Table clifor(QStringLiteral("NORVAK"), QStringLiteral("CLIFOR.DB"));
    QVERIFY(clifor.open());
    QVERIFY(clifor.locate(QStringLiteral("Cod_Clifor"), 1));
    QCOMPARE(clifor.field(QStringLiteral("NOME")).asString(),
             QStringLiteral("PADARIA AURORA LTDA"));
    // The partner table is back in Browse, not left in edit.
    QCOMPARE(m.dm.TClifor.state(), store::DatasetState::Browse);
}

// Partner 2 starts with no children in QFilhos. A child is appended through TFilhos with BATISMO S
// and its places, plus a confirmation date and place and a first-communion place. The stored row
// is then read through a separate table.
void TestDMClifor::childWithoutBaptism()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addPartners());
    prompt::ScriptedService prompts;
    Module m;
    QVERIFY(m.opened);
    QVERIFY(m.go(2));
    QVERIFY(m.dm.QFilhos.open());
    QCOMPARE(m.dm.QFilhos.recordCount(), 0);
    QVERIFY(m.dm.TFilhos.open());
    store::Table &t = m.dm.TFilhos;
    QVERIFY(t.append());
    QVERIFY(t.field(QStringLiteral("Filial")).setAsInteger(1));
    QVERIFY(t.field(QStringLiteral("Cod_Clifor")).setAsInteger(2));
    QVERIFY(t.field(QStringLiteral("Numero")).setAsInteger(1));
    QVERIFY(t.field(QStringLiteral("NOME")).setAsString(QStringLiteral("PEDRO DA SILVA")));
    QVERIFY(t.field(QStringLiteral("BATISMO")).setAsString(QStringLiteral("S")));
    QVERIFY(t.field(QStringLiteral("BT_LOCAL")).setAsString(QStringLiteral("CANOAS")));
    QVERIFY(t.field(QStringLiteral("BT_IGREJA")).setAsString(QStringLiteral("MATRIZ")));
    QVERIFY(t.field(QStringLiteral("CR_DATA")).setAsDate(QDate(2015, 5, 10)));
    QVERIFY(t.field(QStringLiteral("CR_LOCAL")).setAsString(QStringLiteral("PORTO ALEGRE")));
    QVERIFY(t.field(QStringLiteral("PC_LOCAL")).setAsString(QStringLiteral("ESCOLA")));
    QVERIFY(t.post());

    store::Table stored(QStringLiteral("NORVAK"), QStringLiteral("FILHOS.DB"));
    QVERIFY(stored.open());
    QCOMPARE(stored.recordCount(), 1);
    // A blank flag is stored as no value.
    QCOMPARE(stored.field(QStringLiteral("BATISMO")).asString().trimmed(), QString());
    // The baptism places written above are stored as null.
    QVERIFY(stored.field(QStringLiteral("BT_LOCAL")).isNull());
    QVERIFY(stored.field(QStringLiteral("BT_IGREJA")).isNull());
    // CRISMA reads S though the test never set it; only CR_DATA and CR_LOCAL were written.
    QCOMPARE(stored.field(QStringLiteral("CRISMA")).asString(), QStringLiteral("S"));
    QCOMPARE(stored.field(QStringLiteral("CR_LOCAL")).asString(), QStringLiteral("PORTO ALEGRE"));
    // PRIM_COMUN comes back blank and PC_LOCAL null although PC_LOCAL was written.
    QCOMPARE(stored.field(QStringLiteral("PRIM_COMUN")).asString().trimmed(), QString());
    QVERIFY(stored.field(QStringLiteral("PC_LOCAL")).isNull());

    // The children's list of the partner shows the child.
    QVERIFY(m.dm.QFilhos.refresh());
    QCOMPARE(m.dm.QFilhos.recordCount(), 1);
    QVERIFY(m.go(1));
    QCOMPARE(m.dm.QFilhos.recordCount(), 0);
}

// Only tbMunic is opened, without openClifor; its computed CalcCep field gives the same text as
// calcCep for the first calcCepText row.
void TestDMClifor::municipalityPostalCode()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addRow(QStringLiteral("MUNIC.DB"), {{QStringLiteral("NoMunicipio"), "CANOAS"},
                                                {QStringLiteral("CoMunicipio"), "4304606"},
                                                {QStringLiteral("InFaixa"), "5"},
                                                {QStringLiteral("CoCep"), "12345"}}));
    TDMClifor dm;
    QVERIFY(dm.tbMunic.open());
    QCOMPARE(dm.tbMunic.field(QStringLiteral("CalcCep")).asString(), QStringLiteral("12345-005"));
}

// Opening the module leaves TClifor on the name index, read in name order, with the rating
// description looked up through NomeConc.
void TestDMClifor::registerOpensOnNameWithRating()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addPartners());
    Module m;
    QVERIFY(m.opened);
    QCOMPARE(m.dm.TClifor.indexName(), QStringLiteral("Nome do Cliente/Fornecedo"));
    QStringList names;
    for (m.dm.TClifor.first(); !m.dm.TClifor.eof(); m.dm.TClifor.next())
        names.append(m.dm.TClifor.field(QStringLiteral("NOME")).asString());
    QCOMPARE(names,
             (QStringList{QStringLiteral("BEBIDAS SERRANA LTDA"), QStringLiteral("JOÃO DA SILVA"),
                          QStringLiteral("PADARIA AURORA")}));
    QVERIFY(m.go(1));
    QCOMPARE(m.dm.TClifor.field(QStringLiteral("NomeConc")).asString(), QStringLiteral("BOM"));
    QVERIFY(m.go(2));
    // Partner 2 has no Cod_Conc, so the lookup yields null.
    QVERIFY(m.dm.TClifor.field(QStringLiteral("NomeConc")).isNull());
    // A rating renamed meanwhile shows at once.
    QVERIFY(m.dm.TConceito.open());
    QVERIFY(m.dm.TConceito.edit());
    QVERIFY(
        m.dm.TConceito.field(QStringLiteral("DESC_CONC")).setAsString(QStringLiteral("MUITO BOM")));
    QVERIFY(m.dm.TConceito.post());
    // TClifor is not reopened; the new description shows on the next locate.
    QVERIFY(m.go(1));
    QCOMPARE(m.dm.TClifor.field(QStringLiteral("NomeConc")).asString(),
             QStringLiteral("MUITO BOM"));
    // The personal data follow the partner.
    QVERIFY(addRow(QStringLiteral("CLIFOR2.DB"), {{QStringLiteral("Filial"), 1},
                                                  {QStringLiteral("Cod_Clifor"), 2},
                                                  {QStringLiteral("NOMEMAE"), "ANA"}}));
    // Opened while TClifor is on partner 1, which has no CLIFOR2.DB row; moving to partner 2
    // brings up its row.
    QVERIFY(m.dm.TCliFor2.open());
    QCOMPARE(m.dm.TCliFor2.recordCount(), 0);
    QVERIFY(m.go(2));
    QCOMPARE(m.dm.TCliFor2.field(QStringLiteral("NOMEMAE")).asString(), QStringLiteral("ANA"));
}

// Writes one sample row for each query's tables and checks the counts the module's queries return
// once their parameters are set, then executes Query7 and counts the rows it affects.
void TestDMClifor::queriesRun()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addPartners());
    QVERIFY(addRow(QStringLiteral("Vendedor.DB"), {{QStringLiteral("Filial"), 1},
                                                   {QStringLiteral("Cod_Vende"), 5},
                                                   {QStringLiteral("NOME_VENDE"), "CARLOS"}}));
    QVERIFY(addRow(QStringLiteral("Vendedor.DB"), {{QStringLiteral("Filial"), 1},
                                                   {QStringLiteral("Cod_Vende"), 150},
                                                   {QStringLiteral("NOME_VENDE"), "ANA"}}));
    QVERIFY(addRow(QStringLiteral("Estniv2.DB"), {{QStringLiteral("Filial"), 1},
                                                  {QStringLiteral("Nivel2"), 3},
                                                  {QStringLiteral("Descric2"), "RECARGAS"}}));
    QVERIFY(addRow(QStringLiteral("CLPRVEND.DB"), {{QStringLiteral("Filial"), 1},
                                                   {QStringLiteral("Cod_Clifor"), 1},
                                                   {QStringLiteral("Nivel2"), 3},
                                                   {QStringLiteral("Cod_Vende"), 5}}));
    QVERIFY(addRow(QStringLiteral("Conniv6.DB"), {{QStringLiteral("Filial"), 1},
                                                  {QStringLiteral("Nivel6"), 2},
                                                  {QStringLiteral("Descric6"), "CAIXA"}}));
    TDMClifor dm;
    // Client 1 is linked to level-2 code 3 and seller 5; the result carries Descric2 from
    // Estniv2.DB.
    dm.QClprvend.setParam(QStringLiteral("CodFil"), 1);
    dm.QClprvend.setParam(QStringLiteral("CodCli"), 1);
    QVERIFY2(dm.QClprvend.open(), qPrintable(dm.QClprvend.lastError()));
    QCOMPARE(dm.QClprvend.recordCount(), 1);
    QCOMPARE(dm.QClprvend.field(QStringLiteral("Descric2")).asString(), QStringLiteral("RECARGAS"));
    // Vendedor.DB holds two sellers, 5 and 150.
    dm.QVende.setParam(QStringLiteral("CodFil"), 1);
    QVERIFY2(dm.QVende.open(), qPrintable(dm.QVende.lastError()));
    QCOMPARE(dm.QVende.recordCount(), 1); // seller codes from 100 on are not listed
    dm.QNivel2.setParam(QStringLiteral("CodFil"), 1);
    QVERIFY2(dm.QNivel2.open(), qPrintable(dm.QNivel2.lastError()));
    QCOMPARE(dm.QNivel2.recordCount(), 1);
    // Levels 1 to 8 each map to a query; only Conniv6.DB got a row, so level 6 alone returns one.
    for (int level = 1; level <= 8; ++level) {
        store::Query *q = dm.accountLevelQuery(level);
        QVERIFY(q);
        q->setParam(QStringLiteral("Filial"), 1);
        QVERIFY2(q->open(), qPrintable(q->lastError()));
        QCOMPARE(q->recordCount(), level == 6 ? 1 : 0);
    }
    // Level 6 is served by Query8, and a level past 8 has no query.
    QCOMPARE(dm.accountLevelQuery(6), &dm.Query8);
    QVERIFY(!dm.accountLevelQuery(9));

    // Unlike the sample partners, this row is written without Ativo.
    QVERIFY(addRow(QStringLiteral("CLIFOR.DB"), {{QStringLiteral("Filial"), 1},
                                                 {QStringLiteral("Cod_Clifor"), 9},
                                                 {QStringLiteral("NOME"), "SEM ATIVO"}}));
    int affected = -1;
    QVERIFY2(dm.Query7.execSql(&affected), qPrintable(dm.Query7.lastError()));
    QCOMPARE(affected, 1);
}

// GUI-less main: these tests build no widgets.
QTEST_GUILESS_MAIN(TestDMClifor)
#include "tst_dmclifor.moc"
