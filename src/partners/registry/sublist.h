#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAbstractButton;
class QWidget;

namespace partners {

// One of the small lists of the registry that hang off the partner (contact persons, children,
// product-group sellers): five buttons of its own and two states, browsing and editing,
// switched by those buttons only. The list's own work is given as actions; this class keeps
// the state and enables the controls by it.
class SubList final : public QObject
{
    Q_OBJECT
public:
    struct Buttons
    {
        QAbstractButton *incluir = nullptr;
        QAbstractButton *alterar = nullptr;
        QAbstractButton *excluir = nullptr;
        QAbstractButton *gravar = nullptr;
        QAbstractButton *cancelar = nullptr;
    };
    struct Actions
    {
        std::function<bool()> incluir; // true: a row is being edited
        std::function<bool()> alterar; // true: a row is being edited
        std::function<void()> excluir;
        std::function<bool()> gravar; // true: saved; false keeps the editing
        std::function<void()> cancelar;
        std::function<bool()> temLinhas; // Alterar and Excluir need a row
    };

    // browse: enabled while browsing (the grid); edit: enabled while editing (the fields);
    // first: the field the editing starts in. what names the list in the leaving question.
    SubList(const QString &what, const Buttons &buttons, const Actions &actions,
            const QList<QWidget *> &browse, const QList<QWidget *> &edit, QWidget *first,
            QObject *parent = nullptr);

    bool isEditing() const { return m_editing; }
    // The list is shown and usable (off, every button is disabled: no partner on show).
    void setActive(bool active);
    // Enables the controls again by the state (the rows may have changed).
    void update();

    // The user leaves the list while a row is being edited: asks whether to save it; Yes
    // saves, No cancels. False when the save failed, so the user stays with the typing.
    bool concluiEdicao();
    void incluir();
    void alterar();
    void excluir();
    bool gravar();
    void cancelar();

private:
    void setEditing(bool editing);

    QString m_what;
    Buttons m_buttons;
    Actions m_actions;
    QList<QPointer<QWidget>> m_browse;
    QList<QPointer<QWidget>> m_edit;
    QPointer<QWidget> m_first;
    bool m_editing = false;
    bool m_active = true;
};

} // namespace partners
