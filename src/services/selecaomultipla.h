#pragma once

#include "store/query.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class DatasetGrid;
class FormPlacement;
} // namespace ui

namespace services {

// The one lookup of every code field: lists the rows of select (which names its columns
// Codigo and Descricao), lets the user search and pick up to maximum rows, and on
// confirmation writes the picked values of resultColumn, each between two quote texts and
// separated by commas, into target; the target's text gives the initial selection.
// database is the alias NORVAK or a directory (the maker folder for the company register).
// condition (a "where" clause, often the company's) and ordering (an "order by" clause) may
// be empty; codeColumn and descriptionColumn are the real columns behind Codigo and
// Descricao. Cancelling leaves target untouched. Shown modally; returns when it closes.
void AbreSelecaoMultipla(const QString &database, const QString &select, const QString &condition,
                         const QString &ordering, const QString &codeColumn,
                         const QString &descriptionColumn, const QString &resultColumn,
                         const QString &quote, QLineEdit *target, int maximum);

// The multi-selection lookup dialog. Created by AbreSelecaoMultipla for each call.
class TFoSelecaoMultipla final : public QDialog
{
    Q_OBJECT
public:
    explicit TFoSelecaoMultipla(QWidget *parent = nullptr);
    ~TFoSelecaoMultipla() override;

    // Opening, as AbreSelecaoMultipla does before showing the dialog.
    void prepare(const QString &database, const QString &select, const QString &condition,
                 const QString &ordering, const QString &codeColumn,
                 const QString &descriptionColumn, const QString &resultColumn,
                 const QString &quote, QLineEdit *target, int maximum);

    store::Query *qrLista() { return &m_qrLista; }
    store::MemTable *tbSelecionados() { return &m_tbSelecionados; }
    QString orderingClause() const { return m_ordering; }
    QString selectText() const { return m_select; }

    // Handlers, named as the users' documentation names them.
    void FormShow();
    void BtnLocalizaClick();
    void BtnSelClick();
    void BtnDelClick();
    void SpeedButton2Click();
    void Btn_selClick();
    void Btn_cancelaClick();
    void Btn_SelectFiltroClick();
    void DbgListaTitleClick(int column);
    void DbgListaCellClick();
    void DbgListaDblClick();
    void PCentralDblClick();
    void PanelFiltroClick() {}
    void AjustaCoresGrid();

    // Controls.
    QGroupBox *GroupBoxFiltro = nullptr; // "Opções de Filtro"
    QFrame *PanelFiltro = nullptr;
    QComboBox *CbxCampoPesquisa = nullptr;
    QComboBox *CbxFtLogico = nullptr;
    QLineEdit *EditLocaliza = nullptr;
    QPushButton *BtnLocaliza = nullptr;
    ui::DatasetGrid *DbgLista = nullptr;
    QFrame *PCentral = nullptr;
    QPushButton *Btn_sel = nullptr;
    QPushButton *Btn_cancela = nullptr;
    QPushButton *BtnSel = nullptr;
    QPushButton *Btn_SelectFiltro = nullptr;
    QPushButton *BtnDel = nullptr;
    QPushButton *SpeedButton2 = nullptr;
    QGroupBox *GrSelecionados = nullptr; // "Seleção"
    ui::DatasetGrid *DBGrid2 = nullptr;
    QLabel *Label4 = nullptr;
    QAction *ActSeleciona = nullptr; // F3

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormClose();
    bool FormKeyDown(QKeyEvent *event);
    bool FormKeyPress(QObject *watched, QKeyEvent *event);
    void applyKinds();
    void addExtraColumn(const QString &field, const QString &title, int width);
    void setColumnWidth(const QString &field, int width);
    bool addCurrentRow();
    bool isFull() const;
    void showFullMessage();
    bool isSelected(const QString &value);
    QString resultValue(int row) const;
    void initialSelection();
    void emptySelection();

    store::Query m_qrLista;
    store::MemTable m_tbSelecionados;
    ui::FormPlacement *m_placement = nullptr;
    QString m_database;
    QString m_select;
    QString m_condition;
    QString m_ordering;
    QString m_codeColumn;
    QString m_descriptionColumn;
    QString m_resultColumn;
    QString m_quote;
    QPointer<QLineEdit> m_target;
    int m_maximum = 1;
    bool m_cleared = false;
    bool m_rowClicked = false;
    bool m_rowsMarked = false; // the list's selection was last made with Ctrl or Shift
    bool m_addressOrder = false;
    QStringList m_extraSearchFields;
};

// The dialog while it is open; cleared when it closes.
inline QPointer<TFoSelecaoMultipla> FoSelecaoMultipla;

} // namespace services
