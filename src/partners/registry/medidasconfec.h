#pragma once

#include "partners/registry/talaoconfeccao.h"
#include "store/table.h"
#include "ui/screen.h"

#include <QPointer>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ui {
class DateEdit;
class DatasetGrid;
class FieldBinder;
class LookupCombo;
} // namespace ui

namespace partners {

// "Cadastro de Medidas P/ Confecção": a client's body measures per order of made-to-measure
// jacket and trousers, and the production tickets of his orders. The current row of the list
// is always the one being edited.
class TFoCadastroCliFor_MedidasConfec final : public ui::Screen
{
    Q_OBJECT
public:
    TFoCadastroCliFor_MedidasConfec(int filial, int cliente, const QString &nome,
                                    QWidget *parent = nullptr);

    // Handlers, by the controls' names.
    void Button1Click(); // Gravar
    void Button2Click(); // Cancelar
    void Button3Click(); // Imprime Calça
    void Button4Click(); // Imprime Jaqueta
    void Button5Click(); // + Add
    void Button6Click(); // - Del
    void Button7Click(); // + colour
    void Button8Click(); // - colour

    store::Table tbMedidas;
    store::Table tbVendedor;
    store::Table tbCores;

    QLineEdit *edCodCliente = nullptr;
    QLineEdit *edNomeCliente = nullptr;
    ui::DatasetGrid *DBGrid1 = nullptr;
    QCheckBox *cbEmbarquePago = nullptr;
    QCheckBox *cbEmbarqueAPagar = nullptr;
    QPlainTextEdit *memoCores = nullptr;
    ui::LookupCombo *DblCores = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *Button4 = nullptr;
    QPushButton *Button5 = nullptr;
    QPushButton *Button6 = nullptr;
    QPushButton *Button7 = nullptr;
    QPushButton *Button8 = nullptr;
    ui::FieldBinder *binder() const { return m_binder; }
    // The editor of a field, by the field's name.
    QWidget *editor(const QString &field) const { return m_editors.value(field.toLower()); }

protected:
    void FormShow() override;
    void FormClose() override;

private:
    QWidget *buildHeader();
    QGroupBox *buildJaqueta();
    QGroupBox *buildCalca();
    QWidget *buildMemos();
    QLineEdit *lineFor(const char *field);
    QCheckBox *checkFor(const char *field, const QString &caption);
    ui::DateEdit *dateFor(const char *field);
    struct CampoMedida
    {
        const char *caption;
        QList<const char *> fields;
    };
    void addFieldRows(QGridLayout *grid, const QList<CampoMedida> &rows, int perRow);

    bool abreMedidas();
    // Starts a new row of the client.
    bool novaLinha();
    // Puts the current row in editing, or starts a new one when the client has none.
    bool editaAtual();
    // Writes the typing of the row being edited: posted when changed, else left unchanged.
    // False (told) when refused; everything typed stays.
    bool gravaPendente();
    void gridRowChanged(int row);
    void imprime(Peca peca);

    int m_filial;
    int m_cliente;
    ui::FieldBinder *m_binder = nullptr;
    QHash<QString, QWidget *> m_editors;
    bool m_moving = false;
};
inline QPointer<TFoCadastroCliFor_MedidasConfec> FoCadastroCliFor_MedidasConfec;

// Opens the screen, modal, on the client's orders; a screen still open for another client is
// closed first.
void AbreMedidasConfec(int filial, int cliente, const QString &nome);

} // namespace partners
