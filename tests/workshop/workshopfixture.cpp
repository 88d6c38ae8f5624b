/*
 * Helpers for the workshop tests that write register, loose-material and type-validity rows and
 * build filled-in orders through the NORVAK alias. They also provide table snapshots, so a test
 * can show that a refused operation changed nothing. Every helper returns false, after a warning,
 * when the alias cannot be opened or a statement fails, so callers can wrap them in QVERIFY.
 */
#include "workshopfixture.h"

#include "store/database.h"
#include "store/query.h"

#include <QDebug>

namespace testing {

namespace {

bool run(store::Database &db, const QString &sql, const QVariantMap &params)
{
    // Prints the SQL together with the error, so a failing QVERIFY can be traced to the statement
    // that failed.
    if (const store::Result r = db.execute(sql, params); !r) {
        qWarning() << sql << r.message();
        return false;
    }
    return true;
}

QVariant textOrNull(const QString &text)
{
    // Empty texts are stored as NULL, not as empty strings.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

store::Database *alias()
{
    store::Database *db = nullptr;
    // Returns nullptr after a warning, and every caller checks for it before use.
    if (const store::Result r = store::Databases::open(QStringLiteral("NORVAK"), &db); !r) {
        qWarning() << r.message();
        return nullptr;
    }
    return db;
}

} // namespace

bool addExtinguishers(const QList<Extinguisher> &rows)
{
    store::Database *db = alias();
    if (!db)
        return false;
    // All rows go in one transaction; the first failing insert returns false without reaching the
    // commit.
    store::Transaction transaction(*db);
    for (const Extinguisher &e : rows) {
        if (!run(*db,
                 QStringLiteral("INSERT INTO EXEQUIP (COD_CLIFOR, COD_PREDIO, NUM_ORDEM, COD_TIPO,"
                                " INMETRO, NUM_LOTE, DT_CARGA, CILINDRO) VALUES (:C, :P, :O, :T,"
                                " :S, :L, :D, :CIL)"),
                 {{"C", e.client},
                  {"P", e.building},
                  {"O", e.order},
                  {"T", textOrNull(e.type)},
                  {"S", textOrNull(e.seal)},
                  {"L", textOrNull(e.lot)},
                  {"D", e.charge.isValid() ? QVariant(e.charge) : QVariant()},
                  {"CIL", QStringLiteral("CIL") + e.order}}))
            return false;
    }
    return transaction.commit().ok();
}

bool addMaterial(int codigo, const QString &customer, const QString &type, const QString &seal)
{
    store::Database *db = alias();
    return db && run(*db,
                     QStringLiteral("INSERT INTO EXDIVERS (CODIGO, CLIENTE, TIPO, SELO)"
                                    " VALUES (:C, :N, :T, :S)"),
                     {{"C", codigo}, {"N", customer}, {"T", type}, {"S", textOrNull(seal)}});
}

bool addTypeValidity(const QString &type, const QVariant &months, const QVariant &years)
{
    // Months and years are QVariants, so a test can store NULL for either.
    store::Database *db = alias();
    return db && run(*db,
                     QStringLiteral("INSERT INTO EXTIPOVAL (COD_TIPO, MESESCARGA, ANOSRETESTE)"
                                    " VALUES (:T, :M, :A)"),
                     {{"T", type}, {"M", months}, {"A", years}});
}

bool createOrder(const QList<workshop::ItemSource> &sources, const QList<ItemService> &services,
                 int &numero)
{
    // Company 1, client 10, a fixed entry date and a technician, so that orders built here differ
    // only in their items.
    workshop::OrderHeader header;
    header.cliente = 10;
    header.entrada = QDate(2026, 3, 2);
    header.tecnico = QStringLiteral("JOSE");
    if (const store::Result r = workshop::createOrder(1, header, numero); !r) {
        qWarning() << r.message();
        return false;
    }
    int added = 0;
    if (const store::Result r = workshop::addItems(1, numero, sources, &added); !r) {
        qWarning() << r.message();
        return false;
    }
    store::Database *db = alias();
    if (!db)
        return false;
    store::Transaction transaction(*db);
    for (int i = 0; i < services.size(); ++i) {
        const ItemService &s = services.at(i);
        // Service i updates item i + 1, which relies on addItems numbering the items from 1 in the
        // order of sources.
        if (!run(*db,
                 QStringLiteral("UPDATE ORDSERVIT SET NIVEL = :N, RESULTADO = :R, SELO = :S,"
                                " LOTE = :L, MOTIVO = :M WHERE FILIAL = 1 AND NUM_OS = :OS"
                                " AND ITEM = :I"),
                 {{"N", s.level == 0 ? QVariant() : QVariant(s.level)},
                  {"R", textOrNull(s.result)},
                  {"S", textOrNull(s.seal)},
                  {"L", textOrNull(s.lot)},
                  {"M", textOrNull(s.reason)},
                  {"OS", numero},
                  {"I", i + 1}}))
            return false;
    }
    return transaction.commit().ok();
}

QStringList tableSnapshot(const QString &table, const QString &orderBy)
{
    store::Query q;
    // The table and orderBy are pasted into the SQL as given.
    q.setSql(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY ") + orderBy);
    QStringList rows;
    if (const store::Result r = q.open(); !r) {
        // On an open failure the list holds only the error, so the caller's comparison fails and
        // shows it.
        rows.append(r.message());
        return rows;
    }
    for (int row = 0; row < q.recordCount(); ++row) {
        QStringList values;
        for (int column = 0; column < q.fieldCount(); ++column)
            values.append(q.textAt(row, column));
        // Each row becomes its column texts joined with "|"; tests split on that separator, which
        // counts from 0.
        rows.append(values.join(QLatin1Char('|')));
    }
    return rows;
}

QStringList registerSnapshot()
{
    // The five snapshots are joined into one list, so two equal lists mean the register, the loose
    // materials, the seal history, the orders and their items all have the same row texts.
    return tableSnapshot(QStringLiteral("EXEQUIP"),
                         QStringLiteral("COD_CLIFOR, COD_PREDIO, NUM_ORDEM")) +
           tableSnapshot(QStringLiteral("EXDIVERS"), QStringLiteral("CODIGO")) +
           tableSnapshot(QStringLiteral("HISTSELO"), QStringLiteral("SEQUENCIA")) +
           tableSnapshot(QStringLiteral("ORDSERV"), QStringLiteral("FILIAL, NUM_OS")) +
           tableSnapshot(QStringLiteral("ORDSERVIT"), QStringLiteral("FILIAL, NUM_OS, ITEM"));
}

} // namespace testing
