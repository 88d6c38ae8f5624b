#pragma once

class QLineEdit;

namespace ui {

// Letters typed (or pasted) into the field turn to capitals, or to small letters; text put
// there by the program is left as it is.
void typeInUpperCase(QLineEdit *edit);
void typeInLowerCase(QLineEdit *edit);

} // namespace ui
