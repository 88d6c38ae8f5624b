/*
 * Shows a report file in its own window: the constructor reads the file's bytes once into m_bytes
 * and fills the read-only editor with readableText of them. Print sends the displayed text through
 * a printer and dialog made on the first click and kept afterwards. Save As writes the stored
 * bytes unchanged, so the copy keeps the control codes the display leaves out.
 */
#include "printing/textviewer.h"

#include "printing/documentfile.h"
#include "store/prompt.h"
#include "ui/documentpath.h"
#include "ui/formlayout.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace printing {

// Keeps only line feeds and characters from space up. An escape drops itself and the character
// after it, and every other control code, such as carriage return, tab or form feed, is dropped.
// Example: A, ESC, M, B, CR, LF gives "AB\n".
QString readableText(const QByteArray &bytes)
{
    QStringDecoder decoder("windows-1252");
    const QString raw = decoder.decode(bytes);
    QString text;
    text.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char16_t c = raw.at(i).unicode();
        if (c == 0x1B) {
            ++i; // an escape sequence: the code and the one character after it
            continue;
        }
        if (c == u'\n' || c >= 32)
            text += raw.at(i);
    }
    return text;
}

TextViewer::TextViewer(const QString &path, QWidget *parent)
    : QWidget(parent, Qt::Window), m_path(path)
{
    setObjectName(QStringLiteral("TextViewer"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Visualização - ") + QFileInfo(path).fileName());

    // An unreadable file leaves m_bytes empty, so the window opens with no text.
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        m_bytes = file.readAll();

    Texto = new QPlainTextEdit(this);
    Texto->setReadOnly(true);
    Texto->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSize(10);
    Texto->setFont(font);
    Texto->setPlainText(readableText(m_bytes));

    btImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    btSalvar = new QPushButton(QStringLiteral("&Salvar Como..."), this);
    btFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    connect(btImprimir, &QPushButton::clicked, this, &TextViewer::btImprimirClick);
    connect(btSalvar, &QPushButton::clicked, this, &TextViewer::btSalvarClick);
    connect(btFechar, &QPushButton::clicked, this, &QWidget::close);

    QHBoxLayout *buttons = ui::buttonRow({btImprimir, btSalvar}, {btFechar});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Texto);
    layout->addLayout(buttons);
    resize(900, 650);
}

QString TextViewer::text() const
{
    return Texto->toPlainText();
}

TextViewer::~TextViewer()
{
    // The dialog goes first because it was built on m_printer. The printer is not a QObject, so
    // nothing else frees it.
    delete m_printDialog;
    delete m_printer;
}

void TextViewer::btImprimirClick()
{
    // The printer and its dialog are made once and kept, so the choices made in the dialog carry
    // over to the next Print.
    if (!m_printer) {
        m_printer = new QPrinter(QPrinter::HighResolution);
        m_printer->setDocName(QFileInfo(m_path).fileName());
        m_printDialog = new QPrintDialog(m_printer, this);
    }
    if (prompt::showModal(m_printDialog) != QDialog::Accepted)
        return;
    // Prints the decoded text shown in the editor, not the stored bytes.
    Texto->print(m_printer);
}

void TextViewer::btSalvarClick()
{
    const QString target =
        ui::documentSavePath(QStringLiteral("Salvar relatório como"), QFileInfo(m_path).fileName(),
                             QStringLiteral("Relatórios (*.IMP *.txt);;"
                                            "Todos os arquivos (*)"));
    if (target.isEmpty())
        return;
    // The bytes as printed, control codes included, so the copy can be sent to a printer.
    if (const store::Result saved = writeDocument(target, m_bytes); !saved)
        prompt::error(saved.message());
}

TextViewer *showTextReport(const QString &path)
{
    auto *viewer = new TextViewer(path);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return viewer;
}

} // namespace printing
