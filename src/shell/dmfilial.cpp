/*
 * Keeps the company tables for the whole run: the configuration tables are indexed on Filial and
 * follow TFilial as their master, so moving TFilial to another company moves them too. The company
 * register query is built from three SQL pieces and gains a calculated code-and-name column. Four
 * of the tables flush each posted record at once and show the user any failure. The other tables
 * get no such write-through here.
 */
#include "shell/dmfilial.h"

#include "store/database.h"
#include "store/prompt.h"

#include <QDir>

namespace shell {

namespace {

// The detail is indexed on Filial and tied to the company table by that same field, so it shows
// only the rows of TFilial's current company. A failure to set the index is discarded, not
// reported.
void linkToCompany(store::Table &detail, store::Table &company)
{
    (void)detail.setIndexFieldNames(QStringLiteral("Filial"));
    detail.setMasterSource(&company, QStringLiteral("Filial"));
}

// A failed write-through is a store error like any other: the user sees it.
void writeThrough(store::Table &table)
{
    // Only a failed flush produces a message; a successful one is silent.
    if (const store::Result r = table.flush(); !r)
        prompt::error(r.message());
}

} // namespace

TDMFilial::TDMFilial(QObject *parent)
    : QObject(parent), TFilial(QStringLiteral("NORVAK"), QStringLiteral("Filial.DB")),
      TEscriCfg(QStringLiteral("NORVAK"), QStringLiteral("Escricfg.DB")),
      TEstoqCfg(QStringLiteral("NORVAK"), QStringLiteral("Estoqcfg.DB")),
      TCreCfg(QStringLiteral("NORVAK"), QStringLiteral("CRECFG.DB")),
      TAcesso(QStringLiteral("NORVAK"), QStringLiteral("Acesso.db")),
      TLimitCod(QStringLiteral("NORVAK"), QStringLiteral("LIMITCOD.DB")),
      TFaturCfg(QStringLiteral("NORVAK"), QStringLiteral("FATURCFG.DB")),
      TPedidCfp(QStringLiteral("NORVAK"), QStringLiteral("PEDIDCFG.DB")),
      TFil(QStringLiteral("NORVAK"), QStringLiteral("Filial.DB")),
      TContCfg(QStringLiteral("NORVAK"), QStringLiteral("CONTCFG.DB")),
      TDadosFilialCompl(QStringLiteral("NORVAK"), QStringLiteral("Filial2.DB")),
      QListaEmpresasDb(store::Databases::makerFolder())
{
    setObjectName(QStringLiteral("DMFilial"));
    // Seven tables follow TFilial; TAcesso, TLimitCod and TContCfg are not linked and keep their
    // own position.
    for (store::Table *detail :
         {&TEscriCfg, &TEstoqCfg, &TCreCfg, &TFaturCfg, &TPedidCfp, &TFil, &TDadosFilialCompl})
        linkToCompany(*detail, TFilial);

    // The pieces are appended in order: the column list, the register table read through a full
    // path, then sorting by name with the code as tie-breaker.
    QListaEmpresasDb.addSql(QStringLiteral(
        "SELECT Codigo, Nome, Diretorio, LOJA, MULTIEMPRESAS, CLIENTEUNICO, PRODUTOUNICO"));
    QListaEmpresasDb.addSql(
        QStringLiteral("FROM \"C:\\arquivos de programas\\norvak\\empresa.DB\" Empresa"));
    QListaEmpresasDb.addSql(QStringLiteral("ORDER BY Nome, Codigo"));
    QListaEmpresasDb.setDisplayFormat(QStringLiteral("Codigo"), QStringLiteral("000"));
    // Computed per row from that row's Codigo and Nome; the code read as a 64-bit integer is
    // narrowed to int.
    QListaEmpresasDb.addCalculatedField(
        {QStringLiteral("CalcCodNome"), store::FieldType::Text, 30, false, {}},
        [](const store::Dataset &ds, int row) -> QVariant {
            return calcCodNome(
                int(ds.valueAt(row, ds.fieldIndex(QStringLiteral("Codigo"))).toLongLong()),
                ds.valueAt(row, ds.fieldIndex(QStringLiteral("Nome"))).toString());
        });

    connect(&TFilial, &store::Dataset::afterPost, this, &TDMFilial::TFilialAfterPost);
    connect(&TEscriCfg, &store::Dataset::afterPost, this, &TDMFilial::TEscriCfgAfterPost);
    connect(&TEstoqCfg, &store::Dataset::afterPost, this, &TDMFilial::TEstoqCfgAfterPost);
    connect(&TDadosFilialCompl, &store::Dataset::afterPost, this,
            &TDMFilial::TDadosFilialComplAfterPost);
}

TDMFilial::~TDMFilial() = default;

QString TDMFilial::calcCodNome(int codigo, const QString &nome)
{
    // Code 3 with name "Extintores" gives "003 - Extintores". The result is cut to 30 characters,
    // the length declared for CalcCodNome. A code above 999 keeps all its digits.
    return (QStringLiteral("%1 - ").arg(codigo, 3, 10, QLatin1Char('0')) + nome).left(30);
}

void TDMFilial::TFilialAfterPost()
{
    writeThrough(TFilial);
}

void TDMFilial::TEscriCfgAfterPost()
{
    writeThrough(TEscriCfg);
}

void TDMFilial::TEstoqCfgAfterPost()
{
    writeThrough(TEstoqCfg);
}

void TDMFilial::TDadosFilialComplAfterPost()
{
    writeThrough(TDadosFilialCompl);
}

} // namespace shell
