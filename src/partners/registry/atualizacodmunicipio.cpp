/*
 * Fills in the municipality codes of each partner's main and delivery addresses from the local UF
 * and MUNIC tables, and can first refresh those tables from the reference source.
 * atualizaTabelasMunicipios reads both reference lists, then updates or inserts municipalities and
 * states in one bulk transaction. atualizaCodMunicipios builds a lookup by state code and
 * upper-case name and walks CLIFOR, posting only the rows whose codes change. The dialog runs both
 * in that order, drives a progress bar for each through callbacks that process events, and lets
 * the user stop the partner walk between rows.
 */
#include "partners/registry/atualizacodmunicipio.h"

#include "services/referencedb.h"
#include "store/database.h"
#include "store/prompt.h"
#include "store/query.h"
#include "store/saveroutines.h"
#include "store/table.h"

#include <QApplication>
#include <QCheckBox>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace partners {

namespace {

// The database alias of UF, MUNIC and CLIFOR. It is also the database whose bulk transaction the
// refresh uses.
const QString kAlias = QStringLiteral("NORVAK");

// Municipality codes by IBGE state code and upper-case name.
struct Municipios
{
    QHash<QString, int> ufPorSigla; // "RS" -> 43
    // The key is the numeric state code and the upper-case municipality name; the value is the
    // full municipality code.
    QHash<QPair<int, QString>, QString> codigos;

