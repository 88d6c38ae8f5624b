#pragma once

#include <QDate>
#include <QString>

namespace store {
class Dataset;
}

namespace shell {

// The values the company choice fills and every screen reads. Owned by the shell; written only
// on the user-interface thread. Names are the ones the whole suite uses.
struct Session
{
    int FilialAtual = 0;
    QString FilialAtualTexto; // FilialAtual in decimal, no padding: pasted into SQL text
    QString SistemaAtual;     // "EXTINTOR"
    QString NomeEmpresa;
    int FatModNf = 0; // installation variant of the company
    QDate DataProces;
    QString UsuarioAtual; // identified by an operation password; empty until then
    QString NivelUsuario;
    QString LogTabela;
    QString LogRegistro;
    QString LogOperacao;
    bool ControlePermissao1 = false;
    bool ControlePermissao2 = false;
    QString BancoPermissoes;
    QString ModuloAtual;
    QString DiretorioDados;
    QString SistemaCliFor; // "0" clients, "1" suppliers
    QString DiretorioCompartilhado;
    int NumeroDiretorio = 0;
    QString DiretorioImpressao;   // local print directory, read each time a text report starts
    QString DiretorioImpressaoTS; // remote print folder of terminal-server installations
};

Session &session();

// Makes the company on which the company table stands the company of the run.
void enterCompany(store::Dataset &filial);

// The system code of this application.
inline QString sistemaExtintor()
{
    return QStringLiteral("EXTINTOR");
}

} // namespace shell
