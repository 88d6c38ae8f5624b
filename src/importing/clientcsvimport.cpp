#include "importing/clientcsvimport.h"

#include "importing/csvfile.h"
#include "partners/data/coderanges.h"
#include "partners/data/partnerqueries.h"
#include "partners/data/partnersave.h"
#include "partners/data/registryaccess.h"
#include "services/digito.h"
#include "services/texto.h"
#include "shell/session.h"
#include "store/catalog.h"
#include "store/database.h"
#include "store/prompt.h"
#include "store/query.h"
#include "store/rowcodec.h"
#include "store/table.h"
#include "store/typedcode.h"

#include <QHash>
#include <QSet>

#include <cmath>

namespace importing {

namespace {

// A typed text as the value of a field of the given type; false when it is not one.
bool fieldValue(const QString &typed, const store::FieldDef &field, QVariant &value)
{
    const QString text = typed.trimmed();
    value = QVariant();
    if (text.isEmpty())
        return true;
    switch (field.type) {
    case store::FieldType::Text:
    case store::FieldType::Memo:
        value = typed;
        return field.width <= 0 || typed.size() <= field.width;
    case store::FieldType::Float:
    case store::FieldType::Currency: {
        QString number = text;
        if (number.contains(QLatin1Char(',')))
            number = number.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double d = number.toDouble(&ok);
        value = d;
        return ok && std::isfinite(d); // "NaN" and "inf" read as numbers but are no amounts
    }
    case store::FieldType::Date: {
        QDate d = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid())
            d = QDate::fromString(text, Qt::ISODate);
        value = d;
        return d.isValid();
    }
    case store::FieldType::Boolean: {
        const QString t = text.toUpper();
        if (QStringList{"S", "SIM", "T", "TRUE", "1"}.contains(t))
            value = true;
        else if (QStringList{"N", "NAO", "NÃO", "F", "FALSE", "0"}.contains(t))
            value = false;
        return value.isValid();
    }
    default: {
        QVariant canonical;
        if (!store::toCanonical(text, field.type, canonical))
            return false;
        value = canonical;
        return true;
    }
    }
}

// A clients' spreadsheet is a few thousand lines; far more is some other file.
constexpr qint64 maxFileBytes = 64LL * 1024 * 1024;
// Imports running at once each hold the counter for a moment only.
constexpr int counterPatienceMs = 30000;
// Codes another import took between the proposal and the save.
constexpr int maxSaveAttempts = 50;

class Importer
{
public:
    Importer(bool simulate, int model) : m_simulate(simulate), m_model(model) {}

    store::Result run(const QString &path, QList<ClientCsvLine> &lines)
    {
        QList<CsvRecord> records;
        if (const store::Result r = readCsvFile(path, maxFileBytes, records); !r)
            return r;
        if (records.isEmpty())
            return store::Result::failure(QStringLiteral("%1: arquivo vazio").arg(path));
        const CsvRecord &header = records.first();
        if (!header.fault.isEmpty())
            return store::Result::failure(
                QStringLiteral("%1: cabeçalho ilegível: %2").arg(path, header.fault));
        if (const store::Result r = readHeader(header.cells); !r)
            return r;
        if (const store::Result r = partners::openCompanyRanges(m_limitcod, filial()); !r)
            return r;
        m_ranges = partners::CodeRanges::read(m_limitcod);
        for (int i = 1; i < records.size(); ++i) {
            ClientCsvLine line;
            line.line = records[i].line;
            if (!records[i].fault.isEmpty())
                line.messages.append(records[i].fault);
            else
                importLine(records[i].cells, line);
            lines.append(line);
        }
        return {};
    }

private:
    static int filial() { return shell::session().FilialAtual; }

    store::Result readHeader(const QStringList &names)
    {
        m_def = *store::findDeclaredTable(QStringLiteral("CLIFOR.DB"));
        QStringList unknown;
        for (const QString &name : names) {
            const int column = m_def.fieldIndex(name.trimmed());
            if (column < 0)
                unknown.append(name.trimmed());
            m_columns.append(column);
        }
        if (!unknown.isEmpty())
            return store::Result::failure(
                QStringLiteral("Colunas que não são campos do cadastro de clientes: %1")
                    .arg(unknown.join(QStringLiteral(", "))));
        // Which of two columns of one field would count is anybody's guess: neither.
        for (int i = 0; i < m_columns.size(); ++i) {
            if (m_columns.indexOf(m_columns[i]) != i)
                return store::Result::failure(
                    QStringLiteral("A coluna %1 aparece mais de uma vez no cabeçalho.")
                        .arg(m_def.fields[m_columns[i]].name));
        }
        if (m_columns.contains(m_def.fieldIndex(QStringLiteral("Filial"))))
            return store::Result::failure(
                QStringLiteral("A coluna Filial não é aceita: os clientes vão para a empresa "
                               "escolhida (--filial)."));
        return {};
    }

