#pragma once

#include <QLineEdit>
#include <QValidator>

namespace ui {

// Turns the letters a-z into capitals as they are typed or pasted; everything else is left
// as it is.
class CapitalsValidator final : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString &input, int &position) const override;
    void fixup(QString &input) const override;
};

// The field of a CPF or CNPJ and of a search by document: an alphanumeric CNPJ's letters are
// stored and compared in capitals, whatever the case they were typed in.
class DocumentEdit final : public QLineEdit
{
    Q_OBJECT
public:
    explicit DocumentEdit(QWidget *parent = nullptr);
};

} // namespace ui
