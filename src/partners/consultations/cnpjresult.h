#pragma once

#include "store/result.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace partners {

// ---- The revenue service's CNPJ consultation site and its result page -----------------------

// Where the consultation goes: ConfigNorvak.ini, section [ConsultaCnpj]. A missing key takes
// today's address of the service.
struct CnpjSite
{
    QString site;        // Site: scheme and host
    QString solicitacao; // PaginaSolicitacao: path of the request page on the site
    QString comprovante; // PaginaComprovante: name of the result page
    QString campoCnpj;   // CampoCnpj: the request form's element that takes the number

    QUrl requestUrl() const;
    // The page names are compared without regard to case, as the site's server does.
    bool isRequestPage(const QUrl &url) const;
    bool isResultPage(const QUrl &url) const;
};

// Reads the settings; a site that is no http(s) address is refused with a message naming the
// section and the key.
store::Result readCnpjSite(CnpjSite &out);

// The page text one line per entry, as the "Dados" page shows it: split at line breaks and at
// the tabs that separate table cells.
QStringList cnpjPageLines(const QString &pageText);

// The labels of the result page, those the screen shows and the others, in page order.
QStringList cnpjResultLabels();

// The value on the result page under each of the given labels: the next line that is not
// blank. A label followed by another label of the page had an empty value, and a value of
// asterisks means none. A label that is not on the page is absent from the answer; one on the
// last line has no value and is skipped; a label found twice takes its last value.
QHash<QString, QString> readCnpjResult(const QStringList &lines, const QStringList &labels);

// What "Marcar no Cliente" writes, as (partner field, value) pairs, from the values read under
// each label: the document and the CEP without punctuation, only the digits of the number.
// Values that end up empty are left out, so that nothing the user typed is blanked.
QList<QPair<QString, QString>> partnerValuesFromResult(const QHash<QString, QString> &read);

} // namespace partners
