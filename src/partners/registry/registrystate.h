#pragma once

#include <QChar>
#include <QStringList>

namespace partners {

// The operation the registry is in, as the one-letter text its handlers share.
namespace modo {
constexpr QChar nenhum = QChar(0);
constexpr QChar incluir = QLatin1Char('I');
constexpr QChar alterar = QLatin1Char('A');
constexpr QChar consultar = QLatin1Char('C');
constexpr QChar excluir = QLatin1Char('E');
} // namespace modo

// What decides which detail tabs a partner is shown in.
struct TabRules
{
    QChar modo;                     // 'I', 'A' or 'C'
    int fatModNf = 0;               // the company model
    bool dadosPessoais = false;     // the company keeps personal data (DadosPesso "S")
    bool permissionControl = false; // both permission switches of the session are on
    bool creditGranted = false;     // the user holds "AcessoCadCliGuiaCredito"
    bool exemptUserLoggedIn = false;
};

// The detail tabs (their component names) shown for including, altering or viewing a
// partner, in the page control's order; "Lista" is never among them.
QStringList detailTabs(const TabRules &rules);

// The tab that is made active with them.
inline QString firstDetailTab()
{
    return QStringLiteral("TabSheet2");
}

} // namespace partners
