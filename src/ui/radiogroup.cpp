/*
 * Shows a group box of radio buttons whose QButtonGroup ids equal their positions, so checkedId is
 * the item index, or -1 for none. setItems rebuilds the buttons, and layOut places them in a grid
 * filled column by column. The group's idClicked becomes itemClicked, and idToggled becomes
 * itemIndexChanged, except while setItemIndex runs, since that call emits the signal itself
 * exactly once. The widget filters every button's events and swallows mouse presses and most keys
 * while read-only.
 */
#include "ui/radiogroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>
#include <QRadioButton>

namespace ui {

RadioGroup::RadioGroup(QWidget *parent) : RadioGroup(QString(), parent) {}

RadioGroup::RadioGroup(const QString &title, QWidget *parent)
    : QGroupBox(title, parent), m_buttons(new QButtonGroup(this)), m_layout(new QGridLayout(this))
{
    connect(m_buttons, &QButtonGroup::idClicked, this, &RadioGroup::itemClicked);
    // Moving the check from one button to another toggles both, but only the newly checked one
    // emits. The m_settingIndex test keeps setItemIndex from emitting twice.
    connect(m_buttons, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked && !m_settingIndex)
            Q_EMIT itemIndexChanged(id);
    });
}

void RadioGroup::setItems(const QStringList &captions)
{
    // The old buttons are removed and deleted; the new ones get ids 0..n-1 and start unchecked.
    const QList<QAbstractButton *> old = m_buttons->buttons();
    for (QAbstractButton *button : old) {
        m_buttons->removeButton(button);
        delete button;
    }
    m_items = captions;
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QRadioButton(captions.at(i), this);
        // Routes the button's events through eventFilter, which enforces read-only.
        button->installEventFilter(this);
        m_buttons->addButton(button, i);
    }
    layOut();
}

void RadioGroup::setColumns(int columns)
{
    m_columns = qMax(1, columns);
    layOut();
}

void RadioGroup::layOut()
{
    const QList<QAbstractButton *> buttons = m_buttons->buttons();
    for (QAbstractButton *button : buttons)
        m_layout->removeWidget(button);
    // Rounds up: 5 buttons in 2 columns gives 3 per column, so ids 0–2 fill column 0 and ids 3–4
    // fill column 1. With no buttons this is 0, hence the qMax(1, …) guards on the divisions
    // below.
    const int perColumn = (int(buttons.size()) + m_columns - 1) / m_columns;
    for (int i = 0; i < buttons.size(); ++i) {
        // Fetched by id rather than list order, so grid position follows the item index.
        QAbstractButton *button = m_buttons->button(i);
        m_layout->addWidget(button, i % qMax(1, perColumn), i / qMax(1, perColumn));
    }
}

int RadioGroup::itemIndex() const
{
    return m_buttons->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    // Any index out of range means none: 7 on three items clears the choice. An unchanged index
    // returns without a signal.
    if (index < 0 || index >= m_items.size())
        index = -1;
    if (index == itemIndex())
        return;
    m_settingIndex = true;
    if (index < 0) {
        // An exclusive group never lets its last checked button go.
        m_buttons->setExclusive(false);
        if (QAbstractButton *checked = m_buttons->checkedButton())
            checked->setChecked(false);
        m_buttons->setExclusive(true);
    } else {
        m_buttons->button(index)->setChecked(true);
    }
    m_settingIndex = false;
    // Emitted once with the normalised index, including -1 when the choice was cleared.
    Q_EMIT itemIndexChanged(index);
}

bool RadioGroup::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_readOnly)
        return QGroupBox::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // Swallowing presses, releases and double clicks keeps a click from checking a button.
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // Moving on stays possible; arrows and space would change the choice.
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Filters both press and release; any key not listed is consumed.
        return key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Return &&
               key != Qt::Key_Enter && key != Qt::Key_Escape;
    }
    default:
        return QGroupBox::eventFilter(watched, event);
    }
}

} // namespace ui
