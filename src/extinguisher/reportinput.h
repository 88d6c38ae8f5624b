#pragma once

#include "store/dataset.h"
#include "store/result.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

namespace ui {
class DateEdit;
}

namespace extinguisher {

// A date typed as dd/mm/yyyy (the masked date fields keep '_' for untyped positions). A blank,
// incomplete or impossible date gives a message naming the field, so that nothing is queried
// with a wrong date.
store::Result readTypedDate(const QString &typed, const QString &fieldLabel, QDate &date);

// A period whose final date is earlier than the initial one gives "Período inválido!"; equal
// dates are a period of one day.
store::Result checkPeriod(const QDate &first, const QDate &last);

// A report with nothing to print in the period asked says so and leaves its screen open with
// what was typed; the answer is whether there is something to print.
bool reportHasRecords(bool hasRecords);

// A date field of a report screen read through readTypedDate; a failure is shown and the field
// gets the focus back.
bool readDateField(ui::DateEdit *field, const QString &fieldLabel, QDate &date);

// A field of a dataset's current row as the reports print it: empty without a dataset, a row
// or a value.
QString fieldText(store::Dataset *dataset, const char *field);
QDate fieldDate(store::Dataset *dataset, const char *field);

// A field of the row a small list (brands, types, models, buildings) holds for a code, as a
// report line names it: the list is read once when the report opens and each line finds its
// row by key, instead of re-reading a linked detail at every line. Empty for a blank code or
// one the list lacks.
QString lookupText(store::Dataset &list, const QVariant &code, const char *field);

// The small lists a report reads whole, once for each document: the first document of an
// opened report reads them, each later one reads them afresh, so that an entry added meanwhile
// prints too. A report not opened reads nothing and prints nothing.
class ReportLists
{
public:
    ReportLists(std::initializer_list<store::Dataset *> lists) : m_lists(lists) {}
    void opened() { m_active = true; }
    void close();
    store::Result readForDocument();

private:
    QList<store::Dataset *> m_lists;
    bool m_active = false;
};

// lookupText for every line of a document: the text of a code that comes back is remembered.
// forget() whenever the list is read again.
class LookupTexts
{
public:
    LookupTexts(store::Dataset &list, const char *field) : m_list(list), m_field(field) {}
    QString text(const QVariant &code);
    void forget() { m_known.clear(); }

private:
    store::Dataset &m_list;
    const char *m_field;
    QHash<qint64, QString> m_known; // by integer code, the codes' type
};

// The fields of an extinguisher row that the reports read at every line, found once when the
// report opens its rows rather than by name line after line. A field the rows lack reads as
// null.
struct ExtinguisherFields
{
    ExtinguisherFields() = default;
    explicit ExtinguisherFields(store::Dataset &rows);

    store::Field ordem;       // Num_Ordem
    store::Field marca;       // Cod_Marca
    store::Field tipo;        // Cod_Tipo
    store::Field modelo;      // Cod_Modelo
    store::Field carga;       // Dt_Carga
    store::Field vctCarga;    // DtVctCarga
    store::Field reteste;     // Dt_Reteste
    store::Field inspecao;    // Dt_Inspecao
    store::Field inmetro;     // Inmetro
    store::Field cilindro;    // Cilindro
    store::Field observacao;  // Observacao
    store::Field localizacao; // Localizacao
};

// The element names of a report's columns, for setting the texts of its lines.
template <typename Column, size_t count> QStringList columnNames(const Column (&columns)[count])
{
    QStringList names;
    for (const Column &column : columns)
        names.append(QLatin1String(column.name));
    return names;
}

// The client list of the report screens: the clients of one company with the fields the
// reports print; the chooser appends its ordering line.
QString reportClientSelect(int filial);

} // namespace extinguisher
