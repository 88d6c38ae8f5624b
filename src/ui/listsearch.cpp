/*
 * Ties search line edits to orders of a dataset. Each added edit gets an event filter and a
 * textChanged handler keyed by its 1-based order. Gaining focus calls enter, which blanks every
 * edit and calls reopen when the order changes or the list is stale. Typing calls search, which
 * moves the dataset through locateSearchText. m_blanking keeps the blanking in enter from starting
 * searches.
 */
#include "ui/listsearch.h"

#include "store/dataset.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QScopedValueRollback>

namespace ui {

bool locateSearchText(store::Dataset &list, const QString &field, ListSearch::Match match,
                      const QString &text)
{
    if (text.isEmpty() || !list.isOpen())
        return false;
    switch (match) {
    case ListSearch::Match::Number: {
        bool isNumber = false;
        // The text is trimmed before conversion, so " 42 " finds 42, while "4a" fails and the list
        // does not move.
        const qint64 number = text.trimmed().toLongLong(&isNumber);
        return isNumber && list.locate(field, number);
    }
    case ListSearch::Match::PrefixIgnoringCase:
        return list.locate(field, text, {true, true});
    case ListSearch::Match::PrefixRespectingCase:
        return list.locate(field, text, {false, true});
    }
    return false;
}

ListSearch::ListSearch(store::Dataset *list, std::function<void(int)> reopen, QObject *parent)
    : QObject(parent), m_list(list), m_reopen(std::move(reopen))
{}

void ListSearch::addField(QLineEdit *edit, const QString &field, Match match)
{
    m_fields.append({edit, field, match});
    // The order is the size after appending, so the first edit gets 1, and the lambda captures
    // that number rather than an index.
    const int order = int(m_fields.size());
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textChanged, this, [this, order](const QString &text) {
        if (!m_blanking)
            search(order, text);
    });
}

void ListSearch::enter(int order)
{
    {
        // The rollback restores m_blanking at the end of the inner block, before reopen runs.
        const QScopedValueRollback<bool> blanking(m_blanking, true);
        for (const SearchField &f : std::as_const(m_fields)) {
            if (f.edit)
                f.edit->clear();
        }
    }
    // Re-entering the field of the present order only blanks the fields.
    if (order == m_order && !m_stale)
        return;
    m_order = order;
    m_stale = false;
    if (m_reopen)
        m_reopen(order);
}

void ListSearch::search(int order, const QString &text)
{
    if (!m_list || order < 1 || order > m_fields.size())
        return;
    const SearchField &f = m_fields.at(order - 1);
    locateSearchText(*m_list, f.field, f.match, text);
}

bool ListSearch::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        // Coming back from another window or a menu is not entering the field anew.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            reason != Qt::MenuBarFocusReason) {
            for (int i = 0; i < m_fields.size(); ++i) {
                if (m_fields.at(i).edit == watched) {
                    enter(i + 1);
                    break;
                }
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ui
