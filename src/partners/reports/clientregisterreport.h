#pragma once

#include "store/result.h"
#include "store/table.h"

#include <QDate>
#include <QString>

namespace partners {

// The orders of the register report, as the screen lists them.
enum class RegisterOrder { Alfabetica = 0, Codigo = 1 };

// The register screen's component name and caption, which its audit entry names too.
QString registerScreenName();    // "FoRelCadCliFor"
QString registerScreenCaption(); // "Relatorio do Cadastro - Completo"

// The name range the register screen proposes: no bound at all.
QString registerFirstNameProposed(); // "AAAAAAAAAAAAAAAAAAAAAA"
QString registerLastNameProposed();  // "ZZZZZZZZZZZZZZZZZZZZZZZZZ"

// What the register report prints: the order, the range of the order's key (names only in
// alphabetical order, where the codes are a separate range), the registration period and the
// inactive clients.
struct ClientRegisterRequest
{
    RegisterOrder order = RegisterOrder::Alfabetica;
    QString firstName = registerFirstNameProposed();
    QString lastName = registerLastNameProposed();
    int firstCode = 0;
    int lastCode = 999999;
    // Only when both are valid, the clients registered between them (both days included).
    QDate firstRegistration;
    QDate lastRegistration;
    bool printInactive = true;
};

// The complete client register: five lines per client of the current company on 132 columns,
// through the text report engine.
class ClientRegisterReport
{
public:
    ClientRegisterReport();

    // The company's partner register, read only.
    store::Result open();
    void close();
    store::Table &table() { return TClifor; }

    // Re-reads the register and composes the report on the engine, whose destination is
    // already chosen. Nothing is emitted when the read fails or the chosen page cannot hold
    // a client. A failure with an empty message was already shown by the engine.
    store::Result print(const ClientRegisterRequest &request);

    // The audit entry of a printed register, from the screen or the companion: action "R"
    // under the screen's name and caption, for the current company and user. Written once the
    // report went out, never for one that failed.
    static store::Result recordPrinted();

    // The page must hold its header (11 lines) and the five lines of one client.
    static constexpr int MinimumLines = 16;

private:
    bool pageHeader();
    void writeClient();

    store::Table TClifor;
};

} // namespace partners
