/*
 * Turns a state abbreviation into the address of its Sintegra consultation page and opens that
 * page. A fixed table pairs each of the 27 abbreviations with a default host and a path.
 * paginaSintegra finds the row, reads the host from the configuration section "Sintegra" under the
 * abbreviation's key (the table's host is the fallback), tidies it and appends the path.
 * AbreSintegra builds that address and hands it to the desktop, warning the user when the address
 * is invalid or cannot be opened.
 */
#include "services/sintegra.h"

#include "services/desktop.h"
#include "shell/config.h"
#include "store/prompt.h"

namespace services {

namespace {

// One row per state. The host has no scheme and the path starts with "/", so host + path gives a
// whole address.
struct StatePage
{
    const char *uf;
    const char *host; // default of the setting
    const char *path; // path and query of the consultation page
};

// Searched from the top, first match wins; each abbreviation appears once, so the order does not
// matter.
constexpr StatePage kPages[] = {
    {"RS", "www.sefaz.rs.gov.br", "/asp/SEF_root/inf/sintegra_entrada.asp"},
    {"SC", "sistemas3.sef.sc.gov.br", "/sintegra"},
    {"PR", "www.sintegra.fazenda.pr.gov.br", "/sintegra/"},
    {"SP", "pfeserv1.fazenda.sp.gov.br", "/sintegrapfe/consultaSintegraServlet"},
    {"MS", "www1.sefaz.ms.gov.br", "/Cadastro/sintegra/cadastromsCCI.asp"},
    {"RJ", "www.fazenda.rj.gov.br", "/projetoCPS"},
    {"MG", "consultasintegra.fazenda.mg.gov.br", "/"},
    {"GO", "www.sefaz.go.gov.br", "/sintegra/sintegra.asp"},
    {"ES", "www.sintegra.es.gov.br", "/"},
    {"DF", "www.fazenda.df.gov.br", "/area.cfm?id_area=110"},
    {"MT", "www.sefaz.mt.gov.br", "/sid/consulta/infocadastral/consultar/publica"},
    {"BA", "www.sefaz.ba.gov.br", "/Sintegra/sintegra.asp?estado=BA"},
    {"TO", "sintegra.sefaz.to.gov.br", "/"},
    {"RO", "www.sefin.ro.gov.br", "/sint_consul.asp"},
    {"AM", "www.sefaz.am.gov.br", "/sintegra/sintegra0.asp"},
    {"AC", "sefaznet.ac.gov.br", "/portalsefaz/servlet/hpfsinco"},
    {"SE", "www.sefaz.se.gov.br", "/sintegra"},
    {"AL", "www.sefaz.al.gov.br", "/asp/sintegra/sintegra.asp?estado=AL"},
    {"PE", "www.sintegra.sefaz.pe.gov.br", "/"},
    {"PB", "sintegra.receita.pb.gov.br", "/sintegra/sintegra.asp?estado=pb"},
    {"RN", "www.set.rn.gov.br", "/sintegra/default.asp"},
    {"CE", "www.sefaz.ce.gov.br", "/Sintegra/Sintegra.Asp?estado=CE"},
    {"PI", "www.sintegra.sefaz.pi.gov.br", "/"},
    {"MA", "www.sefaz.ma.gov.br", "/sintegra/sintegra.asp"},
    {"PA", "app.sefa.pa.gov.br", "/Sintegra/"},
    {"AP", "www.sintegra.ap.gov.br", "/"},
    {"RR", "www.sefaz.rr.gov.br", "/servicos/sintegra/sintegra.asp"},
};

const StatePage *statePage(const QString &uf)
{
    // The abbreviation is compared as given: callers pass the stored capitals.
    for (const StatePage &page : kPages) {
        // The comparison is exact and case-sensitive: "rs" or " RS" finds nothing.
        if (uf == QLatin1String(page.uf))
            return &page;
    }
    // A null row makes both public functions give up: an invalid address, or nothing opened.
    return nullptr;
}

QString section()
{
    return QStringLiteral("Sintegra");
}

} // namespace

QUrl paginaSintegra(const QString &uf)
{
    const StatePage *page = statePage(uf);
    if (!page)
        return {};
    // The configured host wins over the table's; with no setting the table's host is used.
    QString host = shell::configValue(section(), uf, QString::fromLatin1(page->host));
    // Trailing slashes go so the path's own slash is not doubled: a setting "host.example/" with
    // path "/sintegra" gives "host.example/sintegra".
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    if (!host.contains(QLatin1String("://")))
        host.prepend(QLatin1String("http://"));
    // StrictMode turns a malformed setting into an invalid URL instead of a tolerant guess, which
    // AbreSintegra checks.
    return QUrl(host + QLatin1String(page->path), QUrl::StrictMode);
}

void AbreSintegra(const QString &uf)
{
    // An unknown state is silent; only a known state with a bad setting gets the warning.
    if (!statePage(uf))
        return;
    const QUrl page = paginaSintegra(uf);
    if (!page.isValid()) {
        // The warning points at the configuration place of this state's key, so the user knows
        // what to correct.
        prompt::warning(QStringLiteral("A página do Sintegra de %1 não está configurada "
                                       "corretamente: verifique %2.")
                            .arg(uf, shell::configPlace(section(), uf)));
        return;
    }
    if (!abreNoDesktop(page))
        prompt::warning(QStringLiteral("Não foi possível abrir a página %1 no navegador.")
                            .arg(page.toString()));
}

} // namespace services
