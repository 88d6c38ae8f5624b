#pragma once

#include "printing/labels.h"
#include "store/result.h"

#include <QList>
#include <QString>

namespace extinguisher {

// The key of an extinguisher of the register.
struct ExtinguisherKey
{
    qint64 client = 0;
    int building = 0;
    QString order; // as stored
    friend bool operator==(const ExtinguisherKey &, const ExtinguisherKey &) = default;
};

// The content of a label's code: "EXT:" client ":" building ":" order number for an
// extinguisher of the register, "DIV:" record number for a loose cylinder.
QString extinguisherLabelCode(const ExtinguisherKey &key);
QString looseLabelCode(qint64 codigo);

// A code read by a scanner or typed by hand, taken apart.
struct ScannedCode
{
    enum class Kind { Invalid, Extinguisher, Loose };
    Kind kind = Kind::Invalid;
    ExtinguisherKey key; // Extinguisher
    qint64 loose = 0;    // Loose: the record number
    friend bool operator==(const ScannedCode &, const ScannedCode &) = default;
};
// Blanks around the code are ignored and the prefix may come in either case, as scanners set
// to another keyboard send it; anything else that is not a whole code is Invalid.
ScannedCode parseLabelCode(const QString &text);

// What a scanned code finds in the register.
struct ScanResult
{
    enum class Status {
        Found,       // key: the extinguisher
        NotACode,    // the text is no label code
        Loose,       // a loose cylinder's label where an extinguisher was expected
        Unknown,     // no such extinguisher
        OtherClient, // an extinguisher, of another client than the one expected
        Failed       // the store's read failed
    };
    Status status = Status::NotACode;
    ExtinguisherKey key;
    QString seal; // Found: the extinguisher's seal and cylinder numbers
    QString cylinder;
    QString message; // for the user, when not Found
    bool found() const { return status == Status::Found; }
};
// Looks a scanned code up: expectedClient 0 takes the extinguisher of any client, otherwise
// one of another client is refused with its owner named. One statement.
ScanResult findScannedExtinguisher(const QString &text, qint64 expectedClient = 0);

// The labels of a client's extinguishers in key order; building < 0: every building.
store::Result clientLabels(qint64 client, int building, QList<printing::LabelRecord> &labels);
// The labels of the given extinguishers (of any clients), in key order; an unknown key is
// left out.
store::Result extinguisherLabels(const QList<ExtinguisherKey> &keys,
                                 QList<printing::LabelRecord> &labels);
// The labels of loose cylinders by record number, in number order.
store::Result looseLabels(const QList<qint64> &codes, QList<printing::LabelRecord> &labels);

// The current company's short name, as the labels print it.
store::Result companyShortName(QString &name);

} // namespace extinguisher
