/*
 * Exercises SenhaOperacao, which looks up an operation's password in Acesso by its code and, when
 * one is set, asks for it through the TFormSenha dialog. When Inf_Usuario is "s" or "S", the
 * dialog also shows a panel for a user and that user's password. A successful identification
 * replaces the session's user and level and writes one row to an access-log table named for the
 * current month. Each dialog is answered through ScriptedService.onDialog, whose callback types
 * into the fields and presses a button. prepareSession sets the state each case starts from, and
 * the cases check that the log context is emptied afterwards.
 */
#include "shell/senhaoperacao.h"

#include "common/noprompts.h"
#include "common/queryrows.h"
#include "common/sampletables.h"
#include "common/testdatabase.h"
#include "shell/formsenha.h"
#include "shell/session.h"
#include "store/prompt.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace shell;

namespace {

// What the user does in the dialog.
struct Typed
{
    // The operation password typed into EdSenha.
    QString senha;
    // Typed only when the user panel turns out to be visible, together with senhaUsu.
    QString usuario;
    QString senhaUsu;
    // When set, Cancelar is pressed instead of OK.
    bool cancel = false;
};

// What the dialog showed.
struct Seen
{
    // Counts the TFormSenha dialogs opened, so 0 shows that no password was asked.
    int prompts = 0;
    bool panel = false;
    QString caption;
};

// Traced against the cases: code 9 has a password padded with blanks and no user flag; 51 has the
// flag in lower case; 14 has a password of blanks only; 41 has the flag in upper case. ANA is
// level SUP with a password containing a space, and BETO is level USU.
bool addAccessAndUsers()
{
    using testing::addRow;
    auto acesso = [](int codigo, const char *senha, const char *descricao, const char *usuario) {
        return addRow(QStringLiteral("Acesso.db"), {{"Codigo", codigo},
                                                    {"Conteudo", senha},
                                                    {"Descricao", descricao},
                                                    {"Inf_Usuario", usuario}});
    };
    auto usuario = [](const char *codigo, const char *senha, const char *nivel) {
        return addRow(QStringLiteral("Usuarios.db"),
                      {{"Codigo", codigo}, {"Senha", senha}, {"Nivel", nivel}});
    };
    return acesso(9, " Segredo ", "Cadastro de filiais", "") &&
           acesso(51, "abc", "Gravar filial", "s") && acesso(14, "   ", "Incluir cliente", "S") &&
           acesso(41, "x", "Limite de credito", "S") && usuario("ANA", "Pa ss", "SUP") &&
           usuario("BETO", "beto", "USU");
}

// The log table's name comes from the current date as a two-digit year followed by a two-digit
// month, so every case in one run uses the same table.
QString logTable()
{
    return tabelaLogAcesso(QDate::currentDate().toString(QStringLiteral("yyMM")));
}

// A screen about to ask a password: the session's user so far and the access-log context.
void prepareSession()
{
    Session &s = session();
    // The value 164 makes SenhaOperacao show an extra information message (see
    // model164ShowsTheUserSetting), so each case starts from 0.
    s.FatModNf = 0;
    // "OLD" marks a user who was never replaced; answers expects it whenever no identification
    // succeeded.
    s.UsuarioAtual = QStringLiteral("OLD");
    s.NivelUsuario = QStringLiteral("USU");
    s.LogTabela = QStringLiteral("CLIFOR");
    s.LogRegistro = QStringLiteral("Cliente 10");
    s.LogOperacao = QStringLiteral("A");
}

// Asks the code's password, the user typing into the dialog as told.
bool ask(prompt::ScriptedService &prompts, int codigo, const Typed &typed, Seen &seen)
{
    // Objects that are not a TFormSenha are rejected. The dialog is shown before reading Panel1,
    // because isVisible is false for any child of a hidden window.
    prompts.onDialog([&](QObject *object) -> int {
        auto *dialog = qobject_cast<TFormSenha *>(object);
        if (!dialog)
            return QDialog::Rejected;
        ++seen.prompts;
        dialog->show();
        seen.caption = dialog->windowTitle();
        seen.panel = dialog->Panel1->isVisible();
        QTest::keyClicks(dialog->EdSenha, typed.senha);
        if (seen.panel) {
            QTest::keyClicks(dialog->edUsuario, typed.usuario);
            QTest::keyClicks(dialog->edSenhaUsu, typed.senhaUsu);
        }
        (typed.cancel ? dialog->btnCancelar : dialog->btnOK)->click();
        return dialog->result();
    });
    const bool answer = SenhaOperacao(codigo);
    // The callback captures typed and seen by reference, so it is cleared before they go out of
    // scope.
    prompts.onDialog({});
    return answer;
}

// SenhaOperacao must empty the log context whatever the outcome, so the next screen does not log
// with stale values.
void verifyContextEmptied()
{
    QVERIFY(session().LogTabela.isEmpty());
    QVERIFY(session().LogRegistro.isEmpty());
    QVERIFY(session().LogOperacao.isEmpty());
}

} // namespace

