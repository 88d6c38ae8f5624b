#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QGridLayout;

namespace ui {

// A framed group of radio buttons chosen by position: itemIndex 0 is the first item, -1 none.
class RadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    explicit RadioGroup(QWidget *parent = nullptr);
    explicit RadioGroup(const QString &title, QWidget *parent = nullptr);

    // Replaces the buttons; no item is chosen afterwards.
    void setItems(const QStringList &captions);
    QStringList items() const { return m_items; }
    // Buttons laid out in this many columns, filled column by column.
    void setColumns(int columns);
    int columns() const { return m_columns; }

    int itemIndex() const;
    void setItemIndex(int index); // out of range: none

    // Read-only: shown as usual, but neither the mouse nor the keys change the choice.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

Q_SIGNALS:
    // The choice changed, by the user or by setItemIndex.
    void itemIndexChanged(int index);
    // The user chose an item (with the mouse or the keys), not the program.
    void itemClicked(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layOut();

    QStringList m_items;
    QButtonGroup *m_buttons;
    QGridLayout *m_layout;
    int m_columns = 1;
    bool m_readOnly = false;
    bool m_settingIndex = false;
};

} // namespace ui
