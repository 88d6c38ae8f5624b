#pragma once

#include "ui/datasetcolumns.h"
#include "ui/screen.h"

#include <QList>
#include <QString>

#include <optional>

class QLineEdit;
class QPushButton;

namespace store {
class Table;
}

namespace ui {
class BrowseEditButtons;
class DatasetGrid;
class FieldBinder;
} // namespace ui

namespace extinguisher {

// One edit field of a lookup registry: its label, the editor's name and the field it shows.
struct LookupEditField
{
    QString caption;
    QString objectName;
    QString field;
};

// What sets one lookup registry apart from the others: its table, how a new row gets its
// code, the columns of its list, its edit fields and its messages.
struct LookupRegistryConfig
{
    QString tableName;      // "EXMARCA.db"
    QString tableComponent; // "TMarca"
    QString codeField;
    // True: a new row gets the last code + 1 (a 16-bit number); false: the user types it in
    // the editor bound to codeField, which can be changed only while the row is new.
    bool computedCode = false;
    QList<ui::GridColumn> columns;
    QList<LookupEditField> editFields;
    QString includeFocus; // editor focused by Incluir
    QString alterFocus;   // editor focused by Alterar
    QString deleteQuestion;
};

// The code after the last one of a list, or nothing when it would not fit a 16-bit field.
std::optional<int> nextLookupCode(qint64 lastCode);
// The message shown when a list has used up its codes.
QString lookupCodesExhaustedMessage(qint64 lastCode);

// The browse/edit screen shared by the lists an extinguisher points to: a grid of the list in
// code order, an edit panel bound to the current row and the include / alter / delete / save
// / cancel cycle. The table opens when the screen is shown and closes when it is closed.
class LookupRegistry : public ui::Screen
{
    Q_OBJECT
public:
    LookupRegistry(const QString &componentName, const QString &caption,
                   const LookupRegistryConfig &config, QWidget *parent = nullptr);
    ~LookupRegistry() override;

    const LookupRegistryConfig &config() const { return m_config; }
    store::Table *table() const { return m_table; }
    // The editor of an edit field by its name ("DBEdit1", "DbEdDescricao"); null when absent.
    QLineEdit *editor(const QString &objectName) const;

    void BotaoIncluirClick();
    void BotaoAlterarClick();
    void BotaoExcluirClick();
    void BotaoGravarClick();
    void BotaoCancelarClick();

    ui::DatasetGrid *DBGrid1 = nullptr;
    QWidget *Panel1 = nullptr;
    QPushButton *BotaoIncluir = nullptr;
    QPushButton *BotaoAlterar = nullptr;
    QPushButton *BotaoExcluir = nullptr;
    QPushButton *BotaoGravar = nullptr;
    QPushButton *BotaoCancelar = nullptr;
    QPushButton *BotaoFechar = nullptr;

protected:
private:
    void FormShow() override;
    void FormClose() override;
    void buildLayout();
    void focusEditor(const QString &objectName);
    QLineEdit *codeEditor() const;

    LookupRegistryConfig m_config;
    store::Table *m_table = nullptr;
    ui::FieldBinder *m_binder = nullptr;
    ui::BrowseEditButtons *m_buttons = nullptr;
    QList<QLineEdit *> m_editors;
};

} // namespace extinguisher
