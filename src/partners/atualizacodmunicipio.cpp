/*
 * Fills in each partner's municipality codes in CLIFOR.DB, both the main address and the delivery
 * address, by matching state and city names against UF.DB and MUNIC.DB. carregaMunicipios first
 * builds the lookup in memory. atualizaCodMunicipios then walks every partner and writes only the
 * records whose codes change, reporting progress through a callback that can stop the run. The
 * dialog runs this on OK, drives its progress bar from the callback, and keeps the UI responsive
 * with processEvents so that Cancel can set the flag the callback reads.
 */
#include "partners/atualizacodmunicipio.h"

#include "store/prompt.h"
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

const QString kAlias = QStringLiteral("NORVAK");

// Municipality codes by IBGE state code and upper-case name.
struct Municipios
{
    QHash<QString, int> ufPorSigla; // "RS" -> 43
    // codigos maps a state's numeric code and an upper-case city name to the full municipality
    // code, kept as text.
    QHash<QPair<int, QString>, QString> codigos;

    // Both inputs are trimmed and upper-cased. An unknown state or city gives an empty string.
    QString codigo(const QString &estado, const QString &cidade) const
    {
        const auto uf = ufPorSigla.constFind(estado.trimmed().toUpper());
        if (uf == ufPorSigla.constEnd())
            return {};
        return codigos.value({*uf, cidade.trimmed().toUpper()});
    }
};

// The state of each municipality comes from the first two digits of its own code, so "4314902" is
// filed under 43. A repeated name within one state keeps the last code read. On failure, m may be
// left partly filled.
store::Result carregaMunicipios(Municipios &m)
{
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
        m.codigos.insert({codigo.left(2).toInt(), nome.toUpper()}, codigo);
    }
    return {};
}

// The code a partner's address field should hold: the match, or what it holds already.
QString novoCodigo(const Municipios &m, store::Table &clifor, const char *estado,
                   const char *cidade, const char *campo)
{
    // When there is no match, the field keeps its current value, which may be empty.
    const QString achado = m.codigo(clifor.field(QLatin1String(estado)).asString(),
                                    clifor.field(QLatin1String(cidade)).asString());
    return achado.isEmpty() ? clifor.field(QLatin1String(campo)).asString() : achado;
}

} // namespace

AtualizacaoMunicipios atualizaCodMunicipios(const std::function<bool(int, int)> &progresso)
{
    AtualizacaoMunicipios run;
    Municipios municipios;
    if (run.result = carregaMunicipios(municipios); !run.result)
        return run;
    store::Table clifor(kAlias, QStringLiteral("CLIFOR.DB"));
    if (run.result = clifor.open(); !run.result)
        return run;
    // total is only used to report progress.
    const int total = clifor.recordCount();
    for (clifor.first(); !clifor.eof(); clifor.next()) {
        const QString principal =
            novoCodigo(municipios, clifor, "ESTADO", "CIDADE", "CodMunicipio");
        const QString entrega = novoCodigo(municipios, clifor, "EST_ENT", "CID_ENT", "CodMuniEnt");
        // A record is written only when at least one of the two codes differs.
        const bool muda = principal != clifor.field(QStringLiteral("CodMunicipio")).asString() ||
                          entrega != clifor.field(QStringLiteral("CodMuniEnt")).asString();
        // A partner another user holds and the user gives up on keeps its codes.
        if (muda && EditaRegistro(clifor)) {
            run.result = clifor.field(QStringLiteral("CodMunicipio")).setAsString(principal);
            if (run.result)
                run.result = clifor.field(QStringLiteral("CodMuniEnt")).setAsString(entrega);
            if (run.result)
                run.result = clifor.post();
            // On a failed write, the edit is undone and the run stops. The counts so far are
            // returned with the failure.
            if (!run.result) {
                clifor.cancel();
                return run;
            }
            ++run.atualizados;
        }
        // Every visited partner is counted, whether it was changed or not.
        ++run.processados;
        if (progresso && !progresso(run.processados, total)) {
            // Stopping on the last record is not a cancellation. With total 10, a stop reported at
            // 10 leaves cancelado false.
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
    // The refresh from the reference database is not available in this version.
    chkAtualizaWeb->setEnabled(false);
    PbMun = new QProgressBar(this);
    PbMun->setObjectName(QStringLiteral("PbMun"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setFormat(QStringLiteral("%v de %m"));
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    // Cancel is enabled only while a run is in progress.
    btCancelar->setEnabled(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(btCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(chkAtualizaWeb);
    layout->addWidget(new QLabel(QStringLiteral("Clientes"), this));
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);
    PbMun->hide(); // the municipality table is read at once
    resize(420, 150);

    // Button1 starts the update and btCancelar only raises the stop flag.
    connect(Button1, &QPushButton::clicked, this, &TfoAtualizaCodMunicipio::Button1Click);
    connect(btCancelar, &QPushButton::clicked, this, &TfoAtualizaCodMunicipio::cancelar);
}

void TfoAtualizaCodMunicipio::cancelar()
{
    // The flag takes effect when the progress callback runs after the current record.
    m_cancelar = true;
}

void TfoAtualizaCodMunicipio::Button1Click()
{
    // processEvents inside the run can deliver events, so m_rodando keeps the update from starting
    // twice.
    if (m_rodando)
        return;
    m_rodando = true;
    m_cancelar = false;
    Button1->setEnabled(false);
    btCancelar->setEnabled(true);
    const AtualizacaoMunicipios run = atualizaCodMunicipios([this](int feitos, int total) {
        ProgressBar1->setMaximum(total);
        ProgressBar1->setValue(feitos);
        // Lets a click on Cancel be handled between records.
        QApplication::processEvents();
        return !m_cancelar;
    });
    m_rodando = false;
    Button1->setEnabled(true);
    btCancelar->setEnabled(false);
    // On an error or a cancellation the dialog stays open. Only a completed run closes it with
    // accept.
    if (!run.result) {
        prompt::error(run.result.message());
        return;
    }
    const QString feitos = QStringLiteral("%1 cliente(s) atualizado(s).").arg(run.atualizados);
    if (run.cancelado) {
        prompt::information(QStringLiteral("Atualização cancelada. ") + feitos);
        return;
    }
    prompt::information(QStringLiteral("Atualização concluída. ") + feitos);
    accept();
}

} // namespace partners