class TestSenhaOperacao : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The dialog is deleted after every case, so the next case builds a new one without earlier
    // typing or panel state.
    void cleanup() { delete FormSenha.data(); }
    void answers_data();
    void answers();
    void monthTableOnFirstIdentification_data() { testing::addBackendRows(); }
    void monthTableOnFirstIdentification();
    void failedLogKeepsTheUser_data() { testing::addBackendRows(); }
    void failedLogKeepsTheUser();
    void enterKeys_data() { testing::addBackendRows(); }
    void enterKeys();
    void model164ShowsTheUserSetting_data() { testing::addBackendRows(); }
    void model164ShowsTheUserSetting();
};

void TestSenhaOperacao::answers_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("codigo");
    // Missing entries read as empty through QStringList::value, so a one-element list types only
    // the operation password.
    QTest::addColumn<QStringList>("typed"); // password, user, user's password, "cancel"
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("prompts");
    QTest::addColumn<bool>("panel");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("user"); // the session's user afterwards
    const QStringList none;
    const QString wrongUserPassword = QStringLiteral("A senha do usuário é inválida!");
    const QString unknownUser = QStringLiteral("Usuário não cadastrado!");
    const QString wrongPassword = QStringLiteral("Senha invalida");
    testing::forEachBackend([&](const QString &b) {
        using testing::backendRow;
        // Code 77 has no Acesso row, so the operation is allowed without asking.
        backendRow(b, "code not in Acesso")
            << b << 77 << none << true << 0 << false << none << "OLD";
        // A password made only of blanks counts as none: true with no dialog.
        backendRow(b, "blank password") << b << 14 << none << true << 0 << false << none << "OLD";
        // " Segredo " is accepted as "segredo" and as "  SEGREDO ", so the operation password
        // ignores surrounding blanks and case.
        backendRow(b, "password without its blanks, other case")
            << b << 9 << QStringList{"segredo"} << true << 1 << false << none << "OLD";
        backendRow(b, "password with other blanks")
            << b << 9 << QStringList{"  SEGREDO "} << true << 1 << false << none << "OLD";
        // A wrong operation password gives "Senha invalida" and false; the session keeps OLD.
        backendRow(b, "wrong password") << b << 9 << QStringList{"segred"} << false << 1 << false
                                        << QStringList{wrongPassword} << "OLD";
        backendRow(b, "cancelled") << b << 9 << QStringList{"segredo", "", "", "cancel"} << false
                                   << 1 << false << none << "OLD";
        // Code 51 flags "s", so the panel is shown. "ABC" matches "abc", "pa ss" matches ANA's "Pa
        // ss", and the session becomes ANA at level SUP.
        backendRow(b, "lower-case s asks the user")
            << b << 51 << QStringList{"ABC", "ANA", "pa ss"} << true << 1 << true << none << "ANA";
        backendRow(b, "user password in other case")
            << b << 51 << QStringList{"abc", "ANA", "PA SS"} << true << 1 << true << none << "ANA";
        // Unlike the operation password, the user's password keeps its blanks: removing the inner
        // space or adding a leading one is rejected.
        backendRow(b, "user password with a blank less")
            << b << 51 << QStringList{"abc", "ANA", "pass"} << false << 1 << true
            << QStringList{wrongUserPassword} << "OLD";
        backendRow(b, "user password with a blank more")
            << b << 51 << QStringList{"abc", "ANA", " Pa ss"} << false << 1 << true
            << QStringList{wrongUserPassword} << "OLD";
        // An unknown code and an empty user field give the same message.
        backendRow(b, "unknown user") << b << 51 << QStringList{"abc", "ZED", "x"} << false << 1
                                      << true << QStringList{unknownUser} << "OLD";
        backendRow(b, "no user typed") << b << 51 << QStringList{"abc", "", ""} << false << 1
                                       << true << QStringList{unknownUser} << "OLD";
        // With a right user but a wrong operation password, the operation password's message is
        // the one shown.
        backendRow(b, "wrong password, right user")
            << b << 51 << QStringList{"abd", "ANA", "Pa ss"} << false << 1 << true
            << QStringList{wrongPassword} << "OLD";
        backendRow(b, "user panel cancelled") << b << 51 << QStringList{"abc", "ANA", "", "cancel"}
                                              << false << 1 << true << none << "OLD";
        // "BETO" matches the stored "beto", so the case rule applies to user passwords too; BETO's
        // level is USU.
        backendRow(b, "capital S asks the user")
            << b << 41 << QStringList{"X", "BETO", "BETO"} << true << 1 << true << none << "BETO";
    });
}

