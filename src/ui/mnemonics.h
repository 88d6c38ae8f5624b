#pragma once

#include <QChar>
#include <QString>

class QMenu;
class QMenuBar;
class QWidget;

namespace ui {

// The Alt+letter key of a caption ("&Gravar" gives 'g'); a null character when it has none.
// "&&" is a literal ampersand, not a key.
QChar mnemonicOf(const QString &caption);

// Whether a caption could carry a key: it has a letter or digit to underline.
bool canCarryMnemonic(const QString &caption);
// Whether a button with the caption must have a key: a caption of a single letter marks a
// small helper beside a field ("A", "W"), reached with Tab from the field; it gets a key only
// when its letter is still free.
bool expectsMnemonic(const QString &caption);

// Gives every push button of the window that has none an Alt+letter key, unique among the
// controls shown together (the pages of a tab or stacked widget are never shown together, so
// they may reuse each other's keys, not those of the window around them): the letters already
// taken by its captions (buttons, labels, group boxes, tabs) are left alone, and the caption keeps its text with only the ampersand added. The first letter of
// the caption is preferred, then the first of another word, then any other letter. Buttons
// with the fewest letters to choose from are served first. Safe to call again: only the
// buttons still without a key are given one.
void assignButtonMnemonics(QWidget *window);

// The same for a menu bar's titles, and within each menu for its items.
void assignMenuMnemonics(QMenuBar *bar);
void assignMenuMnemonics(QMenu *menu);

} // namespace ui
