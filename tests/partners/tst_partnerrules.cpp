// The registry's rules as functions: code ranges, the save's checks and texts, the tabs of each
// operation and the list's orders.

#include "partners/data/coderanges.h"
#include "partners/data/partnercopies.h"
#include "partners/data/partnersave.h"
#include "partners/registry/registrylist.h"
#include "partners/registry/registrystate.h"

#include <QTest>

using namespace partners;

// These types travel in the QTest data columns of the cases below.
Q_DECLARE_METATYPE(std::optional<partners::Notice>)
Q_DECLARE_METATYPE(partners::PartnerEntry)
Q_DECLARE_METATYPE(partners::TabRules)
Q_DECLARE_METATYPE(partners::CopyTarget)

namespace {

// Clients 1-999, suppliers 900-2999 (overlapping the clients), sellers 3000-3499, carriers
// 3500-3999, banks 4000-4999, miscellaneous creditors 5000-5999.
CodeRanges sampleRanges()
{
    // Each range holds first code, last code and a counter. countersRaised shows that a code above
    // the counter raises it: client 58 raises the client counter of 57.
    CodeRanges r;
    r.range(KindCliente) = {1, 999, 57};
    r.range(KindVendedor) = {3000, 3499, 3000};
    r.range(KindFornecedor) = {900, 2999, 2100};
    r.range(KindTransportadora) = {3500, 3999, 0};
    r.range(KindBanco) = {4000, 4999, 4000};
    r.range(KindCredorDiverso) = {5000, 5999, 5010};
    return r;
}

// Every notice built here is an error that stops the save, the form emailNotice is expected to
// return.
Notice error(const char *text)
{
    return {prompt::Kind::Error, QString::fromUtf8(text), true};
}

// A partner being included (modo I) with every field the model rules look at filled in, so each
// case clears only what it tests. Code 10 is a client under sampleRanges.
PartnerEntry entry(int model, qint64 code = 10)
{
    PartnerEntry e;
    e.modo = QLatin1Char('I');
    e.fatModNf = model;
    e.code = code;
    e.nome = QStringLiteral("ALFA LTDA");
    e.estado = QStringLiteral("RS");
    e.codPais = QStringLiteral("1058");
    e.cgc = QStringLiteral("11222333000181");
    e.cep = QStringLiteral("90000000");
    e.fone1 = QStringLiteral("32223333");
    e.fone2 = QStringLiteral("32224444");
    e.inscEst = QStringLiteral("0960012345");
    e.codRegiao = 3;
    e.ranges = sampleRanges();
    return e;
}

QStringList texts(const QList<Notice> &notices)
{
    QStringList out;
    for (const Notice &n : notices)
        out.append(n.text + (n.stops ? QStringLiteral(" [para]") : QString()));
    return out;
}

} // namespace

class TestPartnerRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void kindOfCode_data();
    void kindOfCode();
    void countersRaised_data();
    void countersRaised();
    void sistema_data();
    void sistema();
    void dialogCaptions_data();
    void dialogCaptions();
    void email_data();
    void email();
    void requiredFields_data();
    void requiredFields();
    void addressNumber_data();
    void addressNumber();
    void houseNumber_data();
    void houseNumber();
    void creditLimit_data();
    void creditLimit();
    void registration_data();
    void registration();
    void auditTexts();
    void deletionReason_data();
    void deletionReason();
    void caption_data();
    void caption();
    void tabs_data();
    void tabs();
    void orders_data();
    void orders();
    void copies_data();
    void copies();
};

void TestPartnerRules::kindOfCode_data()
{
    QTest::addColumn<qint64>("code");
    QTest::addColumn<int>("kind");
    QTest::newRow("first client") << qint64(1) << int(KindCliente);
    QTest::newRow("last client before the overlap") << qint64(899) << int(KindCliente);
    // 950 lies in both the client and supplier ranges, and kindOf answers supplier.
    QTest::newRow("client and supplier: the later kind") << qint64(950) << int(KindFornecedor);
    QTest::newRow("last seller") << qint64(3499) << int(KindVendedor);
    QTest::newRow("carrier") << qint64(3500) << int(KindTransportadora);
    QTest::newRow("bank") << qint64(4999) << int(KindBanco);
    QTest::newRow("creditor") << qint64(5000) << int(KindCredorDiverso);
    QTest::newRow("outside every range") << qint64(7000) << int(NoKind);
    // Zero is below the first client code.
    QTest::newRow("zero") << qint64(0) << int(NoKind);
}

