/*
 * Works on a company's code ranges in Limitcod.DB, where each partner kind has a first code, a
 * last code and a counter of the last code handed out, stored in fields named by prefix plus the
 * kind's suffix. reserveCode raises the counters that a new code passes and records their earlier
 * values in a CodeReservation. giveCodeBack then restores only the counters that still hold that
 * code. Both edit the table's current row, which openCompanyRanges positions. classifyPartners
 * uses the same ranges to fill in a missing Tipo in CLIFOR, and the remaining helpers map kinds
 * and company models to captions and to the "0" or "1" sistema value.
 */
#include "partners/data/coderanges.h"

#include "store/prompt.h"
#include "store/query.h"
#include "store/recordlock.h"
#include "store/saveroutines.h"
#include "store/table.h"

#include <QElapsedTimer>
#include <QThread>

namespace partners {

namespace {

QString iniField(int kind)
{
    // For kind 1 the three helpers give "Cod_IniCli", "Cod_FimCli" and "UltCod_Cli"; a kind out of
    // range gives the bare prefix.
    return QStringLiteral("Cod_Ini") + kindSuffix(kind);
}

QString fimField(int kind)
{
    return QStringLiteral("Cod_Fim") + kindSuffix(kind);
}

QString ultField(int kind)
{
    return QStringLiteral("UltCod_") + kindSuffix(kind);
}

} // namespace

int CodeRanges::kindOf(qint64 code) const
{
    int found = NoKind;
    // The loop does not stop at the first match, so the last kind wins: code 500, lying in a
    // client range of 1 to 999 and a bank range of 400 to 600, gives KindBanco.
    for (int kind = 1; kind <= partnerKindCount; ++kind) {
        if (range(kind).contains(code))
            found = kind;
    }
    return found;
}

QList<int> CodeRanges::kindsRaisedBy(qint64 code) const
{
    QList<int> raised;
    for (int kind = 1; kind <= partnerKindCount; ++kind) {
        // A counter already at or above the code is not raised: with ult at 120, code 100 raises
        // nothing and code 150 raises the counter.
        if (range(kind).contains(code) && range(kind).ult < code)
            raised.append(kind);
    }
    return raised;
}

// Reads whichever row the dataset stands on and does not position it; openCompanyRanges does that.
CodeRanges CodeRanges::read(store::Dataset &limitcod)
{
    CodeRanges ranges;
    for (int kind = 1; kind <= partnerKindCount; ++kind) {
        CodeRange &r = ranges.range(kind);
        r.ini = limitcod.field(iniField(kind)).asInteger();
        r.fim = limitcod.field(fimField(kind)).asInteger();
        r.ult = limitcod.field(ultField(kind)).asInteger();
    }
    return ranges;
}

QString kindSuffix(int kind)
{
    static const char *const suffixes[] = {"Cli", "Ven", "For", "Tra", "Ban", "Div"};
    // The suffix is looked up at kind - 1.
    return kind >= 1 && kind <= partnerKindCount ? QLatin1String(suffixes[kind - 1]) : QString();
}

QStringList kindCaptions(int fatModNf)
{
    QStringList captions = {QStringLiteral("Clientes"),     QStringLiteral("Vendedores"),
                            QStringLiteral("Fornecedores"), QStringLiteral("Transportadoras"),
                            QStringLiteral("Bancos"),       QStringLiteral("Credores Diversos")};
    // The model numbers are used as they stand; any other model keeps the six default captions.
    switch (fatModNf) {
    case 51:
        captions[5] = QStringLiteral("Clientes à Vista");
        break;
    case 97:
    case 145:
        captions[1] = QStringLiteral("Vistoriadores");
        captions[4] = QStringLiteral("Seguradoras");
        captions[5] = QStringLiteral("Corretoras");
        break;
    case 132:
    case 277:
        captions[4] = QStringLiteral("Agências Publicidade");
        captions[5] = QStringLiteral("Clientes Atacado");
        break;
    default:
        break;
    }
    return captions;
}

QString sistemaOf(const CodeRanges &ranges, qint64 code, int fatModNf)
{
    if (ranges.range(KindCliente).contains(code))
        return QStringLiteral("0");
    const bool creditorsAreClients = fatModNf == 51 || fatModNf == 132 || fatModNf == 277;
    if (creditorsAreClients && ranges.range(KindCredorDiverso).contains(code))
        return QStringLiteral("0");
    return QStringLiteral("1");
}

QString rangeText(qint64 value)
{
    // A positive field width pads on the left: 42 gives "    42", and wider values are not cut.
    return QStringLiteral("%1").arg(value, 6);
}

store::Result openCompanyRanges(store::Table &limitcod, int filial)
{
    limitcod.setFilter(QStringLiteral("Filial = ") + QString::number(filial));
    limitcod.setFiltered(true);
    // An open table is refreshed so that the new filter and other workstations' changes are seen;
    // a closed one is opened.
    if (const store::Result r = limitcod.isOpen() ? limitcod.refresh() : limitcod.open(); !r)
        return r;
    limitcod.first();
    if (limitcod.isEmpty())
        return store::Result::failure(
            QStringLiteral("Não há intervalo de códigos cadastrado para a empresa %1 "
                           "(Limitcod.DB). Cadastre os intervalos antes de incluir.")
                .arg(filial));
    return {};
}

namespace {

// Work nobody watches (an import) waits a while for another holder of the counters' row, who
// keeps it for the moment of a save only, before the user is asked.
bool editWaiting(store::Table &limitcod, int patienceMs)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < patienceMs) {
        // The edit is retried every 20 ms only while the failure is the lock message. Any other
        // failure, or the end of the wait, falls through to EditaRegistro, which tries again and
        // leaves the outcome to the user. A patience of 0 skips the loop entirely.
        const store::Result r = limitcod.edit();
        if (r)
            return true;
        if (r.message() != store::recordLockedMessage())
            break;
        QThread::msleep(20);
    }
    return EditaRegistro(limitcod);
}

} // namespace

