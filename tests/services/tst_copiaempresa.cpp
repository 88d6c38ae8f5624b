#include "common/noprompts.h"
#include "common/queryrows.h"
#include "common/testdatabase.h"
#include "services/copiaempresa.h"
#include "services/selecaomultipla.h"
#include "store/database.h"
#include "store/prompt.h"
#include "store/query.h"
#include "store/table.h"

#include <QDir>
#include <QScopeGuard>
#include <QTest>

using services::CopiaParaEmpresa;

namespace {

const QString kContato = QStringLiteral("Contato.DB");
const QString kLugar = QStringLiteral("Lugar.DB");
const QString kChaveContato = QStringLiteral("Filial|Cod_Clifor|Nome|Dia");
const QString kJaExiste =
    QStringLiteral("O registro ja existe na base de destino. Deseja atualizar?");

// A contact keyed by a text and a date; the other company keeps the fields in another order,
// has one more and lacks one.
store::TableDef contato(bool outra)
{
    store::TableBuilder b(kContato);
    if (outra)
        b.text(QStringLiteral("Extra"), 10);
    b.integer(QStringLiteral("Filial"))
        .integer(QStringLiteral("Cod_Clifor"))
        .text(QStringLiteral("Nome"), 30)
        .date(QStringLiteral("Dia"))
        .text(QStringLiteral("Fone"), 15);
    if (!outra)
        b.text(QStringLiteral("Obs"), 40);
    return b.primaryKey(QStringLiteral("Filial;Cod_Clifor;Nome;Dia"));
}

// A place keyed by an auto-numbered field after the client's.
store::TableDef lugar()
{
    return store::TableBuilder(kLugar)
        .integer(QStringLiteral("Filial"))
        .integer(QStringLiteral("Cod_Clifor"))
        .autoInc(QStringLiteral("Codigo"))
        .text(QStringLiteral("Rua"), 40)
        .primaryKey(QStringLiteral("Filial;Cod_Clifor;Codigo"));
}

bool addTo(const QString &database, const QString &table, const QVariantList &values)
{
    store::Table t(database, table);
    store::Result r = t.open();
    if (r)
        r = t.append();
    for (int i = 0; r && i < values.size(); ++i) {
        if (!values.at(i).isNull())
            r = t.field(i).setValue(values.at(i));
    }
    if (r)
        r = t.post();
    if (!r)
        qWarning() << table << r.message();
    return r.ok();
}

// The rows of a table of a database, each as its fields' texts joined by '|', in key order.
QStringList rowsOf(const QString &database, const QString &table)
{
    store::Table t(database, table);
    if (const store::Result r = t.open(); !r)
        return {r.message()};
    QStringList rows;
    for (t.first(); !t.eof(); t.next()) {
        QStringList cells;
        for (int i = 0; i < t.fieldCount(); ++i)
            cells.append(t.field(i).asString());
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}

// The user picks the company with this code in the lookup; 0 cancels the lookup.
void escolhe(prompt::ScriptedService &prompts, int codigo)
{
    prompts.onDialog([codigo](QObject *object) {
        auto *dialog = qobject_cast<services::TFoSelecaoMultipla *>(object);
        if (!dialog)
            return 0;
        dialog->FormShow();
        if (codigo == 0 || !dialog->qrLista()->locate(QStringLiteral("Codigo"), codigo)) {
            dialog->Btn_cancelaClick();
            return 0;
        }
        dialog->DbgListaDblClick(); // a single choice confirms at once
        return dialog->result();
    });
}

} // namespace

// This company's data and a second company's ("LOJA2": a folder beside the data directory,
// or a schema on the server), both in the maker's register as companies 1 and 2.
class Companies
{
public:
    explicit Companies(const testing::TestDatabase &tdb)
    {
        m_sqlite = tdb.location().kind == store::ConnectionSpec::Kind::Sqlite;
        m_schema = tdb.location().schema + QStringLiteral("_loja2");
        store::Database *own = tdb.database();
        if (m_sqlite) {
            store::Database *created = nullptr;
            const QString folder = QDir(tdb.makerFolder()).filePath(QStringLiteral("loja2"));
            if (!QDir().mkpath(folder) || !store::Databases::open(folder, &created))
                return;
        } else if (!own->executeNative(QStringLiteral("CREATE SCHEMA \"%1\"").arg(m_schema),
                                       {})) {
            return;
        }
        const QString outraDir = m_sqlite ? QStringLiteral("LOJA2") : m_schema.toUpper();
        store::Database *outra = nullptr;
        if (!store::Databases::openCompany(outraDir, &outra))
            return;
        other = outra->name();
        const QString maker = store::Databases::makerFolder();
        ready = own->createTable(contato(false)) && own->createTable(lugar()) &&
                outra->createTable(contato(true)) && outra->createTable(lugar()) &&
                addTo(maker, "empresa.DB",
                      {1, "Alfa", m_sqlite ? "dados" : tdb.location().schema}) &&
                addTo(maker, "empresa.DB", {2, "Beta", outraDir});
    }
    ~Companies()
    {
        store::Database *alias = nullptr;
        if (!m_sqlite && store::Databases::open(QStringLiteral("NORVAK"), &alias))
            (void)alias->executeNative(
                QStringLiteral("DROP SCHEMA IF EXISTS \"%1\" CASCADE").arg(m_schema), {});
    }

