#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QLineEdit;

namespace store {
class Dataset;
}

namespace ui {

// The search fields under a list: each one stands for an order of the list. Entering a field
// blanks all of them and, when its order is not the list's present one, has the screen rebuild
// the list in that order; typing moves the list to the first row that matches the text.
class ListSearch : public QObject
{
    Q_OBJECT
public:
    enum class Match {
        Number,             // the field equals the typed whole number
        PrefixIgnoringCase, // the field begins with the text, case ignored
        PrefixRespectingCase,
    };

    // reopen rebuilds and reopens the list in the given order (1 for the first field added).
    ListSearch(store::Dataset *list, std::function<void(int order)> reopen,
               QObject *parent = nullptr);

    // The next order: 1 for the first field, 2 for the second...
    void addField(QLineEdit *edit, const QString &field, Match match);

    int order() const { return m_order; }
    // Sets the present order without rebuilding the list (the screen's opening order).
    void setOrder(int order) { m_order = order; }
    // Rebuilds the list on the next entry into any field, even the present order's: the
    // list on show is not one of the search orders.
    void setStale(bool stale) { m_stale = stale; }
    bool isStale() const { return m_stale; }

    // The handlers of entering and typing, by order; also used by the focus events.
    void enter(int order);
    void search(int order, const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct SearchField
    {
        QPointer<QLineEdit> edit;
        QString field;
        Match match;
    };

    QPointer<store::Dataset> m_list;
    std::function<void(int)> m_reopen;
    QList<SearchField> m_fields;
    int m_order = 1;
    bool m_stale = false;
    bool m_blanking = false;
};

// Moves the list to the first row that matches text as the search field would. Blank text, a
// Number match with text that is not a whole number, or no matching row leave it where it is.
bool locateSearchText(store::Dataset &list, const QString &field, ListSearch::Match match,
                      const QString &text);

} // namespace ui
