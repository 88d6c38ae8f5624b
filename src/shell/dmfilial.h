#pragma once

#include "store/query.h"
#include "store/table.h"

#include <QObject>
#include <QPointer>

namespace shell {

// The company tables, alive for the whole run. TFilial stands on the chosen company and the
// configuration tables follow it; the company window opens what it needs, other screens the
// rest.
class TDMFilial final : public QObject
{
    Q_OBJECT
public:
    explicit TDMFilial(QObject *parent = nullptr);
    ~TDMFilial() override;

    store::Table TFilial;
    store::Table TEscriCfg;
    store::Table TEstoqCfg;
    store::Table TCreCfg;
    store::Table TAcesso;
    store::Table TLimitCod;
    store::Table TFaturCfg;
    store::Table TPedidCfp;
    store::Table TFil;
    store::Table TContCfg;
    store::Table TDadosFilialCompl;
    store::Query QListaEmpresasDb; // the maker-wide company register

    // "003 - X": the register's code in three digits and its name.
    static QString calcCodNome(int codigo, const QString &nome);

private:
    void TFilialAfterPost();
    void TEscriCfgAfterPost();
    void TEstoqCfgAfterPost();
    void TDadosFilialComplAfterPost();
};

// The module's global reference.
inline QPointer<TDMFilial> DMFilial;

} // namespace shell
