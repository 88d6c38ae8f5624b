#pragma once

#include <QString>

#include "store/rowcodec.h"

namespace store {

// Text compared without regard to case and accents, as the users search and as the
// case-insensitive indexes order: letters in upper case without their accents ("Ação" gives
// "ACAO"). One character stands for one, so a prefix of a text stays a prefix of its fold.
// Letters of the Windows-1252 set fold; every other character stands for itself.
char32_t foldCharacter(char32_t c);
QString foldText(const QString &text);

// Orders two cells by their folded text; cells that are not text compare as compareCells.
int compareFoldedText(const Cell &a, const Cell &b);
// The same, then by their bytes, so that texts differing only in case or accents still have
// one order: the order of a case-insensitive index.
int compareFoldedCells(const Cell &a, const Cell &b);
// Whether the folded text of the cell equals, or with prefix begins with, the folded needle.
bool foldedCellMatches(const Cell &cell, const std::u32string &foldedNeedle, bool prefix);
std::u32string foldedCodePoints(const QString &text);

// The SQL that folds a text column the same way: a function registered on each SQLite
// connection, translate() over the same letters on PostgreSQL.
QString sqliteFoldFunctionName();
QString postgresFoldExpression(const QString &column);

} // namespace store
