/*
 * Exercises TemPermissao, which reads user groups, each user's group memberships per company, the
 * permissions of each group and a catalogue of permission descriptions, on every test backend.
 * Each case builds a fresh test database, fills it through addPermissions, collects prompts in a
 * ScriptedService, then compares the boolean answer and the collected messages. In this data,
 * names with "Bloqueia(o)" act as blocks, where true means the operation is refused; other names
 * are grants, where true means it is allowed. init and cleanup call descartaPermissoes around
 * every case, and eachUserHisOwn checks what is kept from one call to the next.
 */
#include "shell/permissao.h"

#include "common/noprompts.h"
#include "common/sampletables.h"
#include "common/testdatabase.h"
#include "store/prompt.h"

#include <QTest>

using namespace shell;

namespace {

// Both expected-message builders join their lines with this pair, so the comparisons in answers
// match the dialog text character for character.
QString crlf()
{
    return QStringLiteral("\r\n");
}

// Groups 1 and 2 active, 3 inactive. ANA: groups 1 and 3 in company 1, group 2 in company 2.
// BETO: group 2 in company 1. O'NEI: group 1 in company 1. CARLA: no group.
bool addPermissions()
{
    using testing::addRow;
    // The table names are passed to addRow exactly as written, with their differing extensions and
    // letter case.
    const QString grupos = QStringLiteral("GruposUsuarios.db");
    const QString membros = QStringLiteral("GruposPorUsuario.DB");
    const QString permissoes = QStringLiteral("PermissoesPorGrupo.DB");
    const QString catalogo = QStringLiteral("permissoes");
    // Each lambda wraps addRow for one table and returns whether the insert worked. The && chain
    // below therefore stops at the first failed insert, and addPermissions reports false.
    auto grupo = [&](int codigo, const char *nome, const char *ativo) {
        return addRow(grupos, {{"CodigoGrupo", codigo}, {"DescGrupo", nome}, {"Ativo", ativo}});
    };
    auto membro = [&](int filial, int grupo, const QString &usuario) {
        return addRow(membros,
                      {{"CodFilGrupo", filial}, {"CodGrupo", grupo}, {"CodUsuario", usuario}});
    };
    auto permissao = [&](int grupo, int codigo, const char *nome, const char *descricao) {
        return addRow(permissoes, {{"CodGrupoUsuario", grupo},
                                   {"Permissao", codigo},
                                   {"NomePermissao", nome},
                                   {"DescPermissao", descricao}});
    };
    auto descricao = [&](const char *nome, const char *texto) {
        return addRow(catalogo, {{"NomePermissao", nome}, {"DescPermissao", texto}});
    };
    // Traced for ANA in company 1: she is in group 1, which is active, so she holds IncClifor and
    // the credit block. She is also in group 3, but its Ativo is "N", so ExcluirCliente does not
    // count. In company 2 she is in group 2 and holds EditarCliente. The warnings take their
    // description from the catalogue, which for the credit block differs from the group row's
    // text.
    return grupo(1, "Vendas", "S") && grupo(2, "Gerência", "S") && grupo(3, "Antigo", "N") &&
           membro(1, 1, "ANA") && membro(1, 3, "ANA") && membro(2, 2, "ANA") &&
           membro(1, 2, "BETO") && membro(1, 1, "O'NEI") &&
           permissao(1, 1, "IncClifor", "Incluir cliente") &&
           permissao(1, 2, "Bloqueia(o)EditCredClifor", "Bloqueia crédito") &&
           permissao(3, 3, "ExcluirCliente", "Excluir cliente") &&
           permissao(2, 4, "EditarCliente", "Editar cliente") &&
           permissao(2, 5, "Bloqueia(o)AltVendedorCliFor", "Bloqueia vendedor") &&
           descricao("IncClifor", "Incluir cliente") &&
           descricao("Bloqueia(o)EditCredClifor", "Bloqueia edição do crédito") &&
           descricao("ExcluirCliente", "Excluir cliente") &&
           descricao("EditarCliente", "Editar cliente") &&
           descricao("Bloqueia(o)AltVendedorCliFor", "Bloqueia troca de vendedor");
}

// Expected warning when a grant is refused and shown. It gives the user, the catalogue description
// and the internal name, with blank lines around them. The space before the first line break is
// part of the text.
QString semPermissao(const QString &usuario, const QString &descricao, const QString &nome)
{
    return "O usuário " + usuario + " não possui permissão de acesso para esta função! " + crlf() +
           crlf() + "Nome Permissão : " + descricao + crlf() + "Nome Interno   : " + nome + crlf() +
           crlf() +
           "Entre em contato com o administrador de sistema para que atribua esta permissão ao "
           "seu grupo de usuários!";
}

// Same layout for a held block, but with the "Nome Bloqueio" label, whose padding differs from
// "Nome Interno", and a shorter closing sentence.
QString bloqueio(const QString &usuario, const QString &descricao, const QString &nome)
{
    return "O usuário " + usuario + " possui BLOQUEIO de acesso para esta função! " + crlf() +
           crlf() + "Nome Bloqueio : " + descricao + crlf() + "Nome Interno   : " + nome + crlf() +
           crlf() + "Entre em contato com o administrador de sistema!";
}

} // namespace