bool reserveCode(store::Table &limitcod, qint64 code, CodeReservation &reservation, int patienceMs)
{
    // The reservation is reset first, so every early return leaves it naming the code with nothing
    // raised.
    reservation = CodeReservation{code, {}};
    if (code == exemptCode)
        return true;
    const CodeRanges ranges = CodeRanges::read(limitcod);
    // This check is made before locking, so that when no counter would move, the row is never
    // locked.
    const QList<int> kinds = ranges.kindsRaisedBy(code);
    if (kinds.isEmpty())
        return true;
    if (!editWaiting(limitcod, patienceMs))
        return false;
    // Re-read under the lock: another workstation may have moved a counter meanwhile.
    const CodeRanges current = CodeRanges::read(limitcod);
    // The earlier values come from the re-read row, so a later giveCodeBack restores what stood
    // just before this save.
    for (int kind : current.kindsRaisedBy(code)) {
        if (!prompt::succeeded(limitcod.field(ultField(kind)).setAsInteger(code))) {
            // A failed field write cancels the whole edit, so no counter is saved.
            limitcod.cancel();
            return false;
        }
        reservation.raised.append({kind, current.range(kind).ult});
    }
    if (!GravaRegistro(limitcod)) {
        limitcod.cancel();
        // With the save failed, nothing is listed, so a later giveCodeBack does nothing.
        reservation.raised.clear();
        return false;
    }
    return true;
}

bool giveCodeBack(store::Table &limitcod, int filial, const CodeReservation &reservation)
{
    if (reservation.isEmpty())
        return true;
    // The row is opened afresh under the company filter, since the table may have moved or been
    // refreshed since the reservation.
    if (!prompt::succeeded(openCompanyRanges(limitcod, filial)))
        return false;
    if (!EditaRegistro(limitcod))
        return false;
    bool changed = false;
    for (const auto &[kind, before] : reservation.raised) {
        store::Field ult = limitcod.field(ultField(kind));
        // Worked example: a counter raised from 120 to 150 returns to 120 if it still holds 150,
        // but stays at 160 if another inclusion has moved it there.
        if (ult.asInteger() != reservation.code)
            continue;
        if (!prompt::succeeded(ult.setAsInteger(before))) {
            limitcod.cancel();
            return false;
        }
        changed = true;
    }
    // When no counter still holds the code, the edit is cancelled without a write, and the call
    // still counts as a success.
    if (!changed) {
        limitcod.cancel();
        return true;
    }
    if (!GravaRegistro(limitcod)) {
        limitcod.cancel();
        return false;
    }
    return true;
}

store::Result classifyPartners(int filial, const CodeRanges &ranges, QList<qint64> &outside)
{
    outside.clear();
    store::Query unclassified;
    unclassified.addSql(QStringLiteral("SELECT COD_CLIFOR FROM CLIFOR"));
    unclassified.addSql(QStringLiteral(" WHERE FILIAL = :P-FILIAL"));
    // A partner never classified may hold no kind at all or a zero.
    unclassified.addSql(QStringLiteral("   AND (TIPO IS NULL OR TIPO < 1)"));
    unclassified.addSql(QStringLiteral(" ORDER BY COD_CLIFOR"));
    unclassified.setParam(QStringLiteral("P-FILIAL"), filial);
    if (const store::Result r = unclassified.open(); !r)
        return r;
    QList<qint64> codes;
    // All codes are gathered and the select is closed before any update runs.
    for (unclassified.first(); !unclassified.eof(); unclassified.next())
        codes.append(unclassified.field(QStringLiteral("COD_CLIFOR")).asInteger());
    unclassified.close();

    store::Query update;
    update.addSql(QStringLiteral("UPDATE CLIFOR SET TIPO = :P-TIPO"));
    update.addSql(QStringLiteral(" WHERE FILIAL = :P-FILIAL AND COD_CLIFOR = :P-CODIGO"));
    // The kind condition is repeated here, so a partner classified in the meantime is left as it
    // is.
    update.addSql(QStringLiteral("   AND (TIPO IS NULL OR TIPO < 1)"));
    for (qint64 code : std::as_const(codes)) {
        const int kind = ranges.kindOf(code);
        if (kind == NoKind) {
            outside.append(code);
            continue;
        }
        update.setParam(QStringLiteral("P-TIPO"), kind);
        update.setParam(QStringLiteral("P-FILIAL"), filial);
        update.setParam(QStringLiteral("P-CODIGO"), code);
        // Stops at the first failing update. The earlier updates stay in place, and `outside`
        // holds only the codes met up to that point.
        if (const store::Result r = update.execSql(); !r)
            return r;
    }
    return {};
}

} // namespace partners
