#pragma once

#include "store/result.h"

#include <QString>

#include <initializer_list>

namespace printing {
class L_Impres;
}

namespace store {
class Dataset;
}

namespace partners {

// What the client listings share: the order in which they list names and cities, the ranges
// typed on their screens, and the fields they print.

// A name or city as the listings order it: letter case and accents ignored, so "álvaro",
// "Alvaro" and "ALVARO" stand together.
QString listingKey(const QString &text);

// A name or city with its place in the listings' order: by its key, then by the text itself,
// so that texts spelt alike stay together.
struct ListedText
{
    ListedText() = default;
    explicit ListedText(const QString &text) : text(text), key(listingKey(text)) {}

    QString text;
    QString key;

    friend bool operator<(const ListedText &a, const ListedText &b)
    {
        const int byKey = a.key.compare(b.key);
        return byKey != 0 ? byKey < 0 : a.text < b.text;
    }
    friend bool operator==(const ListedText &a, const ListedText &b) { return a.text == b.text; }
};

// A range of names or cities typed on a report screen, compared in the listings' order. A bound
// left at the text the screen proposes is no bound at all: the proposed "AAAA…" or "zzzz…"
// would otherwise leave out names in lower case, with an accent, beginning with a digit or
// empty.
class TextRange
{
public:
    TextRange() = default;
    TextRange(const QString &first, const QString &last, const QString &proposedFirst,
              const QString &proposedLast);

    bool isBelow(const ListedText &text) const; // sorts before the first bound
    bool isAbove(const ListedText &text) const; // sorts after the last bound
    bool contains(const ListedText &text) const { return !isBelow(text) && !isAbove(text); }

private:
    QString m_first; // listing keys
    QString m_last;
    bool m_hasFirst = false;
    bool m_hasLast = false;
};

// Partner codes as the listings print them: six digits with leading zeros.
QString codeText(qint64 code);

// A field of the dataset's current row as the listings print it; "" when null.
QString fieldText(store::Dataset &dataset, const char *field);

// A typed code read as a whole number; the failure names the field.
store::Result readCode(const QString &typed, const QString &fieldLabel, int &code);

// The engine's chosen page length checked against the lines a report needs for its page header
// and one client: a shorter page would lose the client's lines beyond it.
store::Result checkPageLength(const printing::L_Impres &imp, int minimum);

// One text at a line and column of a page header.
struct HeaderText
{
    int line;
    int column;
    const char *text;
};
void writeHeaderTexts(printing::L_Impres &imp, std::initializer_list<HeaderText> texts);

} // namespace partners
