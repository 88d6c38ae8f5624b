#pragma once

#include "store/result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace store {
class Dataset;
class Table;
} // namespace store

namespace partners {

// The kinds of partner, numbered as CLIFOR.Tipo stores them, in the order every range check
// walks them: where ranges overlap, the later kind wins.
enum PartnerKind {
    NoKind = 0,
    KindCliente = 1,
    KindVendedor = 2,
    KindFornecedor = 3,
    KindTransportadora = 4,
    KindBanco = 5,
    KindCredorDiverso = 6,
};
constexpr int partnerKindCount = 6;

// The code range of one kind in Limitcod.DB: first and last code, last code handed out.
struct CodeRange
{
    qint64 ini = 0;
    qint64 fim = 0;
    qint64 ult = 0;
    bool contains(qint64 code) const { return ini <= code && code <= fim; }
};

// The company's ranges, one per kind.
struct CodeRanges
{
    std::array<CodeRange, partnerKindCount> kinds{};

    const CodeRange &range(int kind) const { return kinds.at(size_t(kind - 1)); }
    CodeRange &range(int kind) { return kinds.at(size_t(kind - 1)); }

    // The last kind whose range holds the code; NoKind when none does.
    int kindOf(qint64 code) const;
    // The kinds whose counters reserving the code raises: their range holds it and their last
    // code is lower.
    QList<int> kindsRaisedBy(qint64 code) const;

    // The ranges of the row a Limitcod.DB dataset stands on.
    static CodeRanges read(store::Dataset &limitcod);
};

// The field-name part of each kind in Limitcod.DB: "Cli", "Ven", "For", "Tra", "Ban", "Div".
QString kindSuffix(int kind);

// The captions of the six kinds in the range dialog, by company model.
QStringList kindCaptions(int fatModNf);

// "0" (client) for codes in the client range, "1" otherwise; some company models count the
// miscellaneous creditors as clients too.
QString sistemaOf(const CodeRanges &ranges, qint64 code, int fatModNf);

// A range value as the dialog shows it: right-aligned in six positions.
QString rangeText(qint64 value);

// The one code that never raises a counter.
constexpr qint64 exemptCode = 30000;

// What a reservation changed, so that cancelling the inclusion gives exactly that back.
struct CodeReservation
{
    qint64 code = 0;
    QList<QPair<int, qint64>> raised; // kind, the counter before the reservation
    bool isEmpty() const { return raised.isEmpty(); }
};

// Positions Limitcod.DB on the company's row, reading it afresh from the store. Without a row
// for the company: a message naming it, and nothing is written.
store::Result openCompanyRanges(store::Table &limitcod, int filial);

// Raises the counters of the kinds whose range holds the code and saves the row (the save
// routine reports a failure to the user). The exempt code changes nothing.
// With patienceMs, a counter another workstation holds is waited for that long first.
bool reserveCode(store::Table &limitcod, qint64 code, CodeReservation &reservation,
                 int patienceMs = 0);

// Gives back what a reservation raised: each counter that still holds the reserved code
// returns to its earlier value; a counter another inclusion has moved since stays.
bool giveCodeBack(store::Table &limitcod, int filial, const CodeReservation &reservation);

// The partners of the company without a kind get the kind of their code. Partners whose code
// lies in no range stay as they are and are returned, for the caller to name them.
store::Result classifyPartners(int filial, const CodeRanges &ranges, QList<qint64> &outside);

} // namespace partners
