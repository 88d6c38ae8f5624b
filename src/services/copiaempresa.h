#pragma once

#include <QString>

class QWidget;

namespace services {

// Copies one row of a table of this company's data into the same table of another company's
// data, the company being chosen from the maker-wide register (empresa.DB) with the lookup
// dialog and remembered for the rest of the run.
//
// camposChave names the table's key fields joined by "|" ("Filial|Cod_Clifor|Codigo") and
// valoresChave gives the row's values as they are shown, in the same order (an empty text
// value stands for a blank field). The row is added to the other company's table, or, when a
// row with that key is already there and the user agrees, written over it; fields are matched
// by name, and an auto-numbered field is numbered by the other company's table, so a table
// keyed by one always gets a new row. esquece forgets the remembered company first; pergunta
// asks for the company even when one is remembered. Every refusal is told to the user.
// Answers whether the row was written.
bool CopiaParaEmpresa(QWidget *owner, const QString &camposChave, const QString &valoresChave,
                      const QString &tabela, bool esquece, bool pergunta);

} // namespace services
