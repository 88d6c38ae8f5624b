#include "common/localwebserver.h"
#include "common/noprompts.h"
#include "common/testfiles.h"
#include "partners/consultations/consultacnpj.h"
#include "store/database.h"
#include "store/prompt.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace partners;

namespace {

const QString requestPath = QStringLiteral("/Servicos/cnpjreva/Cnpjreva_Solicitacao.asp");
const QString resultPath = QStringLiteral("/Servicos/cnpjreva/Cnpjreva_Comprovante.asp");
const QString otherResultPath = QStringLiteral("/outra/Cnpjreva_Comprovante.asp");
const QString cnpj = QStringLiteral("11222333000181");
constexpr int firstLoad = 60000; // the browser's first start on a busy machine

QByteArray page(const char *name)
{
    return testing::fileBytes(QStringLiteral(DATA_DIR "/") + QString::fromLatin1(name));
}

// What a script gives back on the page shown (in the world the screen's own scripts run in);
// null when it gave nothing in time.
QVariant onPage(EmbeddedBrowser *view, const QString &script)
{
    auto answer = std::make_shared<std::optional<QVariant>>();
    view->runJavaScript(script, [answer](const QVariant &v) { *answer = v; });
    if (!QTest::qWaitFor([&answer] { return answer->has_value(); }, 10000))
        return QVariant();
    return answer->value();
}

// The partner being edited in the registry: an editor per field, with what the user typed.
struct Partner
{
    Partner()
    {
        for (const char *name : {"CGC", "NOME", "ENDERECO", "NUMERO", "COMPLEMENTO", "BAIRRO",
                                 "COD_CEPEND", "CIDADE", "ESTADO"}) {
            auto *editor = new QLineEdit(&form);
            editors.insert(QString::fromLatin1(name), editor);
            QObject::connect(editor, &QLineEdit::textChanged, &form,
                             [this, name] { written.append(QString::fromLatin1(name)); });
        }
    }
    MarcaNoCliente destino() { return nosEditores(editors); }
    QString text(const char *field) const
    {
        return editors.value(QString::fromLatin1(field))->text();
    }
    void type(const char *field, const QString &text)
    {
        editors.value(QString::fromLatin1(field))->setText(text);
        written.clear();
    }

    QWidget form;
    QHash<QString, QPointer<QLineEdit>> editors;
    QStringList written; // fields whose editor was changed
};

// Plays the user on the consultation once the opener shows it: shows it as the modal loop
// would, runs the steps, then closes it unless the steps did.
void whenShown(prompt::ScriptedService &prompts, std::function<void(TfoConsultaCnpj *)> steps)
{
    prompts.onDialog([steps](QObject *object) {
        QPointer<TfoConsultaCnpj> screen = qobject_cast<TfoConsultaCnpj *>(object);
        if (!screen)
            return 0;
        screen->show();
        steps(screen);
        if (screen)
            screen->close();
        return 0;
    });
}

} // namespace

class TestConsultaCnpj : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void withoutBrowserLibrary(); // first: the library is kept once loaded
    void consultation();
    void withoutDestination();
    void pageNotLoaded();
    void closedWhileReading();
    void wrongDocument_data();
    void wrongDocument();
    void wrongSite();

private:
    void writeSite(const QString &site);

    QTemporaryDir m_maker;
    testing::LocalWebServer m_server;
};

void TestConsultaCnpj::initTestCase()
{
    QVERIFY(m_maker.isValid());
    store::Databases::setMakerFolder(m_maker.path());
    QVERIFY(m_server.listen());
    m_server.setPage(requestPath, page("cnpj_solicitacao.html"));
    m_server.setPage(resultPath, page("cnpj_comprovante.html"));
    m_server.setPage(otherResultPath, page("cnpj_comprovante_curto.html"));
}

void TestConsultaCnpj::cleanupTestCase()
{
    QFile::remove(store::Databases::configFilePath());
}

void TestConsultaCnpj::writeSite(const QString &site)
{
    QFile ini(store::Databases::configFilePath());
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write("[ConsultaCnpj]\nSite=" + site.toUtf8() + "\n");
}