    QString text(const char *field) const
    {
        return m_values.value(QString::fromLatin1(field)).toString();
    }

    void importLine(const QStringList &cells, ClientCsvLine &line)
    {
        m_values.clear();
        for (int i = m_columns.size(); i < cells.size(); ++i) {
            if (!cells[i].trimmed().isEmpty()) {
                line.messages.append(
                    QStringLiteral("A linha tem %1 valores e o cabeçalho só %2 colunas; o valor "
                                   "'%3' não tem coluna")
                        .arg(cells.size())
                        .arg(m_columns.size())
                        .arg(cells[i]));
                return;
            }
        }
        for (int i = 0; i < m_columns.size(); ++i) {
            const store::FieldDef &field = m_def.fields[m_columns[i]];
            QVariant value;
            if (!fieldValue(store::cleanFieldText(field.name, cells.value(i)), field, value)) {
                line.messages.append(QStringLiteral("Valor inválido no campo %1: '%2'")
                                         .arg(field.name, cells.value(i)));
                return;
            }
            m_values.insert(field.name, value);
        }
        // What the routines would show the user is listed beside the line; every question is
        // declined, as nobody is there to answer it.
        prompt::ScriptedService prompts;
        prompts.setDefaultAnswer(prompt::No);
        qint64 existing = 0;
        if (const store::Result r = alreadyImported(existing); !r) {
            line.messages.append(r.message());
            return;
        }
        if (existing != 0) {
            line.code = existing;
            line.alreadyThere = true;
            line.messages.append(
                QStringLiteral("Já cadastrado como cliente %1; linha ignorada").arg(existing));
            return;
        }
        const bool passed = checkAndSave(line);
        line.messages += prompts.texts();
        line.saved = passed;
    }

    // The registry's order: the code, then the save's checks, then the document.
    bool checkAndSave(ClientCsvLine &line)
    {
        qint64 code = 0;
        if (!chooseCode(code))
            return false;
        const bool proposed = m_values.value(QStringLiteral("Cod_Clifor")).isNull();
        line.code = code;
        const QString email = text("E_Mail");
        if (const auto notice = partners::emailNotice(email, services::LimpaTexto(email)))
            return tell(*notice);
        if (const auto notice = partners::requiredFieldNotice(text("NOME"), text("ESTADO"),
                                                              text("Cod_Pais")))
            return tell(*notice);
        for (const char *number : {"NUM_COB", "NUM_ENT"}) {
            qint64 value = 0;
            const QString typed = partners::houseNumberText(text(number));
            if (const store::Result r = partners::houseNumberValue(
                    typed, QString::fromLatin1(number), 32767, value);
                !r) {
                prompt::error(r.message());
                return false;
            }
        }
        partners::PartnerEntry entry;
        entry.modo = QLatin1Char('I');
        entry.fatModNf = m_model;
        entry.code = code;
        entry.nome = text("NOME");
        entry.estado = text("ESTADO");
        entry.codPais = text("Cod_Pais");
        entry.cgc = text("CGC");
        entry.cep = text("COD_CEPEND");
        entry.fone1 = text("TELEFONE1");
        entry.fone2 = text("TELEFONE2");
        entry.inscEst = text("INSC_EST");
        entry.codRegiao = m_values.value(QStringLiteral("Cod_Regiao")).toLongLong();
        entry.limitCred = m_values.value(QStringLiteral("LIMITCRED")).toDouble();
        entry.ranges = m_ranges;
        if (const auto notice = partners::creditLimitNotice(entry))
            return tell(*notice);
        for (const partners::Notice &notice : partners::registrationNotices(entry)) {
            tell(notice);
            if (notice.stops)
                return false;
        }
        const QString document = services::DocumentoDigitado(entry.cgc);
        if (!document.isEmpty()) {
            // The registry's messages, also for a number the check cannot even read.
            const bool cpf = document.size() <= 11;
            if (!(cpf ? services::ValidaCPF(document, false)
                      : services::ValidaCNPJ(document, false))) {
                prompt::error(cpf ? QStringLiteral("CPF Invalido") : QStringLiteral("C.G.C. Invalido"),
                              QStringLiteral("Atenção"));
                return false;
            }
            const qint64 other = documentOwner(document, code);
            if (other < 0)
                return false; // the store's message is listed
            if (other != 0) {
                prompt::information(QStringLiteral("CNPJ ja cadastrado no cliente: ") +
                                    QString::number(other));
                return false;
            }
            m_values.insert(QStringLiteral("CGC"), document);
        }
        if (!m_simulate && !save(code, proposed))
            return false;
        line.code = code;
        m_codesUsed.insert(code);
        if (!document.isEmpty())
            m_documents.insert(document, code);
        return true;
    }