class TestPermissao : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each case so that no answer read by an earlier case or backend is reused.
    void init() { descartaPermissoes(); }
    void cleanup() { descartaPermissoes(); }
    void answers_data();
    void answers();
    void eachUserHisOwn_data() { testing::addBackendRows(); }
    void eachUserHisOwn();
    void unreadableTablesRefuse_data();
    void unreadableTablesRefuse();
};

// One row per backend and situation. In the warning column, an empty value means no message is
// expected, "<error>" means exactly one read-error message, and any other text is the exact
// warning expected.
void TestPermissao::answers_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("filial");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("nivel");
    QTest::addColumn<QString>("permissao");
    QTest::addColumn<bool>("mostra");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("warning"); // empty: none
    const QString editar = QStringLiteral("EditarCliente");
    const QString credito = QStringLiteral("Bloqueia(o)EditCredClifor");
    const QString vendedor = QStringLiteral("Bloqueia(o)AltVendedorCliFor");
    testing::forEachBackend([&](const QString &b) {
        using testing::backendRow;
        backendRow(b, "grant held") << b << "1"
                                    << "ANA"
                                    << "USU"
                                    << "IncClifor" << true << true << "";
        // EditarCliente belongs only to group 2, and in company 1 ANA is in groups 1 and 3, so the
        // grant is refused and, with mostra true, a warning is shown.
        backendRow(b, "grant not held")
            << b << "1"
            << "ANA"
            << "USU" << editar << true << false << semPermissao("ANA", "Editar cliente", editar);
        // With mostra false the answer is the same, but no message may appear.
        backendRow(b, "grant not held, silently") << b << "1"
                                                  << "ANA"
                                                  << "USU" << editar << false << false << "";
        // ExcluirCliente is held only through group 3, whose Ativo is "N", so it counts as not
        // held.
        backendRow(b, "grant of an inactive group")
            << b << "1"
            << "ANA"
            << "USU"
            << "ExcluirCliente" << true << false
            << semPermissao("ANA", "Excluir cliente", "ExcluirCliente");
        // In company 2 ANA belongs to group 2, which holds EditarCliente.
        backendRow(b, "grant held in the other company") << b << "2"
                                                         << "ANA"
                                                         << "USU" << editar << true << true << "";
        // "incclifor" does not match "IncClifor". With mostra false the refusal is silent.
        backendRow(b, "names are case-sensitive") << b << "1"
                                                  << "ANA"
                                                  << "USU"
                                                  << "incclifor" << false << false << "";
        // For a block, true means blocked. The warning uses the catalogue description "Bloqueia
        // edição do crédito", not the group row's "Bloqueia crédito".
        backendRow(b, "block held") << b << "1"
                                    << "ANA"
                                    << "USU" << credito << true << true
                                    << bloqueio("ANA", "Bloqueia edição do crédito", credito);
        backendRow(b, "block held, silently") << b << "1"
                                              << "ANA"
                                              << "USU" << credito << false << true << "";
        // The seller block belongs to group 2, which ANA holds only in company 2, so here she is
        // not blocked and nothing is shown even with mostra true.
        backendRow(b, "block not held") << b << "1"
                                        << "ANA"
                                        << "USU" << vendedor << true << false << "";
        // CARLA belongs to no group, yet level "SUP" makes every grant true.
        backendRow(b, "SUP holds every grant") << b << "1"
                                               << "CARLA"
                                               << "SUP" << editar << true << true << "";
        // SUP does not gain blocks: CARLA holds none, so the credit block answers false.
        backendRow(b, "SUP is not blocked by a block he lacks")
            << b << "1"
            << "CARLA"
            << "SUP" << credito << true << false << "";
        // BETO is in group 2 in company 1, which holds the seller block. Level SUP does not lift
        // his own block, and the warning is shown.
        backendRow(b, "SUP is blocked by his own block")
            << b << "1"
            << "BETO"
            << "SUP" << vendedor << true << true
            << bloqueio("BETO", "Bloqueia troca de vendedor", vendedor);
        // The level is compared with its case: "sup" is an ordinary level, so CARLA gets the usual
        // refusal.
        backendRow(b, "level sup in lower case is no supervisor")
            << b << "1"
            << "CARLA"
            << "sup" << editar << true << false << semPermissao("CARLA", "Editar cliente", editar);
        // A name absent from both the group rows and the catalogue is refused, and the warning is
        // still shown with an empty description.
        backendRow(b, "name missing from the catalogue")
            << b << "1"
            << "ANA"
            << "USU"
            << "AcessoCadEnderecos" << true << false
            << semPermissao("ANA", "", "AcessoCadEnderecos");
        // The quote in the user code must reach the query intact; O'NEI holds IncClifor through
        // group 1.
        backendRow(b, "user with a quote") << b << "1"
                                           << "O'NEI"
                                           << "USU"
                                           << "IncClifor" << true << true << "";
        // The text "2 or 1=1" goes to the query as a value, so it reads as one company code and
        // not as extra SQL. The case expects false and a single read error, checked only by its
        // prefix.
        backendRow(b, "company text is bound, not pasted")
            << b << "2 or 1=1"
            << "ANA"
            << "USU" << editar << false << false << "<error>";
    });
}

