#pragma once

#include "store/query.h"
#include "store/result.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace workshop {

// An order's header with the names it points to, as the documents and the screen show it.
struct OrderHeading
{
    int filial = 0;
    int numero = 0;
    qint64 cliente = 0;
    int predio = 0;
    QString clienteNome; // the client's name, or the walk-in customer's
    QString predioNome;  // blank for every building
    QDate entrada;
    QDate prevista;
    QDate conclusao;
    QDate entrega;
    QString tecnico;
    QString situacao;
    QString observacao;
};

// Reads the order and its client's and building's names: a failure, or "not registered".
store::Result readOrderHeading(int filial, int numero, OrderHeading &out);

// Opens the order's items in item order, each with its extinguisher's or cylinder's number,
// cylinder, type and customer (one statement): Item, Cod_CliFor, Cod_Predio, Num_Ordem,
// Cod_Divers, Nivel, Resultado, Motivo, Pecas, Kg_Agente, Selo, Anel, Lote, Dt_Carga,
// DtVctCarga, Dt_Reteste, Dt_Inspecao, Cilindro, Tipo, Avulso (a cylinder's customer).
store::Result openOrderItems(store::Query &items, int filial, int numero, int window = 0);

// What the list of orders is narrowed to; blank or null: not narrowed.
struct OrderFilter
{
    QString situacao;
    qint64 cliente = -1; // -1: every client; 0: walk-in customers
    QDate inicio;        // entry date, both ends included
    QDate fim;
};

// Opens the company's orders in number order: Filial, Num_OS, Dt_Entrada, Dt_Prevista,
// Dt_Conclusao, Situacao, Cod_CliFor, Cliente (the walk-in name), Nome (the client's), Tecnico.
store::Result openOrderList(store::Query &orders, int filial, const OrderFilter &filter);

// The name an order shows: its client's, or its walk-in customer's.
QString orderClientName(store::Dataset &orders);

// "Nº 12" for an extinguisher, "Avulso 7" for a loose cylinder: what an item services.
QString itemSubject(const QString &numOrdem, qint64 codDivers);

// "1 - Inspeção", "2 - Recarga", "3 - Reteste", blank for no level.
QString levelText(int level);

} // namespace workshop
