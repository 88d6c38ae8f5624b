#pragma once

#include "store/dataset.h"
#include "store/result.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <memory>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace ui {

class ImageField;
class LookupCombo;
class RadioGroup;

// Binds editors to the fields of one dataset's current row. The editors show the row whenever
// the dataset opens, closes, moves, posts, cancels, changes state or a field changes; they
// accept input only while the row is being edited or inserted.
//
// Typed text (line edits, date edits, memos) is written into its field when the focus leaves
// the editor and by commit(), which screens call before posting; only text the user changed
// is written, so an untouched value is never rewritten from its display form. A text the field
// refuses (a bad number or date) is reported through the prompt service and stays in the
// editor, which gets the focus back. Check boxes, radio groups, lookups and pictures write
// their field as soon as they change.
class FieldBinder : public QObject
{
    Q_OBJECT
public:
    explicit FieldBinder(store::Dataset *dataset, QObject *parent = nullptr);
    ~FieldBinder() override;

    store::Dataset *dataset() const { return m_dataset; }

    // Text and numbers in their display form; a DateEdit as a date.
    void bind(QLineEdit *editor, const QString &field);
    void bind(QPlainTextEdit *editor, const QString &field);
    // Checked when the field holds checkedValue ("S", true, 1; text compared without regard
    // to case); any other value, null included, shows unchecked.
    void bind(QCheckBox *box, const QString &field, const QVariant &checkedValue = true,
              const QVariant &uncheckedValue = false);
    // The value stored for each item in order; none given: the items' captions.
    void bind(RadioGroup *group, const QString &field, const QVariantList &values = {});
    void bind(LookupCombo *combo, const QString &field);
    void bind(ImageField *image, const QString &field);
    void unbind(QObject *editor);

    // Writes every changed text into its field. On the first refusal: the message is shown,
    // the editor gets the focus and the failure is returned (nothing is posted by this).
    store::Result commit();
    // Shows the current row again, dropping typed text.
    void refresh();
    // Some typed text is not in its field yet.
    bool hasPendingText() const;
    // The row is being edited or inserted and differs from what is stored: a field was set
    // or some typed text is not in its field yet.
    bool hasUnsavedChanges() const;

Q_SIGNALS:
    // The focus left an editor while the row is being edited, after its text (if changed) was
    // written: the place for rules that run as a field is left.
    void editorLeft(QWidget *editor);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Kind { Line, Date, Memo, Check, Radio, Lookup, Image };
    struct Binding
    {
        Kind kind;
        QPointer<QObject> editor;
        QString field;
        QVariantList values;  // check box: checked, unchecked; radio group: per item
        bool changed = false; // typed text not yet written
    };

    Binding *add(Kind kind, QObject *editor, const QString &field);
    void show(Binding &binding);
    void showColumn(int column);
    void applyReadOnly();
    store::Result write(Binding &binding);
    void writeNow(Binding &binding);
    void leave(Binding &binding, Qt::FocusReason reason);
    void reportLater(Binding &binding, const QString &message);
    void reportPending();
    bool isEditing() const;
    QVariantList radioValues(const Binding &binding) const;

    QPointer<store::Dataset> m_dataset;
    std::vector<std::unique_ptr<Binding>> m_bindings;
    QHash<QObject *, Binding *> m_byEditor;
    bool m_showing = false;
    QPointer<QObject> m_pendingEditor;
    QString m_pendingMessage;
};

} // namespace ui
