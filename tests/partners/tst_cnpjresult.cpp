/*
 * Checks how a saved CNPJ consultation page becomes partner register values, and where the
 * consultation site is read from. cnpjPageLines splits the page text into lines. readCnpjResult
 * matches whole lines against the screen's labels and takes the value that follows each one.
 * partnerValuesFromResult then turns those label values into an ordered list of register fields
 * with punctuation removed. readCnpjSite reads the site and page names from the [ConsultaCnpj]
 * section of the config file in the maker folder. It returns an error message for a bad address,
 * and otherwise fills a CnpjSite that builds the request URL and recognises the request and result
 * pages.
 */
#include "common/testfiles.h"
#include "partners/consultations/cnpjresult.h"
#include "store/database.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace partners;

namespace {

// The labels the consultation screen reads, as its fields' hints give them.
const QStringList screenLabels = {
    QStringLiteral("NOME EMPRESARIAL"),
    QStringLiteral("NÚMERO DE INSCRIÇÃO"),
    QStringLiteral("LOGRADOURO"),
    QStringLiteral("NÚMERO"),
    QStringLiteral("COMPLEMENTO"),
    QStringLiteral("CEP"),
    QStringLiteral("BAIRRO/DISTRITO"),
    QStringLiteral("MUNICÍPIO"),
    QStringLiteral("UF"),
    QStringLiteral("SITUAÇÃO CADASTRAL"),
    QStringLiteral("DATA DA SITUAÇÃO CADASTRAL"),
    QStringLiteral("MOTIVO DE SITUAÇÃO CADASTRAL"),
    QStringLiteral("SITUAÇÃO ESPECIAL"),
    QStringLiteral("DATA DA SITUAÇÃO ESPECIAL"),
    QStringLiteral("CÓDIGO E DESCRIÇÃO DA ATIVIDADE ECONÔMICA PRINCIPAL"),
    QStringLiteral("CÓDIGO E DESCRIÇÃO DAS ATIVIDADES ECONÔMICAS SECUNDÁRIAS"),
};

// "LABEL=value" per label read, sorted, so that a difference reads plainly.
QStringList entries(const QHash<QString, QString> &values)
{
    // QHash has no fixed order, so the entries are sorted to compare the same way on every run.
    QStringList list;
    for (auto it = values.begin(); it != values.end(); ++it)
        list.append(it.key() + QLatin1Char('=') + it.value());
    list.sort();
    return list;
}

QStringList pairs(const QList<QPair<QString, QString>> &values)
{
    // Keeps the list's order, so expected lists also check the order in which register fields come
    // out.
    QStringList list;
    for (const auto &[field, value] : values)
        list.append(field + QLatin1Char('=') + value);
    return list;
}

} // namespace

class TestCnpjResult : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void savedPage();
    void readResult_data();
    void readResult();
    void partnerValues_data();
    void partnerValues();
    void site_data();
    void site();
};

