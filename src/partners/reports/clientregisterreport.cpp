#include "partners/reports/clientregisterreport.h"

#include "partners/reports/clientlisting.h"
#include "printing/impres.h"
#include "shell/logsistema.h"
#include "shell/session.h"
#include "store/displayformat.h"

#include <algorithm>
#include <vector>

namespace partners {

namespace {

// Also the length of the dashed rule under the page header.
constexpr int kColumns = 132;
// Used both to decide whether the next client still fits on the page and to move ImpLinha past a
// written client.
constexpr int kClientLines = 5;

// "%14.2n": fourteen wide, thousands separators, two decimals.
QString amountText(double value)
{
    // A positive width in arg right-aligns, so a formatted text of 8 characters gets six spaces in
    // front.
    return QStringLiteral("%1").arg(store::formatNumber(QStringLiteral("#,##0.00"), value), 14);
}

// A client of the register in the report's order.
struct Entry
{
    ListedText name;
    qint64 code = 0;
    // The table row, so that writeClient can read the client's other fields after the entries are
    // sorted.
    int row = 0;
};

} // namespace

QString registerScreenName()
{
    return QStringLiteral("FoRelCadCliFor");
}

QString registerScreenCaption()
{
    return QStringLiteral("Relatorio do Cadastro - Completo");
}

QString registerFirstNameProposed()
{
    return QString(22, QLatin1Char('A'));
}

QString registerLastNameProposed()
{
    return QString(25, QLatin1Char('Z'));
}

ClientRegisterReport::ClientRegisterReport()
    : TClifor(QStringLiteral("NORVAK"), QStringLiteral("Clifor.DB"))
{
    TClifor.setObjectName(QStringLiteral("TClifor"));
}

// Closing first makes the filter on the session's current company apply to a fresh read.
store::Result ClientRegisterReport::open()
{
    TClifor.close();
    TClifor.setFilter(QStringLiteral("Filial = ") + QString::number(shell::session().FilialAtual));
    TClifor.setFiltered(true);
    return TClifor.open();
}

void ClientRegisterReport::close()
{
    TClifor.close();
}

store::Result ClientRegisterReport::print(const ClientRegisterRequest &request)
{
    printing::L_Impres &imp = printing::impres();
    // Checked before anything is read or opened on the engine, so a page too short emits nothing.
    if (store::Result fits = checkPageLength(imp, MinimumLines); !fits)
        return fits;
    const bool alphabetical = request.order == RegisterOrder::Alfabetica;
    // The name index in alphabetical order; an empty index name otherwise.
    if (store::Result index = TClifor.setIndexName(
            alphabetical ? QStringLiteral("Nome do Cliente/Fornecedo") : QString());
        !index)
        return index;
    // Refreshes an open table so the report shows current data; a closed one is opened with the
    // company filter.
    if (store::Result read = TClifor.isOpen() ? TClifor.refresh() : open(); !read)
        return read;

    // The name index of the register ignores case; the listings ignore accents as well.
    std::vector<Entry> entries;
    entries.reserve(size_t(TClifor.recordCount()));
    const int nameColumn = TClifor.fieldIndex(QStringLiteral("Nome"));
    const int codeColumn = TClifor.fieldIndex(QStringLiteral("Cod_Clifor"));
    for (int row = 0; row < TClifor.recordCount(); ++row) {
        entries.push_back({ListedText(TClifor.textAt(row, nameColumn)),
                           TClifor.valueAt(row, codeColumn).toLongLong(), row});
    }
    if (alphabetical) {
        std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
            // Names that neither sort before the other fall back to the code. Example: "Alvaro"
            // code 12 and "alvaro" code 7 share a key, and their texts decide, so "Alvaro" comes
            // first. Two clients both named "Alvaro", codes 12 and 7, print 7 first.
            if (a.name < b.name || b.name < a.name)
                return a.name < b.name;
            return a.code < b.code;
        });
    }
    const TextRange names(request.firstName, request.lastName, registerFirstNameProposed(),
                          registerLastNameProposed());
    // One blank date turns the period filter off entirely.
    const bool byPeriod = request.firstRegistration.isValid() && request.lastRegistration.isValid();

    imp.ImpPagina = 0;
    imp.ImpLinhasPag = imp.ImpLinhasEscolhidas;
    imp.ImpColunas = kColumns;
    // Past the threshold on any page shorter than 104 lines, so the first client printed starts a
    // page with its header.
    imp.ImpLinha = 99;
    // An empty message marks a failure the engine has already shown.
    const store::Result shown = store::Result::failure(QString());
    if (!imp.ImpAbre())
        return shown;
    imp.ImpLimpaPagina();
    for (const Entry &entry : entries) {
        if (alphabetical) {
            // The entries are sorted by listing key, so once a name sorts after the last bound, so
            // does every later one.
            if (names.isBelow(entry.name))
                continue;
            if (names.isAbove(entry.name))
                break;
            // In alphabetical order the codes are a separate range and cannot end the walk.
            if (entry.code < request.firstCode || entry.code > request.lastCode)
                continue;
        } else {
            if (entry.code < request.firstCode)
                continue;
            // The break relies on the table's rows coming in ascending code order when no index
            // name is set.
            if (entry.code > request.lastCode)
                break;
        }
        // Points the table at this client, so field() and writeClient read its row.
        TClifor.moveTo(entry.row);
        const store::Field active = TClifor.field(QStringLiteral("Ativo"));
        // A null Ativo counts as active.
        if (!request.printInactive && !active.isNull() && !active.asBoolean())
            continue;
        if (byPeriod) {
            const QDate registered = TClifor.field(QStringLiteral("DATA_CAD")).asDate();
            // With the period filter on, a client with no valid registration date is left out.
            if (!registered.isValid() || registered < request.firstRegistration ||
                registered > request.lastRegistration)
                continue;
        }
        // All five lines of a client on one page: a page of 50 lines would lose the fifth.
        if (imp.ImpLinha > imp.ImpLinhasEscolhidas - kClientLines && !pageHeader())
            return shown;
        writeClient();
    }
    if (!imp.ImpFechaPagina() || !imp.ImpFinaliza())
        return shown;
    return {};
}

