#pragma once

#include "common/testdatabase.h"
#include "services/selecaomultipla.h"
#include "store/database.h"
#include "store/prompt.h"
#include "store/query.h"
#include "store/table.h"

#include <QDir>

namespace testing {

// A second company beside the test database's own: its data ("LOJA2", a folder beside the data
// directory, or a schema on the server) and the maker's register naming both, this company as
// 1 ("Alfa") and the other as 2 ("Beta"). For the copies of a record to another company.
// Header only: it drives the lookup dialog of the services.
class OtherCompany
{
public:
    explicit OtherCompany(const TestDatabase &tdb)
    {
        m_sqlite = tdb.location().kind == store::DataLocation::Kind::Sqlite;
        m_schema = tdb.location().schema + QStringLiteral("_loja2");
        if (m_sqlite) {
            const QString folder = QDir(tdb.makerFolder()).filePath(QStringLiteral("loja2"));
            if (!QDir().mkpath(folder) || !store::Databases::open(folder, &data))
                return;
        } else if (!tdb.database()->executeNative(
                       QStringLiteral("CREATE SCHEMA \"%1\"").arg(m_schema), {})) {
            return;
        }
        const QString directory = m_sqlite ? QStringLiteral("LOJA2") : m_schema.toUpper();
        if (!store::Databases::openCompany(directory, &data))
            return;
        ready = registerCompany(1, QStringLiteral("Alfa"),
                                m_sqlite ? QStringLiteral("dados") : tdb.location().schema) &&
                registerCompany(2, QStringLiteral("Beta"), directory);
    }
    ~OtherCompany()
    {
        store::Database *alias = nullptr;
        if (!m_sqlite && store::Databases::open(QStringLiteral("NORVAK"), &alias))
            (void)alias->executeNative(
                QStringLiteral("DROP SCHEMA IF EXISTS \"%1\" CASCADE").arg(m_schema), {});
    }

    // The database name of the other company's data, for tables and queries.
    QString name() const { return data ? data->name() : QString(); }

    bool ready = false;
    store::Database *data = nullptr;

private:
    static bool registerCompany(int codigo, const QString &nome, const QString &diretorio)
    {
        store::Table empresa(store::Databases::makerFolder(), QStringLiteral("empresa.DB"));
        return empresa.open() && empresa.append() &&
               empresa.field(QStringLiteral("Codigo")).setAsInteger(codigo) &&
               empresa.field(QStringLiteral("Nome")).setAsString(nome) &&
               empresa.field(QStringLiteral("Diretorio")).setAsString(diretorio) &&
               empresa.post();
    }

    bool m_sqlite = true;
    QString m_schema;
};

// The user picks the company with this code in the lookup dialog; 0 cancels the dialog.
inline void chooseCompany(prompt::ScriptedService &prompts, int codigo)
{
    prompts.onDialog([codigo](QObject *object) {
        auto *dialog = qobject_cast<services::TFoSelecaoMultipla *>(object);
        if (!dialog)
            return 0;
        dialog->FormShow();
        if (codigo == 0) {
            dialog->Btn_cancelaClick();
            return 0;
        }
        dialog->SpeedButton2Click(); // the company remembered comes selected
        if (!dialog->qrLista()->locate(QStringLiteral("Codigo"), codigo))
            return 0;
        dialog->DbgListaDblClick(); // a single choice confirms at once
        return dialog->result();
    });
}

} // namespace testing
