/*
 * Builds the table definitions for the partner records, their side tables and the reference lists
 * the client screens read. Each definition is a chain of TableBuilder calls that names the file,
 * its columns with widths or display patterns, its primary key and any indexes. Each table has its
 * own function in the anonymous namespace, except garmentMeasuresTable() and colourTable(), which
 * other files can call. partnerTables() calls them all and returns the definitions as one list. No
 * state is shared: each call builds fresh definitions, and only the money and percent patterns are
 * reused.
 */
#include "store/partner.h"

namespace store {

namespace {

// Display pattern for amount columns: digits grouped by commas, at least one integer digit and
// always two decimals, so 1234.5 shows as 1,234.50; it allows nine integer digits.
QString money()
{
    return QStringLiteral("###,###,##0.00");
}

// Pattern for percentage columns: up to three integer digits and two decimals, so 7.5 shows as
// 7.50 and 100 as 100.00.
QString percent()
{
    return QStringLiteral("##0.00");
}

// The main partner record. Only LIMITCRED and VlrMinPed carry the money pattern, and only
// DESP_FINAN and Transf_ICMS the percent pattern; the other floating columns have no pattern.
TableDef cliforTable()
{
    // The key makes Filial plus Cod_Clifor unique. Each of the five case-insensitive indexes also
    // begins with Filial, so a search by CGC, NOME, FANTASIA or Cod_Vend1 stays within one Filial
    // value.
    return TableBuilder(QStringLiteral("CLIFOR.DB"))
        .smallInt(QStringLiteral("Filial"))
        .integer(QStringLiteral("Cod_Clifor"))
        .text(QStringLiteral("Sistema"), 1)
        .text(QStringLiteral("NOME"), 40)
        .text(QStringLiteral("FANTASIA"), 40)
        .text(QStringLiteral("CIDADE"), 40)
        .text(QStringLiteral("CID_COB"), 40)
        .text(QStringLiteral("CID_ENT"), 40)
        .text(QStringLiteral("ESTADO"), 2)
        .text(QStringLiteral("EST_COB"), 2)
        .text(QStringLiteral("EST_ENT"), 2)
        .text(QStringLiteral("COD_CEPEND"), 8)
        .text(QStringLiteral("COD_CEPCOB"), 8)
        .text(QStringLiteral("COD_CEPENT"), 8)
        .text(QStringLiteral("ENDERECO"), 40)
        .text(QStringLiteral("END_COB"), 40)
        .text(QStringLiteral("END_ENT"), 40)
        .text(QStringLiteral("COMPLEMENTO"), 20)
        .text(QStringLiteral("COMPLCOB"), 20)
        .text(QStringLiteral("COMPLENT"), 20)
        .text(QStringLiteral("BAIRRO"), 20)
        .text(QStringLiteral("BAICOB"), 20)
        .text(QStringLiteral("BAIENT"), 20)
        .integer(QStringLiteral("NUMERO"))
        .smallInt(QStringLiteral("NUM_COB"))
        .smallInt(QStringLiteral("NUM_ENT"))
        .text(QStringLiteral("TELEX"), 11)
        .text(QStringLiteral("FAX"), 15)
        .text(QStringLiteral("TELEFONE1"), 15)
        .text(QStringLiteral("TELEFONE2"), 15)
        .text(QStringLiteral("CGC"), 14)
        .text(QStringLiteral("INSC_EST"), 16)
        .date(QStringLiteral("DATA_ULTC"))
        .floating(QStringLiteral("VALOR_ULTC"))
        .date(QStringLiteral("DTMAIORCOM"))
        .floating(QStringLiteral("MAIOR_COM"))
        .floating(QStringLiteral("ICM"))
        .text(QStringLiteral("NOM_CONTAT"), 20)
        .floating(QStringLiteral("LIMITCRED"), money())
        .smallInt(QStringLiteral("MAXDIASATR"))
        .date(QStringLiteral("DTINILIMAT"))
        .date(QStringLiteral("DT_VALCONC"))
        .text(QStringLiteral("OBSERVACAO"), 80)
        .date(QStringLiteral("DATA_CAD"))
        .text(QStringLiteral("CODCONTABI"), 15)
        .smallInt(QStringLiteral("QTD_VISITA"))
        .text(QStringLiteral("CIFFOB"), 1)
        .text(QStringLiteral("OBSERVCRED"), 50)
        .floating(QStringLiteral("DESP_FINAN"), percent())
        .integer(QStringLiteral("Cod_Vend1"))
        .integer(QStringLiteral("Cod_Vend2"))
        .smallInt(QStringLiteral("Cod_Regiao"))
        .integer(QStringLiteral("Cod_Banco"))
        .smallInt(QStringLiteral("Cod_Conc"))
        .smallInt(QStringLiteral("Vct_Codigo"))
        .integer(QStringLiteral("Cod_Transp"))
        .smallInt(QStringLiteral("Cod_Moeda"))
        .smallInt(QStringLiteral("Tipo"))
        .smallInt(QStringLiteral("MaxDiasPrz"))
        .text(QStringLiteral("DDDFone1"), 4)
        .text(QStringLiteral("DDDFone2"), 4)
        .text(QStringLiteral("DDDFax"), 4)
        // The suite's file reserves 60 characters, but every program reads and writes 40.
        .text(QStringLiteral("E_Mail"), 40)
        .floating(QStringLiteral("CaixaPostal"))
        .floating(QStringLiteral("COMISSAO"))
        .text(QStringLiteral("Placa"), 7)
        .text(QStringLiteral("Veiculo"), 20)
        .text(QStringLiteral("HomePage"), 40)
        .text(QStringLiteral("Agencia"), 10)
        .text(QStringLiteral("Banco"), 4)
        .text(QStringLiteral("Conta"), 15)
        .boolean(QStringLiteral("Ativo"))
        .text(QStringLiteral("Observa2"), 80)
        .date(QStringLiteral("Data_Renov"))
        .floating(QStringLiteral("Per_Entr"))
        .boolean(QStringLiteral("IpiSuspenso"))
        .boolean(QStringLiteral("SCI"))
        .floating(QStringLiteral("Transf_ICMS"), percent())
        .text(QStringLiteral("Cod_Sintel"), 8)
        .text(QStringLiteral("Sigla_AVEB"), 3)
        .integer(QStringLiteral("Contrato"))
        .text(QStringLiteral("TipoContrato"), 20)
        .text(QStringLiteral("Cod_Pais"), 4)
        .boolean(QStringLiteral("Simples"))
        .boolean(QStringLiteral("Revenda"))
        .text(QStringLiteral("Praca_Banc"), 6)
        .text(QStringLiteral("Cod_Sacado"), 5)
        .integer(QStringLiteral("Ult_Aditivo"))
        .floating(QStringLiteral("VlrMinPed"), money())
        .smallInt(QStringLiteral("Cod_RamoAtiv"))
        .text(QStringLiteral("NumRadio"), 10)
        .text(QStringLiteral("NumOnLine"), 10)
        .smallInt(QStringLiteral("CodEnquadra"))
        .text(QStringLiteral("CodMunicipio"), 7)
        .text(QStringLiteral("CodMuniEnt"), 7)
        .text(QStringLiteral("EmailCompr"), 60)
        .text(QStringLiteral("UsuInclusao"), 6)
        .text(QStringLiteral("InscSuframa"), 9)
        .integer(QStringLiteral("Cod_Contab"))
        .text(QStringLiteral("CodCarimbosAdiNFE"), 100)
        .date(QStringLiteral("DataAberturaEmp"))
        .integer(QStringLiteral("Cod_RamoAtiv2"))
        .integer(QStringLiteral("Cod_RamoAtiv3"))
        .text(QStringLiteral("Web_Factoring"), 1)
        .integer(QStringLiteral("ListaPrecoPref"))
        .primaryKey(QStringLiteral("Filial;Cod_Clifor"))
        .caseInsensitiveIndex(QStringLiteral("Tipo/Cgc"), QStringLiteral("Filial;Tipo;CGC"))
        .caseInsensitiveIndex(QStringLiteral("Nome do Cliente/Fornecedo"),
                              QStringLiteral("Filial;NOME"))
        .caseInsensitiveIndex(QStringLiteral("Fantasia/Cidade"),
                              QStringLiteral("Filial;FANTASIA;CIDADE"))
        .caseInsensitiveIndex(QStringLiteral("Vendedor/Cidade/Nome"),
                              QStringLiteral("Filial;Cod_Vend1;CIDADE;NOME"))
        .caseInsensitiveIndex(QStringLiteral("Vendedor/Nome"),
                              QStringLiteral("Filial;Cod_Vend1;NOME"));
}

// Keyed like CLIFOR.DB, so a partner has at most one row here, found by the same Filial and
// Cod_Clifor values as its CLIFOR.DB row.
TableDef personalDataTable()
{
    // Narrower than money(), with eight integer digits, and used only for SALARCONJ and SALARIO;
    // VLRULTPAG and VlrAluga pass their own patterns of six and seven integer digits.
    const QString income = QStringLiteral("##,###,##0.00");
    // CART_IDEN, CPROF_NR and CPROF_SERI are floating columns given no display pattern.
    return TableBuilder(QStringLiteral("CLIFOR2.DB"))
        .smallInt(QStringLiteral("Filial"))
        .integer(QStringLiteral("Cod_Clifor"))
        .text(QStringLiteral("NOMEPAI"), 35)
        .text(QStringLiteral("NOMEMAE"), 35)
        .text(QStringLiteral("CONJUGE"), 35)
        .text(QStringLiteral("LOCALTRAB"), 35)
        .text(QStringLiteral("ENDERTRAB"), 35)
        .text(QStringLiteral("CARGO"), 20)
        .date(QStringLiteral("DATAADMIS"))
        .text(QStringLiteral("PROFISSAO"), 20)
        .text(QStringLiteral("CASA"), 1)
        .text(QStringLiteral("LOCALNASC"), 20)
        .date(QStringLiteral("DATANASC"))
        .text(QStringLiteral("ESTCIVIL"), 20)
        .date(QStringLiteral("DTNASCONJ"))
        .text(QStringLiteral("LTRABCONJ"), 35)
        .date(QStringLiteral("DTADMCONJ"))
        .text(QStringLiteral("ETRABCONJ"), 35)
        .text(QStringLiteral("CARGOCONJ"), 20)
        .floating(QStringLiteral("SALARCONJ"), income)
        .text(QStringLiteral("PARENTE"), 35)
        .text(QStringLiteral("ENDPARENT"), 35)
        .text(QStringLiteral("INFORMACO"), 70)
        .text(QStringLiteral("SPC"), 70)
        .floating(QStringLiteral("SALARIO"), income)
        .floating(QStringLiteral("CART_IDEN"))
        .floating(QStringLiteral("CPROF_NR"))
        .floating(QStringLiteral("CPROF_SERI"))
        .text(QStringLiteral("CPROF_UF"), 2)
        .text(QStringLiteral("CAS_CIVIL"), 1)
        .text(QStringLiteral("CAS_RELIG"), 1)
        .date(QStringLiteral("DTAULTPAG"))
        .floating(QStringLiteral("VLRULTPAG"), QStringLiteral("###,##0.00"))
        .text(QStringLiteral("ENDERANT"), 42)
        .text(QStringLiteral("ENDERANTT"), 15)
        .text(QStringLiteral("EMPREANT"), 42)
        .text(QStringLiteral("EMPREANTT"), 15)
        .text(QStringLiteral("OUTRAREND"), 70)
        .text(QStringLiteral("BANCOS"), 65)
        .text(QStringLiteral("TempoResid"), 10)
        .text(QStringLiteral("TempoTrab"), 10)
        .floating(QStringLiteral("VlrAluga"), QStringLiteral("#,###,##0.00"))
        .text(QStringLiteral("Org_EmisRg"), 4)
        .text(QStringLiteral("Sexo"), 1)
        .text(QStringLiteral("CIDADETRA"), 20)
        .text(QStringLiteral("UFTRAB"), 2)
        .text(QStringLiteral("CEPTRAB"), 8)
        .text(QStringLiteral("FONETRAB"), 15)
        .text(QStringLiteral("CIDTRCONJ"), 20)
        .text(QStringLiteral("UFTRACONJ"), 2)
        .text(QStringLiteral("CEPTRCONJ"), 8)
        .text(QStringLiteral("FONTRCONJ"), 15)
        .text(QStringLiteral("REFCOMERC"), 65)
        .integer(QStringLiteral("Cod_Conven"))
        .text(QStringLiteral("Matricula"), 20)
        .text(QStringLiteral("Tempo_Cons"), 5)
        .text(QStringLiteral("Ini_AtendM"), 5)
        .text(QStringLiteral("Fim_AtendM"), 5)
        .text(QStringLiteral("Ini_AtendT"), 5)
        .text(QStringLiteral("Fim_AtendT"), 5)
        .integer(QStringLiteral("Cod_GrInst"))
        .integer(QStringLiteral("Cod_RendaF"))
        .integer(QStringLiteral("Cod_Freq"))
        .integer(QStringLiteral("Cod_Divulg"))
        .integer(QStringLiteral("Cod_Profissao"))
        .text(QStringLiteral("BairroEmprego"), 20)
        .text(QStringLiteral("CpfConjuge"), 14)
        .date(QStringLiteral("DataConcedeSuspIPI"))
        .text(QStringLiteral("PisSuspenso"), 1)
        .text(QStringLiteral("CofinsSuspenso"), 1)
        .primaryKey(QStringLiteral("Filial;Cod_Clifor"));
}

// Any number of rows per partner, told apart by Numero within Filial and Cod_Clifor.
TableDef childrenTable()
{
    // A named builder rather than one chain, because the loop below has to add columns in the
    // middle of the declaration.
    TableBuilder b(QStringLiteral("FILHOS.DB"));
    b.smallInt(QStringLiteral("Filial"))
        .integer(QStringLiteral("Cod_Clifor"))
        .smallInt(QStringLiteral("Numero"))
        .text(QStringLiteral("NOME"), 40)
        .date(QStringLiteral("DATA_NASC"))
        .text(QStringLiteral("LOCALNASC"), 20)
        .text(QStringLiteral("BATISMO"), 1)
        .date(QStringLiteral("BT_DATA"))
        .text(QStringLiteral("BT_LOCAL"), 20)
        .text(QStringLiteral("BT_IGREJA"), 20);
    // Adds BT_PADRIN1 to BT_PADRIN8, each 40 characters wide; the single CR_PADRIN1 further down
    // is a column of its own.
    for (int i = 1; i <= 8; ++i)
        b.text(QStringLiteral("BT_PADRIN%1").arg(i), 40);
    b.text(QStringLiteral("BT_CELEBRA"), 40)
        .text(QStringLiteral("PRIM_COMUN"), 1)
        .smallInt(QStringLiteral("PC_ANO"))
        .date(QStringLiteral("PC_DATA"))
        .text(QStringLiteral("PC_LOCAL"), 20)
        .text(QStringLiteral("PC_IGREJA"), 20)
        .text(QStringLiteral("PC_CELEBRA"), 40)
        .text(QStringLiteral("PC_CATEQUI"), 40)
        .text(QStringLiteral("CRISMA"), 1)
        .date(QStringLiteral("CR_DATA"))
        .text(QStringLiteral("CR_LOCAL"), 20)
        .text(QStringLiteral("CR_IGREJA"), 20)
        .text(QStringLiteral("CR_CELEBRA"), 40)
        .text(QStringLiteral("CR_CATEQUI"), 40)
        .text(QStringLiteral("CR_PADRIN1"), 40)
        .text(QStringLiteral("Sexo"), 1)
        .primaryKey(QStringLiteral("Filial;Cod_Clifor;Numero"));
    // The builder converts to the returned TableDef, as in the other functions that keep a named
    // builder.
    return b;
}

// One row per partner and day of change, so the day belongs to the key.
TableDef changeLogTable()
{
    // For the same partner, a second change on the same day has the same key as the first, so the
    // table can hold only one of them.
    return TableBuilder(QStringLiteral("Sped_AlteraClifor.DB"))
        .integer(QStringLiteral("Filial"))
        .integer(QStringLiteral("Cod_Clifor"))
        .date(QStringLiteral("Dt_Altera"))
        .text(QStringLiteral("AnoMes"), 7)
        .text(QStringLiteral("Nome"), 100)
        .text(QStringLiteral("Cod_Pais"), 4)
        .text(QStringLiteral("Cnpj"), 14)
        .text(QStringLiteral("Ie"), 14)
        .text(QStringLiteral("CodMunic"), 10)
        .text(QStringLiteral("Suframa"), 10)
        .text(QStringLiteral("Endereco"), 60)
        .text(QStringLiteral("Numero"), 20)
        .text(QStringLiteral("Complemento"), 40)
        .text(QStringLiteral("Bairro"), 60)
        .text(QStringLiteral("Cpf"), 14)
        .primaryKey(QStringLiteral("Filial;Cod_Clifor;Dt_Altera"));
}

// One row per Filial, holding three integer columns for each of seven kinds: the kind "Ven", for
// example, gives Cod_IniVen, Cod_FimVen and UltCod_Ven, so 21 columns come before Filial.
TableDef codeRangeTable()
{
    TableBuilder b(QStringLiteral("Limitcod.DB"));
    // The kinds are fixed in this list; adding one adds three columns to the table.
    for (const char *kind : {"Cli", "Ven", "For", "Ban", "Tra", "Out", "Div"}) {
        const QString k = QLatin1String(kind);
        b.integer(QStringLiteral("Cod_Ini") + k)
            .integer(QStringLiteral("Cod_Fim") + k)
            .integer(QStringLiteral("UltCod_") + k);
    }
    // Filial alone is the key, so two rows for the same Filial cannot coexist.
    b.smallInt(QStringLiteral("Filial")).primaryKey(QStringLiteral("Filial"));
    return b;
}

// Persons are numbered within their partner.
TableDef contactTable()
{
    // Sequencia is a small integer that forms the key together with Filial and Cod_CliFor, so the
    // same Sequencia may recur under another partner.
    return TableBuilder(QStringLiteral("CttCliFo.db"))
        .integer(QStringLiteral("Filial"))
        .integer(QStringLiteral("Cod_CliFor"))
        .smallInt(QStringLiteral("Sequencia"))
        .text(QStringLiteral("Nome"), 40)
        .text(QStringLiteral("Cargo"), 20)
        .text(QStringLiteral("Telefone"), 15)
        .text(QStringLiteral("Celular"), 15)
        .text(QStringLiteral("Email"), 50)
        .text(QStringLiteral("Aniversario"), 4)
        .primaryKey(QStringLiteral("Filial;Cod_CliFor;Sequencia"));
}

// Extra addresses of a client (delivery and work sites), numbered within the client.
TableDef addressTable()
{
    // Only Filial, Cod_Clifor and Codigo together must be unique, so two clients may each have an
    // address with Codigo 1.
    return TableBuilder(QStringLiteral("Endereco.DB"))
        .integer(QStringLiteral("Filial"))
        .integer(QStringLiteral("Cod_Clifor"))
        .integer(QStringLiteral("Codigo"))
        .text(QStringLiteral("Endereco"), 40)
        .smallInt(QStringLiteral("Numero"))
        .text(QStringLiteral("Complemento"), 20)
        .text(QStringLiteral("Bairro"), 20)
        .text(QStringLiteral("Cep"), 8)
        .text(QStringLiteral("Cidade"), 20)
        .text(QStringLiteral("Estado"), 2)
        .text(QStringLiteral("Horario"), 25)
        .text(QStringLiteral("Obra"), 40)
        .text(QStringLiteral("Responsavel"), 30)
        .text(QStringLiteral("Fone1"), 15)
        .text(QStringLiteral("Fone2"), 15)
        .text(QStringLiteral("CodMunicipio"), 7)
        .primaryKey(QStringLiteral("Filial;Cod_Clifor;Codigo"));
}

// The e-mail contacts of a client for its electronic invoices; one contact per number.
TableDef emailContactTable()
{
    // The partner column here is named Cliente, not Cod_Clifor, so a join with CLIFOR.DB must pair
    // those two names. Email allows 255 characters, against the 40 of CLIFOR.DB's E_Mail.
    return TableBuilder(QStringLiteral("Nfe_email_clientes.DB"))
        .integer(QStringLiteral("Filial"))
        .integer(QStringLiteral("Cliente"))
        .integer(QStringLiteral("Ordem"))
        .text(QStringLiteral("Tipo"), 1)
        .text(QStringLiteral("Nome"), 60)
        .text(QStringLiteral("Email"), 255)
        .date(QStringLiteral("Dt_manutencao"))
        .primaryKey(QStringLiteral("Filial;Cliente;Ordem"));
}

// A note of any length per partner: the key allows one memo row for each Filial and Cod_CliFor.
TableDef remarksTable()
{
    return TableBuilder(QStringLiteral("ObserCli.db"))
        .integer(QStringLiteral("Filial"))
        .integer(QStringLiteral("Cod_CliFor"))
        .memo(QStringLiteral("Observacao"))
        .primaryKey(QStringLiteral("Filial;Cod_CliFor"));
}

// A renewal is appended on every save of some installations, possibly twice within a
// second, so a running number identifies the row.
TableDef renewalTable()
{
    // The key holds no partner column, so lookups by partner and date go through the Cliente index
    // on Filial, Cod_Clifor and Data_Renov.
    return TableBuilder(QStringLiteral("RenovCli.db"))
        .smallInt(QStringLiteral("Filial"))
        .integer(QStringLiteral("Cod_Clifor"))
        .date(QStringLiteral("Data_Renov"))
        .time(QStringLiteral("Hora_Renov"))
        .text(QStringLiteral("Usuario"), 6)
        .autoInc(QStringLiteral("Sequencia"))
        .primaryKey(QStringLiteral("Sequencia"))
        .index(QStringLiteral("Cliente"), QStringLiteral("Filial;Cod_Clifor;Data_Renov"));
}

// Reference lists kept by the suite's other modules. Only the fields the client screens
// read are declared; sizes the suite does not fix are wide enough for the texts in use.

TableDef sellerTable()
{
    // Keyed by Filial and Cod_Vende. Its COMISSAO uses the percent pattern, while the COMISSAO
    // column of CLIFOR.DB has none.
    return TableBuilder(QStringLiteral("Vendedor.DB"))
        .smallInt(QStringLiteral("Filial"))
        .integer(QStringLiteral("Cod_Vende"))
        .text(QStringLiteral("NOME_VENDE"), 35)
        .floating(QStringLiteral("COMISSAO"), percent())
        .text(QStringLiteral("CALC_IRPF"), 1)
        .integer(QStringLiteral("UltiPedido"))
        .primaryKey(QStringLiteral("Filial;Cod_Vende"));
}

TableDef ratingTable()
{
    // There is no Filial column: the key is Cod_Conc alone, so one list of these codes serves
    // every Filial. Both discount columns use the percent pattern.
    return TableBuilder(QStringLiteral("Conceito.DB"))
        .smallInt(QStringLiteral("Cod_Conc"))
        .text(QStringLiteral("DESC_CONC"), 30)
        .text(QStringLiteral("MSG_TELA"), 60)
        .floating(QStringLiteral("DESC_NF"), percent())
        .floating(QStringLiteral("DESC_DUPL"), percent())
        .primaryKey(QStringLiteral("Cod_Conc"));
}

TableDef regionTable()
{
    // Also common to all Filial values, keyed by Cod_Regiao alone.
    return TableBuilder(QStringLiteral("Regiao.DB"))
        .smallInt(QStringLiteral("Cod_Regiao"))
        .text(QStringLiteral("DESCR_REGI"), 30)
        .primaryKey(QStringLiteral("Cod_Regiao"));
}

TableDef bankTable()
{
    // Kept per Filial and keyed by Filial and Cod_Banco; NUMERO is a separate column outside the
    // key.
    return TableBuilder(QStringLiteral("Banco.DB"))
        .smallInt(QStringLiteral("Filial"))
        .integer(QStringLiteral("Cod_Banco"))
        .smallInt(QStringLiteral("NUMERO"))
        .text(QStringLiteral("NOME"), 40)
        .primaryKey(QStringLiteral("Filial;Cod_Banco"));
}

TableDef carrierTable()
{
    // Keyed by Tr_Codigo alone, with no Filial column.
    return TableBuilder(QStringLiteral("Transpor.DB"))
        .integer(QStringLiteral("Tr_Codigo"))
        .text(QStringLiteral("TR_NOME"), 40)
        .primaryKey(QStringLiteral("Tr_Codigo"));
}

// Payment terms are kept per company: the credit consultation links them by company too.
TableDef paymentTermsTable()
{
    // A named builder, so the loop can add Vct_Venc1 to Vct_Venc10, ten small-integer columns,
    // between Descricao and the key.
    TableBuilder b(QStringLiteral("Vencto.DB"));
    b.smallInt(QStringLiteral("Filial"))
        .smallInt(QStringLiteral("Vct_Codigo"))
        .text(QStringLiteral("Descricao"), 30);
    for (int i = 1; i <= 10; ++i)
        b.smallInt(QStringLiteral("Vct_Venc%1").arg(i));
    b.primaryKey(QStringLiteral("Filial;Vct_Codigo"));
    return b;
}

TableDef bankingTownTable()
{
    // Cod_Praca is six characters wide, as is Praca_Banc in CLIFOR.DB; the Nome index serves
    // lookups by Praca_Nome.
    return TableBuilder(QStringLiteral("Praca.db"))
        .text(QStringLiteral("Cod_Praca"), 6)
        .text(QStringLiteral("Praca_Nome"), 40)
        .primaryKey(QStringLiteral("Cod_Praca"))
        .index(QStringLiteral("Nome"), QStringLiteral("Praca_Nome"));
}

TableDef countryTable()
{
    // CODIGO is four characters wide, as Cod_Pais is in CLIFOR.DB and in the change log; ID_NOME
    // indexes NOME.
    return TableBuilder(QStringLiteral("PAISES.DB"))
        .text(QStringLiteral("CODIGO"), 4)
        .text(QStringLiteral("NOME"), 60)
        .text(QStringLiteral("CodGiaRS"), 3)
        .primaryKey(QStringLiteral("CODIGO"))
        .index(QStringLiteral("ID_NOME"), QStringLiteral("NOME"));
}

// The municipality update looks records up by name and code together.
TableDef municipalityTable()
{
    // Because the key is the name followed by the code, one CoMunicipio stored under two spellings
    // of the name makes two rows. CoMunicipio is seven characters wide, as are CodMunicipio and
    // CodMuniEnt in CLIFOR.DB.
    return TableBuilder(QStringLiteral("MUNIC.DB"))
        .text(QStringLiteral("NoMunicipio"), 40)
        .text(QStringLiteral("CoMunicipio"), 7)
        .text(QStringLiteral("InFaixa"), 1)
        .text(QStringLiteral("CoCep"), 5)
        .text(QStringLiteral("CodMunRsGiaB"), 7)
        .text(QStringLiteral("CodMunicDIPJ"), 4)
        .primaryKey(QStringLiteral("NoMunicipio;CoMunicipio"));
}

TableDef stateTable()
{
    // Keyed by the two-character SgUf, the width of the ESTADO, EST_COB and EST_ENT columns of
    // CLIFOR.DB.
    return TableBuilder(QStringLiteral("UF.DB"))
        .text(QStringLiteral("SgUf"), 2)
        .text(QStringLiteral("CoUf"), 2)
        .text(QStringLiteral("NoUf"), 19)
        .primaryKey(QStringLiteral("SgUf"));
}

TableDef lineOfBusinessTable()
{
    // Codigo is an integer key, and the table has no Filial column, so the list is common to every
    // Filial.
    return TableBuilder(QStringLiteral("RamoAtiv.DB"))
        .integer(QStringLiteral("Codigo"))
        .text(QStringLiteral("Descricao"), 40)
        .primaryKey(QStringLiteral("Codigo"));
}

TableDef taxClassTable()
{
    // Keyed by Codigo, with the Alfa index for searching or listing by Descricao.
    return TableBuilder(QStringLiteral("Enquadra.db"))
        .smallInt(QStringLiteral("Codigo"))
        .text(QStringLiteral("Descricao"), 40)
        .primaryKey(QStringLiteral("Codigo"))
        .index(QStringLiteral("Alfa"), QStringLiteral("Descricao"));
}

TableDef stampTable()
{
    // A named builder for the loop that adds CAR_DESC1 to CAR_DESC6, six text columns of 100
    // characters each, after Car_Codigo.
    TableBuilder b(QStringLiteral("Carimbo.DB"));
    b.smallInt(QStringLiteral("Car_Codigo"));
    for (int i = 1; i <= 6; ++i)
        b.text(QStringLiteral("CAR_DESC%1").arg(i), 100);
    b.primaryKey(QStringLiteral("Car_Codigo"));
    return b;
}

TableDef accountsTable()
{
    // Kept per Filial and keyed by Filial and Cod_Reduz.
    TableBuilder b(QStringLiteral("Contas.DB"));
    b.smallInt(QStringLiteral("Filial"))
        .integer(QStringLiteral("Cod_Reduz"))
        .text(QStringLiteral("NOME"), 40)
        .text(QStringLiteral("BALANCETE"), 1)
        .text(QStringLiteral("SAIBALANCO"), 1)
        .text(QStringLiteral("SAIDEMO"), 1)
        .integer(QStringLiteral("ContraP"))
        .smallInt(QStringLiteral("Cod_Icm"))
        .smallInt(QStringLiteral("Cod_Ipi"));
    // Adds Nivel1 to Nivel9 as small integers between Cod_Ipi and ContaReferencialSped.
    for (int i = 1; i <= 9; ++i)
        b.smallInt(QStringLiteral("Nivel%1").arg(i));
    b.text(QStringLiteral("ContaReferencialSped"), 30)
        .primaryKey(QStringLiteral("Filial;Cod_Reduz"));
    return b;
}

// Builds one small table per level from the number: level 3 gives Conniv3.DB with Filial, Nivel3
// and Descric3, keyed on "Filial;Nivel3".
TableDef accountLevelTable(int level)
{
    // Computed once, because the same column name is both a field and the second part of the key.
    const QString nivel = QStringLiteral("Nivel%1").arg(level);
    return TableBuilder(QStringLiteral("Conniv%1.DB").arg(level))
        .smallInt(QStringLiteral("Filial"))
        .smallInt(nivel)
        .text(QStringLiteral("Descric%1").arg(level), 40)
        .primaryKey(QStringLiteral("Filial;") + nivel);
}

// One seller per product group of a client.
TableDef groupSellerTable()
{
    // With Nivel2 in the key there is one Cod_Vende for each Filial, Cod_Clifor and Nivel2; a
    // second seller for the same group would repeat the key.
    return TableBuilder(QStringLiteral("CLPRVEND.DB"))
        .smallInt(QStringLiteral("Filial"))
        .integer(QStringLiteral("Cod_Clifor"))
        .smallInt(QStringLiteral("Nivel2"))
        .integer(QStringLiteral("Cod_Vende"))
        .primaryKey(QStringLiteral("Filial;Cod_Clifor;Nivel2"));
}

TableDef productGroupTable()
{
    // Has the same columns as accountLevelTable(2), Filial, Nivel2 and Descric2, but is stored
    // under its own file name, Estniv2.DB.
    return TableBuilder(QStringLiteral("Estniv2.DB"))
        .smallInt(QStringLiteral("Filial"))
        .smallInt(QStringLiteral("Nivel2"))
        .text(QStringLiteral("Descric2"), 40)
        .primaryKey(QStringLiteral("Filial;Nivel2"));
}

} // namespace

// A client's body measures for a made-to-measure jacket and trousers, one row per order
// (ticket) number of the company.
TableDef garmentMeasuresTable()
{
    // Declared outside the anonymous namespace, so the function has external linkage and can be
    // called apart from partnerTables(). The named builder lets two loops add measure columns.
    TableBuilder b(QStringLiteral("Clifor_MedidasConfec.DB"));
    b.integer(QStringLiteral("Filial"))
        .integer(QStringLiteral("Cod_clifor"))
        .date(QStringLiteral("Data"))
        .integer(QStringLiteral("Numero"))
        .text(QStringLiteral("Jqt_Modelo"), 6);
    // Adds sixteen jacket measures as floating columns with no display pattern; QLatin1String
    // turns each literal into the column name.
    for (const char *measure :
         {"Jqt_OmbroaOmbro", "Jqt_AlturaCosta", "Jqt_AlturaCotovelo1", "Jqt_AlturaCotovelo2",
          "Jqt_AlturaCotovelo3", "Jqt_Ombro", "Jqt_OmbroHSeio", "Jqt_ComprimentoManga",
          "Jqt_Peito", "Jqt_Barriga", "Jqt_Cintura", "Jqt_ACava", "Jqt_Biceps", "Jqt_Pescoco",
          "Jqt_AnteBraco", "Jqt_Punho"})
        b.floating(QLatin1String(measure));
    // The columns between the two loops mix text, date, memo and integer fields; Calca_Modelo
    // comes last, right before the trouser measures.
    b.text(QStringLiteral("Jqt_GolaStrech"), 1)
        .date(QStringLiteral("Embarque_DtPrev"))
        .text(QStringLiteral("EmbarquePago"), 1)
        .integer(QStringLiteral("Embarque_Vendedor"))
        .text(QStringLiteral("Aces_BotaNro"), 10)
        .text(QStringLiteral("Aces_Luva"), 20)
        .text(QStringLiteral("Aces_Protetor"), 20)
        .text(QStringLiteral("Aces_MalaTanque"), 20)
        .text(QStringLiteral("Aces_Alforge"), 20)
        .memo(QStringLiteral("ObsCalca"))
        .memo(QStringLiteral("ObsJaqueta"))
        .text(QStringLiteral("Feira"), 40)
        .integer(QStringLiteral("Ordem"))
        .text(QStringLiteral("Confirma"), 1)
        .memo(QStringLiteral("Cores"))
        .text(QStringLiteral("Calca_Modelo"), 20);
    // Adds ten trouser measures the same way, after Calca_Modelo.
    for (const char *measure :
         {"Calca_Cintura", "Calca_Quadril", "Calca_ComprimetoTotal", "Calca_EntrePerna",
          "Calca_AlturaJoelho", "Calca_AlturaJoelho2", "Calca_CircCoxa", "Calca_AcJoe",
          "Calca_LarguraPanturrilha", "Calca_BocaPerna"})
        b.floating(QLatin1String(measure));
    // The key is only Filial and Numero, so a Numero must be unique across all clients of a
    // Filial; the Cliente index orders a client's rows by Data and then Numero.
    return b.text(QStringLiteral("Calca_StrechVirilha"), 1)
        .text(QStringLiteral("Calca_CosElastico"), 1)
        .text(QStringLiteral("Jqt_Referencia"), 20)
        .text(QStringLiteral("Calca_Referencia"), 20)
        .primaryKey(QStringLiteral("Filial;Numero"))
        .index(QStringLiteral("Cliente"), QStringLiteral("Filial;Cod_clifor;Data;Numero"));
}

// The colours a garment can be ordered in.
TableDef colourTable()
{
    // Descricao, up to 20 characters, is the only column and the key, so each colour text can
    // appear only once.
    return TableBuilder(QStringLiteral("Cores.db"))
        .text(QStringLiteral("Descricao"), 20, true)
        .primaryKey(QStringLiteral("Descricao"));
}

// Each call builds all definitions anew from the functions above and caches nothing, so a caller
// that needs the list more than once may keep its own copy.
QList<TableDef> partnerTables()
{
    // Gathers every table defined in this file, 36 in all: these 22 first, then the eight
    // account-level tables, then six more appended one at a time.
    QList<TableDef> tables{
        cliforTable(),       personalDataTable(), childrenTable(),       changeLogTable(),
        codeRangeTable(),    contactTable(),      remarksTable(),        renewalTable(),
        sellerTable(),       ratingTable(),       regionTable(),         bankTable(),
        carrierTable(),      paymentTermsTable(), bankingTownTable(),    countryTable(),
        municipalityTable(), stateTable(),        lineOfBusinessTable(), taxClassTable(),
        stampTable(),        accountsTable(),
    };
    // Levels 1 to 8 give Conniv1.DB to Conniv8.DB.
    for (int level = 1; level <= 8; ++level)
        tables.append(accountLevelTable(level));
    tables.append(groupSellerTable());
    tables.append(productGroupTable());
    tables.append(addressTable());
    tables.append(emailContactTable());
    tables.append(garmentMeasuresTable());
    tables.append(colourTable());
    return tables;
}

} // namespace store
