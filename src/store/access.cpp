/*
 * Declares the tables of user administration and of the logs as TableDef values built with
 * TableBuilder. accessTables covers users' groups per company, the groups themselves, the
 * permissions of each group and the catalogue of permission names; the catalogue gathers it into
 * the data tables. The log builders take the file name from the caller, so that the same
 * declaration serves every month's table.
 */
#include "store/access.h"

namespace store {

// A user's membership key includes the company (CodFilGrupo), so the same user may belong to the
// same group in several companies. A group's permission is keyed by its number, and the permission
// catalogue by its name, so each name appears only once.
QList<TableDef> accessTables()
{
    return {
        TableBuilder(QStringLiteral("GruposPorUsuario.DB"))
            .integer(QStringLiteral("CodFilGrupo"))
            .integer(QStringLiteral("CodGrupo"))
            .text(QStringLiteral("CodUsuario"), 6)
            .primaryKey(QStringLiteral("CodFilGrupo;CodGrupo;CodUsuario")),
        TableBuilder(QStringLiteral("GruposUsuarios.db"))
            .integer(QStringLiteral("CodigoGrupo"))
            .text(QStringLiteral("DescGrupo"), 60)
            .text(QStringLiteral("Ativo"), 1)
            .primaryKey(QStringLiteral("CodigoGrupo")),
        TableBuilder(QStringLiteral("PermissoesPorGrupo.DB"))
            .integer(QStringLiteral("CodGrupoUsuario"))
            .integer(QStringLiteral("Permissao"))
            .text(QStringLiteral("NomePermissao"), 60)
            .text(QStringLiteral("DescPermissao"), 100)
            .primaryKey(QStringLiteral("CodGrupoUsuario;Permissao")),
        TableBuilder(QStringLiteral("permissoes"))
            .text(QStringLiteral("NomePermissao"), 60)
            .text(QStringLiteral("DescPermissao"), 100)
            .primaryKey(QStringLiteral("NomePermissao")),
    };
}

// It has no primary key, so nothing stops the same kind and name from being stored twice.
TableDef systemLogTypesTable()
{
    // Kind "J" window, "A" action, "T" table, and the name; only ever appended to.
    return TableBuilder(QStringLiteral("LogSys_Tipos.db"))
        .text(QStringLiteral("Tipo"), 1)
        .text(QStringLiteral("Campo"), 60);
}

// It has no key, so two identifications of the same user at the same moment are both kept. Usuario
// has 6 characters, as Usuarios.Codigo does.
TableDef accessLogTable(const QString &fileName)
{
    return TableBuilder(fileName)
        .dateTime(QStringLiteral("DataHora"))
        .text(QStringLiteral("Tabela"), 20)
        .text(QStringLiteral("Acesso"), 30)
        .text(QStringLiteral("Registro"), 100)
        .text(QStringLiteral("Operacao"), 1)
        .text(QStringLiteral("Usuario"), 6);
}

// The six leading fields are required. The key ends in AutoInc, so rows that are equal in every
// other key field still differ.
TableDef systemLogTable(const QString &fileName)
{
    const bool required = true;
    return TableBuilder(fileName)
        .integer(QStringLiteral("Filial"), required)
        .date(QStringLiteral("Data"), required)
        .field({QStringLiteral("Hora"), FieldType::Time, 0, required, {}})
        .text(QStringLiteral("Janela"), 60, required)
        .text(QStringLiteral("Acao"), 1, required)
        .text(QStringLiteral("Usuario"), 6, required)
        .autoInc(QStringLiteral("AutoInc"))
        .text(QStringLiteral("Tabela"), 30)
        .text(QStringLiteral("Log"), 250)
        .primaryKey(QStringLiteral("Filial;Data;Hora;Janela;Acao;Usuario;AutoInc"))
        // Numbered by the store; unique on its own, so two workstations writing at the same
        // moment can never share a number.
        .unique(QStringLiteral("AutoInc"));
}

} // namespace store
