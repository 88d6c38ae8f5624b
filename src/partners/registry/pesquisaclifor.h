#pragma once

#include "store/query.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace ui {
class DatasetGrid;
}

namespace partners {

// The simple client search: the current company's partners with telephone, city, district
// and street in one of seven orders; typing moves to the first one that begins with the text
// in the order's column. Hands back the chosen code, 0 when closed with "Fechar".
class TfoPesquisaCliFor final : public QDialog
{
    Q_OBJECT
public:
    // The positions of the order list.
    enum Ordem { Codigo, Nome, Fantasia, Fone, Cidade, Bairro, Endereco };

    explicit TfoPesquisaCliFor(QWidget *parent = nullptr);

    // The text of the list in an order; the company is the parameter ":Filial".
    static QStringList pesquisaSql(int ordem);

    void AbrePesquisa(); // rebuilds the list in the order chosen
    void Edit1Change(const QString &text);
    void Button1Click(); // OK
    void Button2Click(); // Fechar

    int resultado() const { return m_resultado; }

    QComboBox *ComboBox1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    ui::DatasetGrid *DBGrid1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    store::Query qrPesq;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override; // closes the list

private:
    int m_resultado = 0;
};
inline QPointer<TfoPesquisaCliFor> foPesquisaCliFor;

// The advanced client search: the current company's partners whose name contains a fragment,
// case and accents ignored. A double-click chooses one.
class TfoPesqAvancadaClifor final : public QDialog
{
    Q_OBJECT
public:
    explicit TfoPesqAvancadaClifor(QWidget *parent = nullptr);

    // The text of the list; the company is ":Filial" and the name pattern ":Fragmento".
    static QStringList pesquisaSql();

    // Lists the partners whose name contains the typed text. A failure is shown to the user
    // and answers false.
    bool abre(const QString &fragmento);
    void DBGrid1DblClick();
    void Button1Click(); // Fechar

    int codigo() const { return m_codigo; }
    QString nome() const { return m_nome; }

    ui::DatasetGrid *DBGrid1 = nullptr;
    QPushButton *Button1 = nullptr;
    store::Query qrPesq;

protected:
    void done(int result) override; // closes the list

private:
    int m_codigo = 0;
    QString m_nome;
};
inline QPointer<TfoPesqAvancadaClifor> foPesqAvancadaClifor;

} // namespace partners
