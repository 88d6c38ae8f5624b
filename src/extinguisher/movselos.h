#pragma once

#include <QDialog>
#include <QPointer>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace store {
class Table;
}

namespace ui {
class DatasetGrid;
}

namespace extinguisher {

// The seal-change dialog: lists the seals an extinguisher carried, files the outgoing seal
// with today's date and hands the new number to the extinguisher being altered. It owns no
// table: it works on the registry's extinguisher in editing and its seal history.
class TfoMovSelos final : public QDialog
{
    Q_OBJECT
public:
    TfoMovSelos(store::Table *tbEquip, store::Table *tbMovSelo, QWidget *parent = nullptr);

    void Button1Click(); // Excluir
    void Button2Click(); // Novo
    void Button3Click(); // Fechar
    void Button4Click(); // Gravar
    void Button5Click(); // Cancelar

    QGroupBox *Panel2 = nullptr; // history
    ui::DatasetGrid *DBGrid1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
    QGroupBox *Panel1 = nullptr; // new seal
    QLineEdit *Edit1 = nullptr;
    QPushButton *Button4 = nullptr;
    QPushButton *Button5 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void showHistory();

    QPointer<store::Table> m_tbEquip;
    QPointer<store::Table> m_tbMovSelo;
};
inline QPointer<TfoMovSelos> foMovSelos;

} // namespace extinguisher
