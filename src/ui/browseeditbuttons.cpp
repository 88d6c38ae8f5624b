/*
 * Keeps the enabled state of the registry buttons and other controls in step with a dataset.
 * state() reduces the dataset's state, the viewing flag and the current row to one State flag.
 * apply() enables each rule's control when its flag set contains that state, and emits
 * stateChanged only when the state differs from the last one. apply() runs on each dataset signal
 * that can change the result, and once during construction.
 */
#include "ui/browseeditbuttons.h"

#include "store/dataset.h"

#include <QAbstractButton>

namespace ui {

BrowseEditButtons::BrowseEditButtons(store::Dataset *dataset, const Buttons &buttons,
                                     QObject *parent)
    : BrowseEditButtons(dataset, buttons, Table(), parent)
{}

BrowseEditButtons::BrowseEditButtons(store::Dataset *dataset, const Buttons &buttons,
                                     const Table &table, QObject *parent)
    : QObject(parent), m_dataset(dataset)
{
    // One rule per button role, paired with its entry in the table. Rules for missing buttons are
    // dropped below.
    const Rule rules[] = {
        {buttons.incluir, table.incluir},   {buttons.alterar, table.alterar},
        {buttons.excluir, table.excluir},   {buttons.gravar, table.gravar},
        {buttons.cancelar, table.cancelar}, {buttons.fechar, table.fechar},
    };
    for (const Rule &rule : rules) {
        if (rule.control)
            m_rules.append(rule);
    }
    if (dataset) {
        using store::Dataset;
        connect(dataset, &Dataset::stateChanged, this, &BrowseEditButtons::apply);
        // Browsing with or without a row: rows come and go without a change of state.
        connect(dataset, &Dataset::afterScroll, this, &BrowseEditButtons::apply);
        connect(dataset, &Dataset::afterDelete, this, &BrowseEditButtons::apply);
        connect(dataset, &Dataset::afterPost, this, &BrowseEditButtons::apply);
        connect(dataset, &Dataset::afterOpen, this, &BrowseEditButtons::apply);
        connect(dataset, &Dataset::afterClose, this, &BrowseEditButtons::apply);
    }
    // Sets the controls at once, since no signal has arrived yet.
    apply();
}

void BrowseEditButtons::add(QWidget *control, States enabledIn)
{
    // The control is enabled for the current state at once, without emitting stateChanged.
    m_rules.append({control, enabledIn});
    if (control)
        control->setEnabled(enabledIn.testFlag(state()));
}

BrowseEditButtons::State BrowseEditButtons::state() const
{
    // A dataset that was never given, or has since been destroyed (the pointer is a QPointer),
    // counts as Closed.
    if (!m_dataset)
        return Closed;
    switch (m_dataset->state()) {
    case store::DatasetState::Inactive:
        return Closed;
    case store::DatasetState::Edit:
        return Editing;
    case store::DatasetState::Insert:
        return Inserting;
    case store::DatasetState::Browse:
    case store::DatasetState::SetKey:
        break;
    }
    // Viewing overrides only browse states. Edit and Insert returned earlier, so starting to edit
    // ends viewing on screen even while the flag stays set.
    if (m_viewing)
        return Viewing;
    // A current row below zero means there is no row to act on.
    return m_dataset->currentRow() < 0 ? Empty : Browsing;
}

void BrowseEditButtons::apply()
{
    const State now = state();
    for (const Rule &rule : std::as_const(m_rules)) {
        if (rule.control)
            rule.control->setEnabled(rule.enabledIn.testFlag(now));
    }
    if (now == m_lastState)
        return;
    m_lastState = now;
    Q_EMIT stateChanged(now);
}

void BrowseEditButtons::setViewing(bool viewing)
{
    m_viewing = viewing;
    apply();
}

void BrowseEditButtons::update()
{
    // Zero matches no State value, so the apply() below always emits.
    m_lastState = 0;
    apply();
}

} // namespace ui