    bool ready = false;
    QString other; // the database name of the second company's data

private:
    bool m_sqlite = true;
    QString m_schema;
};

#define COMPANIES(tdb, companies)                                                                  \
    QFETCH(QString, backend);                                                                      \
    TEST_DATABASE(tdb, backend);                                                                   \
    Companies companies(tdb);                                                                      \
    QVERIFY(companies.ready);

class TestCopiaEmpresa : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void copia_data() { testing::addBackendRows(); }
    void copia();
    void existente_data() { testing::addBackendRows(); }
    void existente();
    void autoNumerado_data() { testing::addBackendRows(); }
    void autoNumerado();
    void recusas_data() { testing::addBackendRows(); }
    void recusas();
};

// A row the other company lacks is added there, field by field by name; the company chosen is
// remembered for the next copy.
void TestCopiaEmpresa::copia()
{
    COMPANIES(tdb, companies);
    QVERIFY(addTo("NORVAK", kContato, {1, 10, "D'Ávila", QDate(2024, 3, 5), "111", "obs"}));
    QVERIFY(addTo("NORVAK", kContato, {1, 10, QVariant(), QDate(2024, 3, 6), "222", "sem nome"}));
    prompt::ScriptedService prompts;
    escolhe(prompts, 2);

    QVERIFY(CopiaParaEmpresa(nullptr, kChaveContato, "1|10|D'Ávila|05/03/2024", kContato, true,
                             true));
    QCOMPARE(prompts.dialogsShown().size(), 1);
    // A blank text key selects the row whose field is blank; no lookup the second time.
    QVERIFY(CopiaParaEmpresa(nullptr, kChaveContato, "1|10||06/03/2024", kContato, false, false));
    QCOMPARE(prompts.dialogsShown().size(), 1);
    VERIFY_NO_MESSAGES(prompts);
    QCOMPARE(rowsOf(companies.other, kContato),
             QStringList({"|1|10||06/03/2024|222", "|1|10|D'Ávila|05/03/2024|111"}));
    QCOMPARE(rowsOf("NORVAK", kContato).size(), 2);
}

// A row already there is written over only after Yes, and only the row of the whole key.
void TestCopiaEmpresa::existente()
{
    COMPANIES(tdb, companies);
    QVERIFY(addTo("NORVAK", kContato, {1, 10, "Ana", QDate(2024, 3, 5), "111", ""}));
    QVERIFY(addTo(companies.other, kContato, {"x", 1, 10, "Ana", QDate(2024, 3, 5), "999"}));
    QVERIFY(addTo(companies.other, kContato, {"y", 1, 10, "Ana", QDate(2024, 3, 7), "777"}));
    prompt::ScriptedService prompts;
    escolhe(prompts, 2);

    prompts.answer(prompt::No);
    QVERIFY(!CopiaParaEmpresa(nullptr, kChaveContato, "1|10|Ana|05/03/2024", kContato, true,
                              false));
    QCOMPARE(prompts.texts(), QStringList{kJaExiste});
    QCOMPARE(rowsOf(companies.other, kContato),
             QStringList({"x|1|10|Ana|05/03/2024|999", "y|1|10|Ana|07/03/2024|777"}));

    prompts.clear();
    prompts.answer(prompt::Yes);
    QVERIFY(CopiaParaEmpresa(nullptr, kChaveContato, "1|10|Ana|05/03/2024", kContato, false,
                             false));
    QCOMPARE(prompts.texts(), QStringList{kJaExiste});
    QCOMPARE(rowsOf(companies.other, kContato),
             QStringList({"x|1|10|Ana|05/03/2024|111", "y|1|10|Ana|07/03/2024|777"}));
}

