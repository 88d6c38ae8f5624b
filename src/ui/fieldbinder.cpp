/*
 * Connects each bound editor to a named field of one dataset's current row and keeps the two in
 * step. Each dataset signal that can change the row calls refresh, which reshows every binding
 * with m_showing set, so the editors' own change signals are ignored, and then sets read-only from
 * the dataset's edit state. Typed editors only flag their binding as changed. The flag becomes a
 * field write when the focus leaves (leave) or in commit, and a refusal on leaving is reported
 * later through a queued call. Choice editors write at once through writeNow and are then redrawn
 * from the field.
 */
#include "ui/fieldbinder.h"

#include "store/dataset.h"
#include "store/prompt.h"
#include "ui/dateedit.h"
#include "ui/documentedit.h"
#include "ui/imagefield.h"
#include "ui/lookupcombo.h"
#include "ui/radiogroup.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>

#include <algorithm>

namespace ui {

namespace {

// A stored value against a check box's checked value: booleans as booleans, numbers by value,
// texts without regard to case.
bool sameValue(const QVariant &stored, const QVariant &wanted)
{
    // A null on either side never matches, so a null field shows the box unchecked even when the
    // checked value is null too.
    if (stored.isNull() || wanted.isNull())
        return false;
    // When either value is a bool, both must be: a stored 1 does not match a checked value of
    // true, while a stored "s" matches a checked "S" through the text comparison below.
    if (stored.typeId() == QMetaType::Bool || wanted.typeId() == QMetaType::Bool) {
        return stored.typeId() == wanted.typeId() && stored.toBool() == wanted.toBool();
    }
    if (sameKey(stored, wanted))
        return true;
    return stored.toString().compare(wanted.toString(), Qt::CaseInsensitive) == 0;
}

bool isDateType(store::FieldType type)
{
    return type == store::FieldType::Date || type == store::FieldType::DateTime;
}

// Keys that leave a read-only control without changing it.
bool isMovingOn(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

} // namespace

// A null dataset leaves the binder unconnected. Editors still bind, but they show blank and stay
// read-only, because isEditing is false without a dataset.
FieldBinder::FieldBinder(store::Dataset *dataset, QObject *parent)
    : QObject(parent), m_dataset(dataset)
{
    if (!dataset)
        return;
    using store::Dataset;
    connect(dataset, &Dataset::afterOpen, this, &FieldBinder::refresh);
    connect(dataset, &Dataset::afterClose, this, &FieldBinder::refresh);
    connect(dataset, &Dataset::afterScroll, this, &FieldBinder::refresh);
    connect(dataset, &Dataset::afterPost, this, &FieldBinder::refresh);
    connect(dataset, &Dataset::afterCancel, this, &FieldBinder::refresh);
    connect(dataset, &Dataset::afterDelete, this, &FieldBinder::refresh);
    // Insert starts a blank row and edit may reread the row, neither with a scroll.
    connect(dataset, &Dataset::stateChanged, this, &FieldBinder::refresh);
    // A change to one field reshows only the editors bound to that column and leaves the read-only
    // states alone.
    connect(dataset, &Dataset::fieldChanged, this, &FieldBinder::showColumn);
}

// Editors that are still alive stop sending their events to this binder. A destroyed editor reads
// as null through its QPointer and is skipped.
FieldBinder::~FieldBinder()
{
    for (const auto &binding : m_bindings) {
        if (binding->editor)
            binding->editor->removeEventFilter(this);
    }
}

// Binding an editor a second time first drops its old binding, so each editor has at most one.
// Bindings are owned by m_bindings at stable addresses, which the lambdas capture, and are found
// by editor through m_byEditor. The destroyed connection removes a dead editor from the hash,
// while its Binding stays in the list with a null editor.
FieldBinder::Binding *FieldBinder::add(Kind kind, QObject *editor, const QString &field)
{
    unbind(editor);
    m_bindings.push_back(std::make_unique<Binding>(Binding{kind, editor, field, {}, false}));
    Binding *binding = m_bindings.back().get();
    m_byEditor.insert(editor, binding);
    connect(editor, &QObject::destroyed, this, [this](QObject *gone) { m_byEditor.remove(gone); });
    return binding;
}

void FieldBinder::unbind(QObject *editor)
{
    Binding *binding = m_byEditor.take(editor);
    if (!binding)
        return;
    editor->removeEventFilter(this);
    // Drops every connection from the editor to this binder, including the lambdas and the
    // destroyed handler, before the Binding they capture is freed.
    disconnect(editor, nullptr, this, nullptr);
    std::erase_if(m_bindings, [binding](const auto &b) { return b.get() == binding; });
}

void FieldBinder::bind(QLineEdit *editor, const QString &field)
{
    // A DateEdit is also a QLineEdit, so the kind is chosen by cast. Kind::Date shows and writes
    // the field as a date.
    Binding *binding =
        add(qobject_cast<DateEdit *>(editor) ? Kind::Date : Kind::Line, editor, field);
    // Only user edits set changed. Text put in by show runs with m_showing true and leaves the
    // flag alone.
    connect(editor, &QLineEdit::textChanged, this, [this, binding] {
        if (!m_showing)
            binding->changed = true;
    });
    editor->installEventFilter(this);
    show(*binding);
    // Sets the read-only state of every binding, the new one included, from the dataset's current
    // state.
    applyReadOnly();
}

void FieldBinder::bind(QPlainTextEdit *editor, const QString &field)
{
    Binding *binding = add(Kind::Memo, editor, field);
    connect(editor, &QPlainTextEdit::textChanged, this, [this, binding] {
        if (!m_showing)
            binding->changed = true;
    });
    editor->installEventFilter(this);
    show(*binding);
    applyReadOnly();
}

void FieldBinder::bind(QCheckBox *box, const QString &field, const QVariant &checkedValue,
                       const QVariant &uncheckedValue)
{
    Binding *binding = add(Kind::Check, box, field);
    binding->values = {checkedValue, uncheckedValue};
    // A check box writes on each toggle the user makes. During show, the guard keeps a redraw from
    // writing the value back.
    connect(box, &QCheckBox::toggled, this, [this, binding] {
        if (!m_showing)
            writeNow(*binding);
    });
    // The filter is installed to swallow the box's clicks and keys while the row is not editable.
    // Focus-out is not handled for check boxes.
    box->installEventFilter(this);
    show(*binding);
    applyReadOnly();
}

void FieldBinder::bind(RadioGroup *group, const QString &field, const QVariantList &values)
{
    Binding *binding = add(Kind::Radio, group, field);
    binding->values = values;
    connect(group, &RadioGroup::itemIndexChanged, this, [this, binding] {
        if (!m_showing)
            writeNow(*binding);
    });
    show(*binding);
    applyReadOnly();
}

void FieldBinder::bind(LookupCombo *combo, const QString &field)
{
    Binding *binding = add(Kind::Lookup, combo, field);
    connect(combo, &LookupCombo::keyChosen, this, [this, binding] {
        if (!m_showing)
            writeNow(*binding);
    });
    show(*binding);
    applyReadOnly();
}

void FieldBinder::bind(ImageField *image, const QString &field)
{
    Binding *binding = add(Kind::Image, image, field);
    connect(image, &ImageField::imageChanged, this, [this, binding] {
        if (!m_showing)
            writeNow(*binding);
    });
    show(*binding);
}

// The values given at binding, or the captions the group has now.
QVariantList FieldBinder::radioValues(const Binding &binding) const
{
    // When no values were given, the captions are read again at each call, so items added to the
    // group later are matched too. A destroyed group yields an empty list.
    if (!binding.values.isEmpty() || !binding.editor)
        return binding.values;
    QVariantList captions;
    for (const QString &caption : static_cast<RadioGroup *>(binding.editor.data())->items())
        captions.append(caption);
    return captions;
}

bool FieldBinder::isEditing() const
{
    return m_dataset && m_dataset->isEditing();
}

void FieldBinder::refresh()
{
    for (const auto &binding : m_bindings)
        show(*binding);
    applyReadOnly();
}

void FieldBinder::showColumn(int column)
{
    if (!m_dataset)
        return;
    for (const auto &binding : m_bindings) {
        // The field index is looked up by name at each change, so bindings follow their fields by
        // name rather than by position.
        if (m_dataset->fieldIndex(binding->field) == column)
            show(*binding);
    }
}

// Puts the field's value into the editor under the m_showing guard and then clears changed, so
// what is shown counts as already stored.
void FieldBinder::show(Binding &binding)
{
    if (!binding.editor)
        return;
    // An absent field (a closed dataset) shows blank.
    store::Field field;
    // Without a dataset or a column of that name, the field stays default-constructed, which the
    // Line and Date cases test with isValid.
    if (m_dataset && m_dataset->fieldIndex(binding.field) >= 0)
        field = m_dataset->field(binding.field);
    // Restores the previous value when show returns, so a nested show does not end an outer guard
    // early.
    const QScopedValueRollback<bool> showing(m_showing, true);
    switch (binding.kind) {
    case Kind::Line: {
        // For a Text field of width 14 on an edit with a cleaning validator, the validator gets 14
        // and the edit keeps its large limit. A pasted "11.222.333/0001-81" (18 characters) is
        // then cleaned to 14 digits before the width is checked.
        auto *editor = static_cast<QLineEdit *>(binding.editor.data());
        // The user cannot type more than the field keeps (a mask sets its own length).
        if (field.isValid() && field.type() == store::FieldType::Text && field.width() > 0 &&
            editor->inputMask().isEmpty()) {
            // An edit that cleans what is typed limits the clean text, not the typed one.
            if (TypedCodeValidator *cleaner = typedCodeValidator(editor))
                cleaner->setWidth(field.width());
            else
                editor->setMaxLength(field.width());
        }
        editor->setText(field.asString());
        // A text longer than the field shows from its start (the user reads it from there),
        // not from its end where setting it leaves the cursor.
        editor->setCursorPosition(0);
        break;
    }
    case Kind::Date: {
        auto *editor = static_cast<DateEdit *>(binding.editor.data());
        // An invalid field goes through setDate, whose invalid date blanks the mask. A date kept
        // in a non-date column is put in as its text.
        if (!field.isValid() || isDateType(field.type()))
            editor->setDate(field.asDate());
        else
            editor->setText(field.asString());
        break;
    }
    case Kind::Memo: {
        auto *editor = static_cast<QPlainTextEdit *>(binding.editor.data());
        const QString text = field.asString();
        // Equal text is not set again, so a refresh leaves the cursor and scroll position of an
        // unchanged memo where the user had them.
        if (editor->toPlainText() != text)
            editor->setPlainText(text);
        break;
    }
    case Kind::Check:
        static_cast<QCheckBox *>(binding.editor.data())
            ->setChecked(sameValue(field.value(), binding.values.value(0)));
        break;
    case Kind::Radio: {
        auto *group = static_cast<RadioGroup *>(binding.editor.data());
        const QVariantList values = radioValues(binding);
        int index = -1;
        const QVariant value = field.value();
        // The first matching item wins, so with duplicate values the earlier item is selected.
        // When nothing matches, index stays -1.
        for (int i = 0; i < values.size() && index < 0; ++i) {
            if (sameKey(value, values.at(i)))
                index = i;
        }
        group->setItemIndex(index);
        break;
    }
    case Kind::Lookup:
        static_cast<LookupCombo *>(binding.editor.data())->setKeyValue(field.value());
        break;
    case Kind::Image: {
        const QByteArray data = field.value().toByteArray();
        static_cast<ImageField *>(binding.editor.data())->setImageData(data);
        break;
    }
    }
    binding.changed = false;
}

void FieldBinder::applyReadOnly()
{
    // All editors share one state: they accept input only while the dataset is editing or
    // inserting.
    const bool readOnly = !isEditing();
    for (const auto &binding : m_bindings) {
        QObject *editor = binding->editor;
        if (!editor)
            continue;
        switch (binding->kind) {
        case Kind::Line:
        case Kind::Date:
            static_cast<QLineEdit *>(editor)->setReadOnly(readOnly);
            break;
        case Kind::Memo:
            static_cast<QPlainTextEdit *>(editor)->setReadOnly(readOnly);
            break;
        case Kind::Radio:
            static_cast<RadioGroup *>(editor)->setReadOnly(readOnly);
            break;
        case Kind::Lookup:
            static_cast<LookupCombo *>(editor)->setReadOnly(readOnly);
            break;
        case Kind::Check: // its event filter reads the state
        case Kind::Image: // changed only by the screen, and refused by the field
            break;
        }
    }
}

// Converts the editor's current content into its field through the field's setters and returns
// their result. Nothing is shown or reported here; each caller decides that.
store::Result FieldBinder::write(Binding &binding)
{
    if (!m_dataset)
        return store::Result::failure(QStringLiteral("Campo sem conjunto de dados."));
    // A field name the dataset does not know fails with the dataset's own message before field()
    // is asked for it.
    if (const store::Result known = m_dataset->checkField(binding.field); !known)
        return known;
    store::Field field = m_dataset->field(binding.field);
    QObject *editor = binding.editor;
    switch (binding.kind) {
    case Kind::Line:
        return field.setAsString(static_cast<QLineEdit *>(editor)->text());
    case Kind::Date: {
        auto *dateEdit = static_cast<DateEdit *>(editor);
        // A blank mask clears the field instead of failing the date check. An incomplete date such
        // as "12/__/2024" fails check and is returned as it is.
        if (dateEdit->isBlank())
            return field.clear();
        if (const store::Result checked = dateEdit->check(); !checked)
            return checked;
        // A date column gets the QDate. Any other column gets the masked text as displayed,
        // slashes included.
        if (isDateType(field.type()))
            return field.setAsDate(dateEdit->date());
        return field.setAsString(dateEdit->displayText());
    }
    case Kind::Memo:
        return field.setAsString(static_cast<QPlainTextEdit *>(editor)->toPlainText());
    case Kind::Check:
        // Index 0 holds the checked value and index 1 the unchecked one, as bind stored them.
        return field.setValue(
            binding.values.value(static_cast<QCheckBox *>(editor)->isChecked() ? 0 : 1));
    case Kind::Radio:
        // An item index of -1 or past the end gives a null QVariant, so a group with no item
        // selected writes null.
        return field.setValue(
            radioValues(binding).value(static_cast<RadioGroup *>(editor)->itemIndex()));
    case Kind::Lookup:
        return field.setValue(static_cast<LookupCombo *>(editor)->keyValue());
    case Kind::Image: {
        const QByteArray data = static_cast<ImageField *>(editor)->imageData();
        // An empty picture is stored as null, not as an empty byte array.
        return field.setValue(data.isEmpty() ? QVariant() : QVariant(data));
    }
    }
    return {};
}

// Choices take effect at once; a refused one goes back to what the field holds.
void FieldBinder::writeNow(Binding &binding)
{
    const store::Result written = write(binding);
    // show runs whether or not the write succeeded. On success it shows the field's form of the
    // value, and on failure it puts back what the field held before the error is reported.
    show(binding);
    if (!written)
        prompt::error(written.message());
}

// Writes in binding order and stops at the first refusal, so later changed texts stay unwritten
// with their flags still set.
store::Result FieldBinder::commit()
{
    // Any refusal left from leaving an editor is reported here, once.
    m_pendingEditor.clear();
    for (const auto &binding : m_bindings) {
        // Choice editors never set changed, so only typed editors are written here.
        if (!binding->changed || !binding->editor)
            continue;
        if (const store::Result written = write(*binding); !written) {
            prompt::error(written.message());
            if (auto *widget = qobject_cast<QWidget *>(binding->editor.data()))
                widget->setFocus(Qt::OtherFocusReason);
            return written;
        }
        // Clears changed and redisplays the text the field now produces from the written value.
        show(*binding);
    }
    return {};
}

bool FieldBinder::hasPendingText() const
{
    return std::any_of(m_bindings.begin(), m_bindings.end(),
                       [](const auto &binding) { return binding->changed; });
}

bool FieldBinder::hasUnsavedChanges() const
{
    // m_dataset is not null here, because isEditing is false without a dataset.
    return isEditing() && (m_dataset->isModified() || hasPendingText());
}

void FieldBinder::leave(Binding &binding, Qt::FocusReason reason)
{
    // Another window or a menu took the focus for a moment; the user has not left the field.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
        reason == Qt::MenuBarFocusReason)
        return;
    // A row that is only being browsed has nothing to write, and editorLeft is not emitted for it.
    if (!isEditing())
        return;
    if (binding.changed) {
        // On refusal the text stays in the editor, changed stays true and editorLeft is not
        // emitted, so field-leaving rules run only for accepted text.
        if (const store::Result written = write(binding); !written) {
            reportLater(binding, written.message());
            return;
        }
        show(binding);
    }
    Q_EMIT editorLeft(qobject_cast<QWidget *>(binding.editor.data()));
}

// A message box opened while the focus is moving would fight the move; the refusal is shown
// once the move is over, and the focus is taken back then.
void FieldBinder::reportLater(Binding &binding, const QString &message)
{
    // Only the last refusal is kept. A second refusal before the queued call replaces the editor
    // and message, and the queued calls after the first find nothing left.
    m_pendingEditor = binding.editor;
    m_pendingMessage = message;
    QMetaObject::invokeMethod(this, &FieldBinder::reportPending, Qt::QueuedConnection);
}

void FieldBinder::reportPending()
{
    QObject *editor = m_pendingEditor;
    m_pendingEditor.clear();
    // The binding is looked up again by editor, because the editor may have been unbound or
    // destroyed since the refusal.
    Binding *binding = editor ? m_byEditor.value(editor) : nullptr;
    // Cancelled, committed or shown again meanwhile: nothing left to say.
    if (!binding || !binding->changed || !isEditing())
        return;
    prompt::error(m_pendingMessage);
    if (auto *widget = qobject_cast<QWidget *>(editor))
        widget->setFocus(Qt::OtherFocusReason);
}

bool FieldBinder::eventFilter(QObject *watched, QEvent *event)
{
    Binding *binding = m_byEditor.value(watched);
    if (!binding)
        return QObject::eventFilter(watched, event);
    // Focus-out is watched but never consumed, so the editor still loses the focus as usual.
    if (event->type() == QEvent::FocusOut && binding->kind != Kind::Check) {
        leave(*binding, static_cast<QFocusEvent *>(event)->reason());
        return false;
    }
    // Outside editing, mouse presses and keys are eaten so the box cannot toggle. The moving-on
    // keys still pass, so the focus can leave.
    if (binding->kind == Kind::Check && !isEditing()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return !isMovingOn(static_cast<QKeyEvent *>(event));
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ui
