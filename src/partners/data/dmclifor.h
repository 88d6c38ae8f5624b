#pragma once

#include "store/query.h"
#include "store/table.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

namespace partners {

// The partner values the fiscal register 0175 follows, as their edit texts.
struct PartnerFiscalData
{
    QString nome;
    QString codPais;
    QString cgc;
    QString inscEst;
    QString codMunicipio;
    QString inscSuframa;
    QString endereco;
    QString numero;
    QString complemento;
    QString bairro;
};

// The values a partner had when its alteration began. The document goes to the CNPJ or
// the CPF slot by its length.
struct CliforSnapshot
{
    QString nome;
    QString codPais;
    QString cnpj;
    QString inscEst;
    QString codMunicipio;
    QString inscSuframa;
    QString endereco;
    QString numero;
    QString complemento;
    QString bairro;
    QString cpf;
};

// The snapshot of a partner about to be altered. The slot of the other document kind is
// emptied: it held another partner's document, which must never be logged as this one's.
CliforSnapshot takeCliforSnapshot(const PartnerFiscalData &row);

// The log fields to write after an alteration, in a fixed order: for each changed value the
// log field name and the old value, "Vazio" for an empty one. Empty when nothing changed.
using ChangeLogEntries = QList<QPair<QString, QString>>;
ChangeLogEntries changeLogEntries(const CliforSnapshot &before, const PartnerFiscalData &now);

// "2024_03" for any day of March 2024.
QString changeLogMonth(const QDate &day);

// A municipality's postal code: "12345" and faixa "5" give "12345-005".
QString calcCep(const QString &coCep, const QString &inFaixa);

// The flags and texts of a child record that follow from its dates (baptism, first
// communion, confirmation). The dataset is being edited or inserted.
store::Result applyChildRules(store::Dataset &filhos);

// The message shown when the change log cannot be written; the partner stays saved.
QString changeLogFailureMessage(const QString &error);

// The partner tables' data module, alive for the whole run: the partner register with its
// satellites, the reference lists and the queries of the client screens.
class TDMClifor final : public QObject
{
    Q_OBJECT
public:
    explicit TDMClifor(QObject *parent = nullptr);
    ~TDMClifor() override;

    // Puts the partner register on its name index and opens it.
    store::Result openClifor();

    store::Table TClifor;
    store::Table TCliFor2;
    store::Query QFilhos;
    store::Table TFilhos;
    store::Table tSped_AlteraClifor;
    store::Table TLimitCod;
    store::Table TCadCon;
    store::Table TConceito;
    store::Table TVendedor;
    store::Table TRegiao;
    store::Table TBanco;
    store::Table TTranspor;
    store::Table TVencto;
    store::Table TPraca;
    store::Table TPaises;
    store::Table tbMunic;
    store::Table Tclprvend;

    store::Query Query1; // scratch query for ad-hoc statements
    // One per account-group level: Query2..Query6 for levels 1..5, Query8..Query10 for 6..8.
    store::Query Query2;
    store::Query Query3;
    store::Query Query4;
    store::Query Query5;
    store::Query Query6;
    store::Query Query8;
    store::Query Query9;
    store::Query Query10;
    store::Query QClprvend;
    store::Query QVende;
    store::Query QNivel2;
    store::Query Query7; // marks partners without an active flag as active

    // The account-group query of a level 1 to 8; null outside that range.
    store::Query *accountLevelQuery(int level);

    // Set by the registry screen right before it posts a partner it altered or included;
    // cleared by every post of the partner register.
    void setLogPending(bool pending) { m_logPending = pending; }
    bool logPending() const { return m_logPending; }
    const CliforSnapshot &snapshot() const { return m_snapshot; }

    // The day the change log records; today unless set (tests).
    void setToday(const QDate &day) { m_today = day; }
    QDate today() const;

    // NomeConc: the rating's description of a rating code.
    QString descConceito(qint64 codConc) const;

private:
    void TCliforStateChanged(store::DatasetState state);
    void TCliforBeforeEdit();
    void TCliforAfterPost();
    store::Result writeChangeLog(const ChangeLogEntries &entries);
    PartnerFiscalData currentFiscalData();

    CliforSnapshot m_snapshot;
    // True only between the start of an alteration and its post: an inclusion has no
    // snapshot of its own, so it is never compared with an earlier partner's.
    bool m_snapshotTaken = false;
    bool m_logPending = false;
    QDate m_today;
    mutable QHash<qint64, QString> m_conceitos;
    mutable bool m_conceitosLoaded = false;
};

// The module's global reference.
inline QPointer<TDMClifor> DMClifor;

} // namespace partners