// A key with an auto-numbered field always makes a new row, numbered by the other company.
void TestCopiaEmpresa::autoNumerado()
{
    COMPANIES(tdb, companies);
    QVERIFY(addTo("NORVAK", kLugar, {1, 10, QVariant(), "Rua A"}));
    QVERIFY(addTo("NORVAK", kLugar, {1, 10, QVariant(), "Rua B"}));
    QVERIFY(addTo(companies.other, kLugar, {1, 10, QVariant(), "Rua X"}));
    prompt::ScriptedService prompts;
    escolhe(prompts, 2);
    const QString chave = QStringLiteral("Filial|Cod_Clifor|Codigo");

    QVERIFY(CopiaParaEmpresa(nullptr, chave, "1|10|2", kLugar, true, false));
    QVERIFY(CopiaParaEmpresa(nullptr, chave, "1|10|2", kLugar, false, false));
    VERIFY_NO_MESSAGES(prompts);
    QCOMPARE(rowsOf(companies.other, kLugar),
             QStringList({"1|10|1|Rua X", "1|10|2|Rua B", "1|10|3|Rua B"}));
}

// Each way the copy is refused says why and writes nothing.
void TestCopiaEmpresa::recusas()
{
    COMPANIES(tdb, companies);
    QVERIFY(addTo("NORVAK", kContato, {1, 10, "Ana", QDate(2024, 3, 5), "111", ""}));
    const QString valores = QStringLiteral("1|10|Ana|05/03/2024");
    prompt::ScriptedService prompts;

    // No company chosen.
    escolhe(prompts, 0);
    QVERIFY(!CopiaParaEmpresa(nullptr, kChaveContato, valores, kContato, true, true));
    QCOMPARE(prompts.texts(), QStringList{"Você deve selecionar ao menos um registro !"});
    QCOMPARE(prompts.messages().first().buttons, prompt::Ok | prompt::Cancel);

    // This company's own data.
    prompts.clear();
    escolhe(prompts, 1);
    QVERIFY(!CopiaParaEmpresa(nullptr, kChaveContato, valores, kContato, true, true));
    QCOMPARE(prompts.messages().size(), 1);
    QVERIFY(prompts.texts().first().contains(QLatin1String("própria empresa")));

    // A key value that is no date, and a row that is not here.
    prompts.clear();
    escolhe(prompts, 2);
    QVERIFY(!CopiaParaEmpresa(nullptr, kChaveContato, "1|10|Ana|31/02/2024", kContato, true,
                              true));
    QVERIFY(!CopiaParaEmpresa(nullptr, kChaveContato, "1|10|Bia|05/03/2024", kContato, false,
                              false));
    QCOMPARE(prompts.messages().size(), 2);
    QVERIFY2(prompts.texts().first().startsWith(QLatin1String("Valor inválido (31/02/2024) para "
                                                              "o campo Dia")),
             qPrintable(prompts.texts().first()));
    QCOMPARE(prompts.texts().last(), QStringLiteral("O registro a copiar não foi encontrado."));

    // The remembered company left the register.
    prompts.clear();
    store::Query remove(store::Databases::makerFolder());
    remove.setSql(QStringLiteral("DELETE FROM empresa WHERE Codigo = 2"));
    QVERIFY(remove.execSql());
    QVERIFY(!CopiaParaEmpresa(nullptr, kChaveContato, valores, kContato, false, false));
    QCOMPARE(prompts.texts(), QStringList{"Erro ao selecionar empresa de destino!!!"});
    QVERIFY(rowsOf(companies.other, kContato).isEmpty());
}

QTEST_MAIN(TestCopiaEmpresa)
#include "tst_copiaempresa.moc"
