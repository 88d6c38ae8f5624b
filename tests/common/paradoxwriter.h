#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

namespace testing {

// A field of a Paradox table the tests write: pxlib's type code and the bytes it takes.
struct ParadoxFieldLayout
{
    QByteArray name;
    int type = 0;
    int length = 0;
};

// Writes a Paradox table with pxlib's own writer (and its blob file when a field needs one,
// named with an upper-case .MB). Values per field: a null QVariant for an empty field, bytes
// for text in the table's code page, qint64, double, bool, QDate, QTime, QDateTime, and bytes
// for memos and graphics. False with a test failure when pxlib refuses.
bool writeParadoxTable(const QString &path, const QList<ParadoxFieldLayout> &fields,
                       const QList<QVariantList> &rows, int codePage);
// The same with rows made one at a time, for large tables.
bool writeParadoxTable(const QString &path, const QList<ParadoxFieldLayout> &fields, int rowCount,
                       const std::function<QVariantList(int)> &row, int codePage);

} // namespace testing
