#pragma once

#include "workshop/serviceorders.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace testing {

// Register rows for the workshop tests, written in one transaction.
struct Extinguisher
{
    int client = 10;
    int building = 1;
    QString order;
    QString type;
    QString seal;
    QString lot;
    QDate charge;
};

bool addExtinguishers(const QList<Extinguisher> &rows);
bool addMaterial(int codigo, const QString &customer, const QString &type, const QString &seal);
bool addTypeValidity(const QString &type, const QVariant &months, const QVariant &years);

// What a test item says about its service.
struct ItemService
{
    int level = 2;
    QString result = QStringLiteral("A");
    QString seal;
    QString lot;
    QString reason;
};

// An open order of company 1 with these items, their services set as given.
bool createOrder(const QList<workshop::ItemSource> &sources, const QList<ItemService> &services,
                 int &numero);

// Every row of a table, in key order, one text a row: to tell that nothing changed.
QStringList tableSnapshot(const QString &table, const QString &orderBy);
QStringList registerSnapshot(); // both registers, the seal history and the orders

} // namespace testing
