/*
 * Works out which detail tabs of a partner's page control are shown, from the mode, the company
 * model and the permission flags gathered in TabRules.
 */
#include "partners/registry/registrystate.h"

namespace partners {

namespace {

bool creditTabShown(const TabRules &rules)
{
    // Including also shows the credit tab to an exempt logged-in user; consulting needs control on
    // and the grant; any other mode shows it when control is off or granted.
    if (rules.modo == modo::incluir)
        return (rules.permissionControl && rules.creditGranted) || rules.exemptUserLoggedIn;
    if (rules.modo == modo::consultar)
        return rules.permissionControl && rules.creditGranted;
    return !rules.permissionControl || rules.creditGranted;
}

} // namespace

QStringList detailTabs(const TabRules &rules)
{
    QStringList tabs = {QStringLiteral("TabSheet2"), QStringLiteral("TabSheet3"),
                        QStringLiteral("TabSheet15")};
    if (creditTabShown(rules))
        tabs << QStringLiteral("TabSheet4");
    if (rules.dadosPessoais)
        tabs << QStringLiteral("TabSheet6") << QStringLiteral("TabSheet7");
    if (rules.fatModNf == 39)
        tabs << QStringLiteral("TabSheet8");
    if (rules.fatModNf == 121)
        tabs << QStringLiteral("TabSheet14");
    // TabSheet16 is always last, after the optional tabs.
    tabs << QStringLiteral("TabSheet16");
    return tabs;
}

} // namespace partners
