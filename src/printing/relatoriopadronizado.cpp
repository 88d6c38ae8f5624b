/*
 * Prints the rows of a screen's grid as a plain text report through the shared impres engine, with
 * the columns the user chooses. GerarRelatorioPadronizado opens LayoutDialog, which starts from
 * the layout stored for the report or else from the screen grid's own. Whichever button closes the
 * dialog, the dialog's column layout is what prints. The user then picks the output and confirms.
 * imprimeGrade writes each row at fixed character positions and starts a new page with column
 * titles when the page runs out, while ProgressWindow advances once per row.
 */
#include "printing/relatoriopadronizado.h"

#include "printing/impres.h"
#include "store/dataset.h"
#include "store/displayformat.h"
#include "store/prompt.h"
#include "ui/datasetgrid.h"
#include "ui/gridlayout.h"
#include "ui/named.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace printing {

namespace {

const QString waitCaption = QStringLiteral("Aguarde o procedimento...");

void showFailure(const QString &why)
{
    prompt::error(QStringLiteral("Erro ao gerar relatório padronizado :\r\r") + why);
}

QString reportLayoutFile(const QString &name)
{
    return QDir(ui::configFolder())
        .filePath(QStringLiteral("RelCfg/") + name + QStringLiteral(".cfg"));
}

// The report's layout as stored, or the screen grid's when there is none that fits its
// columns; the file then holds the screen grid's layout, as on a screen's first report.
QList<ui::GridColumn> reportLayout(const ui::DatasetGrid &grid, const QString &path)
{
    QList<ui::GridColumn> stored;
    const QList<ui::GridColumn> screen = grid.columnLayout();
    // A stored layout is used only when the file reads and names the same fields as the screen
    // grid; otherwise it is overwritten with the screen's layout.
    if (QFile::exists(path) && readColumnLayout(path, stored) &&
        ui::sameColumnFields(stored, screen))
        return stored;
    // A failed write is shown but does not stop the report: the screen layout is still returned.
    if (const store::Result written = ui::writeColumnLayout(path, screen); !written)
        showFailure(written.message());
    return screen;
}

// The dialog in which the user picks, orders and sizes the report's columns.
class LayoutDialog final : public QDialog
{
public:
    LayoutDialog(ui::DatasetGrid &screenGrid, const QString &path) : m_path(path)
    {
        setObjectName(QStringLiteral("foLayoutRelatorio"));
        setWindowTitle(waitCaption);
        auto *text = new QLabel(QStringLiteral("Escolha as colunas presentes no relatório, e "
                                               "configure o posicionamento e tamanho através do "
                                               "grid :"),
                                this);
        text->setWordWrap(true);
        Grid = ui::named(new ui::DatasetGrid(this), "DBGridLayout");
        Grid->setToolTip(QStringLiteral("Clique na seta (parte superior) para adicionar ou "
                                        "remover colunas; Altere a ordem das colunas; Aumente "
                                        "ou diminua o tamanho das colunas;"));
        Grid->setColumns(screenGrid.columns());
        Grid->setDataset(screenGrid.dataset());
        Grid->applyColumnLayout(reportLayout(screenGrid, path));

        // The arrow over the grid's titles opens the chooser of columns.
        Colunas = ui::named(new QToolButton(this), "btColunas");
        Colunas->setArrowType(Qt::DownArrow);
        Colunas->setToolTip(Grid->toolTip());
        connect(Colunas, &QToolButton::clicked, this, [this] {
            QMenu *menu = Grid->columnsMenu(this);
            // The menu deletes itself once closed, so each click builds a new one without keeping
            // the old ones.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            // Opens just below the arrow button, at its left edge.
            menu->popup(Colunas->mapToGlobal(QPoint(0, Colunas->height())));
        });

        BotaoConfirmar = ui::button("BotaoConfirmar", QStringLiteral("Confirmar"), this);
        BotaoConfirmar->setToolTip(QStringLiteral("Clique para salvar o layout do relatório e "
                                                  "em seguida imprimir..."));
        BotaoCancelar = ui::button("BotaoCancelar", QStringLiteral("Cancelar"), this);
        BotaoCancelar->setToolTip(QStringLiteral("Clique para sair sem salvar o layout do "
                                                 "relatório e em seguida imprimir..."));
        BotaoRestaurar = ui::button("BotaoRestaurar", QStringLiteral("Restaurar"), this);
        BotaoRestaurar->setToolTip(QStringLiteral("Clique para sair sem salvar e restaurar o "
                                                  "layout original do relatório e em seguida "
                                                  "imprimir..."));
        connect(BotaoConfirmar, &QPushButton::clicked, this, [this] {
            // A layout that cannot be saved is reported, yet the dialog is still accepted and the
            // report goes on.
            if (const store::Result written = ui::writeColumnLayout(m_path, Grid->columnLayout());
                !written)
                showFailure(written.message());
            accept();
        });
        connect(BotaoCancelar, &QPushButton::clicked, this, &QDialog::reject);
        connect(BotaoRestaurar, &QPushButton::clicked, this, [this] {
            // With the file gone, the next reportLayout falls back to the screen grid's layout and
            // writes it anew.
            QFile::remove(m_path);
            done(Restaurado);
        });

        auto *titles = new QHBoxLayout;
        titles->addWidget(Colunas);
        titles->addWidget(text, 1);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(BotaoConfirmar);
        buttons->addWidget(BotaoCancelar);
        buttons->addWidget(BotaoRestaurar);
        auto *layout = new QVBoxLayout(this);
        layout->addLayout(titles);
        layout->addWidget(Grid, 1);
        layout->addLayout(buttons);
        resize(760, 420);
    }

