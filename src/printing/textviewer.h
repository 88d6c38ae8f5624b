#pragma once

#include <QPointer>
#include <QWidget>

class QPlainTextEdit;
class QPrintDialog;
class QPrinter;
class QPushButton;

namespace printing {

// The text of a report file as a reader sees it: Windows-1252 decoded, one "\n" per line, and
// the printer's control codes (pitch, line spacing) left out.
QString readableText(const QByteArray &bytes);

// A read-only window on a text report file, in a monospaced font, with Print and Save As.
// It keeps the file's bytes, so saving copies exactly what the printer would get.
class TextViewer final : public QWidget
{
    Q_OBJECT
public:
    explicit TextViewer(const QString &path, QWidget *parent = nullptr);
    ~TextViewer() override;

    QString path() const { return m_path; }
    QString text() const;

    void btImprimirClick();
    void btSalvarClick();

    QPlainTextEdit *Texto = nullptr;
    QPushButton *btImprimir = nullptr;
    QPushButton *btSalvar = nullptr;
    QPushButton *btFechar = nullptr;

private:
    QString m_path;
    QByteArray m_bytes;
    QPrinter *m_printer = nullptr; // made on the first Print
    QPrintDialog *m_printDialog = nullptr;
};

// Shows a report file without blocking; the window is released when closed.
TextViewer *showTextReport(const QString &path);

} // namespace printing
