#pragma once

#include "store/query.h"
#include "ui/screen.h"

#include <QPointer>
#include <QStringList>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace ui {
class DatasetGrid;
class ListSearch;
} // namespace ui

namespace extinguisher {

// The orders of the seal consultation's list.
enum class OrdemSelo { Selo = 1, Cilindro = 2 };

// The local SQL of the seal consultation's list, line by line: every extinguisher whose client
// code exists, with the client's name, only active clients when asked. Inline so that the
// benchmark opens the very text the screen opens without linking the screens.
inline QStringList sealListSql(bool activeOnly, OrdemSelo ordem)
{
    QStringList lines{QStringLiteral(
        "SELECT A.INMETRO, A.CILINDRO, A.COD_CLIFOR, A.NUM_ORDEM, A.NUM_LOTE, A.NUM_OS,"
        " A.DATA_OS, B.NOME FROM EXEQUIP A, CLIFOR B WHERE B.COD_CLIFOR = A.COD_CLIFOR")};
    if (activeOnly)
        lines.append(QStringLiteral(" AND B.ATIVO = TRUE"));
    // Ties (the same seal or cylinder twice) in the extinguishers' key order.
    lines.append((ordem == OrdemSelo::Cilindro ? QStringLiteral(" ORDER BY CILINDRO")
                                               : QStringLiteral(" ORDER BY INMETRO")) +
                 QStringLiteral(", A.COD_CLIFOR, A.COD_PREDIO, A.NUM_ORDEM, B.FILIAL"));
    return lines;
}

// The consultation of extinguishers by seal or cylinder across every company: whose
// extinguisher carries a given seal or cylinder number.
class TfoConsultaExtintores final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TfoConsultaExtintores(QWidget *parent = nullptr);
    ~TfoConsultaExtintores() override;

    OrdemSelo ordemSelo() const;

    // Handlers, by the controls' names.
    void CheckBox1Click();
    // A code read by a scanner or typed in the label field, ended by Enter.
    void edEtiquetaEnter();

    store::Query qrEquip;

    ui::DatasetGrid *DBGrid1 = nullptr;
    QLineEdit *edInm = nullptr; // seal
    QLineEdit *Edit1 = nullptr; // cylinder
    QLineEdit *edEtiqueta = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *btFechar = nullptr;

protected:
private:
    void FormShow() override;
    void FormClose() override;
    void AbreSelos();

    ui::ListSearch *m_search = nullptr;
};
inline QPointer<TfoConsultaExtintores> foConsultaExtintores;

} // namespace extinguisher
