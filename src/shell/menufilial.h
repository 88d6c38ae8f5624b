#pragma once

#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace shell {

// The company window: the application's main window. The user picks the company whose data
// the run works on; OK fills the session and shows the extinguisher menu.
class TMenuFilial final : public QWidget
{
    Q_OBJECT
public:
    explicit TMenuFilial(QWidget *parent = nullptr);

    QLabel *Label1;
    QComboBox *ComboBox1;
    QPushButton *BotaoOK;
    QPushButton *BotaoSair;

    // "0007 - Name": the company number in four digits, then its name.
    static QString companyEntry(int filial, const QString &nome);

    void FormShow();
    void BotaoOKClick();
    void BotaoSairClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool FormCloseQuery();
    // Closes every other window; false when one refused (its user chose to stay).
    bool closeOtherWindows();
    void FormClose();
};

inline QPointer<TMenuFilial> MenuFilial;

} // namespace shell
