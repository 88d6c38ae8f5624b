#pragma once

#include "store/result.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QPointer>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace store {
class Database;
class Table;
}

namespace ui {
class DatasetGrid;
}

namespace extinguisher {

// The seals an extinguisher gives up while it is being altered. They are filed in the seal
// history in the same transaction as the extinguisher's save: a refused or cancelled save
// files none, a saved one all.
class SealChanges
{
public:
    void file(const QString &seal, const QDate &until); // a blank seal is filed too
    void clear() { m_changes.clear(); }
    bool isEmpty() const { return m_changes.isEmpty(); }
    bool contains(const QString &seal) const;
    // Appends the history rows to the seal history of the extinguisher being saved.
    store::Result write(store::Table &history) const;
    // The same rows for the extinguisher with this key (client, building, order number),
    // written straight to the database, for routines that service many extinguishers at once.
    store::Result write(store::Database &database, const QVariantList &extinguisherKey) const;

private:
    struct Change
    {
        QString seal;
        QDate until;
    };
    QList<Change> m_changes;
};

// The seal-change dialog: lists the seals an extinguisher carried, files the outgoing seal
// with today's date among the registry's seal changes and hands the new number to the
// extinguisher being altered. It owns no table: it works on the registry's extinguisher in
// editing and its seal history.
class TfoMovSelos final : public QDialog
{
    Q_OBJECT
public:
    TfoMovSelos(store::Table *tbEquip, store::Table *tbMovSelo, SealChanges *changes,
                QWidget *parent = nullptr);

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
    SealChanges *m_changes;
};
inline QPointer<TfoMovSelos> foMovSelos;

} // namespace extinguisher
