#pragma once

#include "store/result.h"

#include <QDate>
#include <QList>
#include <QString>

namespace workshop {

// The header of a new order.
struct OrderHeader
{
    qint64 cliente = 0;    // 0: a walk-in customer, named in clienteAvulso
    int predio = 0;        // 0: all buildings of the client
    QString clienteAvulso; // the walk-in customer's name
    QDate entrada;
    QDate prevista;
    QString tecnico;
    QString observacao;
    QString usuario;
};

// What an item services: an extinguisher of the register by its key, or a loose cylinder by
// its code (material != 0).
struct ItemSource
{
    qint64 client = 0;
    int building = 0;
    QString order;
    qint64 material = 0;
};

// Saves a new open order under the company's next number (the largest + 1, taken as it is
// saved) and keeps the company parameter UltOrdServ in step, in one transaction.
store::Result createOrder(int filial, const OrderHeader &header, int &numero);

// Changes the header of an open order (client, building, dates, technician, remark).
store::Result updateOrder(int filial, int numero, const OrderHeader &header);

// Adds items to an open order, numbered after its last item; an extinguisher or cylinder
// already in the order is left out. added: how many were added.
store::Result addItems(int filial, int numero, const QList<ItemSource> &sources, int *added);

// The extinguishers of a client's building (every building when building is 0), in key order.
store::Result buildingExtinguishers(qint64 client, int building, QList<ItemSource> &out);

// The client's extinguishers (of one building, unless building is 0) whose order number or
// cylinder number is one of the texts typed or picked.
store::Result findByNumbers(qint64 client, int building, const QStringList &numbers,
                            QList<ItemSource> &out);

// Cancels an open order, the reason appended to its remark and written to the audit log.
store::Result cancelOrder(int filial, int numero, const QString &reason, const QString &usuario,
                          const QString &janela);

// Hands a concluded order over to the client on the given day; audited.
store::Result deliverOrder(int filial, int numero, const QDate &day, const QString &usuario,
                           const QString &janela);

// The name of the parameter that holds a company's last order number.
inline QString lastOrderParameter()
{
    return QStringLiteral("UltOrdServ");
}

} // namespace workshop
