/*
 * Decides whether a user holds a permission, reading from the database only on first use.
 * TemPermissao asks carrega for two lists kept in one static Caches. The first is the set of
 * permission names the user's active groups hold in the company, read by a join of the
 * groups-per-user, permissions-per-group and groups tables. The second is the catalogue of
 * descriptions by name. A name starting with "Bloqueia(o)" is a block, and holding a block means
 * refusal. permiteOperacao checks against the session's user and company when both control flags
 * are on, and descartaPermissoes empties the caches.
 */
#include "shell/permissao.h"

#include "shell/session.h"
#include "store/database.h"
#include "store/prompt.h"
#include "store/query.h"

#include <QHash>
#include <QSet>

#include <optional>

namespace shell {

namespace {

// Shared by every check until descartaPermissoes replaces it.
struct Caches
{
    // Keyed by the trimmed company text, a unit separator and the user, so "12" and " 12" share an
    // entry.
    QHash<QString, QSet<QString>> permissoes;        // names held, by company and user
    // Optional so that a catalogue read once, even an empty one, is told apart from one never
    // read.
    std::optional<QHash<QString, QString>> catalogo; // description by name
};

Caches &caches()
{
    static Caches instance;
    return instance;
}

QString crlf()
{
    return QStringLiteral("\r\n");
}

bool isBloqueio(const QString &permissao)
{
    // The prefix is compared case-sensitively: "Bloqueia(o)Venda" is a block, while
    // "bloqueia(o)Venda" is a grant.
    return permissao.startsWith(QLatin1String("Bloqueia(o)"));
}

store::Result leNomes(store::Query &query, QSet<QString> &nomes)
{
    if (const store::Result r = query.open(); !r)
        return r;
    // The column is checked once, before the loop reads it by name.
    if (const store::Result r = query.checkField(QStringLiteral("NomePermissao")); !r)
        return r;
    for (query.first(); !query.eof(); query.next()) {
        const QString nome = query.field(QStringLiteral("NomePermissao")).asString();
        // Rows with an empty name add nothing.
        if (!nome.isEmpty())
            nomes.insert(nome);
    }
    return {};
}

// The names the user's active groups hold in the company.
store::Result carregaPermissoes(const QString &banco, const QString &filial, const QString &usuario,
                                QSet<QString> &nomes)
{
    bool ok = false;
    // " 12 " gives 12; "A1" fails here, before any query runs.
    const int empresa = filial.trimmed().toInt(&ok);
    if (!ok)
        return store::Result::failure(QStringLiteral("empresa inválida: \"%1\"").arg(filial));
    store::Query query(banco);
    query.addSql(QStringLiteral(" SELECT Gruposporusuario.CodFilGrupo, "
                                "Permissoesporgrupo.CodGrupoUsuario, Gruposusuarios.DescGrupo, "
                                "Gruposporusuario.CodUsuario,"));
    query.addSql(QStringLiteral(" Permissoesporgrupo.Permissao, Permissoesporgrupo.NomePermissao, "
                                "Permissoesporgrupo.DescPermissao"));
    query.addSql(QStringLiteral(" FROM \"GruposPorUsuario.DB\" Gruposporusuario, "
                                "\"PermissoesPorGrupo.DB\" Permissoesporgrupo,"));
    query.addSql(QStringLiteral(" \"GruposUsuarios.db\" Gruposusuarios"));
    query.addSql(QStringLiteral(" WHERE   (Permissoesporgrupo.CodGrupoUsuario = "
                                "Gruposporusuario.CodGrupo)"));
    query.addSql(QStringLiteral(" AND  (Gruposusuarios.CodigoGrupo = Gruposporusuario.CodGrupo)"));
    query.addSql(QStringLiteral(" AND  (Gruposusuarios.Ativo = 'S')"));
    query.addSql(QStringLiteral(" AND Gruposporusuario.CodFilGrupo = :Filial and "
                                "Gruposporusuario.CodUsuario = :Usuario"));
    // Company and user are bound as parameters, not pasted into the SQL.
    query.setParam(QStringLiteral("Filial"), empresa);
    query.setParam(QStringLiteral("Usuario"), usuario);
    return leNomes(query, nomes);
}

store::Result carregaCatalogo(const QString &banco, QHash<QString, QString> &catalogo)
{
    store::Query query(banco);
    query.setSql(QStringLiteral("Select NomePermissao, DescPermissao from permissoes"));
    if (const store::Result r = query.open(); !r)
        return r;
    for (query.first(); !query.eof(); query.next()) {
        // Where a name appears twice, the later row's description replaces the earlier one.
        catalogo.insert(query.field(QStringLiteral("NomePermissao")).asString(),
                        query.field(QStringLiteral("DescPermissao")).asString());
    }
    return {};
}

// The permissions of the company's user and the catalogue, read on first use and kept. A
// failed read keeps nothing, so the next check tries again.
store::Result carrega(const QString &banco, const QString &filial, const QString &usuario,
                      const QSet<QString> *&nomes, const QHash<QString, QString> *&catalogo)
{
    Caches &c = caches();
    const QString chave = filial.trimmed() + QLatin1Char('\x1f') + usuario;
    auto held = c.permissoes.constFind(chave);
    if (held == c.permissoes.constEnd()) {
        QSet<QString> lidos;
        if (const store::Result r = carregaPermissoes(banco, filial, usuario, lidos); !r)
            return r;
        // Permissions read here are kept even when the catalogue read below fails; the next check
        // then reads only the catalogue.
        held = c.permissoes.insert(chave, lidos);
    }
    if (!c.catalogo) {
        QHash<QString, QString> lido;
        if (const store::Result r = carregaCatalogo(banco, lido); !r)
            return r;
        c.catalogo = lido;
    }
    // Pointers into the cache; TemPermissao uses them before any other call changes it.
    nomes = &*held;
    catalogo = &*c.catalogo;
    return {};
}

QString avisoBloqueio(const QString &usuario, const QString &descricao, const QString &nome)
{
    return QStringLiteral("O usuário ") + usuario +
           QStringLiteral(" possui BLOQUEIO de acesso para esta função! ") + crlf() + crlf() +
           QStringLiteral("Nome Bloqueio : ") + descricao + crlf() +
           QStringLiteral("Nome Interno   : ") + nome + crlf() + crlf() +
           QStringLiteral("Entre em contato com o administrador de sistema!");
}

QString avisoSemPermissao(const QString &usuario, const QString &descricao, const QString &nome)
{
    return QStringLiteral("O usuário ") + usuario +
           QStringLiteral(" não possui permissão de acesso para esta função! ") + crlf() + crlf() +
           QStringLiteral("Nome Permissão : ") + descricao + crlf() +
           QStringLiteral("Nome Interno   : ") + nome + crlf() + crlf() +
           QStringLiteral("Entre em contato com o administrador de sistema para que atribua "
                          "esta permissão ao seu grupo de usuários!");
}

} // namespace

bool TemPermissao(const QString &banco, const QString &filial, const QString &usuario,
                  const QString &permissao, const QString &nivel, bool mostraMensagem)
{
    const bool bloqueio = isBloqueio(permissao);
    const QSet<QString> *nomes = nullptr;
    const QHash<QString, QString> *catalogo = nullptr;
    // A blank or all-space bank name means the alias's database.
    const QString database =
        banco.trimmed().isEmpty() ? store::Databases::aliasName() : banco.trimmed();
    if (const store::Result r = carrega(database, filial, usuario, nomes, catalogo); !r) {
        prompt::error(QStringLiteral("Erro na leitura de permissão : ") + permissao +
                      QStringLiteral(" ERRO : ") + r.message());
        return bloqueio; // refused either way: a grant not held, a block held
    }
    // A supervisor holds every grant, but no block he was not given.
    const bool possui = nomes->contains(permissao) || (!bloqueio && nivel == QLatin1String("SUP"));
    // A message is due when the answer refuses: a grant not held (false, false) or a block held
    // (true, true).
    if (mostraMensagem && bloqueio == possui) {
        // A name missing from the catalogue shows an empty description.
        const QString descricao = catalogo->value(permissao);
        prompt::warning(bloqueio ? avisoBloqueio(usuario, descricao, permissao)
                                 : avisoSemPermissao(usuario, descricao, permissao));
    }
    // For a block, true means the user holds the block.
    return possui;
}

void descartaPermissoes()
{
    // Both caches go, so the next check reads the database again.
    caches() = Caches();
}

bool permiteOperacao(const QString &permissao)
{
    const Session &s = session();
    // With either control flag off, every operation is allowed without reading anything.
    if (!s.ControlePermissao1 || !s.ControlePermissao2)
        return true;
    return TemPermissao(s.BancoPermissoes, s.FilialAtualTexto, s.UsuarioAtual, permissao,
                        s.NivelUsuario, true);
}

} // namespace shell