void TestPartnerRules::kindOfCode()
{
    QFETCH(qint64, code);
    QFETCH(int, kind);
    QCOMPARE(sampleRanges().kindOf(code), kind);
}

void TestPartnerRules::countersRaised_data()
{
    QTest::addColumn<qint64>("code");
    QTest::addColumn<QList<int>>("kinds");
    QTest::newRow("the next client") << qint64(58) << QList<int>{KindCliente};
    // A code at or below a kind's counter raises nothing.
    QTest::newRow("a client below the counter") << qint64(30) << QList<int>{};
    QTest::newRow("the counter itself") << qint64(57) << QList<int>{};
    // 950 is above the client counter 57 but below the supplier counter 2100, so only the client
    // counter rises.
    QTest::newRow("in two ranges, one counter lower") << qint64(950) << QList<int>{KindCliente};
    QTest::newRow("a supplier above its counter") << qint64(2500) << QList<int>{KindFornecedor};
    QTest::newRow("outside") << qint64(9000) << QList<int>{};
}

void TestPartnerRules::countersRaised()
{
    QFETCH(qint64, code);
    QFETCH(QList<int>, kinds);
    // kindsRaisedBy returns a list, which is empty when no counter rises.
    QCOMPARE(sampleRanges().kindsRaisedBy(code), kinds);
}

void TestPartnerRules::sistema_data()
{
    QTest::addColumn<qint64>("code");
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("sistema");
    QTest::newRow("client") << qint64(10) << 0 << "0";
    // kindOf answers supplier for 950, but sistemaOf still gives "0" because the code is inside
    // the client range.
    QTest::newRow("client and supplier: a client still") << qint64(950) << 0 << "0";
    QTest::newRow("supplier") << qint64(2500) << 0 << "1";
    QTest::newRow("creditor") << qint64(5500) << 0 << "1";
    // Models 51, 132 and 277 give a creditor "0", while the same model 51 leaves a bank at "1".
    QTest::newRow("creditor, model 51") << qint64(5500) << 51 << "0";
    QTest::newRow("creditor, model 132") << qint64(5500) << 132 << "0";
    QTest::newRow("creditor, model 277") << qint64(5500) << 277 << "0";
    QTest::newRow("bank, model 51") << qint64(4500) << 51 << "1";
    // A code outside every range gives "1", the same as a supplier.
    QTest::newRow("outside") << qint64(9000) << 0 << "1";
}

void TestPartnerRules::sistema()
{
    QFETCH(qint64, code);
    QFETCH(int, model);
    QFETCH(QString, sistema);
    QCOMPARE(sistemaOf(sampleRanges(), code, model), sistema);
}

void TestPartnerRules::dialogCaptions_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("default") << 0
                             << QStringList{"Clientes",        "Vendedores", "Fornecedores",
                                            "Transportadoras", "Bancos",     "Credores Diversos"};
    // Model 51 renames only the last kind.
    QTest::newRow("51") << 51 << QStringList{"Clientes",        "Vendedores", "Fornecedores",
                                             "Transportadoras", "Bancos",     "Clientes à Vista"};
    // Models 145 and 97 share one caption list, renaming the second, fifth and sixth kinds.
    QTest::newRow("145") << 145 << QStringList{"Clientes",        "Vistoriadores", "Fornecedores",
                                               "Transportadoras", "Seguradoras",   "Corretoras"};
    QTest::newRow("97") << 97 << QStringList{"Clientes",        "Vistoriadores", "Fornecedores",
                                             "Transportadoras", "Seguradoras",   "Corretoras"};
    QTest::newRow("277") << 277
                         << QStringList{
                                "Clientes",        "Vendedores",           "Fornecedores",
                                "Transportadoras", "Agências Publicidade", "Clientes Atacado"};
}

