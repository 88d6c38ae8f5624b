/*
 * Refreshes the local countries table from the rows of cmp_paises in the reference database.
 * AtualizaPaises reads the remote rows first, then opens the alias's database and runs refresh
 * inside one bulk transaction, which is committed only when every write succeeded and is rolled
 * back otherwise. refresh matches each remote row to the local rows through the four-digit code
 * from codigoPais. It renames the rows that match, or appends a row when none does, then puts
 * every stored name in capitals. writeCountry and setName are the only functions here that write
 * to the table.
 */
#include "services/paises.h"

#include "services/referencedb.h"
#include "store/prompt.h"
#include "store/table.h"

namespace services {

namespace {

const QString kCodigo = QStringLiteral("Codigo");
const QString kNome = QStringLiteral("Nome");

// Totals shown to the user. atualizados goes up once per remote country that matched, even when
// several local rows share its code.
struct Contagem
{
    int adicionados = 0;
    int atualizados = 0;
};

// Every row of the table whose code is the same country as code.
QList<int> rowsOfCountry(const store::Table &paises, const QString &code)
{
    // The column index is looked up once, not on every row.
    const int column = paises.fieldIndex(kCodigo);
    QList<int> rows;
    for (int row = 0; row < paises.recordCount(); ++row) {
        // Both sides go through codigoPais, so a row stored as "132" matches a remote "0132".
        if (codigoPais(paises.valueAt(row, column)) == code)
            rows.append(row);
    }
    // More than one row comes back when the table holds the same code twice; each of them is
    // renamed.
    return rows;
}

// A new row with the code, or the current row when the code is empty, takes the name; a
// refused row is dropped.
store::Result writeCountry(store::Table &paises, const QString &code, const QString &name)
{
    // An empty code means "rename the current row", which setName positions with moveTo first. A
    // code means a new row.
    store::Result r = code.isEmpty() ? paises.edit() : paises.append();
    if (r && !code.isEmpty())
        r = paises.field(kCodigo).setAsString(code);
    if (r)
        r = paises.field(kNome).setAsString(name);
    if (r)
        r = paises.post();
    // Whichever step refused, cancel undoes the append or edit begun above, so the table does not
    // stay in an editing state for the next row.
    if (!r)
        paises.cancel();
    return r;
}

// Rewrites a row's name only when it differs. The comparison is case-sensitive, so "brasil"
// against "BRASIL" is written, while an unchanged name returns success without a post.
store::Result setName(store::Table &paises, int row, const QString &name)
{
    paises.moveTo(row);
    if (paises.field(kNome).asString() == name)
        return {};
    return writeCountry(paises, {}, name);
}

store::Result refresh(store::Table &paises, const QList<ReferenceRow> &remote, Contagem &count)
{
    // A failure to open returns before anything is written.
    if (const store::Result r = paises.open(); !r)
        return r;
    for (const ReferenceRow &row : remote) {
        // The check runs on every row, so the first row without these columns aborts. Rows written
        // before it are undone by the rollback in AtualizaPaises.
        if (!row.contains(QStringLiteral("cod_pais")) || !row.contains(QStringLiteral("nome_pais")))
            return store::Result::failure(QStringLiteral(
                "A tabela cmp_paises do banco de dados de referência não tem as colunas "
                "Cod_pais e Nome_pais."));
        // The keys are in lower case because leReferencia lowercases every column name.
        const QString code = codigoPais(row.value(QStringLiteral("cod_pais")));
        if (code.isEmpty())
            continue; // a reference row without a code names no country
        const QString name = row.value(QStringLiteral("nome_pais")).toString().toUpper();
        // The matches are gathered before any write, so a row appended in this pass is never
        // matched against its own code.
        const QList<int> known = rowsOfCountry(paises, code);
        for (int at : known) {
            if (const store::Result r = setName(paises, at, name); !r)
                return r;
        }
        if (!known.isEmpty()) {
            ++count.atualizados;
        } else {
            if (const store::Result r = writeCountry(paises, code, name); !r)
                return r;
            ++count.adicionados;
        }
    }
    // The names only this installation has are written in capitals too.
    const int nome = paises.fieldIndex(kNome);
    // This pass also sees the rows just written. Those are already in capitals, so setName skips
    // them.
    for (int row = 0; row < paises.recordCount(); ++row) {
        if (const store::Result r =
                setName(paises, row, paises.valueAt(row, nome).toString().toUpper());
            !r)
            return r;
    }
    return {};
}

} // namespace

// Pads only text of one to four ASCII digits after trimming. For example, the int 76 or " 76 "
// gives "0076", while "12345" or "BR" comes back as it is. An empty value stays empty, which
// refresh treats as "no country".
QString codigoPais(const QVariant &code)
{
    const QString text = code.toString().trimmed();
    if (text.isEmpty() || text.size() > 4)
        return text;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return text;
    }
    return text.rightJustified(4, QLatin1Char('0'));
}

// The remote read comes first, so nothing local is opened when the reference cannot be reached.
// Each failure goes through prompt::succeeded, which makes the answer false.
bool AtualizaPaises()
{
    QList<ReferenceRow> remote;
    if (!prompt::succeeded(leReferencia(QStringLiteral("Select *from cmp_paises"), remote)))
        return false;
    store::Database *db = nullptr;
    if (!prompt::succeeded(store::Databases::open(QStringLiteral("NORVAK"), &db)))
        return false;
    store::Table paises(QStringLiteral("NORVAK"), QStringLiteral("Paises.db"));
    Contagem count;
    // When beginBulk fails, refresh never runs. When either refresh or commitBulk fails, the whole
    // bulk is rolled back.
    store::Result r = db->beginBulk();
    if (r) {
        r = refresh(paises, remote, count);
        if (r)
            r = db->commitBulk();
        if (!r)
            db->rollbackBulk();
    }
    // The table is closed whatever the result, before the result is reported.
    paises.close();
    if (!prompt::succeeded(r))
        return false;
    prompt::information(
        QStringLiteral("Ok, procedimento concluído! Paises Adicionados: %1 Paises Atualizados: %2")
            .arg(count.adicionados)
            .arg(count.atualizados));
    return true;
}

} // namespace services
