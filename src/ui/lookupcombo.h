#pragma once

#include "store/dataset.h"

#include <QComboBox>
#include <QPair>
#include <QPointer>
#include <QVariant>

namespace store {
class MemTable;
}

namespace ui {

class DatasetColumns;

// A pick-only list of another dataset's rows by one field (a brand's description) that stands
// for the row's key (the brand code). A key with no row in the list shows blank. The list
// dataset is read, never moved.
class LookupCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit LookupCombo(QWidget *parent = nullptr);
    ~LookupCombo() override;

    void setLookup(store::Dataset *list, const QString &keyField, const QString &shownField);
    // A fixed list: each entry's stored value and its caption, in the order shown.
    void setChoices(const QList<QPair<QString, QString>> &valuesAndCaptions);
    store::Dataset *list() const { return m_list; }

    // The key of the chosen row; null when none.
    QVariant keyValue() const { return m_key; }
    // Shows the row with this key (blank when none has it); emits nothing.
    void setKeyValue(const QVariant &key);

    // Read-only: shown as usual, but the choice cannot be changed by the user.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

    void showPopup() override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The user chose a row.
    void keyChosen(const QVariant &key);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void showKey();
    QVariant keyAt(int row) const;
    void fitShownField();

    QPointer<store::Dataset> m_list;
    QPointer<store::MemTable> m_choices; // the list of setChoices, owned
    DatasetColumns *m_listColumn = nullptr;
    QString m_keyField;
    QString m_shownField;
    QVariant m_key;
    bool m_readOnly = false;
};

// Whether two stored values are the same key: numbers by value, anything else by its text.
// A null key matches nothing.
bool sameKey(const QVariant &a, const QVariant &b);

} // namespace ui