void TestPartnerRules::dialogCaptions()
{
    QFETCH(int, model);
    QFETCH(QStringList, captions);
    QCOMPARE(kindCaptions(model), captions);
    // rangeText right-aligns to six characters: 58 gets four leading blanks, and 999999 fills the
    // width.
    QCOMPARE(rangeText(58), QStringLiteral("    58"));
    QCOMPARE(rangeText(999999), QStringLiteral("999999"));
}

void TestPartnerRules::email_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("normalised");
    QTest::addColumn<std::optional<Notice>>("notice");
    const Notice invalid =
        error("Verifique o campo email, contém caractéres inválidos para o tipo de campo!");
    const Notice noAt = error("Verifique o campo email, falta o caracter @!");
    QTest::newRow("blank passes") << ""
                                  << "" << std::optional<Notice>();
    QTest::newRow("good address") << "compras@alfa.com.br"
                                  << "compras@alfa.com.br" << std::optional<Notice>();
    // The apostrophe is removed in the normalised address and is still reported.
    QTest::newRow("apostrophe inside") << "d'avila@alfa.com"
                                       << "davila@alfa.com" << std::optional<Notice>(invalid);
    // A trailing blank is trimmed from the normalised address and is still reported.
    QTest::newRow("blank after it") << "compras@alfa.com "
                                    << "compras@alfa.com" << std::optional<Notice>(invalid);
    // Without an @ the address stays as typed, with a message of its own.
    QTest::newRow("without @") << "compras.alfa.com"
                               << "compras.alfa.com" << std::optional<Notice>(noAt);
}

void TestPartnerRules::email()
{
    QFETCH(QString, email);
    QFETCH(QString, normalised);
    QFETCH(std::optional<Notice>, notice);
    QCOMPARE(emailNotice(email, normalised), notice);
}

void TestPartnerRules::requiredFields_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("estado");
    QTest::addColumn<QString>("pais");
    QTest::addColumn<QString>("message");
    QTest::newRow("all given") << "ALFA"
                               << "RS"
                               << "1058"
                               << "";
    QTest::newRow("no name") << ""
                             << "RS"
                             << "1058"
                             << "O campo NOME deve ser preenchido!";
    // A name made only of blanks counts as missing.
    QTest::newRow("a name of blanks") << "   "
                                      << "RS"
                                      << "1058"
                                      << "O campo NOME deve ser preenchido!";
    QTest::newRow("no state") << "ALFA"
                              << ""
                              << "1058"
                              << "O campo ESTADO (UF) deve ser preenchido!";
    // The state is not trimmed, so two blanks count as filled in.
    QTest::newRow("a state of blanks is content") << "ALFA"
                                                  << "  "
                                                  << "1058"
                                                  << "";
    QTest::newRow("no country") << "ALFA"
                                << "RS"
                                << ""
                                << "O campo CODIGO DO PAIS deve ser preenchido!";
    // The name is checked first, so with all three empty only its message comes back.
    QTest::newRow("the name first") << ""
                                    << ""
                                    << ""
                                    << "O campo NOME deve ser preenchido!";
}

void TestPartnerRules::requiredFields()
{
    QFETCH(QString, nome);
    QFETCH(QString, estado);
    QFETCH(QString, pais);
    QFETCH(QString, message);
    const auto notice = requiredFieldNotice(nome, estado, pais);
    QCOMPARE(notice ? notice->text : QString(), message);
    if (notice) {
        QVERIFY(notice->stops);
        // These notices stop the save but are shown as information, not as errors.
        QCOMPARE(notice->kind, prompt::Kind::Information);
    }
}

void TestPartnerRules::addressNumber_data()
{
    QTest::addColumn<QString>("street");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("message");
    QTest::newRow("street and number") << "RUA A"
                                       << "120"
                                       << "";
    QTest::newRow("blank number") << "RUA A"
                                  << ""
                                  << "";
    QTest::newRow("zero with a street") << "RUA A"
                                        << "0"
                                        << "Falta o numero no endereco RUA A";
    // The number is trimmed before the zero check.
    QTest::newRow("zero with blanks") << "RUA A"
                                      << " 0 "
                                      << "Falta o numero no endereco RUA A";
    // Zero is reported only when a street was given.
    QTest::newRow("zero without a street") << ""
                                           << "0"
                                           << "";
    // Inner blanks are dropped, so "1 2" reads as 12 and passes.
    QTest::newRow("blanks inside") << "RUA A"
                                   << "1 2"
                                   << "";
    // Letters give the invalid-number line, two carriage returns, then the integer conversion
    // message.
    QTest::newRow("letters") << "RUA A"
                             << "12A"
                             << "Numero invalido : 12A\r\r'12A' não é um valor inteiro válido";
}

