/*
 * Declares the company-level tables as TableDef values, one builder chain per table, with each
 * chain naming its columns in order and ending with the primary key. companyTables lists the
 * tables of a data directory: the company row, its second settings row, the stock configuration,
 * the other modules' configuration rows, operation passwords, users and named per-company
 * parameters. makerCompanyTables lists the one table of the maker folder, the list of companies.
 * Nothing here touches rows: the catalogue joins these lists with the other modules' lists, and
 * opening a database creates the tables that are missing.
 */
#include "store/company.h"

namespace store {

namespace {

// One row per company number. It holds the company's name, address, tax numbers, billing switches,
// counters, printer settings and logo. Most one-letter text columns hold a single code character.
TableDef filialTable()
{
    // The number after each text column is its declared size, and some floating columns carry a
    // pattern text such as "#0.00". Column names keep the letter case written here: NOME, FATMODNF
    // and DATAPROCES are upper case, the newer columns are mixed. The key names only Filial, so a
    // second row with the same company number cannot be stored.
    return TableBuilder(QStringLiteral("Filial.DB"))
        .integer(QStringLiteral("Filial"))
        .smallInt(QStringLiteral("FATMODNF"))
        .text(QStringLiteral("NOME"), 60)
        .text(QStringLiteral("FIL_ENDERE"), 40)
        .smallInt(QStringLiteral("FIL_NUMERO"))
        .text(QStringLiteral("FIL_COMPLE"), 20)
        .text(QStringLiteral("FIL_CIDADE"), 20)
        .text(QStringLiteral("FIL_BAIRRO"), 17)
        .text(QStringLiteral("FIL_ESTADO"), 2)
        .text(QStringLiteral("FIL_CEP"), 8)
        .text(QStringLiteral("FIL_FONE"), 11)
        .text(QStringLiteral("FIL_FAX"), 11)
        .floating(QStringLiteral("PERCENT_L2"))
        .floating(QStringLiteral("PERCENT_L3"))
        .floating(QStringLiteral("PERCENT_L4"))
        .floating(QStringLiteral("PERCENT_L5"))
        .floating(QStringLiteral("PERCENT_L6"))
        .text(QStringLiteral("COMIS_PVE"), 1)
        .text(QStringLiteral("CGC"), 18)
        .text(QStringLiteral("INSCEST"), 16)
        .text(QStringLiteral("INSCMUN"), 16)
        .floating(QStringLiteral("PERCL1SCDE"))
        .floating(QStringLiteral("PERCL2SCDE"))
        .floating(QStringLiteral("PERCL1SCFE"))
        .floating(QStringLiteral("PERCL2SCFE"))
        .text(QStringLiteral("TIPO_DUPL"), 12)
        .smallInt(QStringLiteral("FATMODDPL"))
        .smallInt(QStringLiteral("FATMODBLOQ"))
        .smallInt(QStringLiteral("FATQTITNF"))
        .smallInt(QStringLiteral("FATTAM_OBS"))
        .text(QStringLiteral("FATLIMCRED"), 1)
        .text(QStringLiteral("FATDESCPRO"), 1)
        .text(QStringLiteral("FATPRECOCL"), 1)
        .text(QStringLiteral("FATCODREFE"), 1)
        .smallInt(QStringLiteral("FATHISTEST"))
        .text(QStringLiteral("FATNATOPER"), 2)
        .text(QStringLiteral("FATVDACUST"), 1)
        .text(QStringLiteral("FATDIASATR"), 1)
        .smallInt(QStringLiteral("FATOBSCOMP"))
        .text(QStringLiteral("MAOOBRA"), 1)
        .text(QStringLiteral("USATAMANHO"), 1)
        .text(QStringLiteral("USAMETRCUB"), 1)
        .text(QStringLiteral("BLOQSLDNEG"), 1)
        .floating(QStringLiteral("PERC_ISSQN"), QStringLiteral("#0.00"))
        .text(QStringLiteral("USA3NOMENF"), 1)
        .text(QStringLiteral("USAPETICAO"), 1)
        .text(QStringLiteral("USAOS"), 1)
        .text(QStringLiteral("DIRCOBOL"), 40)
        .text(QStringLiteral("INSCSCI"), 11)
        .text(QStringLiteral("DIREMP1"), 30)
        .text(QStringLiteral("DIREMP2"), 30)
        .text(QStringLiteral("DIREMP3"), 30)
        .text(QStringLiteral("MCRE"), 10)
        .text(QStringLiteral("MFAT"), 10)
        .text(QStringLiteral("MEST"), 10)
        .text(QStringLiteral("MESC"), 10)
        .text(QStringLiteral("MPDCP"), 10)
        .text(QStringLiteral("MFOL"), 10)
        .text(QStringLiteral("MCON"), 10)
        .text(QStringLiteral("MPCP"), 10)
        .floating(QStringLiteral("PERTRIBFRE"))
        .smallInt(QStringLiteral("MODFICHTEC"))
        .smallInt(QStringLiteral("MODORDSERV"))
        .text(QStringLiteral("OBSERVPROD"), 1)
        .text(QStringLiteral("DADOSPESSO"), 1)
        .text(QStringLiteral("TIPODESCIT"), 1)
        .text(QStringLiteral("TIPOTRIBUT"), 2)
        .date(QStringLiteral("DATAPROCES"))
        .floating(QStringLiteral("VELPORTSER"))
        .integer(QStringLiteral("UltimaNota"))
        .integer(QStringLiteral("UltOrdComp"))
        .integer(QStringLiteral("UltOrdServ"))
        .integer(QStringLiteral("TDoc_Cod"))
        .smallInt(QStringLiteral("Cod_Histo"))
        .smallInt(QStringLiteral("Reduzido"))
        .smallInt(QStringLiteral("Cod_CCusto"))
        .integer(QStringLiteral("UltimCupom"))
        .integer(QStringLiteral("UltPedido"))
        .smallInt(QStringLiteral("Est_Hist"))
        .text(QStringLiteral("PortaEcf"), 5)
        .text(QStringLiteral("ModeloEcf"), 10)
        .text(QStringLiteral("Fantasia1"), 30)
        .text(QStringLiteral("Fantasia2"), 15)
        .floating(QStringLiteral("PrecoAB"))
        .integer(QStringLiteral("Cod_Deposi"))
        .date(QStringLiteral("Base"))
        .integer(QStringLiteral("Nro_Autent"))
        .text(QStringLiteral("Troca_Merc"), 1)
        .text(QStringLiteral("Email"), 50)
        .floating(QStringLiteral("Perc_MP135"), QStringLiteral("#0.00"))
        .boolean(QStringLiteral("TermServ"))
        .text(QStringLiteral("Banco"), 25)
        .text(QStringLiteral("Agencia"), 25)
        .text(QStringLiteral("Conta"), 10)
        .boolean(QStringLiteral("Simples"))
        .smallInt(QStringLiteral("ModeloNF"))
        .boolean(QStringLiteral("FechaCaixa"))
        .integer(QStringLiteral("Cod_Rural"))
        .text(QStringLiteral("CodMunicipio"), 7)
        .floating(QStringLiteral("PercIcmsSimples"), QStringLiteral("#0.00000"))
        .text(QStringLiteral("Cod_CNAE"), 7)
        .blob(QStringLiteral("Logomarca"))
        .text(QStringLiteral("Site_HomePage"), 60)
        .floating(QStringLiteral("Per_Pis"))
        .floating(QStringLiteral("Per_Cofins"))
        .text(QStringLiteral("SerieNf"), 3)
        .text(QStringLiteral("SerieNfScan"), 3)
        .integer(QStringLiteral("UltimoNumeroNfScan"))
        .text(QStringLiteral("HabilitaNfScan"), 1)
        .date(QStringLiteral("DhEmiNfeContingencia"))
        .text(QStringLiteral("HrEmiNfeContingencia"), 8)
        .text(QStringLiteral("JustEmiNfeContingencia"), 200)
        .text(QStringLiteral("IeSubstTributaria"), 14)
        .text(QStringLiteral("Crt_CodRegTributario"), 1)
        .floating(QStringLiteral("PERC_IRRF"), QStringLiteral("#0.00"))
        .integer(QStringLiteral("NumLotePcp"))
        .primaryKey(QStringLiteral("Filial"));
}

// A second row per company, kept apart from Filial.DB with the same key. A company may have a row
// in one table and none in the other, since declaring the key does not create the row.
TableDef filial2Table()
{
    return TableBuilder(QStringLiteral("Filial2.DB"))
        .integer(QStringLiteral("Filial"))
        .text(QStringLiteral("SpedCTB_Sign_Nome"), 60)
        .text(QStringLiteral("SpedCTB_Sign_Cpf"), 11)
        .text(QStringLiteral("SpedCTB_NumLivro"), 10)
        .text(QStringLiteral("SpedCTB_NatLivro"), 20)
        .date(QStringLiteral("DataArqConstitutivos"))
        .text(QStringLiteral("Nire"), 20)
        .text(QStringLiteral("Cod_municipal_servicos"), 8)
        .text(QStringLiteral("SpedEFD_IndNatPessJur"), 2)
        .text(QStringLiteral("SpedEFD_AtivPredom"), 1)
        .text(QStringLiteral("DddFone1"), 3)
        .primaryKey(QStringLiteral("Filial"));
}

TableDef estoqCfgTable()
{
    // Filial is declared here as smallInt, while Filial.DB declares it as integer. The key is
    // again the company number alone, so each company has at most one stock configuration row.
    return TableBuilder(QStringLiteral("Estoqcfg.DB"))
        .smallInt(QStringLiteral("Filial"))
        .text(QStringLiteral("CRECOB"), 1)
        .text(QStringLiteral("CONTABIL"), 1)
        .date(QStringLiteral("Data"))
        .integer(QStringLiteral("UltimaNota"))
        .floating(QStringLiteral("Perc_MP135"))
        .primaryKey(QStringLiteral("Filial"));
}

// The other modules' configuration rows: this application only links them to the company,
// so they declare the company number alone; a stored table keeps whatever else it has.
TableDef moduleConfigTable(const QString &fileName)
{
    // Each of the five module tables passed in from companyTables gets this same shape. Its key
    // gives one row per company in each table.
    return TableBuilder(fileName)
        .smallInt(QStringLiteral("Filial"))
        .primaryKey(QStringLiteral("Filial"));
}

} // namespace

// Builds a fresh list on each call; the catalogue calls it once and keeps the result.
QList<TableDef> companyTables()
{
    // Acesso.db is keyed by an integer access code. SenhaOperacao compares Conteudo with the typed
    // password after upper-casing and trimming both, and a blank Conteudo leaves the operation
    // unguarded. Inf_Usuario is handed to the dialog to decide whether the user must also identify
    // himself. Usuarios.Codigo has 6 characters, as the Usuario columns of the log tables do.
    // ParametrosEmpresa is keyed by the company and the parameter code, so each company numbers
    // its own parameters and the same code may recur across companies. Its company column is
    // spelled "filial" in lower case.
    return {
        filialTable(),
        filial2Table(),
        estoqCfgTable(),
        moduleConfigTable(QStringLiteral("Escricfg.DB")),
        moduleConfigTable(QStringLiteral("CRECFG.DB")),
        moduleConfigTable(QStringLiteral("FATURCFG.DB")),
        moduleConfigTable(QStringLiteral("PEDIDCFG.DB")),
        moduleConfigTable(QStringLiteral("CONTCFG.DB")),
        // Operation passwords by access code, and the users who identify themselves.
        TableBuilder(QStringLiteral("Acesso.db"))
            .integer(QStringLiteral("Codigo"))
            .text(QStringLiteral("Conteudo"), 20)
            .text(QStringLiteral("Descricao"), 30)
            .text(QStringLiteral("Inf_Usuario"), 1)
            .primaryKey(QStringLiteral("Codigo")),
        TableBuilder(QStringLiteral("Usuarios.db"))
            .text(QStringLiteral("Codigo"), 6)
            .text(QStringLiteral("Senha"), 8)
            .text(QStringLiteral("Nivel"), 10)
            .primaryKey(QStringLiteral("Codigo")),
        // Named settings per company; each row holds its value in the column of its kind.
        TableBuilder(QStringLiteral("ParametrosEmpresa.DB"))
            .integer(QStringLiteral("filial"))
            .integer(QStringLiteral("CodParametro"))
            .text(QStringLiteral("DescParametro"), 100)
            .text(QStringLiteral("NomeParametro"), 60)
            .text(QStringLiteral("ValorStr"), 250)
            .floating(QStringLiteral("ValorNumerico"))
            .memo(QStringLiteral("ValorWide"))
            .blob(QStringLiteral("ValorOleObject"))
            .boolean(QStringLiteral("ValorBoolean"))
            .primaryKey(QStringLiteral("filial;CodParametro")),
    };
}

// The list of companies kept in the maker folder, not in a data directory. Each row is keyed by a
// small-integer Codigo and names its company and its Diretorio (30 characters).
QList<TableDef> makerCompanyTables()
{
    // Codigo is declared through field() instead of smallInt() so that it can carry the extra
    // "000" text. Its fourth member is false, so the column is not required.
    return {
        TableBuilder(QStringLiteral("empresa.DB"))
            .field({QStringLiteral("Codigo"), FieldType::SmallInt, 0, false, QStringLiteral("000")})
            .text(QStringLiteral("Nome"), 30)
            .text(QStringLiteral("Diretorio"), 30)
            .smallInt(QStringLiteral("LOJA"))
            .boolean(QStringLiteral("MULTIEMPRESAS"))
            .boolean(QStringLiteral("CLIENTEUNICO"))
            .boolean(QStringLiteral("PRODUTOUNICO"))
            .primaryKey(QStringLiteral("Codigo")),
    };
}

} // namespace store