void TestSenhaOperacao::answers()
{
    QFETCH(QString, backend);
    QFETCH(int, codigo);
    QFETCH(QStringList, typed);
    QFETCH(bool, answer);
    QFETCH(int, prompts);
    QFETCH(bool, panel);
    QFETCH(QStringList, messages);
    QFETCH(QString, user);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addAccessAndUsers());
    prepareSession();
    prompt::ScriptedService service;
    Seen seen;
    // The fourth list entry, when it reads "cancel", selects the Cancelar button.
    const Typed t{typed.value(0), typed.value(1), typed.value(2), typed.value(3) == "cancel"};
    QCOMPARE(ask(service, codigo, t, seen), answer);
    QCOMPARE(seen.prompts, prompts);
    if (prompts > 0) {
        // The caption carries the operation code, for example "Entre com a senha 51".
        QCOMPARE(seen.caption, QStringLiteral("Entre com a senha %1").arg(codigo));
        QCOMPARE(seen.panel, panel);
    }
    QCOMPARE(service.texts(), messages);
    QCOMPARE(session().UsuarioAtual, user);
    // Only ANA has level SUP in Usuarios. OLD keeps the USU that prepareSession set, and BETO's
    // own level is also USU.
    QCOMPARE(session().NivelUsuario, user == "ANA" ? "SUP" : "USU");
    verifyContextEmptied();
    // Only an identification is logged, with the context the screen had set.
    const QStringList logged =
        testing::queryRows("SELECT Tabela, Acesso, Registro, Operacao, Usuario FROM " + logTable());
    // Without an identification, the month table may not exist yet; if it does, it must have no
    // rows. Otherwise the single row joins the screen's context, the Acesso description of the
    // code and the new user with "|".
    if (user == "OLD")
        QVERIFY(!tdb.database()->tableExists(logTable()) || logged.isEmpty());
    else
        QCOMPARE(
            logged,
            QStringList({"CLIFOR|" + QString(codigo == 51 ? "Gravar filial" : "Limite de credito") +
                         "|Cliente 10|A|" + user}));
}

void TestSenhaOperacao::monthTableOnFirstIdentification()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addAccessAndUsers());
    prompt::ScriptedService service;
    // The month table is absent at first, so the first successful identification has to create it.
    QVERIFY(!tdb.database()->tableExists(logTable()));
    Seen seen;
    // One second is subtracted so that a DataHora stored to the whole second still compares as not
    // earlier.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    prepareSession();
    QVERIFY(ask(service, 51, {"abc", "ANA", "Pa ss"}, seen));
    QVERIFY(tdb.database()->tableExists(logTable()));
    prepareSession();
    // A different operation shows that each row takes the context set just before its own
    // identification.
    session().LogOperacao = QStringLiteral("E");
    QVERIFY(ask(service, 41, {"x", "BETO", "beto"}, seen));
    VERIFY_NO_MESSAGES(service);
    // Both rows may share one DataHora second, so Usuario breaks the tie: ANA before BETO.
    QCOMPARE(testing::queryRows("SELECT Operacao, Usuario FROM " + logTable() +
                                " ORDER BY DataHora, Usuario"),
             QStringList({"A|ANA", "E|BETO"}));
    store::Query moments;
    moments.setSql("SELECT MIN(DataHora) AS Primeiro FROM " + logTable());
    QVERIFY(moments.open());
    QVERIFY(moments.field(QStringLiteral("Primeiro")).asDateTime() >= before);
    // The session keeps the last user identified.
    QCOMPARE(session().UsuarioAtual, QStringLiteral("BETO"));
}