void TestPartnerRules::addressNumber()
{
    QFETCH(QString, street);
    QFETCH(QString, number);
    QFETCH(QString, message);
    const auto notice = addressNumberNotice(street, number);
    QCOMPARE(notice ? notice->text : QString(), message);
    if (notice)
        QVERIFY(!notice->stops); // it only informs
}

void TestPartnerRules::houseNumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("number") << "120" << true << qint64(120) << "";
    // A number made only of blanks reads as 0.
    QTest::newRow("blank is 0") << "   " << true << qint64(0) << "";
    QTest::newRow("blanks removed") << " 1 2 " << true << qint64(12) << "";
    // 32767 equals the maximum passed to houseNumberValue below and is accepted.
    QTest::newRow("the largest") << "32767" << true << qint64(32767) << "";
    QTest::newRow("too wide for the field")
        << "40000" << false << qint64(0)
        << "O número 40000 não cabe no campo NUM_COB: o maior número aceito é 32767.";
    QTest::newRow("letters") << "1A" << false << qint64(0)
                             << "Numero invalido : 1A\r\r'1A' não é um valor inteiro válido";
}

void TestPartnerRules::houseNumber()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(qint64, value);
    QFETCH(QString, message);
    // Preset to -1; the value is compared only when the input is accepted.
    qint64 got = -1;
    const store::Result r = houseNumberValue(typed, QStringLiteral("NUM_COB"), 32767, got);
    QCOMPARE(r.ok(), accepted);
    QCOMPARE(r.message(), message);
    if (accepted)
        QCOMPARE(got, value);
    // houseNumberText turns a blank entry into "0" and leaves digits as they are.
    QCOMPARE(houseNumberText(QStringLiteral("  ")), QStringLiteral("0"));
    QCOMPARE(houseNumberText(QStringLiteral("7")), QStringLiteral("7"));
}

void TestPartnerRules::creditLimit_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QChar>("modo");
    QTest::addColumn<double>("limit");
    QTest::addColumn<bool>("refused");
    QTest::newRow("51 including 1000.00") << 51 << QChar('I') << 1000.00 << false;
    // Model 51 refuses any limit over 1000.00 on inclusion, even by a single centavo.
    QTest::newRow("51 including 1000.01") << 51 << QChar('I') << 1000.01 << true;
    // Altering under model 51 is not capped.
    QTest::newRow("51 altering 5000") << 51 << QChar('A') << 5000.0 << false;
    QTest::newRow("other model including 5000") << 7 << QChar('I') << 5000.0 << false;
}

void TestPartnerRules::creditLimit()
{
    QFETCH(int, model);
    QFETCH(QChar, modo);
    QFETCH(double, limit);
    QFETCH(bool, refused);
    PartnerEntry e = entry(model);
    // Only mode, model and limit change; entry fills in the rest.
    e.modo = modo;
    e.limitCred = limit;
    const auto notice = creditLimitNotice(e);
    QCOMPARE(notice.has_value(), refused);
    if (notice)
        QCOMPARE(notice->text,
                 QStringLiteral("Limite de crédito não pode ser maior que R$ 1.000,00"));
}

