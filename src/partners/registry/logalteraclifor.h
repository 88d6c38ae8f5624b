#pragma once

#include "store/result.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace store {
class Query;
class Table;
} // namespace store

namespace partners {

// The change log of one partner, in date order; the parameters are ":Filial" and
// ":Cod_Clifor".
QStringList logAlteracaoSql();
store::Result abreLogAlteracao(store::Query &query, int filial, int codigo);

// ConsultaLogAlterao1Click: after the permission, shows the partner's change log in a
// maximised modal window.
void ConsultaLogAlteracaoClifor(int filial, int codigo, const QString &nome,
                                QWidget *parent = nullptr);

// Moves the partner under the table's cursor to the client ("0") or supplier ("1") system.
// Any other answer shows "Sistema incorreto" and changes nothing. A save that fails is
// cancelled (nothing stays locked); a swap that went through is written to the audit log.
// Answers whether the partner was saved.
bool trocaSistemaClifor(store::Table &clifor, const QString &resposta);

// TrocarSistemadoClienteFornecedor1Click: the permission, the confirmation and the question
// for the system, then the swap above.
void TrocarSistemaClifor(store::Table &clifor, QWidget *parent = nullptr);

} // namespace partners
