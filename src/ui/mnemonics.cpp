#include "ui/mnemonics.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QTabBar>

#include <algorithm>
#include <functional>

namespace ui {

namespace {

// Letters and digits of the plain alphabet only: an accented key is not on every keyboard.
bool isKeyCharacter(QChar c)
{
    return c.unicode() < 128 && c.isLetterOrNumber();
}

// Positions in the caption worth underlining, best first: the start of the caption, the
// starts of its other words, then every other letter and digit.
QList<int> candidatePositions(const QString &caption)
{
    QList<int> words;
    QList<int> others;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&')) {
            ++i; // "&&" and an existing key are skipped
            continue;
        }
        if (!isKeyCharacter(caption.at(i)))
            continue;
        const bool wordStart = i == 0 || !caption.at(i - 1).isLetterOrNumber();
        (wordStart ? words : others).append(i);
    }
    return words + others;
}

struct Captioned
{
    QString caption;
    std::function<void(const QString &)> setCaption;
};

// Gives each caption the best key still free; the ones with the fewest choices go first, so
// that a short caption is not left without a key by a long one that had others.
void assignKeys(QList<Captioned> items, QSet<QChar> taken)
{
    std::stable_sort(items.begin(), items.end(), [](const Captioned &a, const Captioned &b) {
        QSet<QChar> aKeys;
        QSet<QChar> bKeys;
        for (int i : candidatePositions(a.caption))
            aKeys.insert(a.caption.at(i).toLower());
        for (int i : candidatePositions(b.caption))
            bKeys.insert(b.caption.at(i).toLower());
        return aKeys.size() < bKeys.size();
    });
    for (const Captioned &item : std::as_const(items)) {
        for (int position : candidatePositions(item.caption)) {
            const QChar key = item.caption.at(position).toLower();
            if (taken.contains(key))
                continue;
            taken.insert(key);
            QString marked = item.caption;
            marked.insert(position, QLatin1Char('&'));
            item.setCaption(marked);
            break;
        }
    }
}

void takeKey(QSet<QChar> &taken, const QString &caption)
{
    if (const QChar key = mnemonicOf(caption); !key.isNull())
        taken.insert(key);
}

// A caption that carries a key taken before gives it up and gets another one.
QString withoutKey(const QString &caption)
{
    QString plain;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size() &&
            caption.at(i + 1) != QLatin1Char('&'))
            continue;
        plain.append(caption.at(i));
        if (caption.at(i) == QLatin1Char('&'))
            plain.append(caption.at(++i));
    }
    return plain;
}

void assignActionMnemonics(const QList<QAction *> &actions)
{
    QSet<QChar> taken;
    QList<Captioned> missing;
    for (QAction *action : actions) {
        if (action->isSeparator() || !canCarryMnemonic(action->text()))
            continue;
        const QChar key = mnemonicOf(action->text());
        if (!key.isNull() && !taken.contains(key)) {
            taken.insert(key);
            continue;
        }
        missing.append({withoutKey(action->text()),
                        [action](const QString &text) { action->setText(text); }});
    }
    assignKeys(missing, taken);
}

} // namespace

QChar mnemonicOf(const QString &caption)
{
    for (int i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (caption.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return caption.at(i + 1).toLower();
    }
    return {};
}

bool canCarryMnemonic(const QString &caption)
{
    return !candidatePositions(withoutKey(caption)).isEmpty();
}

void assignButtonMnemonics(QWidget *window)
{
    QSet<QChar> taken;
    // Keys the window's other captions use stay theirs.
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (label->buddy())
            takeKey(taken, label->text());
    }
    for (const QGroupBox *box : window->findChildren<QGroupBox *>())
        takeKey(taken, box->title());
    for (const QTabBar *tabs : window->findChildren<QTabBar *>()) {
        for (int i = 0; i < tabs->count(); ++i)
            takeKey(taken, tabs->tabText(i));
    }
    QList<QPushButton *> buttons;
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        // A button of another window inside this one (a dialog it owns) is that window's.
        if (button->window() != window)
            continue;
        if (auto *push = qobject_cast<QPushButton *>(button))
            buttons.append(push);
        else
            takeKey(taken, button->text());
    }
    QList<Captioned> missing;
    for (QPushButton *button : std::as_const(buttons)) {
        if (!canCarryMnemonic(button->text()))
            continue;
        const QChar key = mnemonicOf(button->text());
        if (!key.isNull() && !taken.contains(key)) {
            taken.insert(key);
            continue;
        }
        missing.append({withoutKey(button->text()),
                        [button](const QString &text) { button->setText(text); }});
    }
    assignKeys(missing, taken);
}

void assignMenuMnemonics(QMenuBar *bar)
{
    assignActionMnemonics(bar->actions());
    for (QAction *title : bar->actions()) {
        if (QMenu *menu = title->menu())
            assignMenuMnemonics(menu);
    }
}

void assignMenuMnemonics(QMenu *menu)
{
    assignActionMnemonics(menu->actions());
    for (QAction *item : menu->actions()) {
        if (QMenu *submenu = item->menu())
            assignMenuMnemonics(submenu);
    }
}

} // namespace ui
