/*
 * Lists the current company's clients under a heading for each city, or for each state and then
 * each city. openClients builds a parameterized query for the code range and an optional list of
 * cities. print keeps the rows within the typed city and name ranges and sorts them in listing
 * order. It then walks them, printing state and city headings where they change and two lines per
 * client. nextLine advances ImpLinha and starts a page with pageHeader past the threshold. The
 * rating column appears only for certain invoice models and is read from tbConc. Qcidades lists
 * the cities for the screen and for telling whether all were chosen.
 */
#include "partners/reports/clientsbycityreport.h"

#include "partners/reports/clientlisting.h"
#include "printing/impres.h"
#include "shell/session.h"

#include <QSet>

#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

namespace partners {

namespace {

constexpr int kColumns = 136;

// A client of the query in the report's order.
struct Entry
{
    ListedText city;
    ListedText state;
    ListedText name;
    qint64 code = 0;
    int row = 0;
};

} // namespace

QString cityLastNameProposed()
{
    // With an empty first bound these are the proposals TextRange treats as no bound.
    return QString(27, QLatin1Char('z'));
}

QString cityLastCityProposed()
{
    return QString(31, QLatin1Char('z'));
}

ClientsByCityReport::ClientsByCityReport()
    : QClifor(QStringLiteral("NORVAK")),
      tbConc(QStringLiteral("NORVAK"), QStringLiteral("Conceito.DB")),
      Qcidades(QStringLiteral("NORVAK"))
{
    QClifor.setObjectName(QStringLiteral("QClifor"));
    tbConc.setObjectName(QStringLiteral("tbConc"));
    Qcidades.setObjectName(QStringLiteral("Qcidades"));
    // Groups over the whole register with no company filter, so the list holds cities of every
    // company.
    Qcidades.addSql(QStringLiteral("SELECT CIDADE"));
    Qcidades.addSql(QStringLiteral("FROM \"CLIFOR.DB\" Clifor"));
    Qcidades.addSql(QStringLiteral("GROUP BY CIDADE"));
    Qcidades.addSql(QStringLiteral("ORDER BY CIDADE"));
}

store::Result ClientsByCityReport::openCities()
{
    // An open list is kept as it is, not re-read.
    return Qcidades.isOpen() ? store::Result() : Qcidades.open();
}

void ClientsByCityReport::close()
{
    QClifor.close();
    tbConc.close();
    Qcidades.close();
}

store::Result ClientsByCityReport::openClients(const ClientsByCityRequest &request)
{
    // Closed and cleared each time, because the city clause and its parameters depend on the
    // request.
    QClifor.close();
    QClifor.clearSql();
    QClifor.addSql(QStringLiteral("Select * From Clifor Where Filial = :CodFil and Cod_Clifor >= "
                                  ":CodIni and Cod_Clifor <= :CodFim "));
    QClifor.setParam(QStringLiteral("CodFil"), shell::session().FilialAtual);
    QClifor.setParam(QStringLiteral("CodIni"), request.firstCode);
    QClifor.setParam(QStringLiteral("CodFim"), request.lastCode);
    if (!request.cities.isEmpty()) {
        if (store::Result listed = openCities(); !listed)
            return listed;
        QSet<QString> every;
        for (int row = 0; row < Qcidades.recordCount(); ++row)
            every.insert(Qcidades.textAt(row, 0));
        const QSet<QString> chosen(request.cities.begin(), request.cities.end());
        // Choosing every listed city adds no clause. Example: the list holds 3 cities and all 3
        // are chosen, so rows of any city are read.
        if (!chosen.contains(every)) {
            // Bound, never pasted: a city such as "SANT'ANA DO LIVRAMENTO" is a value.
            QStringList names;
            for (const QString &city : chosen) {
                // Parameters are named Cidade1, Cidade2 and so on, in the set's iteration order.
                const QString name = QStringLiteral("Cidade%1").arg(names.size() + 1);
                QClifor.setParam(name, city);
                names.append(QLatin1Char(':') + name);
            }
            // A blank city is stored as null, which no list of values matches.
            const QString blank =
                chosen.contains(QString()) ? QStringLiteral(" OR CIDADE IS NULL") : QString();
            QClifor.addSql(QStringLiteral(" AND (CIDADE IN(") + names.join(QLatin1Char(',')) +
                           QLatin1Char(')') + blank + QStringLiteral(") "));
        }
    }
    // The rows are sorted again in memory, so this order does not decide the printed order.
    QClifor.addSql(request.separateStates
                       ? QStringLiteral("Order By Estado, Cidade, Nome, Cod_Clifor")
                       : QStringLiteral(" Order By Cidade, Estado, Nome, Cod_Clifor"));
    if (store::Result opened = QClifor.open(); !opened)
        return opened;
    // The rating table is opened or refreshed only when the rating column is printed.
    if (hasRating())
        return tbConc.isOpen() ? tbConc.refresh() : tbConc.open();
    return {};
}

bool ClientsByCityReport::hasRating() const
{
    const int model = shell::session().FatModNf;
    // Only these two models print the rating.
    return model == 132 || model == 277;
}

QString ClientsByCityReport::rating()
{
    const store::Field code = QClifor.field(QStringLiteral("Cod_Conc"));
    // A null rating code, or one not found, prints nothing.
    if (code.isNull() || !tbConc.locate(QStringLiteral("Cod_Conc"), code.value()))
        return {};
    // 15 characters from column 109 end at 123, before the date at 126.
    return fieldText(tbConc, "Msg_Tela").left(15);
}

store::Result ClientsByCityReport::print(const ClientsByCityRequest &request)
{
    printing::L_Impres &imp = printing::impres();
    if (store::Result fits = checkPageLength(imp, MinimumLines); !fits)
        return fits;
    if (store::Result read = openClients(request); !read)
        return read;

    // The listings' order, in which the typed ranges compare too.
    std::vector<Entry> entries;
    entries.reserve(size_t(QClifor.recordCount()));
    const auto column = [this](const char *name) {
        return QClifor.fieldIndex(QLatin1String(name));
    };
    const int city = column("Cidade");
    const int state = column("Estado");
    const int name = column("Nome");
    const int code = column("Cod_Clifor");
    // The ranges compare listing keys in memory, so the SQL reads only the company and the codes.
    const TextRange cities(request.firstCity, request.lastCity, QString(), cityLastCityProposed());
    const TextRange names(request.firstName, request.lastName, QString(), cityLastNameProposed());
    for (int row = 0; row < QClifor.recordCount(); ++row) {
        Entry entry{ListedText(QClifor.textAt(row, city)), ListedText(QClifor.textAt(row, state)),
                    ListedText(QClifor.textAt(row, name)), QClifor.valueAt(row, code).toLongLong(),
                    row};
        if (cities.contains(entry.city) && names.contains(entry.name))
            entries.push_back(std::move(entry));
    }
    const auto byCity = [](const Entry &e) { return std::tie(e.city, e.state, e.name, e.code); };
    const auto byState = [](const Entry &e) { return std::tie(e.state, e.city, e.name, e.code); };
    // The tuples compare each ListedText by key and then text, so the code breaks ties. Two
    // entries tie only when every field and the code are equal.
    std::sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) {
        return request.separateStates ? byState(a) < byState(b) : byCity(a) < byCity(b);
    });

    imp.ImpPagina = 0;
    imp.ImpLinhasPag = imp.ImpLinhasEscolhidas;
    imp.ImpColunas = kColumns;
    // The first nextLine takes ImpLinha to 100, which starts the first page.
    imp.ImpLinha = 99;
    const store::Result shown = store::Result::failure(QString());
    if (!imp.ImpAbre())
        return shown;
    imp.ImpLimpaPagina();
    const QString onlyState = request.state.trimmed();
    const bool withRating = hasRating();
    std::optional<QString> currentState;
    std::optional<std::pair<QString, QString>> currentCity;
    for (const Entry &entry : entries) {
        QClifor.moveTo(entry.row);
        const QString cityName = entry.city.text;
        const QString stateName = entry.state.text;
        // Compared with the row's own state text, letter case ignored.
        if (!onlyState.isEmpty() && stateName.compare(onlyState, Qt::CaseInsensitive) != 0)
            continue;
        const store::Field active = QClifor.field(QStringLiteral("Ativo"));
        if (!request.printInactive && !active.isNull() && !active.asBoolean())
            continue;
        // Moves to the line of this entry's first heading, or of the client itself.
        if (!nextLine())
            return shown;
        const QString heading =
            QStringLiteral("CIDADE: ") + cityName + QStringLiteral(" / ") + stateName;
        // An empty currentState differs from any state, so the first entry always opens a state.
        if (request.separateStates && stateName != currentState) {
            // A blank line between states, but none above the first.
            if (currentState && !nextLine())
                return shown;
            imp.ImpEscreve(imp.ImpLinha, 1, QStringLiteral("ESTADO: ") + stateName);
            currentState = stateName;
            if (!nextLine())
                return shown;
            imp.ImpEscreve(imp.ImpLinha, 3, heading);
            // Recorded so the check below does not print the same city heading twice.
            currentCity = {cityName, stateName};
            if (!nextLine())
                return shown;
        }
        // City and state together, so a city name found in two states gets a heading in each.
        if (std::pair(cityName, stateName) != currentCity) {
            if (currentCity && !nextLine())
                return shown;
            imp.ImpEscreve(imp.ImpLinha, 3, heading);
            currentCity = {cityName, stateName};
            if (!nextLine())
                return shown;
        }
        const int line = imp.ImpLinha;
        imp.ImpEscreve(line, 5, codeText(entry.code));
        imp.ImpEscreve(line, 12, entry.name.text);
        imp.ImpEscreve(line, 53, fieldText(QClifor, "DDDFone1"));
        imp.ImpEscreve(line, 58, fieldText(QClifor, "Telefone1"));
        imp.ImpEscreve(line, 74, fieldText(QClifor, "Nom_Contat"));
        imp.ImpEscreve(line, 91,
                       fieldText(QClifor, "Endereco") + QStringLiteral(", ") +
                           fieldText(QClifor, "Numero"));
        // The second line may fall one line past the threshold; it stays on this page.
        imp.ImpLinha = line + 1;
        imp.ImpEscreve(line + 1, 53, fieldText(QClifor, "Bairro"));
        imp.ImpEscreve(line + 1, 74, fieldText(QClifor, "Cgc"));
        imp.ImpEscreve(line + 1, 91, fieldText(QClifor, "Insc_Est"));
        if (withRating)
            imp.ImpEscreve(line + 1, 109, rating());
        imp.ImpEscreve(line + 1, 126, fieldText(QClifor, "Data_Ultc"));
    }
    if (!imp.ImpFechaPagina() || !imp.ImpFinaliza())
        return shown;
    return {};
}

bool ClientsByCityReport::nextLine()
{
    printing::L_Impres &imp = printing::impres();
    ++imp.ImpLinha;
    return imp.ImpLinha <= imp.ImpLinhasEscolhidas - 4 || pageHeader();
}

bool ClientsByCityReport::pageHeader()
{
    printing::L_Impres &imp = printing::impres();
    if (!imp.ImpCabecalho(QStringLiteral("RELATORIO DE CLIENTES POR CIDADE: "), QString()))
        return false;
    writeHeaderTexts(imp, {{5, 5, "CODIGO"},
                           {5, 12, "NOME"},
                           {5, 53, "TELEFONE"},
                           {5, 74, "CONTATO"},
                           {5, 91, "ENDERECO"},
                           {6, 53, "BAIRRO"},
                           {6, 74, "CGC"},
                           {6, 91, "INS.ESTADUAL"},
                           {6, 126, "ULT.COMPRA"}});
    if (hasRating())
        imp.ImpEscreve(6, 109, QStringLiteral("CONC"));
    imp.ImpEscreve(7, 1, QString(kColumns, QLatin1Char('-')));
    imp.ImpLinha = 8;
    return true;
}

} // namespace partners
