#pragma once

#include "store/result.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace extinguisher {

// Where an INMETRO seal number is in use. A seal is one physical seal: it belongs either to an
// installed extinguisher (EXEQUIP) or to a loose material (ExDivers), never to two records.
struct SealHolder
{
    enum class Kind { None, Extinguisher, Material };
    Kind kind = Kind::None;
    // An extinguisher: its key, its client's name (a client of the current company only) and
    // its building's description.
    qint64 client = 0;
    QString clientName;
    qint64 building = 0;
    QString buildingName;
    QString order;
    // A loose material: its code and the customer typed on it.
    qint64 material = 0;
    QString customer;
};

// The record being saved, which its own seal must not count against: an extinguisher's key
// (client, building, order number) or a loose material's code. Empty: a record of neither.
struct SealOwner
{
    QVariantList extinguisher;
    QVariant material;
};

// Looks the seal up in both registers, the owner's own first, leaving the owner out. A blank
// seal is in use nowhere. filial: the company whose client names the message may show.
store::Result findSealHolder(const QString &seal, const SealOwner &owner, int filial,
                             SealHolder &holder);

// "Nº do selo já existe!" with the place the seal is in: the client, building and order
// number of an extinguisher, or the code and customer of a loose material (whose first line
// also names the code, as the materials screen always did).
QString sealTakenMessage(const SealHolder &holder);

// The check of a screen's save: true when the seal is in use nowhere else; otherwise the user
// is told where it is (or why the registers could not be read) and the answer is false.
bool sealIsFree(const QString &seal, const SealOwner &owner);

} // namespace extinguisher