    bool tell(const partners::Notice &notice)
    {
        prompt::ask({notice.kind, QString(), notice.text, prompt::Ok});
        return false;
    }

    // The code of the line, or the next free one of the clients' range.
    bool chooseCode(qint64 &code)
    {
        const QVariant given = m_values.value(QStringLiteral("Cod_Clifor"));
        if (given.isNull()) {
            const partners::CodeRange &range = m_ranges.range(partners::KindCliente);
            code = qMax(range.ult + 1, range.ini);
            while (codeTaken(code) && code <= range.fim)
                ++code;
            if (!range.contains(code)) {
                prompt::information(QStringLiteral("Codigo Fora Dos Intervalos Autorizado"));
                return false;
            }
        } else {
            code = given.toLongLong();
            if (code <= 0) {
                prompt::error(QStringLiteral("Codigo invalido"));
                return false;
            }
            if (codeTaken(code)) {
                prompt::information(QStringLiteral("Codigo ja existe"));
                return false;
            }
        }
        m_kind = m_ranges.kindOf(code);
        if (m_kind == partners::NoKind) {
            prompt::information(QStringLiteral("Codigo Fora Dos Intervalos Autorizado"));
            return false;
        }
        return true;
    }

    // Taken in the register or by an earlier line of the file.
    bool codeTaken(qint64 code)
    {
        return m_codesUsed.contains(code) || partners::codeTaken(filial(), code);
    }

    // The partner holding the document: an earlier line of the file, or one of the register;
    // -1 when the register cannot be read.
    qint64 documentOwner(const QString &document, qint64 code)
    {
        if (m_documents.contains(document))
            return m_documents.value(document);
        qint64 holder = 0;
        if (!prompt::succeeded(
                partners::documentHolder(filial(), m_kind, document, code, holder)))
            return -1;
        return holder;
    }

    // The partner, its code and its audit entry written together; the ranges read again
    // either way. A proposed code another import took meanwhile is proposed again.
    bool save(qint64 &code, bool proposed)
    {
        store::Result written;
        for (int attempt = 0; attempt < maxSaveAttempts; ++attempt) {
            written = writePartner(code, proposed);
            if (written || !proposed || written.message() != store::keyViolationMessage())
                break;
        }
        if (!written && !written.message().isEmpty())
            prompt::error(written.message());
        if (prompt::succeeded(partners::openCompanyRanges(m_limitcod, filial())))
            m_ranges = partners::CodeRanges::read(m_limitcod);
        return written.ok();
    }

    // The line that brought this partner in before, by its document, or by its name, city
    // and state when it has none (and by its code when it gives one): the found partner's
    // code, 0 when there is none.
    store::Result alreadyImported(qint64 &found) const
    {
        found = 0;
        const QString document = services::DocumentoDigitado(text("CGC"));
        const QString name = text("NOME").trimmed();
        if (name.isEmpty())
            return {};
        store::Query query;
        query.addSql(QStringLiteral("SELECT Cod_Clifor, NOME, CIDADE, ESTADO, CGC FROM CLIFOR"));
        query.addSql(QStringLiteral("WHERE Filial = :PFILIAL"));
        query.setParam(QStringLiteral("PFILIAL"), filial());
        if (!document.isEmpty()) {
            query.addSql(QStringLiteral("AND CGC = :PCGC"));
            query.setParam(QStringLiteral("PCGC"), document);
        } else {
            query.addSql(QStringLiteral("AND NOME = :PNOME"));
            query.setParam(QStringLiteral("PNOME"), text("NOME"));
        }
        query.addSql(QStringLiteral("ORDER BY Cod_Clifor"));
        if (const store::Result r = query.open(); !r)
            return r;
        const QVariant givenCode = m_values.value(QStringLiteral("Cod_Clifor"));
        const auto same = [](const QString &a, const QString &b) {
            return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
        };
        for (query.first(); !query.eof(); query.next()) {
            const qint64 code = query.field(QStringLiteral("Cod_Clifor")).asInteger();
            if (!givenCode.isNull() && givenCode.toLongLong() != code)
                continue;
            if (!same(query.field(QStringLiteral("NOME")).asString(), name))
                continue;
            if (document.isEmpty() &&
                (!query.field(QStringLiteral("CGC")).asString().trimmed().isEmpty() ||
                 !same(query.field(QStringLiteral("CIDADE")).asString(), text("CIDADE")) ||
                 !same(query.field(QStringLiteral("ESTADO")).asString(), text("ESTADO"))))
                continue;
            found = code;
            return {};
        }
        return {};
    }

