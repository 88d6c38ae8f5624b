#pragma once

#include "store/typedcode.h"

#include <QLineEdit>
#include <QValidator>

namespace ui {

// Keeps of what is typed or pasted only what the register keeps of a document or a postal
// code (store::cleanTypedCode): punctuation and blanks go, letters become capitals, and the
// cursor stays after the character the user typed. An edit whose clean text would be longer
// than the width is refused whole rather than cut.
class TypedCodeValidator final : public QValidator
{
    Q_OBJECT
public:
    TypedCodeValidator(store::TypedCode kind, QObject *parent);
    State validate(QString &input, int &position) const override;
    void fixup(QString &input) const override;
    // The length of the clean text; 0 for no limit.
    void setWidth(int width) { m_width = width; }
    int width() const { return m_width; }

private:
    store::TypedCode m_kind;
    int m_width = 0;
};

// Makes a line edit clean what is typed or pasted into it. The edit's own length limit would
// cut a pasted "11.222.333/0001-81" before it is cleaned, so the limit moves to the validator:
// a field binder gives it the field's width.
void cleanAsTyped(QLineEdit *edit, store::TypedCode kind);
// The validator cleanAsTyped gave the edit; null when there is none.
TypedCodeValidator *typedCodeValidator(QLineEdit *edit);

// The field of a CPF or CNPJ and of a search by document.
class DocumentEdit final : public QLineEdit
{
    Q_OBJECT
public:
    explicit DocumentEdit(QWidget *parent = nullptr);
};

} // namespace ui
