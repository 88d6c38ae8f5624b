/*
 * Seeds the partner register used by the client-listing tests. A static list of Client entries is
 * turned row by row into column/value maps by clientValues. addListedClients writes two Filial
 * rows, one Conceito row and then every client into CLIFOR.DB through addRow, and stops inserting
 * at the first failure. listedClientCodes reads the same list, so the codes the tests expect match
 * what was inserted.
 */
#include "common/clientfixture.h"

#include "common/sampletables.h"

#include <QDate>

namespace testing {

namespace {

// One CLIFOR row's varying fields. An empty nome, cidade or numero stays a null value, and an
// invalid cadastro leaves Data_Cad out of the row.
struct Client
{
    int filial;
    int code;
    QString nome;
    QString cidade;
    QString estado;
    QVariant numero;
    bool ativo;
    QDate cadastro;
};

// Built once on the first call and kept for the process. The order here is the insertion order,
// and code 60 sits before the company 2 entry, so listedClientCodes gives 1 to 13 and then 60.
const QList<Client> &clients()
{
    static const QList<Client> list = {
        {1, 1, "ALVARO PNEUS LTDA", "PORTO ALEGRE", "RS", 120, true, {2020, 3, 15}},
        {1, 2, "álvaro de souza", "porto alegre", "RS", {}, true, {2021, 1, 10}},
        {1, 3, "Padaria Central", "CAMPINAS", "SP", 45, true, {2022, 6, 1}},
        {1, 4, "123 MATERIAIS", "SANT'ANA DO LIVRAMENTO", "RS", 9, true, {2019, 2, 20}},
        {1, 5, "ZULMIRA MODAS", "SANTA MARIA", "RS", 300, false, {2023, 5, 5}},
        {1, 6, "BAR DO ZÉ", "SANTA MARIA", "DF", 12, true, {2021, 7, 7}},
        {1, 7, "CASA DAS TINTAS", "CAMPINAS", "SP", 1500, true, {2020, 12, 31}},
        {1, 8, "DROGARIA ÉDEN", "CAMPINAS", "SP", 77, true, {2021, 1, 1}},
        {1, 9, "ESCOLA APRENDER", {}, "RS", 5, true, {}},
        {1, 10, "FERRAGEM FORTE", "PELOTAS", "RS", 800, true, {2018, 8, 18}},
        {1, 11, {}, "PELOTAS", "RS", 1, true, {2024, 1, 2}},
        {1, 12, "GRAFICA RAPIDA", "CAXIAS DO SUL", "RS", 44, true, {2022, 2, 22}},
        {1, 13, "HOTEL PLAZA", "GRAMADO", "RS", 2, true, {2017, 11, 30}},
        {1, 60, "INDUSTRIA NORTE", "MANAUS", "AM", 600, true, {2016, 4, 4}},
        {2, 14, "OUTRA EMPRESA", "CAMPINAS", "SP", 10, true, {2020, 1, 1}},
    };
    return list;
}

// Fields not held in Client are derived from the code, so every row differs. For code 7, Endereco
// is "RUA 7", and CGC pads the code to two digits, giving 11122233300007.
Values clientValues(const Client &c)
{
    const QString code = QString::number(c.code);
    Values values = {{"Filial", c.filial},
                     {"Cod_Clifor", c.code},
                     {"Sistema", "0"},
                     {"Nome", c.nome},
                     {"Cidade", c.cidade},
                     {"Estado", c.estado},
                     {"Numero", c.numero},
                     {"Endereco", "RUA " + code},
                     {"Bairro", "BAIRRO " + code},
                     {"Telefone1", "3333-00" + code},
                     {"DDDFone1", "51"},
                     {"Nom_Contat", "CONTATO " + code},
                     {"CGC", QString("111222333000%1").arg(c.code, 2, 10, QLatin1Char('0'))},
                     {"Ativo", c.ativo}};
    // An invalid date, such as client 9's empty one, adds no Data_Cad key at all rather than a
    // null value.
    if (c.cadastro.isValid())
        values += {{"Data_Cad", c.cadastro}};
    // Only client 1 gets the extra columns; every other client returns here.
    if (c.code != 1)
        return values;
    // Every printed field, the long ones at their full width.
    values += {{"Fantasia", "PNEUS DO ALVARO"},
               {"Cod_Cepend", "90000123"},
               {"End_Cob", "  AVENIDA DAS COBRANCAS  "},
               {"Num_Cob", 55},
               {"Cid_Cob", "CANOAS"},
               {"Cod_Cepcob", "92000456"},
               {"Est_Cob", "RS"},
               {"Insc_Est", "0960012345"},
               {"End_Ent", "ESTRADA DO DEPOSITO KM 5"},
               {"Cid_Ent", "GRAVATAI"},
               {"Cod_CepEnt", "94000789"},
               {"Est_Ent", "RS"},
               {"Fax", "3333-9999"},
               {"DDDFone2", "54"},
               {"Telefone2", "99999-8888"},
               {"Data_Ultc", QDate(2025, 12, 19)},
               {"Valor_Ultc", 1234.5},
               {"Maior_Com", 98765432.1},
               {"Cod_Vend1", 3},
               {"Cod_Conc", 2},
               {"Observacao", "CLIENTE DESDE A FUNDACAO; ENTREGAR PELA MANHA, PORTAO DOS FUNDOS, "
                              "FALAR COM O GERENTE"}};
    return values;
}

} // namespace

// The company rows go in before the clients, as does the concept record that client 1's Cod_Conc 2
// refers to. The && chain skips every later insert once one fails, and the function then reports
// false.
bool addListedClients()
{
    bool ok =
        addRow(QStringLiteral("Filial.DB"), {{"Filial", 1}, {"Nome", "EXTINTORES TESTE"}}) &&
        addRow(QStringLiteral("Filial.DB"), {{"Filial", 2}, {"Nome", "FILIAL DOIS"}}) &&
        addRow(QStringLiteral("Conceito.DB"),
               {{"Cod_Conc", 2}, {"DESC_CONC", "BOM"}, {"MSG_TELA", "CLIENTE PONTUAL DESDE 2010"}});
    // ok && addRow short-circuits, so after a failed insert the remaining clients are not
    // attempted.
    for (const Client &c : clients())
        ok = ok && addRow(QStringLiteral("CLIFOR.DB"), clientValues(c));
    return ok;
}

// Filters the same static list by filial 1 and keeps its stored order, so company 2's client 14 is
// left out.
QList<int> listedClientCodes()
{
    QList<int> codes;
    for (const Client &c : clients()) {
        if (c.filial == 1)
            codes.append(c.code);
    }
    return codes;
}

} // namespace testing
