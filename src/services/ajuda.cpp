/*
 * Builds help addresses from the base set in section Ajuda, key Endereco, and opens them with the
 * desktop's associated program. The user is warned when no address is set and told when opening
 * fails.
 */
#include "services/ajuda.h"

#include "shell/config.h"
#include "store/prompt.h"

#include <QDesktopServices>

namespace services {

QUrl enderecoAjuda(const QString &caminho)
{
    QString base = shell::configValue(QStringLiteral("Ajuda"), QStringLiteral("Endereco"));
    if (base.isEmpty())
        return {};
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // Trailing slashes of the base and one leading slash of the path are dropped, and a single
    // slash is put between them: base "/docs//" with "/a.html" gives "/docs/a.html".
    const QUrl url(base + QLatin1Char('/') + caminho.mid(caminho.startsWith(QLatin1Char('/'))));
    return url.isValid() && !url.scheme().isEmpty() ? url : QUrl();
}

bool AbreAjuda(const QString &caminho)
{
    const QUrl url = enderecoAjuda(caminho);
    if (!url.isValid()) {
        prompt::warning(QStringLiteral("Endereço da ajuda não configurado.\nInforme-o em "
                                       "ConfigNorvak.ini, seção [Ajuda], chave Endereco."));
        return false;
    }
    if (!QDesktopServices::openUrl(url)) {
        prompt::error(QStringLiteral("Não foi possível abrir a ajuda em ") + url.toString());
        return false;
    }
    return true;
}

} // namespace services