// A saved result page, labels on their own lines: every field of the screen, the asterisks
// and the empty reason read as nothing, the first line of a list of activities.
void TestCnpjResult::savedPage()
{
    const QString text =
        QString::fromUtf8(testing::fileBytes(QStringLiteral(DATA_DIR "/comprovante_cnpj.txt")));
    // An empty text would mean the data file was not found. Without this guard every comparison
    // below would pass vacuously on an empty read.
    QVERIFY(!text.isEmpty());
    const QStringList expected = {
        QStringLiteral("BAIRRO/DISTRITO=CENTRO HISTORICO"),
        QStringLiteral("CEP=90.020-006"),
        QStringLiteral("COMPLEMENTO=SALA 5"),
        QStringLiteral("CÓDIGO E DESCRIÇÃO DA ATIVIDADE ECONÔMICA PRINCIPAL=47.89-0-99 - "
                       "Comércio varejista de outros produtos novos não especificados "
                       "anteriormente"),
        QStringLiteral("CÓDIGO E DESCRIÇÃO DAS ATIVIDADES ECONÔMICAS SECUNDÁRIAS=33.14-7-99 - "
                       "Manutenção e reparação de outras máquinas e equipamentos para usos "
                       "gerais"),
        QStringLiteral("DATA DA SITUAÇÃO CADASTRAL=14/03/1994"),
        QStringLiteral("DATA DA SITUAÇÃO ESPECIAL="),
        QStringLiteral("LOGRADOURO=AV DOS ANDRADAS"),
        QStringLiteral("MOTIVO DE SITUAÇÃO CADASTRAL="),
        QStringLiteral("MUNICÍPIO=PORTO ALEGRE"),
        QStringLiteral("NOME EMPRESARIAL=EXTINTORES MODELO COMERCIO E SERVICOS LTDA"),
        QStringLiteral("NÚMERO DE INSCRIÇÃO=11.222.333/0001-81"),
        QStringLiteral("NÚMERO=1234"),
        QStringLiteral("SITUAÇÃO CADASTRAL=ATIVA"),
        QStringLiteral("SITUAÇÃO ESPECIAL="),
        QStringLiteral("UF=RS"),
    };
    QCOMPARE(entries(readCnpjResult(cnpjPageLines(text), screenLabels)), expected);
    // The register fields come in a fixed order. The document and CEP lose their dots, slashes and
    // dashes, and the empty labels produce no field.
    QCOMPARE(pairs(partnerValuesFromResult(readCnpjResult(cnpjPageLines(text), screenLabels))),
             QStringList({QStringLiteral("CGC=11222333000181"),
                          QStringLiteral("NOME=EXTINTORES MODELO COMERCIO E SERVICOS LTDA"),
                          QStringLiteral("ENDERECO=AV DOS ANDRADAS"), QStringLiteral("NUMERO=1234"),
                          QStringLiteral("COMPLEMENTO=SALA 5"),
                          QStringLiteral("BAIRRO=CENTRO HISTORICO"),
                          QStringLiteral("COD_CEPEND=90020006"),
                          QStringLiteral("CIDADE=PORTO ALEGRE"), QStringLiteral("ESTADO=RS")}));
}

void TestCnpjResult::readResult_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("label and value on their own lines") << "LOGRADOURO\nRUA DA PRAIA\n"
                                                        << QStringList{"LOGRADOURO=RUA DA PRAIA"};
    QTest::newRow("blanks around, Windows line ends") << "  NOME EMPRESARIAL \r\n   ACME LTDA  \r\n"
                                                      << QStringList{"NOME EMPRESARIAL=ACME LTDA"};
    QTest::newRow("blank lines between label and value") << "UF\n\n\nRS" << QStringList{"UF=RS"};
    // Table cells arrive on one line separated by tabs. Splitting at the tabs makes "RUA A", then
    // the label "NÚMERO", separate lines.
    QTest::newRow("table cells in one line, split at their tabs")
        << "LOGRADOURO\nRUA A\tNÚMERO\n12\tCOMPLEMENTO\nFUNDOS\n"
        << QStringList{"COMPLEMENTO=FUNDOS", "LOGRADOURO=RUA A", "NÚMERO=12"};
    // A label directly followed by another label gets an empty value.
    QTest::newRow("empty value: the next label is not taken for it")
        << "COMPLEMENTO\nCEP\n90.000-100" << QStringList{"CEP=90.000-100", "COMPLEMENTO="};
    // The following line is a page label outside screenLabels, and it is not taken as the value of
    // UF either.
    QTest::newRow("empty value before a label the screen does not show")
        << "UF\n\nENDEREÇO ELETRÔNICO\nA@B.COM" << QStringList{"UF="};
    // Lines made only of asterisks, with or without blanks, count as an empty value.
    QTest::newRow("asterisks are no value")
        << "SITUAÇÃO ESPECIAL\n********\nDATA DA SITUAÇÃO ESPECIAL\n* * *"
        << QStringList{"DATA DA SITUAÇÃO ESPECIAL=", "SITUAÇÃO ESPECIAL="};
    QTest::newRow("asterisks inside a value are kept")
        << "COMPLEMENTO\nLOJA *2*" << QStringList{"COMPLEMENTO=LOJA *2*"};
    QTest::newRow("a number with letters is read as written")
        << "NÚMERO\n123-A" << QStringList{"NÚMERO=123-A"};
    QTest::newRow("number and registration number are different labels")
        << "NÚMERO DE INSCRIÇÃO\n11.222.333/0001-81\nNÚMERO\nS/N"
        << QStringList{"NÚMERO DE INSCRIÇÃO=11.222.333/0001-81", "NÚMERO=S/N"};
    // A label with nothing after it is left out, unlike a label followed by another label, which
    // gets an empty value.
    QTest::newRow("label on the last line is skipped") << "CEP\n90.000-100\nUF\n\n"
                                                       << QStringList{"CEP=90.000-100"};
    // Only a whole line equal to a label counts as a label.
    QTest::newRow("a label inside a line is not a label")
        << "VER CEP\n123\nMUNICÍPIO DE ORIGEM\nX" << QStringList{};
    QTest::newRow("label found twice takes the last value")
        << "UF\nSP\nUF\nRS" << QStringList{"UF=RS"};
    // Labels match regardless of case. The key uses the screen's spelling, and the value is kept
    // as written.
    QTest::newRow("label in other letter case")
        << "Município\nCanoas" << QStringList{"MUNICÍPIO=Canoas"};
    QTest::newRow("no page") << "" << QStringList{};
}

