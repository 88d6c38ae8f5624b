#pragma once

#include "partners/data/coderanges.h"
#include "store/prompt.h"

#include <QList>
#include <QString>

#include <optional>

namespace partners {

// The rules the registry applies when a partner is saved or a field is left, as functions of
// what was typed. The screen asks the questions, shows the answers and posts.

// A message for the user; a stopping one ends the save with nothing written.
struct Notice
{
    prompt::Kind kind = prompt::Kind::Information;
    QString text;
    bool stops = false;

    friend bool operator==(const Notice &, const Notice &) = default;
};

// What the save reads from the screen, as typed.
struct PartnerEntry
{
    QChar modo;       // 'I' including, 'A' altering
    int fatModNf = 0; // the company model
    qint64 code = 0;
    QString nome;
    QString estado;
    QString codPais;
    QString cgc;
    QString cep;
    QString fone1;
    QString fone2;
    QString inscEst;
    qint64 codRegiao = 0;
    double limitCred = 0;
    bool ativo = true;
    CodeRanges ranges;
};

// The e-mail: refused when the character clean-up would change it (normalised is its result)
// or when it has no "@". Blank passes.
std::optional<Notice> emailNotice(const QString &email, const QString &normalised);

// Name, state and country must be given. A name of blanks only is no name; the state and the
// country count blanks as content.
std::optional<Notice> requiredFieldNotice(const QString &nome, const QString &estado,
                                          const QString &codPais);

// A house number field left blank is saved as 0.
QString houseNumberText(const QString &typed);

// A street with its number, checked as it is saved or abandoned: informs of a street without
// number and of a number that is not a whole number. Nothing when the number is blank.
std::optional<Notice> addressNumberNotice(const QString &street, const QString &numberText);

// The whole number a house-number field holds once its blanks are removed; refused, naming the
// field, when it is not a number or does not fit the field (maxValue).
store::Result houseNumberValue(const QString &typed, const QString &fieldName, qint64 maxValue,
                               qint64 &value);

// The credit limit a company that sells to walk-in clients allows on a new partner.
std::optional<Notice> creditLimitNotice(const PartnerEntry &entry);

// The registration checks of the company models that keep them, in order; the first
// stopping notice ends the list.
QList<Notice> registrationNotices(const PartnerEntry &entry);

// The highest credit limit the field takes.
constexpr double maxCreditLimit = 999999999.99;

// Audit texts.
QString saveAuditText(QChar modo, qint64 code, const QString &nome, const QString &cgc);
QString deletionAuditText(qint64 code, const QString &nome, const QString &cgc,
                          const QString &motivo);
QString transfIcmsAuditText(const QString &before, const QString &after, qint64 code,
                            const QString &nome, const QString &cgc);

// The operation-password description of a changed credit rating, and what the user is told
// when the password is not given.
QString ratingChangeDescription(const QString &before, const QString &after, qint64 code,
                                const QString &nome);
QString ratingKeptMessage(const QString &before, const QString &description);

// A deletion needs a reason of at least ten characters.
bool deletionReasonAccepted(const QString &motivo);

// The caption of the registry: clients unless the selector says suppliers.
QString registryCaption(const QString &sistemaCliFor);

} // namespace partners
