#pragma once

#include "store/result.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class QCheckBox;
class QProgressBar;
class QPushButton;

namespace partners {

// What a run of the municipality-code update did.
struct AtualizacaoMunicipios
{
    store::Result result; // the first store failure, which ends the run
    int processados = 0;  // partners walked
    int atualizados = 0;  // partners whose codes changed
    bool cancelado = false;
};

// Fills CodMunicipio and CodMuniEnt of the partners of every company by matching city (upper
// case, accents kept) and state against MUNIC.DB and UF.DB. A partner is written only when a
// code changes; one without a match keeps its codes. progresso is called after each partner
// with the count done and the total; answering false stops the run, keeping what was done.
AtualizacaoMunicipios
atualizaCodMunicipios(const std::function<bool(int feitos, int total)> &progresso = {});

// What a refresh of the municipality and state tables did.
struct RefreshMunicipios
{
    int municipiosAdicionados = 0;
    int municipiosAtualizados = 0;
    int estadosAdicionados = 0;
    int estadosAtualizados = 0;
};

// Refreshes MUNIC.DB and UF.DB from the tables CMP_MUNICIPIOS and CMP_UF of the reference
// database ([Referencia]): a municipality is matched by its code and a state by its IBGE code,
// so a second refresh updates what the first added; values are cut to the local widths. The
// refresh is written whole or not at all. progresso is called after each municipality.
store::Result atualizaTabelasMunicipios(RefreshMunicipios &feito,
                                        const std::function<void(int feitos, int total)>
                                            &progresso = {});

// The screen of the update: a progress bar of the partners done and a button to stop.
class TfoAtualizaCodMunicipio final : public QDialog
{
    Q_OBJECT
public:
    explicit TfoAtualizaCodMunicipio(QWidget *parent = nullptr);

    void Button1Click(); // OK: runs the update
    void cancelar();     // stops a run at the next partner

    QCheckBox *chkAtualizaWeb = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *btCancelar = nullptr;
    QProgressBar *PbMun = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

private:
    bool m_cancelar = false;
    bool m_rodando = false;
};
inline QPointer<TfoAtualizaCodMunicipio> foAtualizaCodMunicipio;

} // namespace partners
