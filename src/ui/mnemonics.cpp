#include "ui/mnemonics.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QTabBar>

#include <algorithm>
#include <limits>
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

// Gives each caption the best key still free. The caption with the fewest free keys goes
// first, each time, so that a short caption is not left without a key by one that had others.
void assignKeys(QList<Captioned> items, QSet<QChar> &taken)
{
    auto freePositions = [&taken](const QString &caption) {
        QList<int> free;
        for (int i : candidatePositions(caption)) {
            if (!taken.contains(caption.at(i).toLower()))
                free.append(i);
        }
        return free;
    };
    while (!items.isEmpty()) {
        qsizetype chosen = 0;
        qsizetype fewest = std::numeric_limits<qsizetype>::max();
        for (qsizetype i = 0; i < items.size(); ++i) {
            QSet<QChar> keys;
            for (int position : freePositions(items.at(i).caption))
                keys.insert(items.at(i).caption.at(position).toLower());
            if (keys.size() < fewest) {
                fewest = keys.size();
                chosen = i;
            }
        }
        const Captioned item = items.takeAt(chosen);
        const QList<int> free = freePositions(item.caption);
        if (free.isEmpty())
            continue;
        taken.insert(item.caption.at(free.first()).toLower());
        QString marked = item.caption;
        marked.insert(free.first(), QLatin1Char('&'));
        item.setCaption(marked);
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

// The page of a stacked widget (a tab, say) below the scope that holds the control, or the
// scope itself: controls of two pages are never shown together, so they may share a key.
QWidget *pageOf(QWidget *control, QWidget *scope)
{
    QWidget *page = scope;
    for (QWidget *w = control; w && w != scope; w = w->parentWidget()) {
        if (qobject_cast<QStackedWidget *>(w->parentWidget()))
            page = w;
    }
    return page;
}

// Gives keys to the push buttons shown with the scope itself, then to those of each page of
// the stacked widgets within it, each page with the keys of the scope still taken.
void assignInScope(QWidget *window, QWidget *scope, QSet<QChar> taken)
{
    auto mine = [window, scope](QWidget *control) {
        return control->window() == window && pageOf(control, scope) == scope;
    };
    // Keys the window's other captions use stay theirs.
    for (QLabel *label : scope->findChildren<QLabel *>()) {
        if (label->buddy() && mine(label))
            takeKey(taken, label->text());
    }
    for (QGroupBox *box : scope->findChildren<QGroupBox *>()) {
        if (mine(box))
            takeKey(taken, box->title());
    }
    for (QTabBar *tabs : scope->findChildren<QTabBar *>()) {
        if (!mine(tabs))
            continue;
        for (int i = 0; i < tabs->count(); ++i)
            takeKey(taken, tabs->tabText(i));
    }
    QList<QPushButton *> buttons;
    for (QAbstractButton *button : scope->findChildren<QAbstractButton *>()) {
        // A button of another window inside this one (a dialog it owns) is that window's.
        if (!mine(button))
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
    for (QStackedWidget *stack : scope->findChildren<QStackedWidget *>()) {
        if (!mine(stack))
            continue;
        for (int i = 0; i < stack->count(); ++i)
            assignInScope(window, stack->widget(i), taken);
    }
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

bool expectsMnemonic(const QString &caption)
{
    return candidatePositions(withoutKey(caption)).size() >= 2;
}

void assignButtonMnemonics(QWidget *window)
{
    assignInScope(window, window, {});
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