    QString codigo(const QString &estado, const QString &cidade) const
    {
        // The state and city are trimmed and upper-cased here just as at load, so " rs " finds
        // "RS". An unknown state or city gives an empty string.
        const auto uf = ufPorSigla.constFind(estado.trimmed().toUpper());
        if (uf == ufPorSigla.constEnd())
            return {};
        return codigos.value({*uf, cidade.trimmed().toUpper()});
    }
};

store::Result carregaMunicipios(Municipios &m)
{
    // Loads UF, then MUNIC, whole. If either fails to open, that failure is returned with m partly
    // filled.
    store::Table uf(kAlias, QStringLiteral("UF.DB"));
    if (store::Result opened = uf.open(); !opened)
        return opened;
    for (uf.first(); !uf.eof(); uf.next())
        m.ufPorSigla.insert(uf.field(QStringLiteral("SgUf")).asString().trimmed().toUpper(),
                            uf.field(QStringLiteral("CoUf")).asString().left(2).toInt());
    store::Table munic(kAlias, QStringLiteral("MUNIC.DB"));
    if (store::Result opened = munic.open(); !opened)
        return opened;
    for (munic.first(); !munic.eof(); munic.next()) {
        const QString codigo = munic.field(QStringLiteral("CoMunicipio")).asString().trimmed();
        const QString nome = munic.field(QStringLiteral("NoMunicipio")).asString().trimmed();
        // A municipality's state is the first two digits of its own code, the same numbers
        // ufPorSigla maps to. Two municipalities with the same state and name keep the one read
        // last.
        m.codigos.insert({codigo.left(2).toInt(), nome.toUpper()}, codigo);
    }
    return {};
}

// The code a partner's address field should hold: the match, or what it holds already.
QString novoCodigo(const Municipios &m, store::Table &clifor, const char *estado,
                   const char *cidade, const char *campo)
{
    const QString achado = m.codigo(clifor.field(QLatin1String(estado)).asString(),
                                    clifor.field(QLatin1String(cidade)).asString());
    // An empty match keeps the field's current value, so a partner whose city is not found keeps
    // its code.
    return achado.isEmpty() ? clifor.field(QLatin1String(campo)).asString() : achado;
}

// A reference value trimmed and cut to the width of its local field.
QString cut(const services::ReferenceRow &row, const char *column, int width)
{
    // Longer values are cut without notice; for example, a nine-character cod_munic keeps its
    // first seven characters.
    return row.value(QLatin1String(column)).toString().trimmed().left(width);
}

// The first value of a column of every local row, by another column: code -> key.
store::Result readKeys(const QString &select, QHash<QString, QString> &keys)
{
    store::Query q;
    q.setSql(select);
    if (const store::Result r = q.open(); !r)
        return r;
    for (q.first(); !q.eof(); q.next()) {
        const QString code = q.field(0).asString().trimmed();
        // When a code appears twice, the first row read supplies its key.
        if (!keys.contains(code))
            keys.insert(code, q.field(1).asString());
    }
    return {};
}

store::Result exec(const QString &sql, const QVariantMap &params, int *affected = nullptr)
{
    store::Query q;
    q.setSql(sql);
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        q.setParam(it.key(), it.value());
    return q.execSql(affected);
}

store::Result refreshMunicipios(const QList<services::ReferenceRow> &remote,
                                RefreshMunicipios &feito,
                                const std::function<void(int, int)> &progresso)
{
    QHash<QString, QString> local; // CoMunicipio -> NoMunicipio of its row
    if (const store::Result r =
            readKeys(QStringLiteral("SELECT CoMunicipio, NoMunicipio FROM MUNIC"), local);
        !r)
        return r;
    int feitos = 0;
    for (const services::ReferenceRow &row : remote) {
        const QString code = cut(row, "cod_munic", 7);
        // Every remote row is counted, including the skipped ones, so the bar always ends at the
        // total.
        if (progresso)
            progresso(++feitos, int(remote.size()));
        if (code.isEmpty())
            continue; // a reference row without a code names no municipality
        const QVariantMap values = {{QStringLiteral("C"), code},
                                    {QStringLiteral("N"), cut(row, "nome_munic", 40)},
                                    {QStringLiteral("F"), cut(row, "in_faixa", 1)},
                                    {QStringLiteral("P"), cut(row, "co_cep", 5)},
                                    {QStringLiteral("G"), cut(row, "cod_munic_gia_rs", 7)},
                                    {QStringLiteral("D"), cut(row, "cod_munic_dipj", 4)}};
        store::Result r;
        // An existing code is updated only in the row that also has the stored name (:K). Other
        // rows with the same code but another name are left as they are.
        if (const auto known = local.constFind(code); known != local.constEnd()) {
            QVariantMap params = values;
            params.insert(QStringLiteral("K"), *known);
            r = exec(QStringLiteral("UPDATE MUNIC SET NoMunicipio = :N, InFaixa = :F, "
                                    "CoCep = :P, CodMunRsGiaB = :G, CodMunicDIPJ = :D "
                                    "WHERE CoMunicipio = :C AND NoMunicipio = :K"),
                     params);
            // This counts each UPDATE run, whatever number of rows it touched.
            ++feito.municipiosAtualizados;
        } else {
            r = exec(QStringLiteral("INSERT INTO MUNIC (CoMunicipio, NoMunicipio, InFaixa, "
                                    "CoCep, CodMunRsGiaB, CodMunicDIPJ) "
                                    "VALUES (:C, :N, :F, :P, :G, :D)"),
                     values);
            ++feito.municipiosAdicionados;
        }
        if (!r)
            return r;
        // Storing the new name makes a later remote row with the same code update this row rather
        // than insert another.
        local.insert(code, values.value(QStringLiteral("N")).toString());
    }
    return {};
}

store::Result refreshEstados(const QList<services::ReferenceRow> &remote,
                             RefreshMunicipios &feito)
{
    QHash<QString, QString> local; // CoUf -> SgUf of its row
    if (const store::Result r = readKeys(QStringLiteral("SELECT CoUf, SgUf FROM UF"), local); !r)
        return r;
    for (const services::ReferenceRow &row : remote) {
        const QString code = cut(row, "couf", 2);
        if (code.isEmpty())
            continue;
        // The state abbreviation is upper-cased. States follow the same update-or-insert scheme,
        // keyed on CoUf and the stored SgUf.
        QVariantMap params = {{QStringLiteral("C"), code},
                              {QStringLiteral("S"), cut(row, "sguf", 2).toUpper()},
                              {QStringLiteral("N"), cut(row, "nouf", 19)}};
        store::Result r;
        if (const auto known = local.constFind(code); known != local.constEnd()) {
            params.insert(QStringLiteral("K"), *known);
            r = exec(QStringLiteral("UPDATE UF SET SgUf = :S, NoUf = :N "
                                    "WHERE CoUf = :C AND SgUf = :K"),
                     params);
            ++feito.estadosAtualizados;
        } else {
            r = exec(QStringLiteral("INSERT INTO UF (CoUf, SgUf, NoUf) VALUES (:C, :S, :N)"),
                     params);
            ++feito.estadosAdicionados;
        }
        if (!r)
            return r;
        // As for municipalities, a repeated CoUf later in the list updates the row just written.
        local.insert(code, params.value(QStringLiteral("S")).toString());
    }
    return {};
}

} // namespace