    // A result code apart from QDialog's Rejected (0) and Accepted (1).
    static constexpr int Restaurado = 2;

    ui::DatasetGrid *Grid = nullptr;
    QToolButton *Colunas = nullptr;
    QPushButton *BotaoConfirmar = nullptr;
    QPushButton *BotaoCancelar = nullptr;
    QPushButton *BotaoRestaurar = nullptr;

private:
    QString m_path;
};

// The window that shows how far the report has come.
class ProgressWindow final : public QDialog
{
public:
    ProgressWindow(const QString &title, int rows)
    {
        setObjectName(QStringLiteral("foProgresso"));
        setWindowTitle(waitCaption);
        m_bar = ui::named(new QProgressBar(this), "ProgressBar1");
        // At least 1, so an empty dataset still gives the bar a valid range.
        m_bar->setRange(0, std::max(rows, 1));
        m_bar->setValue(0);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(
            new QLabel(QStringLiteral("Gerando ") + title + QStringLiteral("..."), this));
        layout->addWidget(m_bar);
        resize(360, 90);
    }

    void step()
    {
        m_bar->setValue(m_bar->value() + 1);
        // Paint now and then: the report runs on the user-interface thread.
        if (m_bar->value() % 50 == 1)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    QProgressBar *m_bar;
};

// A text as wide as its column less one, so it never runs under the next column.
QString fitted(const QString &text, int characters)
{
    // A column of 10 characters keeps at most 9 of them; a width of 0 or 1 keeps none.
    return text.left(std::max(characters - 1, 0));
}

} // namespace

bool imprimeGrade(const QString &title, const store::Dataset &rows,
                  const QList<ui::GridColumn> &columns,
                  const std::function<void(int row)> &progress)
{
    // field is the index in rows and may be negative; position is the 1-based character column;
    // characters is the column's width.
    struct Column
    {
        int field;
        QString title;
        int position;
        int characters;
    };
    QList<Column> shown;
    int position = 1;
    for (const ui::GridColumn &column : columns) {
        if (!column.visible)
            continue;
        // Pixel widths become characters at 6 pixels each: widths 120 and 60 give 20 and 10
        // characters, placing the columns at positions 1 and 21.
        const int characters = column.width / 6;
        // A field the dataset lacks still gets its title and its space, but its cells are skipped
        // below.
        shown.append({rows.fieldIndex(column.field), column.title, position, characters});
        position += characters;
    }
    L_Impres &imp = impres();
    for (int row = 0; row < rows.recordCount(); ++row) {
        if (progress)
            progress(row);
        ++imp.ImpLinha;
        // The caller sets ImpLinha to 99, so the first row starts a page unless a page holds more
        // than 104 lines; afterwards a page is begun whenever fewer than 5 lines are left.
        if (imp.ImpLinha > imp.ImpLinhasEscolhidas - 5) {
            // A false from ImpCabecalho ends the report, and the caller then skips closing the
            // page.
            if (!imp.ImpCabecalho(title, QString()))
                return false;
            ++imp.ImpLinha;
            for (const Column &column : std::as_const(shown))
                imp.ImpEscreve(imp.ImpLinha, column.position,
                               fitted(column.title.toUpper(), column.characters));
            // Leaves one blank line between the titles and the first row.
            imp.ImpLinha += 2;
        }
        for (const Column &column : std::as_const(shown)) {
            if (column.field < 0)
                continue;
            const store::FieldDef &def = rows.fieldDefs().at(column.field);
            // The value is written in the text form of its field's type, with no display format.
            const QString text =
                store::valueToText(rows.valueAt(row, column.field), def.type, QString());
            imp.ImpEscreve(imp.ImpLinha, column.position, fitted(text, column.characters));
        }
    }
    return true;
}

void GerarRelatorioPadronizado(const QString &title, ui::DatasetGrid *grid, const QString &name)
{
    store::Dataset *rows = grid ? grid->dataset() : nullptr;
    // A missing grid or a closed dataset stops the report before any dialog or output is opened.
    if (!rows || !rows->isOpen()) {
        showFailure(QStringLiteral("A lista da tela não está aberta."));
        return;
    }
    const QString path = reportLayoutFile(name);
    LayoutDialog dialog(*grid, path);
    prompt::showModal(&dialog);
    // Whatever the button, the report prints the columns as they stand in the dialog.
    const QList<ui::GridColumn> columns = dialog.Grid->columnLayout();

    L_Impres &imp = impres();
    imp.ImpCodCompressao = codigoCompactado();
    imp.ImpModo = QLatin1Char('T');
    imp.ImpEscolheDestino();
    // Declining returns before the output is opened, so there is nothing to close.
    if (!prompt::yesNo(QStringLiteral("Confirma Emissao")))
        return;

    ProgressWindow progress(title, rows->recordCount());
    progress.show();
    imp.ImpPagina = 0;
    imp.ImpLinhasPag = imp.ImpLinhasEscolhidas;
    // 160 columns only in mode G with orientation P, else 100; the mode is set to T above, so only
    // ImpEscolheDestino can make it 160.
    imp.ImpColunas =
        imp.ImpModo == QLatin1Char('G') && imp.ImpOrientacao == QLatin1Char('P') ? 160 : 100;
    imp.ImpLinha = 99;
    // The engine shows why its output failed; once opened, the output is closed whatever
    // happens, so a port or file is never left held.
    if (!imp.ImpAbre())
        return;
    imp.ImpLimpaPagina();
    // The page is closed only when every row was written; ImpFinaliza runs in both cases.
    if (imprimeGrade(title, *rows, columns, [&](int) { progress.step(); }))
        imp.ImpFechaPagina();
    imp.ImpFinaliza();
}

} // namespace printing
