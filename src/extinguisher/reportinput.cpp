/*
 * Helpers shared by the report screens. They read and check typed dates and periods, read dataset
 * fields as text even when the dataset is null, and look up names in small code lists. A report
 * calls ReportLists::opened() to let readForDocument open or refresh its lists once per document.
 * A LookupTexts sits on one such list and remembers each integer code's text until forget() is
 * called after a reread. ExtinguisherFields resolves the extinguisher columns once, so that
 * reading a line needs no name lookups.
 */
#include "extinguisher/reportinput.h"

#include "store/dataset.h"
#include "store/prompt.h"
#include "ui/dateedit.h"

namespace extinguisher {

store::Result readTypedDate(const QString &typed, const QString &fieldLabel, QDate &date)
{
    // Trimming comes first, so a mask padded with spaces still compares equal to one of the
    // untyped forms below.
    const QString text = typed.trimmed();
    const bool blank =
        text.isEmpty() || text == QStringLiteral("__/__/____") || text == QStringLiteral("/  /");
    if (blank)
        return store::Result::failure(QStringLiteral("Informe a data em %1!").arg(fieldLabel));
    // A day that the month lacks, such as 31 in a 30-day month, gives an invalid QDate and the
    // message naming the field. Date is overwritten even then.
    date = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    if (!date.isValid()) {
        return store::Result::failure(
            QStringLiteral("%1: '%2' não é uma data válida!").arg(fieldLabel, text));
    }
    return {};
}

store::Result checkPeriod(const QDate &first, const QDate &last)
{
    // An invalid date on either side fails with the same message, so the check holds even if a
    // caller skipped readTypedDate.
    if (!first.isValid() || !last.isValid() || last < first)
        return store::Result::failure(QStringLiteral("Período inválido!"));
    return {};
}

bool reportHasRecords(bool hasRecords)
{
    if (!hasRecords)
        prompt::information(QStringLiteral("Nenhum registro no período."));
    return hasRecords;
}

bool readDateField(ui::DateEdit *field, const QString &fieldLabel, QDate &date)
{
    // On failure, date may hold an invalid value and the warning is shown before the focus moves
    // back. Callers stop at false.
    if (const store::Result read = readTypedDate(field->displayText(), fieldLabel, date); !read) {
        prompt::warning(read.message());
        field->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

QString fieldText(store::Dataset *dataset, const char *field)
{
    // A null dataset gives an empty string instead of being dereferenced.
    return dataset ? dataset->field(QLatin1String(field)).asString() : QString();
}

QDate fieldDate(store::Dataset *dataset, const char *field)
{
    return dataset ? dataset->field(QLatin1String(field)).asDate() : QDate();
}

QString lookupText(store::Dataset &list, const QVariant &code, const char *field)
{
    // A closed list, a null code and an unknown key all give an empty string, so a line with a
    // missing code prints blank.
    if (!list.isOpen() || code.isNull() || !list.findKey({code}))
        return {};
    return list.field(QLatin1String(field)).asString();
}

void ReportLists::close()
{
    // The flag is cleared first, so readForDocument after close reads nothing until opened() is
    // called again.
    m_active = false;
    for (store::Dataset *list : std::as_const(m_lists))
        list->close();
}

store::Result ReportLists::readForDocument()
{
    if (!m_active)
        return {};
    for (store::Dataset *list : std::as_const(m_lists)) {
        // Open lists are refreshed and closed ones are opened. The first failure is returned at
        // once, and the lists after it are left as they were.
        if (const store::Result read = list->isOpen() ? list->refresh() : list->open(); !read)
            return read;
    }
    return {};
}

QString LookupTexts::text(const QVariant &code)
{
    // Only qint64 codes are remembered; a code of any other type is looked up on every call.
    const bool integral = code.typeId() == QMetaType::LongLong;
    if (integral) {
        if (const auto known = m_known.constFind(code.toLongLong()); known != m_known.constEnd())
            return *known;
    }
    const QString text = lookupText(m_list, code, m_field);
    // The empty text of an unknown code is remembered too, so an entry added later shows only
    // after forget().
    if (integral)
        m_known.insert(code.toLongLong(), text);
    return text;
}

ExtinguisherFields::ExtinguisherFields(store::Dataset &rows)
{
    // Each field is found once by name. The caller builds this after the rows have opened.
    const auto field = [&rows](const char *name) { return rows.field(QLatin1String(name)); };
    ordem = field("Num_Ordem");
    marca = field("Cod_Marca");
    tipo = field("Cod_Tipo");
    modelo = field("Cod_Modelo");
    carga = field("Dt_Carga");
    vctCarga = field("DtVctCarga");
    reteste = field("Dt_Reteste");
    inspecao = field("Dt_Inspecao");
    inmetro = field("Inmetro");
    cilindro = field("Cilindro");
    observacao = field("Observacao");
    localizacao = field("Localizacao");
}

QString reportClientSelect(int filial)
{
    // The company is appended as a number: filial 3 ends the statement with "WHERE FILIAL = 3".
    return QStringLiteral("SELECT Filial, Cod_Clifor, Nome, Fantasia, Cidade, Estado, Telefone1, "
                          "Endereco, Numero, Complemento FROM CLIFOR WHERE FILIAL = ") +
           QString::number(filial);
}

} // namespace extinguisher
