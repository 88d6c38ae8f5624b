/*
 * Helpers for the client listing reports: accent-free upper-case keys for comparing names, a range
 * test on those keys, zero-padded code text, reading typed integer codes, and writing to and
 * checking the page of an L_Impres printer.
 */
#include "partners/reports/clientlisting.h"

#include "printing/impres.h"
#include "store/dataset.h"

namespace partners {

QString listingKey(const QString &text)
{
    // Decomposing splits accented letters into a base letter and a combining mark, which the loop
    // drops: "São" gives "SAO".
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString key;
    key.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            key.append(c);
    }
    return key.toUpper();
}

TextRange::TextRange(const QString &first, const QString &last, const QString &proposedFirst,
                     const QString &proposedLast)
    : m_first(listingKey(first)), m_last(listingKey(last)), m_hasFirst(first != proposedFirst),
      m_hasLast(last != proposedLast)
{}

bool TextRange::isBelow(const ListedText &text) const
{
    // Keys compare as QString does, by UTF-16 code units.
    return m_hasFirst && text.key < m_first;
}

bool TextRange::isAbove(const ListedText &text) const
{
    return m_hasLast && text.key > m_last;
}

QString codeText(qint64 code)
{
    // Zero-padded to six digits: 42 gives "000042"; longer codes are not cut.
    return QStringLiteral("%1").arg(code, 6, 10, QLatin1Char('0'));
}

QString fieldText(store::Dataset &dataset, const char *field)
{
    return dataset.field(QLatin1String(field)).asString();
}

store::Result readCode(const QString &typed, const QString &fieldLabel, int &code)
{
    bool ok = false;
    // Surrounding blanks are allowed; an empty or non-numeric text fails and leaves code at 0.
    code = typed.trimmed().toInt(&ok);
    if (!ok) {
        return store::Result::failure(
            QStringLiteral("%1: '%2' não é um número inteiro!").arg(fieldLabel, typed));
    }
    return {};
}

void writeHeaderTexts(printing::L_Impres &imp, std::initializer_list<HeaderText> texts)
{
    for (const HeaderText &t : texts)
        imp.ImpEscreve(t.line, t.column, QLatin1String(t.text));
}

store::Result checkPageLength(const printing::L_Impres &imp, int minimum)
{
    // Fails when the chosen lines per page are fewer than the report's minimum.
    if (imp.ImpLinhasEscolhidas < minimum) {
        return store::Result::failure(
            QStringLiteral("Este relatório precisa de pelo menos %1 linhas por página.")
                .arg(minimum));
    }
    return {};
}

} // namespace partners
