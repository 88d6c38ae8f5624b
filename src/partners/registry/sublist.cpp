/*
 * Drives one small editable list from its five buttons: each click calls incluir, alterar,
 * excluir, gravar or cancelar, which run the caller's matching action and, from its result, switch
 * between browsing and editing. update derives every button's and widget's enabled state from
 * m_active, m_editing and temLinhas, and reruns after each change. concluiEdicao lets the caller
 * close an open edit before leaving the list.
 */
#include "partners/registry/sublist.h"

#include "store/prompt.h"

#include <QAbstractButton>
#include <QWidget>

namespace partners {

SubList::SubList(const QString &what, const Buttons &buttons, const Actions &actions,
                 const QList<QWidget *> &browse, const QList<QWidget *> &edit, QWidget *first,
                 QObject *parent)
    : QObject(parent), m_what(what), m_buttons(buttons), m_actions(actions), m_first(first)
{
    for (QWidget *w : browse)
        m_browse.append(w);
    for (QWidget *w : edit)
        m_edit.append(w);
    // Null buttons are skipped, so a list may have fewer than five.
    const auto on = [this](QAbstractButton *b, void (SubList::*handler)()) {
        if (b)
            connect(b, &QAbstractButton::clicked, this, handler);
    };
    on(m_buttons.incluir, &SubList::incluir);
    on(m_buttons.alterar, &SubList::alterar);
    on(m_buttons.excluir, &SubList::excluir);
    on(m_buttons.cancelar, &SubList::cancelar);
    if (m_buttons.gravar)
        connect(m_buttons.gravar, &QAbstractButton::clicked, this, [this] { gravar(); });
    update();
}

void SubList::setActive(bool active)
{
    m_active = active;
    update();
}

void SubList::update()
{
    // A missing temLinhas counts as having rows.
    const bool rows = m_active && !m_editing && (!m_actions.temLinhas || m_actions.temLinhas());
    const bool browsing = m_active && !m_editing;
    const bool editing = m_active && m_editing;
    const auto enable = [](QAbstractButton *b, bool on) {
        if (b)
            b->setEnabled(on);
    };
    enable(m_buttons.incluir, browsing);
    enable(m_buttons.alterar, rows);
    enable(m_buttons.excluir, rows);
    enable(m_buttons.gravar, editing);
    enable(m_buttons.cancelar, editing);
    // Browse widgets follow m_editing alone, so they stay enabled while the list is inactive.
    for (const QPointer<QWidget> &w : std::as_const(m_browse)) {
        if (w)
            w->setEnabled(!m_editing);
    }
    for (const QPointer<QWidget> &w : std::as_const(m_edit)) {
        if (w)
            w->setEnabled(editing);
    }
}

void SubList::setEditing(bool editing)
{
    m_editing = editing;
    update();
    // Focus goes to the first edit field when editing starts and back to the first browse widget
    // when it ends.
    if (editing && m_first)
        m_first->setFocus();
    else if (!editing && !m_browse.isEmpty() && m_browse.constFirst())
        m_browse.constFirst()->setFocus();
}

void SubList::incluir()
{
    // Editing starts only when the incluir action exists and returns true; without it the button
    // does nothing.
    if (m_active && !m_editing && m_actions.incluir && m_actions.incluir())
        setEditing(true);
}

void SubList::alterar()
{
    if (!m_active || m_editing || (m_actions.temLinhas && !m_actions.temLinhas()))
        return;
    if (m_actions.alterar && m_actions.alterar())
        setEditing(true);
}

void SubList::excluir()
{
    if (!m_active || m_editing || (m_actions.temLinhas && !m_actions.temLinhas()))
        return;
    if (m_actions.excluir)
        m_actions.excluir();
    // update runs after the delete so Alterar and Excluir follow the new row count.
    update();
}

bool SubList::gravar()
{
    // With nothing in edit there is nothing to save, which counts as success; concluiEdicao relies
    // on this.
    if (!m_editing)
        return true;
    // A failing gravar action keeps editing on, so the typed values stay.
    if (m_actions.gravar && !m_actions.gravar())
        return false;
    setEditing(false);
    return true;
}

void SubList::cancelar()
{
    if (!m_editing)
        return;
    if (m_actions.cancelar)
        m_actions.cancelar();
    setEditing(false);
}

bool SubList::concluiEdicao()
{
    if (!m_editing)
        return true;
    // Yes returns gravar's result; No cancels and still returns true, so the caller may leave.
    if (prompt::yesNo(QStringLiteral("Há um registro em edição em \"%1\". Deseja gravá-lo?\r\n"
                                     "Não: a edição é cancelada.")
                          .arg(m_what)))
        return gravar();
    cancelar();
    return true;
}

} // namespace partners