void TestPartnerRules::registration_data()
{
    QTest::addColumn<PartnerEntry>("partner");
    QTest::addColumn<QStringList>("notices");

    QTest::newRow("no model rules") << entry(0) << QStringList{};
    PartnerEntry e = entry(73);
    e.inscEst.clear();
    e.codRegiao = 0;
    // Model 73's notices do not stop the save, so both are listed in order.
    QTest::newRow("73 warns of both and goes on")
        << e << QStringList{"Inscrição Estadual em branco!", "Região em branco!"};
    e = entry(51);
    e.estado = QStringLiteral("  ");
    // Model 51 treats a state of blanks as empty, unlike requiredFieldNotice, which accepts it.
    QTest::newRow("51 state of blanks") << e << QStringList{"UF em branco! [para]"};
    e = entry(51);
    e.nome = QStringLiteral(" ");
    QTest::newRow("51 name of blanks") << e << QStringList{"Nome em branco! [para]"};
    e = entry(51);
    e.cgc.clear();
    QTest::newRow("51 active Brazilian client without document")
        << e << QStringList{"CPF/CNPJ em branco! [para]"};
    // The same entry, now inactive, may lack the document.
    e.ativo = false;
    QTest::newRow("51 inactive without document") << e << QStringList{};
    // Code 5500 is a creditor, and model 51 asks it for neither document nor CEP.
    e = entry(51, 5500);
    e.cgc.clear();
    e.cep.clear();
    QTest::newRow("51 creditor needs neither document nor CEP") << e << QStringList{};
    e = entry(51);
    e.cgc.clear();
    // A country code other than 1058 waives the document for a client.
    e.codPais = QStringLiteral("0639");
    QTest::newRow("51 foreign client without document") << e << QStringList{};
    // Still foreign and without a document, so the CEP notice is the only one left.
    e.cep = QStringLiteral(" ");
    QTest::newRow("51 CEP of blanks") << e << QStringList{"CEP em branco! [para]"};
    e = entry(163);
    e.fone2.clear();
    QTest::newRow("163 second telephone") << e << QStringList{"Fone2 em branco! [para]"};
    e.cgc.clear();
    // With both the document and the second telephone missing, only the document notice comes
    // back.
    QTest::newRow("163 the document first") << e << QStringList{"CPF/CNPJ em branco! [para]"};
    // Under model 163, code 945000 waives both the document and the second telephone, while 950000
    // below does not.
    e = entry(163, 945000);
    e.cgc.clear();
    e.fone2.clear();
    QTest::newRow("163 exempt codes") << e << QStringList{};
    e = entry(163, 950000);
    e.cgc.clear();
    QTest::newRow("163 code 950000 is not exempt")
        << e << QStringList{"CPF/CNPJ em branco! [para]"};
}

void TestPartnerRules::registration()
{
    QFETCH(PartnerEntry, partner);
    QFETCH(QStringList, notices);
    QCOMPARE(texts(registrationNotices(partner)), notices);
}

void TestPartnerRules::auditTexts()
{
    // Inclusion and edit texts differ in wording and spacing; an empty document leaves "Cgc " with
    // a trailing blank.
    QCOMPARE(saveAuditText(QLatin1Char('I'), 58, QStringLiteral("ALFA"),
                           QStringLiteral("11222333000181")),
             QStringLiteral("Inclusão Cliente | 58 |ALFA Cgc 11222333000181"));
    QCOMPARE(saveAuditText(QLatin1Char('A'), 58, QStringLiteral("ALFA"), QString()),
             QStringLiteral("Edição de Cliente | 58 |ALFA Cgc "));
    // The deletion text puts the reason last, after "Motivo:", with no blank.
    QCOMPARE(deletionAuditText(58, QStringLiteral("ALFA"), QStringLiteral("123"),
                               QStringLiteral("duplicado no cadastro")),
             QStringLiteral("Exclusão de Cliente |58 | ALFA |Cgc 123|Motivo:duplicado no "
                            "cadastro"));
    QCOMPARE(transfIcmsAuditText(QStringLiteral("1,00"), QStringLiteral("2,50"), 58,
                                 QStringLiteral("ALFA"), QStringLiteral("123")),
             QStringLiteral("Alterou % de Transf. de Icms de 1,00 para 2,50| 58 |ALFA Cgc 123"));
    // The client appears as code and name joined by a hyphen.
    QCOMPARE(ratingChangeDescription(QStringLiteral("2"), QStringLiteral("5"), 58,
                                     QStringLiteral("ALFA")),
             QStringLiteral("Conceito anterior: 2|Alterado para: 5|Cliente: 58-ALFA"));
    // The two carriage returns put a blank line before the kept rating, shown as code-description.
    QCOMPARE(ratingKeptMessage(QStringLiteral("2"), QStringLiteral("BOM")),
             QStringLiteral("Atenção : como você não digitou a senha para alterar conceito, "
                            "este permanece igual a :\r\r2-BOM"));
}

