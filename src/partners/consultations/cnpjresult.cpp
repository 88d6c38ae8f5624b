/*
 * Reads and checks the consultation site's settings, then turns the text of the site's result page
 * into values for partner fields. A CnpjSite from readCnpjSite builds the request address and
 * recognises the request and result pages by URL. The page text goes through cnpjPageLines, then
 * readCnpjResult collects the value under each wanted label. partnerValuesFromResult maps those
 * values to partner fields, so its label spellings must match the labels passed to readCnpjResult.
 */
#include "partners/consultations/cnpjresult.h"

#include "services/texto.h"
#include "shell/config.h"

#include <algorithm>

namespace partners {

namespace {

// One section name serves every setting read here and the error message.
QString section()
{
    return QStringLiteral("ConsultaCnpj");
}

// The label as the page writes it, whatever the blanks around and inside it.
QString normalized(const QString &line)
{
    // Trims the ends and collapses inner runs of blanks to one space, e.g. "  NOME   EMPRESARIAL "
    // becomes "NOME EMPRESARIAL".
    return line.simplified();
}

bool isLabel(const QString &line, const QStringList &labels)
{
    // Lets a value line be told apart from the next label, so an empty field does not take that
    // label as its value.
    return labels.contains(normalized(line), Qt::CaseInsensitive);
}

// The page writes "********" where a field has nothing to show.
bool meansNothing(const QString &value)
{
    // std::all_of is true on an empty string, so "", "********" and "** **" all count as nothing.
    return std::all_of(value.begin(), value.end(),
                       [](QChar c) { return c == QLatin1Char('*') || c.isSpace(); });
}

QString without(QString text, const QString &characters)
{
    // Removes each listed character everywhere, e.g. "12.345.678/0001-90" with ".-/" gives
    // "12345678000190".
    for (const QChar c : characters)
        text.remove(c);
    return text;
}

} // namespace

QUrl CnpjSite::requestUrl() const
{
    return QUrl(site).resolved(QUrl(solicitacao));
}

bool CnpjSite::isRequestPage(const QUrl &url) const
{
    // Only the last segment of the configured path is compared, so a path ending in "/" gives an
    // empty name that matches no URL.
    const QString page = QUrl(solicitacao).fileName();
    return !page.isEmpty() && url.path().contains(page, Qt::CaseInsensitive);
}

bool CnpjSite::isResultPage(const QUrl &url) const
{
    // An empty result page name matches no URL, because a contains test on an empty string would
    // be true for every path.
    return !comprovante.isEmpty() && url.path().contains(comprovante, Qt::CaseInsensitive);
}

store::Result readCnpjSite(CnpjSite &out)
{
    // Built in a local and copied to out only after the check, so out keeps its old value on
    // failure.
    CnpjSite site;
    site.site = shell::configValue(section(), QStringLiteral("Site"),
                                   QStringLiteral("https://solucoes.receita.fazenda.gov.br"));
    site.solicitacao =
        shell::configValue(section(), QStringLiteral("PaginaSolicitacao"),
                           QStringLiteral("/Servicos/cnpjreva/Cnpjreva_Solicitacao.asp"));
    site.comprovante = shell::configValue(section(), QStringLiteral("PaginaComprovante"),
                                          QStringLiteral("Cnpjreva_Comprovante.asp"));
    site.campoCnpj =
        shell::configValue(section(), QStringLiteral("CampoCnpj"), QStringLiteral("cnpj"));
    // Strict mode marks a malformed address invalid instead of repairing it.
    const QUrl address(site.site, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        return store::Result::failure(
            QStringLiteral("Endereço inválido (%1) na chave Site da seção [%2] de %3.")
                .arg(site.site, section(), QStringLiteral("ConfigNorvak.ini")));
    }
    out = site;
    return {};
}

QStringList cnpjPageLines(const QString &pageText)
{
    QString text = pageText;
    // CRLF goes first; otherwise each "\r\n" would become two breaks and leave a stray blank line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\t'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // Only the one empty entry left by a final line break is dropped.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList cnpjResultLabels()
{
    return {
        QStringLiteral("NÚMERO DE INSCRIÇÃO"),
        QStringLiteral("COMPROVANTE DE INSCRIÇÃO E DE SITUAÇÃO CADASTRAL"),
        QStringLiteral("DATA DE ABERTURA"),
        QStringLiteral("NOME EMPRESARIAL"),
        QStringLiteral("TÍTULO DO ESTABELECIMENTO (NOME DE FANTASIA)"),
        QStringLiteral("PORTE"),
        QStringLiteral("CÓDIGO E DESCRIÇÃO DA ATIVIDADE ECONÔMICA PRINCIPAL"),
        QStringLiteral("CÓDIGO E DESCRIÇÃO DAS ATIVIDADES ECONÔMICAS SECUNDÁRIAS"),
        QStringLiteral("CÓDIGO E DESCRIÇÃO DA NATUREZA JURÍDICA"),
        QStringLiteral("LOGRADOURO"),
        QStringLiteral("NÚMERO"),
        QStringLiteral("COMPLEMENTO"),
        QStringLiteral("CEP"),
        QStringLiteral("BAIRRO/DISTRITO"),
        QStringLiteral("MUNICÍPIO"),
        QStringLiteral("UF"),
        QStringLiteral("ENDEREÇO ELETRÔNICO"),
        QStringLiteral("TELEFONE"),
        QStringLiteral("ENTE FEDERATIVO RESPONSÁVEL (EFR)"),
        QStringLiteral("SITUAÇÃO CADASTRAL"),
        QStringLiteral("DATA DA SITUAÇÃO CADASTRAL"),
        QStringLiteral("MOTIVO DE SITUAÇÃO CADASTRAL"),
        QStringLiteral("SITUAÇÃO ESPECIAL"),
        QStringLiteral("DATA DA SITUAÇÃO ESPECIAL"),
    };
}

QHash<QString, QString> readCnpjResult(const QStringList &lines, const QStringList &labels)
{
    // The caller's labels join the page labels, so any of them found right after a label is also
    // taken as an empty value.
    QStringList pageLabels = cnpjResultLabels();
    for (const QString &label : labels)
        pageLabels.append(normalized(label));
    QHash<QString, QString> values;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = normalized(lines.at(i));
        // Matching ignores case and blanks, but the stored key is the caller's label exactly as
        // given.
        const auto wanted = std::find_if(labels.begin(), labels.end(), [&](const QString &l) {
            return normalized(l).compare(line, Qt::CaseInsensitive) == 0;
        });
        if (line.isEmpty() || wanted == labels.end())
            continue;
        qsizetype next = i + 1;
        // Blank lines between a label and its value are skipped.
        while (next < lines.size() && lines.at(next).trimmed().isEmpty())
            ++next;
        if (next >= lines.size())
            continue;
        const QString value = lines.at(next).trimmed();
        // insert overwrites, so a label found twice keeps the later value.
        values.insert(*wanted,
                      isLabel(value, pageLabels) || meansNothing(value) ? QString() : value);
    }
    return values;
}

QList<QPair<QString, QString>> partnerValuesFromResult(const QHash<QString, QString> &read)
{
    // Keys must be spelled exactly as passed to readCnpjResult; a missing label yields an empty
    // string.
    const auto value = [&read](const char *label) {
        return read.value(QString::fromUtf8(label)).trimmed();
    };
    const QList<QPair<QString, QString>> all = {
        {QStringLiteral("CGC"), without(value("NÚMERO DE INSCRIÇÃO"), QStringLiteral(".-/"))},
        {QStringLiteral("NOME"), value("NOME EMPRESARIAL")},
        {QStringLiteral("ENDERECO"), value("LOGRADOURO")},
        {QStringLiteral("NUMERO"), services::SoNumeros(value("NÚMERO"))},
        {QStringLiteral("COMPLEMENTO"), value("COMPLEMENTO")},
        {QStringLiteral("BAIRRO"), value("BAIRRO/DISTRITO")},
        {QStringLiteral("COD_CEPEND"), without(value("CEP"), QStringLiteral(".-"))},
        {QStringLiteral("CIDADE"), value("MUNICÍPIO")},
        {QStringLiteral("ESTADO"), value("UF")},
    };
    QList<QPair<QString, QString>> written;
    for (const auto &pair : all) {
        // An empty value is left out, e.g. a CEP of "********" was read as empty and writes
        // nothing.
        if (!pair.second.isEmpty())
            written.append(pair);
    }
    return written;
}

} // namespace partners
