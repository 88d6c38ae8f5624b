#pragma once

#include <QMainWindow>
#include <QPointer>

class QMenu;
class QAction;

namespace shell {

// The extinguisher menu: a strip at the top of the screen from which every screen is opened.
class TfoMenuExtintor final : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfoMenuExtintor(QWidget *parent = nullptr);

    QMenuBar *MainMenu1() const { return menuBar(); }
    // The item of the menu by its component name ("Equipamentos1"), or null.
    QAction *item(const QString &componentName) const;

    // The class names of the screens the items open, in menu order.
    static QStringList screenClassNames();

    void Clientes1Click();
    void Empresa1Click();
    void Equipamentos1Click();
    void EquipDiversos1Click();
    void OrdensServico1Click();
    void Predios1Click();
    void Marca1Click();
    void Modelos1Click();
    void Tipos1Click();
    void SairClick();
    void RevisoIndividualExtintores1Click();
    void CargasVencidas1Click();
    void MemorialdeExtintores1Click();
    void ConsumodePQ1Click();
    void ControledeselosdaInmetro1Click();
    void AvisosdeVencimento1Click();
    void Extintores1Click();
    void AlteraNOrdemEquip1Click();
    void CopiadeSeguranca1Click();
    void Sobre1Click();

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormShow();
    void FormClose();
    void placeStrip();
    void openScreen(const QString &className);
};

inline QPointer<TfoMenuExtintor> foMenuExtintor;

} // namespace shell