void TestCnpjResult::readResult()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(entries(readCnpjResult(cnpjPageLines(text), screenLabels)), expected);
}

void TestCnpjResult::partnerValues_data()
{
    QTest::addColumn<QStringList>("read"); // "LABEL=value"
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("document and CEP without punctuation")
        << QStringList{"NÚMERO DE INSCRIÇÃO=11.222.333/0001-81", "CEP=90.020-006"}
        << QStringList{"CGC=11222333000181", "COD_CEPEND=90020006"};
    // Only punctuation is removed from the document; its letters are kept.
    QTest::newRow("alphanumeric document keeps its letters")
        << QStringList{"NÚMERO DE INSCRIÇÃO=12.ABC.345/01DE-35"}
        << QStringList{"CGC=12ABC34501DE35"};
    // The number keeps only its digits: "1.234-B" becomes 1234. A number with no digits produces
    // no NUMERO field.
    QTest::newRow("number with a dot and a letter: its digits")
        << QStringList{"NÚMERO=1.234-B"} << QStringList{"NUMERO=1234"};
    QTest::newRow("number without digits is left out")
        << QStringList{"NÚMERO=S/N", "LOGRADOURO=ESTRADA VELHA"}
        << QStringList{"ENDERECO=ESTRADA VELHA"};
    // A value of only blanks counts as empty and is left out.
    QTest::newRow("empty values are left out")
        << QStringList{"NOME EMPRESARIAL=", "COMPLEMENTO=", "UF=SC", "MUNICÍPIO=  "}
        << QStringList{"ESTADO=SC"};
    QTest::newRow("situation fields are not copied")
        << QStringList{"SITUAÇÃO CADASTRAL=ATIVA", "BAIRRO/DISTRITO=CENTRO"}
        << QStringList{"BAIRRO=CENTRO"};
    QTest::newRow("nothing read") << QStringList{} << QStringList{};
}

void TestCnpjResult::partnerValues()
{
    QFETCH(QStringList, read);
    QFETCH(QStringList, expected);
    QHash<QString, QString> values;
    // section splits at the first '=' only, so a value that contains '=' stays whole.
    for (const QString &entry : read)
        values.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    QCOMPARE(pairs(partnerValuesFromResult(values)), expected);
}