void TestPermissao::answers()
{
    QFETCH(QString, backend);
    QFETCH(QString, filial);
    QFETCH(QString, usuario);
    QFETCH(QString, nivel);
    QFETCH(QString, permissao);
    QFETCH(bool, mostra);
    QFETCH(bool, answer);
    QFETCH(QString, warning);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addPermissions());
    prompt::ScriptedService prompts;
    // The first argument is left empty here, and eachUserHisOwn passes a non-empty one.
    QCOMPARE(TemPermissao(QString(), filial, usuario, permissao, nivel, mostra), answer);
    if (warning.isEmpty()) {
        VERIFY_NO_MESSAGES(prompts);
    } else if (warning == QLatin1String("<error>")) {
        // For read errors only the count and the fixed prefix are compared, since the rest of the
        // text comes from the database layer.
        QCOMPARE(prompts.messages().size(), 1);
        QVERIFY(prompts.texts().constFirst().startsWith("Erro na leitura de permissão : "));
    } else {
        // A real warning must be the only message and must be of kind Warning.
        QCOMPARE(prompts.texts(), QStringList({warning}));
        QCOMPARE(prompts.messages().constFirst().kind, prompt::Kind::Warning);
    }
}

void TestPermissao::eachUserHisOwn()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addPermissions());
    prompt::ScriptedService prompts;
    const QString editar = QStringLiteral("EditarCliente");
    // ANA lacks EditarCliente in company 1 and BETO holds it through group 2. Getting different
    // answers in one run shows that the second user is not answered from the first user's reading.
    QVERIFY(!TemPermissao("NORVAK", "1", "ANA", editar, "USU", false));
    // A user identified later in the run gets his own permissions.
    QVERIFY(TemPermissao("NORVAK", "1", "BETO", editar, "USU", false));
    VERIFY_NO_MESSAGES(prompts);

    // What was read is kept: with the tables gone, ANA and BETO are still answered...
    QVERIFY(tdb.database()->dropTable(QStringLiteral("PermissoesPorGrupo.DB")));
    QVERIFY(TemPermissao("NORVAK", "1", "ANA", "IncClifor", "USU", false));
    QVERIFY(!TemPermissao("NORVAK", "1", "BETO", "IncClifor", "USU", false));
    VERIFY_NO_MESSAGES(prompts);
    // ...while a user not read before has to reach them.
    QVERIFY(!TemPermissao("NORVAK", "1", "O'NEI", "IncClifor", "USU", false));
    QCOMPARE(prompts.messages().size(), 1);
}

// Each row drops one table before the call. The expected answer is always the refusing one: false
// for a grant, true for a block.
void TestPermissao::unreadableTablesRefuse_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QString>("permissao");
    QTest::addColumn<bool>("mostra");
    QTest::addColumn<bool>("answer");
    testing::forEachBackend([](const QString &b) {
        using testing::backendRow;
        const char *groups = "GruposUsuarios.db";
        const char *catalogue = "permissoes";
        backendRow(b, "grant, groups missing") << b << groups << "IncClifor" << true << false;
        backendRow(b, "block, groups missing")
            << b << groups << "Bloqueia(o)EditCredClifor" << true << true;
        // The catalogue rows use mostra false and still expect one message, so a read error is
        // reported even when warnings are suppressed.
        backendRow(b, "grant, catalogue missing, silently")
            << b << catalogue << "IncClifor" << false << false;
        backendRow(b, "block, catalogue missing, silently")
            << b << catalogue << "Bloqueia(o)AltVendedorCliFor" << false << true;
    });
}

void TestPermissao::unreadableTablesRefuse()
{
    QFETCH(QString, backend);
    QFETCH(QString, missing);
    QFETCH(QString, permissao);
    QFETCH(bool, mostra);
    QFETCH(bool, answer);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addPermissions());
    QVERIFY(tdb.database()->dropTable(missing));
    prompt::ScriptedService prompts;
    // The operation is refused: a grant is not held, a block is held.
    QCOMPARE(TemPermissao(QString(), "1", "ANA", permissao, "SUP", mostra), answer);
    QCOMPARE(prompts.messages().size(), 1);
    const QString text = prompts.texts().constFirst();
    // The error text is the fixed head, with the permission name inside it, followed by a
    // non-empty detail. QVERIFY2 prints the whole text when the check fails.
    const QString head = "Erro na leitura de permissão : " + permissao + " ERRO : ";
    QVERIFY2(text.startsWith(head) && text.size() > head.size(), qPrintable(text));
    // Read failures are raised as errors, unlike the warnings checked in answers.
    QCOMPARE(prompts.messages().constFirst().kind, prompt::Kind::Error);
}

QTEST_GUILESS_MAIN(TestPermissao)
#include "tst_permissao.moc"
