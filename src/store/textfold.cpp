/*
 * Folds text to upper case without accents, so that searches and case-insensitive indexes compare
 * letters the same way. A lazily built table maps each code point below U+0180 to its fold; every
 * other code point stands for itself. The table serves QString text, UTF-8 cells decoded one code
 * point at a time, and the needle of a search, which is folded once with foldedCodePoints and then
 * matched against cells. The same letter groups are also written out as a PostgreSQL translate()
 * call, so the server folds as this code does.
 */
#include "store/textfold.h"

#include <array>

namespace store {

namespace {

// Each letter with its fold; ASCII lower-case letters are added to them.
struct FoldGroup
{
    const char16_t *letters;
    char16_t fold;
};

// The table and the translate() expression are both built from these groups, so a letter added
// here changes both.
constexpr FoldGroup foldGroups[] = {
    {u"ÀÁÂÃÄÅàáâãäå", u'A'}, {u"Çç", u'C'},         {u"ÈÉÊËèéêë", u'E'},
    {u"ÌÍÎÏìíîï", u'I'},     {u"Ðð", u'D'},         {u"Ññ", u'N'},
    {u"ÒÓÔÕÖØòóôõöø", u'O'}, {u"ÙÚÛÜùúûü", u'U'},   {u"ÝýÿŸ", u'Y'},
    {u"Šš", u'S'},           {u"Žž", u'Z'},         {u"æ", u'Æ'},
    {u"þ", u'Þ'},            {u"œ", u'Œ'},
};

// Folds of U+0000..U+017F; the letters of the groups all lie there.
const std::array<char16_t, 0x180> &foldTable()
{
    // Built once, on first use, as a function-local static.
    static const std::array<char16_t, 0x180> table = [] {
        std::array<char16_t, 0x180> t{};
        for (char16_t c = 0; c < t.size(); ++c)
            t[c] = (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
        for (const FoldGroup &group : foldGroups) {
            for (const char16_t *letter = group.letters; *letter; ++letter)
                t[*letter] = group.fold;
        }
        return t;
    }();
    return table;
}

// The next code point of UTF-8 text; a malformed byte stands for itself.
char32_t nextCodePoint(const char *&at, const char *end)
{
    const auto lead = uchar(*at++);
    if (lead < 0x80)
        return lead;
    // The lead byte gives the count of continuation bytes, and the mask keeps its payload bits.
    // For "ç" (C3 A7), extra is 1 and the mask is 0x1F, so c starts at 0x03 and becomes (0x03 <<
    // 6) | 0x27 = 0xE7. The loop stops at the end or at a byte that is not a continuation, which
    // is left for the next call.
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    char32_t c = lead & (0x3F >> extra);
    for (int i = 0; i < extra && at < end && (uchar(*at) & 0xC0) == 0x80; ++i)
        c = (c << 6) | (uchar(*at++) & 0x3F);
    return c;
}

} // namespace

char32_t foldCharacter(char32_t c)
{
    const auto &table = foldTable();
    // Code points beyond the table are returned unchanged.
    return c < table.size() ? table[c] : c;
}

QString foldText(const QString &text)
{
    QString folded = text;
    for (QChar &c : folded)
        c = QChar(char16_t(foldCharacter(c.unicode())));
    return folded;
}

std::u32string foldedCodePoints(const QString &text)
{
    std::u32string out;
    for (const char32_t c : text.toUcs4())
        out.push_back(foldCharacter(c));
    return out;
}

int compareFoldedText(const Cell &a, const Cell &b)
{
    if (a.kind != Cell::Text || b.kind != Cell::Text)
        return compareCells(a, b);
    const char *x = a.data;
    const char *y = b.data;
    const char *xEnd = a.data + a.size;
    const char *yEnd = b.data + b.size;
    // Compares code point by code point after folding, so "ação" and "ACAO" compare equal.
    while (x < xEnd && y < yEnd) {
        const char32_t cx = foldCharacter(nextCodePoint(x, xEnd));
        const char32_t cy = foldCharacter(nextCodePoint(y, yEnd));
        if (cx != cy)
            return cx < cy ? -1 : 1;
    }
    // If one text runs out first, it is the shorter one and sorts first: "AB" comes before "abc".
    if (x < xEnd || y < yEnd)
        return x < xEnd ? 1 : -1;
    return 0;
}

int compareFoldedCells(const Cell &a, const Cell &b)
{
    const int folded = compareFoldedText(a, b);
    // Ties in folded text are broken by compareCells, so two distinct texts never compare equal
    // here.
    return folded != 0 ? folded : compareCells(a, b);
}

bool foldedCellMatches(const Cell &cell, const std::u32string &foldedNeedle, bool prefix)
{
    if (cell.kind != Cell::Text)
        return false;
    const char *at = cell.data;
    const char *end = cell.data + cell.size;
    for (const char32_t wanted : foldedNeedle) {
        // The needle is already folded; only the cell is folded as it is read. For the needle "JO"
        // and the cell "joão", both code points match.
        if (at >= end || foldCharacter(nextCodePoint(at, end)) != wanted)
            return false;
    }
    // With prefix, the rest of the cell is ignored. Without it, the cell must be used up, so
    // "joão" does not equal "JO".
    return prefix || at == end;
}

QString sqliteFoldFunctionName()
{
    return QStringLiteral("norvak_fold");
}

QString postgresFoldExpression(const QString &column)
{
    static const QString letters = [] {
        QString from;
        QString to;
        // The ASCII letters come first and then the groups, in the same order as the table, and
        // each letter is appended to both strings together. This keeps from and to the same
        // length, so translate() maps each letter to its fold by position.
        for (char16_t c = u'a'; c <= u'z'; ++c) {
            from.append(QChar(c));
            to.append(QChar(char16_t(c - 32)));
        }
        for (const FoldGroup &group : foldGroups) {
            for (const char16_t *letter = group.letters; *letter; ++letter) {
                from.append(QChar(*letter));
                to.append(QChar(group.fold));
            }
        }
        return QStringLiteral("'%1', '%2'").arg(from, to);
    }();
    return QStringLiteral("translate(%1, %2)").arg(column, letters);
}

} // namespace store
