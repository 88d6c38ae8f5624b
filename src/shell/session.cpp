/*
 * Keeps the single Session of the run, and copies the company part of it from a company row when a
 * company is entered.
 */
#include "shell/session.h"

#include "store/dataset.h"

namespace shell {

Session &session()
{
    // A function-local static: it is built on the first call and shared by every later caller.
    static Session state;
    return state;
}

void enterCompany(store::Dataset &filial)
{
    Session &s = session();
    s.FilialAtual = int(filial.field(QStringLiteral("Filial")).asInteger());
    // Filled right after FilialAtual so the two never differ; screens paste this text into SQL.
    s.FilialAtualTexto = QString::number(s.FilialAtual);
    s.SistemaAtual = sistemaExtintor();
    s.NomeEmpresa = filial.field(QStringLiteral("Nome")).asString();
    s.FatModNf = int(filial.field(QStringLiteral("FatModNf")).asInteger());
    s.DataProces = filial.field(QStringLiteral("DataProces")).asDate();
}

} // namespace shell