// Logs the current time, company and user with action "R", an empty fifth argument and the
// screen's name and caption.
store::Result ClientRegisterReport::recordPrinted()
{
    const shell::Session &s = shell::session();
    return shell::gravaLogSistema(QDateTime::currentDateTime(), s.FilialAtual, registerScreenName(),
                                  QStringLiteral("R"), s.UsuarioAtual, QString(),
                                  registerScreenCaption());
}

bool ClientRegisterReport::pageHeader()
{
    printing::L_Impres &imp = printing::impres();
    // When the engine fails, false makes print stop with the empty-message failure.
    if (!imp.ImpCabecalho(QStringLiteral("RELATORIO DE CLIENTES"), QString()))
        return false;
    writeHeaderTexts(imp, {{5, 1, "CODIGO"},
                           {5, 8, "NOME"},
                           {5, 49, "ENDERECO"},
                           {5, 90, "CIDADE"},
                           {5, 111, "CEP"},
                           {5, 121, "UF"},
                           {5, 124, "DAT.CAD."},
                           {6, 8, "FANTASIA"},
                           {6, 49, "ENDERECO COBRANCA"},
                           {6, 90, "CIDADE COBRANCA"},
                           {6, 111, "CEP COBR."},
                           {6, 122, "UF"},
                           {6, 125, "COD.CONC"},
                           {7, 8, "CGC"},
                           {7, 26, "INSCRICAO EST."},
                           {7, 41, "CX.POST"},
                           {7, 49, "ENDERECO ENTREGA"},
                           {7, 90, "CIDADE ENTREGA"},
                           {7, 111, "CEP ENTR."},
                           {7, 122, "UF"},
                           {8, 8, "ICM"},
                           {8, 14, "TELE"},
                           {8, 29, "FAX"},
                           {8, 44, "TELEFONE-1"},
                           {8, 59, "TELEFONE-2"},
                           {8, 73, "ULT.COMPR."},
                           {8, 91, "VALOR COMPR."},
                           {8, 112, "COMPRA MAIOR"},
                           {9, 8, "COMIS"},
                           {9, 14, "VEND.1"},
                           {9, 21, "VEND.2"},
                           {9, 28, "REGIAO"},
                           {9, 35, "BANCO"},
                           {9, 44, "CONTATO"},
                           {9, 65, "OBSERVACOES"}});
    imp.ImpEscreve(10, 1, QString(kColumns, QLatin1Char('-')));
    imp.ImpLinha = 11;
    return true;
}

void ClientRegisterReport::writeClient()
{
    printing::L_Impres &imp = printing::impres();
    store::Table &c = TClifor;
    const auto text = [&c](const char *field) { return fieldText(c, field); };
    const auto street = [&](const char *street, const char *number) {
        return text(street).trimmed() + text(number);
    };
    // Client lines are numbered from 1, so write(1, …) goes to the line just below ImpLinha.
    const int first = imp.ImpLinha + 1;
    const auto write = [&](int line, int column, const QString &value) {
        imp.ImpEscreve(first + line - 1, column, value);
    };
    // Example: code 42 prints as "000042".
    write(1, 1, codeText(c.field(QStringLiteral("Cod_Clifor")).asInteger()));
    write(1, 8, text("Nome"));
    write(1, 49, street("Endereco", "Numero"));
    write(1, 89, text("Cidade"));
    write(1, 111, text("Cod_Cepend"));
    write(1, 120, text("Estado"));
    write(1, 123, text("Data_Cad"));
    write(2, 8, text("Fantasia"));
    write(2, 49, street("End_Cob", "Num_Cob"));
    write(2, 90, text("Cid_Cob"));
    write(2, 111, text("Cod_Cepcob"));
    write(2, 122, text("Est_Cob"));
    write(3, 8, text("CGC"));
    write(3, 27, text("Insc_Est"));
    write(3, 49, text("End_Ent"));
    write(3, 90, text("Cid_Ent"));
    write(3, 111, text("Cod_CepEnt"));
    write(3, 122, text("Est_Ent"));
    write(4, 28, text("Fax"));
    write(4, 43, text("DDDFone1") + text("Telefone1"));
    write(4, 58, text("DDDFone2") + text("Telefone2"));
    write(4, 73, text("Data_Ultc"));
    // One column right of the date, whose year the value's padding would otherwise erase.
    write(4, 83, amountText(c.field(QStringLiteral("Valor_Ultc")).asFloat()));
    write(4, 103, amountText(c.field(QStringLiteral("Maior_Com")).asFloat()));
    write(5, 13, codeText(c.field(QStringLiteral("Cod_Vend1")).asInteger()));
    write(5, 43, text("Nom_Contat"));
    write(5, 64, text("Observacao"));
    // Leaves ImpLinha on the client's fifth line; the next client's check and first line start
    // from it.
    imp.ImpLinha = first + kClientLines - 1;
}

} // namespace partners