void TestPartnerRules::deletionReason_data()
{
    QTest::addColumn<QString>("motivo");
    QTest::addColumn<bool>("accepted");
    // A reason needs at least ten characters: "duplicado!" has ten and "duplicado" has nine.
    QTest::newRow("exactly ten") << "duplicado!" << true;
    QTest::newRow("nine") << "duplicado" << false;
    QTest::newRow("empty") << "" << false;
    // Blanks do not count toward the ten.
    QTest::newRow("ten blanks are no reason") << "          " << false;
}

void TestPartnerRules::deletionReason()
{
    QFETCH(QString, motivo);
    QFETCH(bool, accepted);
    QCOMPARE(deletionReasonAccepted(motivo), accepted);
}

void TestPartnerRules::caption_data()
{
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QString>("caption");
    // An empty selector gives the client caption, the same as "0".
    QTest::newRow("empty at start") << ""
                                    << "Cadastro de clientes";
    QTest::newRow("clients") << "0"
                             << "Cadastro de clientes";
    QTest::newRow("suppliers") << "1"
                               << "Cadastro de fornecedores";
}

void TestPartnerRules::caption()
{
    QFETCH(QString, selector);
    QFETCH(QString, caption);
    QCOMPARE(registryCaption(selector), caption);
}

void TestPartnerRules::tabs_data()
{
    QTest::addColumn<TabRules>("rules");
    QTest::addColumn<QStringList>("tabs");
    // Every operation begins with these three tabs, and TabSheet16 ends each list.
    const QStringList base = {"TabSheet2", "TabSheet3", "TabSheet15"};
    const QString credit = QStringLiteral("TabSheet4");
    const QString pessoas = QStringLiteral("TabSheet16");

    // TabRules is filled by position: mode, model, then flags that the row names call personal
    // data, credit control, the grant and an exempt user. Altering with no flags set shows the
    // credit tab.
    QTest::newRow("altering") << TabRules{modo::alterar} << (base + QStringList{credit, pessoas});
    QTest::newRow("including: no credit tab without the grant")
        << TabRules{modo::incluir} << (base + QStringList{pessoas});
    // An exempt user sees the credit tab even while including.
    QTest::newRow("including, exempt user") << TabRules{modo::incluir, 0, false, false, false, true}
                                            << (base + QStringList{credit, pessoas});
    // Viewing shows the credit tab only when both control and the grant are set.
    QTest::newRow("viewing: credit only when granted under control")
        << TabRules{modo::consultar} << (base + QStringList{pessoas});
    QTest::newRow("viewing granted")
        << TabRules{modo::consultar, 0, false, true, true} << (base + QStringList{credit, pessoas});
    // Control without the grant hides the credit tab when altering as well.
    QTest::newRow("altering under control without the grant")
        << TabRules{modo::alterar, 0, false, true, false} << (base + QStringList{pessoas});
    // Personal data adds TabSheet6 and TabSheet7 between the credit tab and TabSheet16.
    QTest::newRow("personal data")
        << TabRules{modo::alterar, 0, true}
        << (base + QStringList{credit, "TabSheet6", "TabSheet7", pessoas});
    // Models 39 and 121 each add one tab after the credit tab.
    QTest::newRow("model 39 civil")
        << TabRules{modo::alterar, 39} << (base + QStringList{credit, "TabSheet8", pessoas});
    QTest::newRow("model 121 product groups")
        << TabRules{modo::alterar, 121} << (base + QStringList{credit, "TabSheet14", pessoas});
}

void TestPartnerRules::tabs()
{
    QFETCH(TabRules, rules);
    QFETCH(QStringList, tabs);
    QCOMPARE(detailTabs(rules), tabs);
}