void TestCnpjResult::site_data()
{
    // A null ini means no config file is written at all, while an empty string still writes the
    // section.
    QTest::addColumn<QString>("ini"); // the [ConsultaCnpj] section; null: no file
    QTest::addColumn<QString>("requestUrl");
    QTest::addColumn<QString>("resultUrl");
    QTest::addColumn<QString>("error");
    const QString today = QStringLiteral("https://solucoes.receita.fazenda.gov.br");
    // With no file the default site is used. The result URL is given in lowercase and with a
    // query, and it must still be recognised as the result page.
    QTest::newRow("no file: today's address")
        << QString() << today + "/Servicos/cnpjreva/Cnpjreva_Solicitacao.asp"
        << today + "/servicos/cnpjreva/cnpjreva_comprovante.asp?x=1" << QString();
    QTest::newRow("empty keys: today's address")
        << "Site=\nPaginaSolicitacao=" << today + "/Servicos/cnpjreva/Cnpjreva_Solicitacao.asp"
        << today + "/Servicos/cnpjreva/Cnpjreva_Comprovante.asp" << QString();
    QTest::newRow("another site, same pages")
        << "Site=http://127.0.0.1:8080"
        << "http://127.0.0.1:8080/Servicos/cnpjreva/Cnpjreva_Solicitacao.asp"
        << "http://127.0.0.1:8080/Servicos/cnpjreva/Cnpjreva_Comprovante.asp" << QString();
    // The trailing slash of the site and the leading slash of the page are joined into one. The
    // result page name is resolved in the request page's folder and is given in another case to
    // show that case is ignored. CampoCnpj replaces the default field name.
    QTest::newRow("other page names")
        << "Site=https://cnpj.example.gov.br/\nPaginaSolicitacao=/pj/pedido.asp\n"
           "PaginaComprovante=resultado.asp\nCampoCnpj=numero"
        << "https://cnpj.example.gov.br/pj/pedido.asp"
        << "https://cnpj.example.gov.br/pj/RESULTADO.asp" << QString();
    // An address whose scheme is not a web one is rejected, and the message names the value, the
    // key, the section and the file.
    QTest::newRow("not a web address")
        << "Site=ftp://receita.example" << QString() << QString()
        << "Endereço inválido (ftp://receita.example) na chave Site da seção [ConsultaCnpj] de "
           "ConfigNorvak.ini.";
    QTest::newRow("no host") << "Site=solucoes receita" << QString() << QString()
                             << "Endereço inválido (solucoes receita) na chave Site da seção "
                                "[ConsultaCnpj] de ConfigNorvak.ini.";
}

// The site and its page names come from the settings; the pages are recognised whatever the
// letter case of their addresses.
void TestCnpjResult::site()
{
    QFETCH(QString, ini);
    QFETCH(QString, requestUrl);
    QFETCH(QString, resultUrl);
    QFETCH(QString, error);
    QTemporaryDir maker;
    QVERIFY(maker.isValid());
    // A fresh maker folder puts the config file path inside it, so no file from an earlier row or
    // test is read.
    store::Databases::setMakerFolder(maker.path());
    if (!ini.isNull()) {
        QFile file(store::Databases::configFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Another section with the same key comes first, so the value must come from
        // [ConsultaCnpj] alone.
        file.write("[Outra]\nSite=x\n[ConsultaCnpj]\n" + ini.toUtf8() + "\n");
    }
    CnpjSite site;
    const store::Result read = readCnpjSite(site);
    // The message is empty on success.
    QCOMPARE(read.message(), error);
    if (!error.isEmpty())
        return;
    QCOMPARE(site.requestUrl().toString(), requestUrl);
    QVERIFY(site.isRequestPage(QUrl(requestUrl)));
    // The lowercase form of the request URL must also match.
    QVERIFY(site.isRequestPage(QUrl(requestUrl.toLower())));
    QVERIFY(!site.isResultPage(QUrl(requestUrl)));
    QVERIFY(site.isResultPage(QUrl(resultUrl)));
    QVERIFY(!site.isRequestPage(QUrl(resultUrl)));
    // The field name defaults to "cnpj" when the section does not set CampoCnpj.
    QCOMPARE(site.campoCnpj,
             ini.contains("CampoCnpj") ? QStringLiteral("numero") : QStringLiteral("cnpj"));
}

QTEST_MAIN(TestCnpjResult)
#include "tst_cnpjresult.moc"