store::Result atualizaTabelasMunicipios(RefreshMunicipios &feito,
                                        const std::function<void(int, int)> &progresso)
{
    // The counts start at zero on each call and are zeroed again on failure, so they only describe
    // a committed refresh.
    feito = {};
    // Both lists are read before anything is written: a failed read changes nothing.
    QList<services::ReferenceRow> municipios;
    QList<services::ReferenceRow> estados;
    if (store::Result r = services::leReferencia(
            QStringLiteral("SELECT * FROM CMP_MUNICIPIOS"), municipios);
        !r)
        return r;
    if (store::Result r = services::leReferencia(QStringLiteral("SELECT * FROM CMP_UF"), estados);
        !r)
        return r;
    store::Database *db = nullptr;
    if (store::Result r = store::Databases::open(kAlias, &db); !r)
        return r;
    // From here on, both refreshes and the commit form one bulk transaction, and any failure rolls
    // back both tables. The failure returned is the first one met.
    store::Result r = db->beginBulk();
    if (!r)
        return r;
    r = refreshMunicipios(municipios, feito, progresso);
    if (r)
        r = refreshEstados(estados, feito);
    if (r)
        r = db->commitBulk();
    if (!r) {
        db->rollbackBulk();
        feito = {};
    }
    return r;
}

AtualizacaoMunicipios atualizaCodMunicipios(const std::function<bool(int, int)> &progresso)
{
    AtualizacaoMunicipios run;
    Municipios municipios;
    if (run.result = carregaMunicipios(municipios); !run.result)
        return run;
    store::Table clifor(kAlias, QStringLiteral("CLIFOR.DB"));
    if (run.result = clifor.open(); !run.result)
        return run;
    // The row count taken before the walk is the progress maximum, and it decides whether a stop
    // counts as cancelled.
    const int total = clifor.recordCount();
    for (clifor.first(); !clifor.eof(); clifor.next()) {
        const QString principal =
            novoCodigo(municipios, clifor, "ESTADO", "CIDADE", "CodMunicipio");
        const QString entrega = novoCodigo(municipios, clifor, "EST_ENT", "CID_ENT", "CodMuniEnt");
        const bool muda = principal != clifor.field(QStringLiteral("CodMunicipio")).asString() ||
                          entrega != clifor.field(QStringLiteral("CodMuniEnt")).asString();
        // A partner another user holds and the user gives up on keeps its codes.
        if (muda && EditaRegistro(clifor)) {
            // The main code is written first, then the delivery code. Any failure cancels the edit
            // and ends the walk with run.result holding it; rows posted before stay changed.
            run.result = clifor.field(QStringLiteral("CodMunicipio")).setAsString(principal);
            if (run.result)
                run.result = clifor.field(QStringLiteral("CodMuniEnt")).setAsString(entrega);
            if (run.result)
                run.result = clifor.post();
            if (!run.result) {
                clifor.cancel();
                return run;
            }
            ++run.atualizados;
        }
        // processados counts every row visited, while atualizados counts only the rows posted.
        ++run.processados;
        // A callback that returns false stops the walk after the current row. The stop counts as
        // cancelled only if rows were left, so a stop on the last row reports completion.
        if (progresso && !progresso(run.processados, total)) {
            run.cancelado = run.processados < total;
            break;
        }
    }
    return run;
}