void TestPartnerRules::orders_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariantList>("key");
    // searchKey puts the company given, 1 here, first. The letter typed after 12 is dropped from a
    // code key.
    QTest::newRow("code") << "Codigo"
                          << "Código"
                          << ""
                          << "12a" << QVariantList{1, 12};
    QTest::newRow("name") << "Nome"
                          << "Nome"
                          << "Nome do Cliente/Fornecedo"
                          << "ALF" << QVariantList{1, "ALF"};
    QTest::newRow("trade name") << "Fantasia"
                                << "Fantasia"
                                << "Fantasia/Cidade"
                                << "Z" << QVariantList{1, "Z"};
    // The first typed digit becomes the kind, and the rest is the document.
    QTest::newRow("kind and document") << "Cgc"
                                       << "Cgc"
                                       << "Tipo/Cgc"
                                       << "311222333" << QVariantList{1, 3, "11222333"};
    QTest::newRow("seller and city") << "Vendedor / Cidade"
                                     << "Vendedor"
                                     << "Vendedor/Cidade/Nome"
                                     << "7" << QVariantList{1, 7};
    QTest::newRow("seller and name") << "Vendedor / Nome"
                                     << "Vendedor"
                                     << "Vendedor/Nome"
                                     << "7" << QVariantList{1, 7};
    // A city key carries seller 0 and the city in capitals, and the list order falls back to the
    // code order.
    QTest::newRow("city, partners without seller") << "Cidade"
                                                   << "Código"
                                                   << ""
                                                   << "porto" << QVariantList{1, 0, "PORTO"};
    // A telephone search keys on the typed text read as a code.
    QTest::newRow("telephone: a code from the dialog") << "Fone"
                                                       << "Código"
                                                       << ""
                                                       << "40" << QVariantList{1, 40};
}

void TestPartnerRules::orders()
{
    QFETCH(QString, item);
    QFETCH(QString, label);
    QFETCH(QString, index);
    QFETCH(QString, text);
    QFETCH(QVariantList, key);
    QCOMPARE(listOrder(item).label, label);
    QCOMPARE(listOrder(item).index, index);
    const QVariantList got = searchKey(item, 1, text);
    QCOMPARE(got.size(), key.size());
    // Compared as text, so an int and a string with the same digits match.
    for (int i = 0; i < key.size(); ++i)
        QCOMPARE(got.at(i).toString(), key.at(i).toString());
}

void TestPartnerRules::copies_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("filial");
    QTest::addColumn<int>("own");
    QTest::addColumn<QList<CopyTarget>>("targets");
    // The two partner tables that most models copy.
    const QStringList partner = {"Clifor.db", "Clifor2.db"};
    QTest::newRow("no copies") << 0 << 1 << 0 << QList<CopyTarget>{};
    QTest::newRow("160 to two directories, the current company")
        << 160 << 2 << 0
        << QList<CopyTarget>{{"Norvak\\Trelim", 2, partner, 1}, {"Norvak\\Pneus", 2, partner, 1}};
    QTest::newRow("7 with contacts and remarks")
        << 7 << 1 << 0
        << QList<CopyTarget>{
               {"Norvak\\Filial", 1, partner + QStringList{"CttCliFo.db", "ObserCli.db"}, 1}};
    // Model 123 copies to the two directories other than its own: own 0 leaves out the one marked
    // 0, and own 1 the one marked 1.
    QTest::newRow("123 from directory 0") << 123 << 1 << 0
                                          << QList<CopyTarget>{{"Norvak\\Lurex01", 1, partner, 1},
                                                               {"Norvak\\Lurex02", 1, partner, 2}};
    QTest::newRow("123 from directory 1") << 123 << 1 << 1
                                          << QList<CopyTarget>{{"Norvak\\Lurex00", 1, partner, 0},
                                                               {"Norvak\\Lurex02", 1, partner, 2}};
    QTest::newRow("111") << 111 << 4 << 0 << QList<CopyTarget>{{"Norvak\\Forma01", 4, partner, 1}};
    // Model 78 copies only from company 1, writing CLIFOR.DB of company 3 with no directory.
    QTest::newRow("78 in company 1")
        << 78 << 1 << 0 << QList<CopyTarget>{{"", 3, {"CLIFOR.DB"}, 3}};
    QTest::newRow("78 in another company") << 78 << 2 << 0 << QList<CopyTarget>{};
}

void TestPartnerRules::copies()
{
    QFETCH(int, model);
    QFETCH(int, filial);
    QFETCH(int, own);
    QFETCH(QList<CopyTarget>, targets);
    QCOMPARE(copyTargets(model, filial, own), targets);
}

QTEST_MAIN(TestPartnerRules)
#include "tst_partnerrules.moc"
