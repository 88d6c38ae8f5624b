#pragma once

#include "store/result.h"

#include <QDateTime>
#include <QString>

namespace shell {

// Writes an entry of the system audit log: one row in the month's table
// LogSys_MM_YYYY.db, and the window, action and table names in the catalogue
// LogSys_Tipos.db. Action letters: L Login, A Acesso, C Consulta, E Editar, X Excluir,
// I Inserir, S Autentica Senha, R Relatorio. An empty user is written as "Nenhum". A failure
// is shown to the user; the caller goes on, as its own operation already succeeded.
void GravaLogSistema(int filial, const QString &janela, const QString &acao, const QString &usuario,
                     const QString &tabela, const QString &log);

// The same entry at a given moment (date, time and month table all come from it), reporting
// a failure as a value instead of showing it.
store::Result gravaLogSistema(const QDateTime &momento, int filial, const QString &janela,
                              const QString &acao, const QString &usuario, const QString &tabela,
                              const QString &log);

// "LogSys_12_2026.db" for a day of December 2026.
QString tabelaLogSistema(const QDate &dia);

} // namespace shell