// From the registry's document to the partner: the request form filled but not submitted, the
// user submitting, the result page read into the fields, "Marcar no Cliente" copying what has
// a value, a second result page read whole.
void TestConsultaCnpj::consultation()
{
    writeSite(m_server.site().toString());
    prompt::ScriptedService prompts;
    Partner partner;
    partner.type("COMPLEMENTO", QStringLiteral("SALA 2"));
    partner.type("NOME", QStringLiteral("NOME DIGITADO"));

    bool driven = false;
    whenShown(prompts, [&](TfoConsultaCnpj *screen) {
        QCOMPARE(screen->height(), 700);
        QCOMPARE(screen->Edit_CNPJ->text(), cnpj);
        QVERIFY(screen->bntMarcarDadosNoCliente->isVisibleTo(screen));
        QVERIFY(!screen->bntMarcarDadosNoCliente->isEnabled());
        QVERIFY(!screen->BitBtn_Dados->isVisibleTo(screen));
        QVERIFY(!screen->BitBtn_Codigo->isVisibleTo(screen));
        QVERIFY(!screen->Edit_url->isVisibleTo(screen));

        // The request page: the number in the form, the page's scripts told of it.
        QTRY_VERIFY_WITH_TIMEOUT(
            screen->Memo_Codigo->toPlainText().contains(QLatin1String("frmConsulta")), firstLoad);
        QCOMPARE(QUrl(screen->Edit_url->text()).path(), requestPath);
        QVERIFY(!screen->LblCarregando->isVisible());
        QTRY_COMPARE(
            onPage(screen->WebBrowser, QStringLiteral("document.getElementById('cnpj').value"))
                .toString(),
            cnpj);
        QCOMPARE(screen->WebBrowser->title(), QStringLiteral("informado ") + cnpj);
        // Typed text reaches the page as text, never as script.
        const QString quoted = QStringLiteral("1\"2');window.x=1;//\\");
        screen->Edit_CNPJ->setText(quoted);
        QTest::mouseClick(screen->BitBtn_Preencher, Qt::LeftButton);
        QTRY_COMPARE(
            onPage(screen->WebBrowser, QStringLiteral("document.getElementById('cnpj').value"))
                .toString(),
            quoted);
        QCOMPARE(onPage(screen->WebBrowser, QStringLiteral("typeof window.x")).toString(),
                 QStringLiteral("undefined"));
        // Not submitted: the user passes the site's verification first.
        QTest::qWait(500);
        QVERIFY(!m_server.requested(resultPath));
        QVERIFY(!screen->bntMarcarDadosNoCliente->isEnabled());

        // The user submits; the result page is read into the fields.
        onPage(screen->WebBrowser,
               QStringLiteral("document.getElementsByName('verificacao')[0].click();"
                              "document.getElementsByName('submit1')[0].click(); 1"));
        QTRY_COMPARE(screen->Edit_Nome->text(),
                     QStringLiteral("EXTINTORES MODELO COMERCIO E SERVICOS LTDA"));
        QVERIFY(m_server.requested(resultPath));
        QCOMPARE(screen->Edit_Inscricao->text(), QStringLiteral("11.222.333/0001-81"));
        QCOMPARE(screen->Edit_Endereco->text(), QStringLiteral("AV DOS ANDRADAS"));
        QCOMPARE(screen->Edit_Numero->text(), QStringLiteral("1234-A"));
        QCOMPARE(screen->Edit_Complemento->text(), QString());
        QCOMPARE(screen->Edit_Cep->text(), QStringLiteral("90.020-006"));
        QCOMPARE(screen->Edit_Bairro->text(), QStringLiteral("CENTRO HISTORICO"));
        QCOMPARE(screen->Edit_Minicipio->text(), QStringLiteral("PORTO ALEGRE"));
        QCOMPARE(screen->Edit_UF->text(), QStringLiteral("RS"));
        QCOMPARE(screen->Edit1->text(), QStringLiteral("ATIVA"));
        QCOMPARE(screen->Edit2->text(), QStringLiteral("14/03/1994"));
        QCOMPARE(screen->Edit3->text(), QString());
        QCOMPARE(screen->Edit4->text(), QString());
        QCOMPARE(screen->Edit5->text(), QString());
        QVERIFY(screen->Memo_Dados->toPlainText()
                    .split(QLatin1Char('\n'))
                    .contains(QStringLiteral("AV DOS ANDRADAS")));
        QVERIFY(screen->Edit_Nome->isReadOnly());
        QVERIFY(screen->bntMarcarDadosNoCliente->isEnabled());

        QTest::mouseClick(screen->bntMarcarDadosNoCliente, Qt::LeftButton);
        QCOMPARE(partner.text("CGC"), cnpj);
        QCOMPARE(partner.text("NOME"),
                 QStringLiteral("EXTINTORES MODELO COMERCIO E SERVICOS LTDA"));
        QCOMPARE(partner.text("ENDERECO"), QStringLiteral("AV DOS ANDRADAS"));
        QCOMPARE(partner.text("NUMERO"), QStringLiteral("1234"));
        QCOMPARE(partner.text("COMPLEMENTO"), QStringLiteral("SALA 2")); // none on the page
        QCOMPARE(partner.text("BAIRRO"), QStringLiteral("CENTRO HISTORICO"));
        QCOMPARE(partner.text("COD_CEPEND"), QStringLiteral("90020006"));
        QCOMPARE(partner.text("CIDADE"), QStringLiteral("PORTO ALEGRE"));
        QCOMPARE(partner.text("ESTADO"), QStringLiteral("RS"));
        QVERIFY(!partner.written.contains(QStringLiteral("COMPLEMENTO")));

        // Another result page: nothing of the first company stays beside it.
        screen->WebBrowser->setUrl(m_server.site().resolved(QUrl(otherResultPath)));
        QTRY_COMPARE(screen->Edit_Nome->text(), QStringLiteral("OUTRA EMPRESA SA"));
        QCOMPARE(screen->Edit_UF->text(), QStringLiteral("SC"));
        QCOMPARE(screen->Edit_Endereco->text(), QString());
        QCOMPARE(screen->Edit1->text(), QString());
        partner.written.clear();
        QTest::mouseClick(screen->bntMarcarDadosNoCliente, Qt::LeftButton);
        QCOMPARE(partner.written, QStringList({"NOME", "ESTADO"}));
        QCOMPARE(partner.text("ENDERECO"), QStringLiteral("AV DOS ANDRADAS"));
        driven = true;
    });
    AbreConsultaCnpj(cnpj, partner.destino());
    QVERIFY(driven);
    QCOMPARE(prompts.dialogsShown().size(), 1);
    QVERIFY(!foConsultaCnpj); // released when closed
    VERIFY_NO_MESSAGES(prompts);
}

