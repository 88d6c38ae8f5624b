#pragma once

#include "partners/data/coderanges.h"

#include <QDialog>
#include <QPointer>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace partners {

// The code-range dialog: the company's range and last code of each partner kind; choosing a
// kind proposes the code after its last one.
class TLimiteCodigo final : public QDialog
{
    Q_OBJECT
public:
    explicit TLimiteCodigo(QWidget *parent = nullptr);

    // The caller fills the values and opens the dialog (FormShow) before showing it.
    void setRanges(const CodeRanges &ranges);

    // The proposed code; empty when no kind was chosen.
    QString proposta() const;

    void FormShow();
    void RadioGroup1Click(int index);
    void BotaoOKClick();

    // One row per kind: its radio button (id: the kind's position) and its three values.
    QGroupBox *Panel1 = nullptr; // "DESCRIÇÃO"
    QButtonGroup *RadioGroup1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *BotaoOK = nullptr;
    // Per kind, in kind order: "DE", "A" and "ÚLTIMO".
    QList<QLabel *> lblDe;
    QList<QLabel *> lblA;
    QList<QLabel *> lblUltimo;
};
inline QPointer<TLimiteCodigo> LimiteCodigo;

} // namespace partners