void TestSenhaOperacao::failedLogKeepsTheUser()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addAccessAndUsers());
    // A table of the month's name that cannot take the row.
    QVERIFY(tdb.database()->createTable(
        store::TableBuilder(logTable()).integer(QStringLiteral("Outro")).build()));
    prompt::ScriptedService service;
    prepareSession();
    Seen seen;
    // The identification itself is correct, but because the log row cannot be written the answer
    // is false, with one error message.
    QVERIFY(!ask(service, 51, {"abc", "ANA", "Pa ss"}, seen));
    QCOMPARE(service.messages().size(), 1);
    QCOMPARE(service.messages().constFirst().kind, prompt::Kind::Error);
    // The user and level stay as before, and the context is still emptied.
    QCOMPARE(session().UsuarioAtual, QStringLiteral("OLD"));
    QCOMPARE(session().NivelUsuario, QStringLiteral("USU"));
    verifyContextEmptied();
}

void TestSenhaOperacao::enterKeys()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addAccessAndUsers());
    prompt::ScriptedService service;
    prepareSession();
    QStringList focus;
    bool stayedOpen = false;
    // Code 51 shows the panel. After each Return the focused widget is recorded, tracing EdSenha,
    // edUsuario, edSenhaUsu and finally btnOK.
    service.onDialog([&](QObject *object) -> int {
        auto *d = qobject_cast<TFormSenha *>(object);
        d->show();
        focus.append(d->focusWidget()->objectName());
        QTest::keyClicks(d->EdSenha, QStringLiteral("abc"));
        for (QLineEdit *field : {d->EdSenha, d->edUsuario, d->edSenhaUsu}) {
            if (field == d->edUsuario)
                QTest::keyClicks(field, QStringLiteral("ANA"));
            if (field == d->edSenhaUsu)
                QTest::keyClicks(field, QStringLiteral("Pa ss"));
            QTest::keyClick(field, Qt::Key_Return);
            focus.append(d->focusWidget()->objectName());
        }
        // Checked before btnOK is pressed, so a dialog closed early by a Return would show up
        // here.
        stayedOpen = d->isVisible(); // with the panel shown Enter in a field never closes it
        d->btnOK->click();
        return d->result();
    });
    QVERIFY(SenhaOperacao(51));
    QCOMPARE(focus, QStringList({"EdSenha", "edUsuario", "edSenhaUsu", "btnOK"}));
    QVERIFY(stayedOpen);

    // Without the panel, Enter in the password field is OK.
    service.onDialog([](QObject *object) -> int {
        auto *d = qobject_cast<TFormSenha *>(object);
        d->show();
        QTest::keyClicks(d->EdSenha, QStringLiteral("segredo"));
        // Code 9 has no panel, so Enter in the password field accepts. If the dialog were still
        // open, returning Rejected makes SenhaOperacao answer false and the check below fails.
        QTest::keyClick(d->EdSenha, Qt::Key_Enter);
        return d->isVisible() ? QDialog::Rejected : d->result();
    });
    QVERIFY(SenhaOperacao(9));
    VERIFY_NO_MESSAGES(service);
}

void TestSenhaOperacao::model164ShowsTheUserSetting()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addAccessAndUsers());
    prompt::ScriptedService service;
    prepareSession();
    // With this value, the Inf_Usuario flag of the code, "s" for 51, is shown as an information
    // message after the identification.
    session().FatModNf = 164;
    Seen seen;
    QVERIFY(ask(service, 51, {"abc", "BETO", "BETO"}, seen));
    QCOMPARE(service.texts(), QStringList({"s"}));
    QCOMPARE(service.messages().constFirst().kind, prompt::Kind::Information);
    // Reset so the value does not reach later cases through the shared session.
    session().FatModNf = 0;
}

QTEST_MAIN(TestSenhaOperacao)
#include "tst_senhaoperacao.moc"
