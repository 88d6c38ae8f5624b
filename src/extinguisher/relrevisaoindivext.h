#pragma once

#include "extinguisher/revisionreport.h"
#include "store/table.h"
#include "ui/screen.h"

#include <QPointer>

#include <memory>

class QPushButton;

namespace ui {
class ClientChooser;
}

namespace extinguisher {

// The individual revision report of a client's extinguishers: pick the client, then preview
// and print it, save it as PDF with the company's address footer, or write its lines to a
// semicolon file.
class TfoRelRevisaoIndivExt final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TfoRelRevisaoIndivExt(QWidget *parent = nullptr);
    ~TfoRelRevisaoIndivExt() override;

    // Handlers, by the controls' names.
    void btImprimirClick();
    void Button1Click(); // PDF
    void Button2Click(); // semicolon file

    // The report of the client under the list's cursor; null before the screen is shown.
    RevisionReport *report() const { return m_report.get(); }

    ui::ClientChooser *Clientes = nullptr; // qrCli, DBGrid1 and the three search fields
    QPushButton *btImprimir = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *btFechar = nullptr;

private:
    void FormShow() override;
    void FormClose() override;
    store::Dataset *companyRecord();
    QString clientCodeText() const;

    // The current company's record when the company data module is not at hand.
    store::Table tbFilial;
    std::unique_ptr<RevisionReport> m_report;
};
inline QPointer<TfoRelRevisaoIndivExt> foRelRevisaoIndivExt;

} // namespace extinguisher