// Opened without a partner to mark, the screen does not offer "Marcar no Cliente".
void TestConsultaCnpj::withoutDestination()
{
    writeSite(m_server.site().toString());
    prompt::ScriptedService prompts;
    bool hidden = false;
    whenShown(prompts, [&](TfoConsultaCnpj *screen) {
        hidden = !screen->bntMarcarDadosNoCliente->isVisibleTo(screen);
    });
    AbreConsultaCnpj(cnpj);
    QVERIFY(hidden);
    QVERIFY(!foConsultaCnpj);
}

// A site that cannot be reached leaves the fields empty and nothing to mark.
void TestConsultaCnpj::pageNotLoaded()
{
    testing::LocalWebServer closed;
    QVERIFY(closed.listen());
    const QUrl unreachable = closed.site();
    closed.close();
    writeSite(unreachable.toString());
    prompt::ScriptedService prompts;
    whenShown(prompts, [&](TfoConsultaCnpj *screen) {
        QTRY_VERIFY_WITH_TIMEOUT(!screen->Edit_url->text().isEmpty(), firstLoad);
        QVERIFY(!screen->LblCarregando->isVisible());
        QTest::qWait(300);
        QVERIFY(screen->Memo_Codigo->toPlainText().isEmpty());
        QVERIFY(screen->Edit_Nome->text().isEmpty());
        QVERIFY(!screen->bntMarcarDadosNoCliente->isEnabled());
    });
    Partner partner;
    AbreConsultaCnpj(cnpj, partner.destino());
    QVERIFY(partner.written.isEmpty());
    VERIFY_NO_MESSAGES(prompts);
}