TfoAtualizaCodMunicipio::TfoAtualizaCodMunicipio(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("foAtualizaCodMunicipio"));
    setWindowTitle(QStringLiteral("Cadastrar Código do Município no Cliente"));

    chkAtualizaWeb = new QCheckBox(QStringLiteral("Importar Tabela da Web "), this);
    chkAtualizaWeb->setToolTip(
        QStringLiteral("Marque caso não tenha atualizada a tabela de codigo de municipios"));
    PbMun = new QProgressBar(this);
    PbMun->setObjectName(QStringLiteral("PbMun"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setFormat(QStringLiteral("%v de %m"));
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    // Cancel is enabled only during the partner walk; the table refresh cannot be stopped.
    btCancelar->setEnabled(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(btCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(chkAtualizaWeb);
    layout->addWidget(PbMun);
    layout->addWidget(new QLabel(QStringLiteral("Clientes"), this));
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);
    resize(420, 150);

    connect(Button1, &QPushButton::clicked, this, &TfoAtualizaCodMunicipio::Button1Click);
    connect(btCancelar, &QPushButton::clicked, this, &TfoAtualizaCodMunicipio::cancelar);
}

void TfoAtualizaCodMunicipio::cancelar()
{
    // This is read only by the partner-walk callback, so a cancel takes effect after the current
    // row.
    m_cancelar = true;
}

void TfoAtualizaCodMunicipio::Button1Click()
{
    // The processEvents calls in the callbacks can deliver another click while a run is going on;
    // this flag ignores it.
    if (m_rodando)
        return;
    m_rodando = true;
    // Cleared so a cancel from an earlier run does not stop this one.
    m_cancelar = false;
    Button1->setEnabled(false);
    QString tabelas;
    if (chkAtualizaWeb->isChecked()) {
        RefreshMunicipios feito;
        const store::Result refreshed =
            atualizaTabelasMunicipios(feito, [this](int feitos, int total) {
                PbMun->setMaximum(total);
                PbMun->setValue(feitos);
                QApplication::processEvents();
            });
        // A failed refresh has already been rolled back, so the error is shown before any partner
        // is touched.
        if (!refreshed) {
            m_rodando = false;
            Button1->setEnabled(true);
            prompt::error(refreshed.message());
            return;
        }
        tabelas = QStringLiteral("Municípios adicionados: %1, atualizados: %2. "
                                 "Estados adicionados: %3, atualizados: %4.\r\n")
                      .arg(feito.municipiosAdicionados)
                      .arg(feito.municipiosAtualizados)
                      .arg(feito.estadosAdicionados)
                      .arg(feito.estadosAtualizados);
    }
    btCancelar->setEnabled(true);
    const AtualizacaoMunicipios run = atualizaCodMunicipios([this](int feitos, int total) {
        ProgressBar1->setMaximum(total);
        ProgressBar1->setValue(feitos);
        QApplication::processEvents();
        return !m_cancelar;
    });
    m_rodando = false;
    Button1->setEnabled(true);
    btCancelar->setEnabled(false);
    // On failure the rows already posted stay, and the dialog remains open for another try.
    if (!run.result) {
        prompt::error(run.result.message());
        return;
    }
    const QString feitos = QStringLiteral("%1 cliente(s) atualizado(s).").arg(run.atualizados);
    // A cancelled run reports what was done and keeps the dialog open; only a completed run closes
    // it with accept.
    if (run.cancelado) {
        prompt::information(tabelas + QStringLiteral("Atualização cancelada. ") + feitos);
        return;
    }
    prompt::information(tabelas + QStringLiteral("Atualização concluída. ") + feitos);
    accept();
}

} // namespace partners
