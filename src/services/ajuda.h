#pragma once

#include <QUrl>

namespace services {

// The address of a help page: the base address of the help pages, set in ConfigNorvak.ini,
// section [Ajuda], key Endereco (e.g. http://ajuda.exemplo.com.br), followed by the page's
// path ("/Help/Cadastros/Hlp_foInfCadastrais.html"). Invalid when no base address is set.
QUrl enderecoAjuda(const QString &caminho);

// Opens the help page in the desktop's browser. A missing setting or a browser that cannot be
// started is shown to the user and answers false.
bool AbreAjuda(const QString &caminho);

} // namespace services