// Closing the screen while the page is still answering its scripts loses nothing and breaks
// nothing: the answers that come afterwards are dropped.
void TestConsultaCnpj::closedWhileReading()
{
    writeSite(m_server.site().toString());
    prompt::ScriptedService prompts;
    whenShown(prompts, [&](TfoConsultaCnpj *screen) {
        QTRY_VERIFY_WITH_TIMEOUT(!screen->Memo_Codigo->toPlainText().isEmpty(), firstLoad);
        QTest::mouseClick(screen->BitBtn_Preencher, Qt::LeftButton);
        QTest::mouseClick(screen->BitBtn_Codigo, Qt::LeftButton);
        QTest::mouseClick(screen->BitBtn_Dados, Qt::LeftButton);
        delete screen;
    });
    Partner partner;
    AbreConsultaCnpj(cnpj, partner.destino());
    QTest::qWait(200);
    QVERIFY(!foConsultaCnpj);
    QVERIFY(partner.written.isEmpty());
}

void TestConsultaCnpj::wrongDocument_data()
{
    QTest::addColumn<QString>("documento");
    QTest::newRow("empty") << "";
    QTest::newRow("CPF") << "12345678909";
    QTest::newRow("thirteen digits") << "1122233300018";
    QTest::newRow("fifteen digits") << "112223330001810";
    QTest::newRow("punctuated") << "11.222.333/0001-81";
}

// A document that is not 14 characters opens nothing and says why.
void TestConsultaCnpj::wrongDocument()
{
    QFETCH(QString, documento);
    writeSite(m_server.site().toString());
    prompt::ScriptedService prompts;
    Partner partner;
    AbreConsultaCnpj(documento, partner.destino());
    QVERIFY(prompts.dialogsShown().isEmpty());
    QCOMPARE(prompts.texts(),
             QStringList(QStringLiteral(
                 "A consulta on-line é somente para CNPJ: informe os 14 dígitos do documento.")));
    QCOMPARE(prompts.messages().first().kind, prompt::Kind::Warning);
    QVERIFY(!foConsultaCnpj);
}

// A browser library that is missing or is no library is named to the user; nothing opens,
// nothing crashes, and the rest of the program goes on without it.
void TestConsultaCnpj::withoutBrowserLibrary()
{
    writeSite(m_server.site().toString());
    const QString notALibrary = m_maker.filePath(QStringLiteral("extintor-navegador.so"));
    QFile file(notALibrary);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a library\n");
    file.close();
    for (const QString &path : {m_maker.filePath(QStringLiteral("nenhum.so")), notALibrary}) {
        qputenv("EXTINTOR_NAVEGADOR", path.toUtf8());
        prompt::ScriptedService prompts;
        AbreConsultaCnpj(cnpj);
        QVERIFY(prompts.dialogsShown().isEmpty());
        QCOMPARE(prompts.texts().size(), 1);
        QVERIFY2(prompts.texts().first().startsWith(QStringLiteral(
                     "O navegador embutido não está disponível nesta instalação (")),
                 qPrintable(prompts.texts().first()));
        QVERIFY(prompts.texts().first().contains(path));
        QCOMPARE(prompts.messages().first().kind, prompt::Kind::Error);
        QVERIFY(!foConsultaCnpj);
    }
    qunsetenv("EXTINTOR_NAVEGADOR");
}

// A wrong site setting is named to the user; nothing opens.
void TestConsultaCnpj::wrongSite()
{
    writeSite(QStringLiteral("receita sem endereco"));
    prompt::ScriptedService prompts;
    AbreConsultaCnpj(cnpj);
    QVERIFY(prompts.dialogsShown().isEmpty());
    QCOMPARE(prompts.texts(),
             QStringList(QStringLiteral("Endereço inválido (receita sem endereco) na chave Site "
                                        "da seção [ConsultaCnpj] de ConfigNorvak.ini.")));
}

QTEST_MAIN(TestConsultaCnpj)
#include "tst_consultacnpj.moc"
