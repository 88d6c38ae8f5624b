#pragma once

#include "store/query.h"
#include "store/result.h"
#include "store/table.h"

#include <QString>
#include <QStringList>

namespace partners {

// The name and city ranges the screen proposes: no bound at all.
QString cityLastNameProposed(); // 27 times "z"
QString cityLastCityProposed(); // 31 times "z"

// What the clients by city report prints.
struct ClientsByCityRequest
{
    int firstCode = 0;
    int lastCode = 999999;
    QString firstName;
    QString lastName = cityLastNameProposed();
    QString firstCity;
    QString lastCity = cityLastCityProposed();
    QString state; // empty: every state; letter case ignored
    bool printInactive = false;
    bool separateStates = false;
    // The chosen cities; none, or every city of the list, is no city filter.
    QStringList cities;
};

// The clients of the current company under a heading per city (and per state), two lines per
// client on 136 columns, through the text report engine.
class ClientsByCityReport
{
public:
    ClientsByCityReport();

    // Qcidades: every city of the partner register, of every company.
    store::Result openCities();
    store::Query &cities() { return Qcidades; }
    void close();

    // Reads the clients and composes the report on the engine, whose destination is already
    // chosen. Nothing is emitted when the read fails or the chosen page cannot hold a client.
    // A failure with an empty message was already shown by the engine.
    store::Result print(const ClientsByCityRequest &request);
    store::Query &clients() { return QClifor; }

    // The page must hold its header (7 lines) with a heading and a client below the threshold.
    static constexpr int MinimumLines = 12;

private:
    store::Result openClients(const ClientsByCityRequest &request);
    bool nextLine();
    bool pageHeader();
    bool hasRating() const;
    QString rating();

    store::Query QClifor;
    store::Table tbConc;
    store::Query Qcidades;
};

} // namespace partners
