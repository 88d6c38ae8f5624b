#include "ui/lookupcombo.h"

#include "store/dataset.h"
#include "store/query.h"
#include "ui/datasetcolumns.h"

#include <QKeyEvent>

#include <algorithm>

namespace ui {

namespace {

bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

bool sameKey(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull() || !a.isValid() || !b.isValid())
        return false;
    if (isNumber(a) && isNumber(b))
        return a.toDouble() == b.toDouble();
    return a.toString() == b.toString();
}

LookupCombo::LookupCombo(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8); // until its list is known (fitShownField)
    connect(this, &QComboBox::activated, this, [this](int row) {
        m_key = keyAt(row);
        Q_EMIT keyChosen(m_key);
    });
}

LookupCombo::~LookupCombo()
{
    // Let go of the choices while this is still a whole combo: deleted later with the other
    // children, the table would reset the list's columns and call back into a widget already
    // half destroyed. A dying combo tells no one of the changes its end makes.
    blockSignals(true);
    if (m_listColumn)
        disconnect(m_listColumn, nullptr, this, nullptr);
    delete m_choices.data();
}

void LookupCombo::setLookup(store::Dataset *list, const QString &keyField, const QString &shown)
{
    DatasetColumns *old = m_listColumn;
    m_list = list;
    m_keyField = keyField;
    m_shownField = shown;
    m_listColumn = list ? new DatasetColumns(list, this) : nullptr;
    if (m_listColumn) {
        m_listColumn->setColumns({{shown, {}, 0}});
        setModel(m_listColumn);
        setModelColumn(0);
        // The combo picks an entry of its own when rows come and go; put the key back, after
        // the combo's own handling of the change.
        connect(m_listColumn, &QAbstractItemModel::modelReset, this, &LookupCombo::showKey);
        connect(m_listColumn, &QAbstractItemModel::modelReset, this,
                &LookupCombo::fitShownField);
        connect(m_listColumn, &QAbstractItemModel::rowsInserted, this,
                &LookupCombo::fitShownField);
        connect(m_listColumn, &QAbstractItemModel::dataChanged, this,
                &LookupCombo::fitShownField);
        connect(m_listColumn, &QAbstractItemModel::layoutChanged, this, &LookupCombo::showKey);
        connect(m_listColumn, &QAbstractItemModel::rowsInserted, this, &LookupCombo::showKey);
        connect(m_listColumn, &QAbstractItemModel::rowsRemoved, this, &LookupCombo::showKey);
        connect(m_listColumn, &QAbstractItemModel::dataChanged, this, &LookupCombo::showKey);
    }
    delete old;
    showKey();
    fitShownField();
}

void LookupCombo::fitShownField()
{
    // Wide enough for the choices of a short list, each up to a usual name's length; a long
    // list, for as many characters as its shown field keeps (up to that length). Never so
    // wide that a few such lists cannot share a row.
    constexpr int kFewest = 8;     // characters
    constexpr int kUsual = 20;     // characters of a choice shown whole
    constexpr int kMeasured = 200; // rows measured one by one
    const QFontMetrics metrics = fontMetrics();
    int pixels = 0;
    if (m_list) {
        const int column = m_list->fieldIndex(m_shownField);
        if (column >= 0 && m_list->recordCount() <= kMeasured) {
            for (int row = 0; row < m_list->recordCount(); ++row) {
                const QString choice = m_list->valueAt(row, column).toString().left(kUsual);
                pixels = std::max(pixels, metrics.horizontalAdvance(choice));
            }
        } else if (column >= 0 && column < m_list->fieldDefs().size()) {
            pixels = std::min(m_list->fieldDefs().at(column).width, kUsual) *
                     metrics.averageCharWidth();
        }
    }
    const int letter = std::max(1, metrics.horizontalAdvance(QLatin1Char('X')));
    setMinimumContentsLength(std::max(kFewest, (pixels + letter - 1) / letter));
}

void LookupCombo::setChoices(const QList<QPair<QString, QString>> &valuesAndCaptions)
{
    auto *choices = new store::MemTable(this);
    choices->setFieldDefs({{QStringLiteral("Valor"), store::FieldType::Text, 0, false, {}},
                           {QStringLiteral("Descricao"), store::FieldType::Text, 0, false, {}}});
    (void)choices->open();
    for (const auto &[value, caption] : valuesAndCaptions) {
        (void)choices->append();
        (void)choices->field(0).setValue(value);
        (void)choices->field(1).setValue(caption);
        (void)choices->post();
    }
    setLookup(choices, QStringLiteral("Valor"), QStringLiteral("Descricao"));
    delete m_choices; // after the old list's columns are gone
    m_choices = choices;
}

QVariant LookupCombo::keyAt(int row) const
{
    if (!m_list || row < 0)
        return {};
    return m_list->valueAt(row, m_list->fieldIndex(m_keyField));
}

void LookupCombo::setKeyValue(const QVariant &key)
{
    m_key = key;
    showKey();
}

void LookupCombo::showKey()
{
    int found = -1;
    if (m_list && !m_key.isNull()) {
        for (int row = 0; row < m_list->recordCount() && found < 0; ++row) {
            if (sameKey(keyAt(row), m_key))
                found = row;
        }
    }
    if (currentIndex() != found)
        setCurrentIndex(found);
}

QSize LookupCombo::minimumSizeHint() const
{
    // The combo keeps its first least size even when its contents length changes; the
    // preferred size is measured the same way and follows it.
    return sizeHint();
}

void LookupCombo::showPopup()
{
    if (!m_readOnly)
        QComboBox::showPopup();
}

void LookupCombo::keyPressEvent(QKeyEvent *event)
{
    if (m_readOnly) {
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void LookupCombo::mousePressEvent(QMouseEvent *event)
{
    if (m_readOnly) {
        setFocus(Qt::MouseFocusReason);
        return;
    }
    QComboBox::mousePressEvent(event);
}

void LookupCombo::wheelEvent(QWheelEvent *event)
{
    if (m_readOnly)
        return;
    QComboBox::wheelEvent(event);
}

} // namespace ui
