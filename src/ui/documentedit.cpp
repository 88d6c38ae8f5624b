#include "ui/documentedit.h"

namespace ui {

TypedCodeValidator::TypedCodeValidator(store::TypedCode kind, QObject *parent)
    : QValidator(parent), m_kind(kind)
{}

QValidator::State TypedCodeValidator::validate(QString &input, int &position) const
{
    const QString clean = store::cleanTypedCode(m_kind, input);
    if (clean != input) {
        // The cursor keeps its place among the characters that stay.
        position = int(store::cleanTypedCode(m_kind, input.left(position)).size());
        input = clean;
    }
    return m_width > 0 && input.size() > m_width ? Invalid : Acceptable;
}

void TypedCodeValidator::fixup(QString &input) const
{
    input = store::cleanTypedCode(m_kind, input);
}

void cleanAsTyped(QLineEdit *edit, store::TypedCode kind)
{
    auto *validator = new TypedCodeValidator(kind, edit);
    // A limit set before, by the caller or a binder, becomes the clean text's.
    validator->setWidth(edit->maxLength() < 32767 ? edit->maxLength() : 0);
    edit->setMaxLength(32767);
    edit->setValidator(validator);
}

TypedCodeValidator *typedCodeValidator(QLineEdit *edit)
{
    return qobject_cast<TypedCodeValidator *>(const_cast<QValidator *>(edit->validator()));
}

DocumentEdit::DocumentEdit(QWidget *parent) : QLineEdit(parent)
{
    cleanAsTyped(this, store::TypedCode::Document);
}

} // namespace ui
