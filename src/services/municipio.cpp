/*
 * Finds a municipality code from a city name and a state abbreviation in two queries: first the
 * state's code from Uf.db, then the Munic.db row whose code begins with that state code and whose
 * name matches exactly. PesquisaMunicipio opens the selection dialog over the same table, writing
 * the choice into a text field.
 */
#include "services/municipio.h"

#include "services/selecaomultipla.h"
#include "store/prompt.h"
#include "store/query.h"

namespace services {

namespace {

// The first row's field of a query, or empty; a failure is shown and gives empty.
QString firstValue(store::Query &query, const QString &field)
{
    if (!prompt::succeeded(query.open()))
        return {};
    query.first();
    // The value is trimmed. An empty result gives an empty string, which callers read as "not
    // found".
    const QString value = query.isEmpty() ? QString() : query.field(field).asString().trimmed();
    query.close();
    return value;
}

} // namespace

QString CodigoMunicipio(const QString &cidade, const QString &uf)
{
    store::Query estado;
    estado.addSql(QStringLiteral("Select SgUf, CoUf FROM Uf.db where SgUf = :P-UF"));
    // The abbreviation is trimmed and uppercased, so "sp " is looked up as "SP". The city name
    // below is treated the same way, so only uppercase stored names can match.
    estado.setParam(QStringLiteral("P-UF"), uf.trimmed().toUpper());
    const QString codigoUf = firstValue(estado, QStringLiteral("CoUf"));
    // Without the state's own code any municipality of that name would match.
    if (codigoUf.isEmpty())
        return {};

    store::Query municipio;
    municipio.addSql(QStringLiteral("Select *from Munic.db where coMunicipio like :P-PADRAO"));
    municipio.addSql(QStringLiteral(" and Nomunicipio = :P-NOME"));
    // A state code of "35" gives the pattern "35%", which matches only that state's municipality
    // codes.
    municipio.setParam(QStringLiteral("P-PADRAO"), codigoUf + QLatin1Char('%'));
    municipio.setParam(QStringLiteral("P-NOME"), cidade.trimmed().toUpper());
    return firstValue(municipio, QStringLiteral("coMunicipio"));
}

void PesquisaMunicipio(QLineEdit *target)
{
    // The chosen code is written into target. The query runs on the "NORVAK" database.
    AbreSelecaoMultipla(
        QStringLiteral("NORVAK"),
        QStringLiteral(" SELECT CoMunicipio as Codigo, NoMunicipio as Descricao FROM \"Munic.DB\" "
                       "Munic "),
        {}, {}, QStringLiteral("CoMunicipio"), QStringLiteral("NoMunicipio"),
        QStringLiteral("Codigo"), {}, target, 1);
}

} // namespace services