    // The next free code of the clients' range as the register stands inside the
    // transaction; false with the registry's message when the range is full.
    bool nextFreeCode(qint64 &code)
    {
        if (!prompt::succeeded(partners::openCompanyRanges(m_limitcod, filial())))
            return false;
        m_ranges = partners::CodeRanges::read(m_limitcod);
        const partners::CodeRange &range = m_ranges.range(partners::KindCliente);
        code = qMax(range.ult + 1, range.ini);
        while (code <= range.fim && codeTaken(code))
            ++code;
        if (!range.contains(code)) {
            prompt::information(QStringLiteral("Codigo Fora Dos Intervalos Autorizado"));
            return false;
        }
        return true;
    }

    // The code reserved, the partner written and its audit entry, together or not at all. An
    // empty message: the routine that refused has told the user already.
    store::Result writePartner(qint64 &code, bool proposed)
    {
        store::Database *database = nullptr;
        if (const store::Result r = store::Databases::open(store::Databases::aliasName(), &database);
            !r)
            return r;
        store::Transaction transaction(*database);
        if (!transaction.begun())
            return transaction.begun();
        // Chosen here, so that imports running at once never propose the same code.
        if (proposed && !nextFreeCode(code))
            return store::Result::failure(QString());
        partners::CodeReservation reservation;
        if (!partners::reserveCode(m_limitcod, code, reservation, counterPatienceMs))
            return store::Result::failure(QString());
        store::Table clifor(store::Databases::aliasName(), QStringLiteral("CLIFOR.DB"));
        // Only the new partner's row is read, not the whole register.
        clifor.setFilter(
            QStringLiteral("Filial = %1 AND Cod_Clifor = %2").arg(filial()).arg(code));
        clifor.setFiltered(true);
        QHash<QString, QVariant> values = m_values;
        values.insert(QStringLiteral("Filial"), filial());
        values.insert(QStringLiteral("Cod_Clifor"), code);
        values.insert(QStringLiteral("Tipo"), m_kind);
        values.insert(QStringLiteral("Sistema"), partners::sistemaOf(m_ranges, code, m_model));
        // What a new partner of the registry starts with, unless the line says otherwise.
        const QList<QPair<QString, QVariant>> defaults = {{QStringLiteral("Ativo"), true},
                                                          {QStringLiteral("Cod_Vend1"), 0},
                                                          {QStringLiteral("NUMERO"), 0}};
        for (const auto &[field, fallback] : defaults) {
            if (values.value(field).isNull())
                values.insert(field, fallback);
        }
        store::Result r = clifor.open();
        if (r)
            r = clifor.append();
        for (auto it = values.begin(); r && it != values.end(); ++it) {
            if (!it.value().isNull())
                r = clifor.field(it.key()).setValue(it.value());
        }
        if (r)
            r = clifor.post();
        if (!r) {
            clifor.cancel();
            return r;
        }
        // In the partner's transaction: a partner never stands without its entry.
        if (const store::Result audit = partners::writeAuditEntry(
                QLatin1Char('I'),
                partners::saveAuditText(QLatin1Char('I'), code, text("NOME"),
                                        m_values.value(QStringLiteral("CGC")).toString()));
            !audit)
            return audit;
        return transaction.commit();
    }

private:
    bool m_simulate;
    int m_model; // the company's installation variant
    store::TableDef m_def;
    QList<int> m_columns;
    QHash<QString, QVariant> m_values; // the line's values by declared field name
    store::Table m_limitcod{store::Databases::aliasName(), QStringLiteral("Limitcod.DB")};
    partners::CodeRanges m_ranges;
    int m_kind = 0;
    QSet<qint64> m_codesUsed;              // codes of the lines saved before
    QHash<QString, qint64> m_documents;    // documents of the lines saved before
};

} // namespace

store::Result importClientCsv(const QString &path, bool simulate, QList<ClientCsvLine> &lines)
{
    lines.clear();
    return Importer(simulate, shell::session().FatModNf).run(path, lines);
}

} // namespace importing
