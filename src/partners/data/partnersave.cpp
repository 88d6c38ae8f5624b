/*
 * Checks and texts for saving or deleting a partner. Each function works only on what was typed
 * and returns a Notice, a Result or a string, without reading the screen or the data. Notices
 * built with stop() have stops set and end the save; the others are shown and the save goes on.
 * Where blank() is used, a field of spaces counts as empty, while requiredFieldNotice and
 * emailNotice partly test isEmpty as typed.
 */
#include "partners/data/partnersave.h"

#include "services/digito.h"

namespace partners {

namespace {

// Gives a stopping notice, of kind Information unless another kind is passed.
Notice stop(const QString &text, prompt::Kind kind = prompt::Kind::Information)
{
    return {kind, text, true};
}

QString withoutBlanks(const QString &text)
{
    // Removes every space, inner ones too, so " 1 2 " becomes "12".
    return services::RemoveCaractere(text, QLatin1Char(' '));
}

bool blank(const QString &text)
{
    return withoutBlanks(text).isEmpty();
}

QString integerError(const QString &text)
{
    return QStringLiteral("'%1' não é um valor inteiro válido").arg(text);
}

} // namespace

std::optional<Notice> emailNotice(const QString &email, const QString &normalised)
{
    // The order matters: a text the clean-up would change is reported before a missing "@". For
    // example, "a b" with normalised "ab" gets the invalid-character message, not the "@" one.
    if (email.isEmpty())
        return std::nullopt;
    if (normalised != email)
        return stop(QStringLiteral("Verifique o campo email, contém caractéres inválidos para o "
                                   "tipo de campo!"),
                    prompt::Kind::Error);
    if (!email.contains(QLatin1Char('@')))
        return stop(QStringLiteral("Verifique o campo email, falta o caracter @!"),
                    prompt::Kind::Error);
    return std::nullopt;
}

std::optional<Notice> requiredFieldNotice(const QString &nome, const QString &estado,
                                          const QString &codPais)
{
    if (nome.trimmed().isEmpty())
        return stop(QStringLiteral("O campo NOME deve ser preenchido!"));
    if (estado.isEmpty())
        return stop(QStringLiteral("O campo ESTADO (UF) deve ser preenchido!"));
    if (codPais.isEmpty())
        return stop(QStringLiteral("O campo CODIGO DO PAIS deve ser preenchido!"));
    return std::nullopt;
}

QString houseNumberText(const QString &typed)
{
    // Only an entry of blanks becomes "0"; anything else is returned as typed, untrimmed.
    return typed.trimmed().isEmpty() ? QStringLiteral("0") : typed;
}

std::optional<Notice> addressNumberNotice(const QString &street, const QString &numberText)
{
    if (numberText.isEmpty())
        return std::nullopt;
    // Neither notice stops the save. For example, "12 A" becomes "12A", which fails toLongLong and
    // gives an Error naming both texts. " 0 " with a street gives Information that the number is
    // missing; without a street, " 0 " gives nothing.
    const QString digits = withoutBlanks(numberText);
    bool ok = false;
    const qint64 number = digits.toLongLong(&ok);
    if (!ok)
        return Notice{prompt::Kind::Error,
                      QStringLiteral("Numero invalido : ") + numberText + QStringLiteral("\r\r") +
                          integerError(digits),
                      false};
    if (!street.isEmpty() && number == 0)
        return Notice{prompt::Kind::Information,
                      QStringLiteral("Falta o numero no endereco ") + street, false};
    return std::nullopt;
}

store::Result houseNumberValue(const QString &typed, const QString &fieldName, qint64 maxValue,
                               qint64 &value)
{
    // Unlike addressNumberNotice, a number written as blanks only gives 0 with success. On
    // failure, value is left as it was. For example, "1 000" with maxValue 999 becomes "1000" and
    // is refused, naming the field and 999. A negative number is refused the same way.
    const QString digits = withoutBlanks(typed);
    if (digits.isEmpty()) {
        value = 0;
        return {};
    }
    bool ok = false;
    const qint64 number = digits.toLongLong(&ok);
    if (!ok)
        return store::Result::failure(QStringLiteral("Numero invalido : ") + typed +
                                      QStringLiteral("\r\r") + integerError(digits));
    if (number < 0 || number > maxValue)
        return store::Result::failure(
            QStringLiteral("O número %1 não cabe no campo %2: o maior número aceito é %3.")
                .arg(digits, fieldName)
                .arg(maxValue));
    value = number;
    return {};
}

std::optional<Notice> creditLimitNotice(const PartnerEntry &entry)
{
    // This applies only to a new partner (modo 'I') under model 51; a limit of exactly 1000.00
    // passes.
    if (entry.fatModNf == 51 && entry.modo == QLatin1Char('I') && entry.limitCred > 1000.00)
        return stop(QStringLiteral("Limite de crédito não pode ser maior que R$ 1.000,00"));
    return std::nullopt;
}

QList<Notice> registrationNotices(const PartnerEntry &entry)
{
    QList<Notice> notices;
    const int model = entry.fatModNf;
    // Under these four models the checks only warn; nothing here stops the save.
    if (model == 73 || model == 83 || model == 221 || model == 304) {
        if (entry.inscEst.isEmpty())
            notices.append(
                {prompt::Kind::Warning, QStringLiteral("Inscrição Estadual em branco!"), false});
        if (entry.codRegiao == 0)
            notices.append({prompt::Kind::Warning, QStringLiteral("Região em branco!"), false});
    }
    if (model == 51) {
        // A code in the KindCredorDiverso range is spared the CPF/CNPJ and CEP checks below.
        const bool creditor = entry.ranges.range(KindCredorDiverso).contains(entry.code);
        // The country counts as brazil when it is "1058" or blank. A blank CPF/CNPJ stops the save
        // only for an active, non-creditor partner in that case.
        const bool brazil = entry.codPais == QLatin1String("1058") || blank(entry.codPais);
        // Each failing check returns at once, so only the first problem is reported, and a stop is
        // always last in the list.
        if (blank(entry.estado))
            return notices << stop(QStringLiteral("UF em branco!"));
        if (blank(entry.nome))
            return notices << stop(QStringLiteral("Nome em branco!"));
        if (blank(entry.cgc) && entry.ativo && !creditor && brazil)
            return notices << stop(QStringLiteral("CPF/CNPJ em branco!"));
        if (blank(entry.cep) && !creditor)
            return notices << stop(QStringLiteral("CEP em branco!"));
    }
    // Codes from 940000 up to, but not including, 950000 skip these checks.
    if (model == 163 && !(entry.code >= 940000 && entry.code < 950000)) {
        const QList<QPair<QString, const char *>> required = {
            {entry.cgc, "CPF/CNPJ em branco!"},
            {entry.cep, "CEP em branco!"},
            {entry.fone1, "Fone1 em branco!"},
            {entry.fone2, "Fone2 em branco!"},
        };
        // The fields are checked in list order. For example, a blank CEP together with a blank
        // Fone1 reports only CEP.
        for (const auto &[text, message] : required) {
            if (blank(text))
                return notices << stop(QString::fromUtf8(message));
        }
    }
    return notices;
}

QString saveAuditText(QChar modo, qint64 code, const QString &nome, const QString &cgc)
{
    const QString what = modo == QLatin1Char('I') ? QStringLiteral("Inclusão Cliente | ")
                                                  : QStringLiteral("Edição de Cliente | ");
    // The name follows "|" with no space. For example, ('A', 42, "X", "9") gives "Edição de
    // Cliente | 42 |X Cgc 9".
    return what + QString::number(code) + QStringLiteral(" |") + nome + QStringLiteral(" Cgc ") +
           cgc;
}

QString deletionAuditText(qint64 code, const QString &nome, const QString &cgc,
                          const QString &motivo)
{
    return QStringLiteral("Exclusão de Cliente |") + QString::number(code) + QStringLiteral(" | ") +
           nome + QStringLiteral(" |Cgc ") + cgc + QStringLiteral("|Motivo:") + motivo;
}

QString transfIcmsAuditText(const QString &before, const QString &after, qint64 code,
                            const QString &nome, const QString &cgc)
{
    return QStringLiteral("Alterou % de Transf. de Icms de ") + before + QStringLiteral(" para ") +
           after + QStringLiteral("| ") + QString::number(code) + QStringLiteral(" |") + nome +
           QStringLiteral(" Cgc ") + cgc;
}

QString ratingChangeDescription(const QString &before, const QString &after, qint64 code,
                                const QString &nome)
{
    return QStringLiteral("Conceito anterior: ") + before + QStringLiteral("|Alterado para: ") +
           after + QStringLiteral("|Cliente: ") + QString::number(code) + QLatin1Char('-') + nome;
}

QString ratingKeptMessage(const QString &before, const QString &description)
{
    return QStringLiteral("Atenção : como você não digitou a senha para alterar conceito, este "
                          "permanece igual a :\r\r") +
           before + QLatin1Char('-') + description;
}

bool deletionReasonAccepted(const QString &motivo)
{
    // Blanks at the ends do not count, but inner spaces do: "abc de fgh" has ten characters and
    // passes.
    return motivo.trimmed().size() >= 10;
}

QString registryCaption(const QString &sistemaCliFor)
{
    // Any value other than "1", including an empty one, gives the clients caption.
    return sistemaCliFor == QLatin1String("1") ? QStringLiteral("Cadastro de fornecedores")
                                               : QStringLiteral("Cadastro de clientes");
}

} // namespace partners
