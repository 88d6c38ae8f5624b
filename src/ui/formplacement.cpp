/*
 * Saves a window's geometry, its maximized state and chosen control properties to an ini file, and
 * puts them back on request. FormPlacement watches its window through an event filter, and a
 * program-caused Hide while the store is active triggers saveFormPlacement. restoreFormPlacement
 * reads the same two groups back and fits the saved rectangle onto the screens present now through
 * clampToScreens. RestauraPosicaoForm points a store at a file in the ini folder and activates it
 * before restoring.
 */
#include "ui/formplacement.h"

#include "ui/gridlayout.h"
#include "ui/windowfit.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace ui {

namespace {

const QString positionGroup = QStringLiteral("Posicao");
const QString valuesGroup = QStringLiteral("Valores");

// The primary screen's area is listed first, so clampToScreens falls back to it when the window
// overlaps no screen.
QList<QRect> availableScreens()
{
    QList<QRect> areas;
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (primary)
        areas.append(primary->availableGeometry());
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (screen != primary)
            areas.append(screen->availableGeometry());
    }
    return areas;
}

} // namespace

FormPlacement::FormPlacement(QWidget *window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
}

void FormPlacement::addStoredValue(QWidget *control, const char *property)
{
    m_values.append({control, QByteArray(property)});
}

QRect clampToScreens(const QRect &window, const QList<QRect> &available)
{
    if (available.isEmpty() || !window.isValid())
        return window;
    // Only a strictly larger overlap replaces the candidate, so the first area stays the choice
    // when every overlap is zero.
    QRect area = available.first();
    qint64 best = 0;
    for (const QRect &screen : available) {
        const QRect common = screen.intersected(window);
        // The area is computed in 64 bits so that a product of two large sides cannot overflow
        // int.
        const qint64 overlap = common.isValid() ? qint64(common.width()) * common.height() : 0;
        if (overlap > best) {
            best = overlap;
            area = screen;
        }
    }
    // The size is shrunk first, then the corner is bounded: in an area of 0,0 1920x1080, a 400x300
    // window at x 1800 is moved to x 1919 - 400 + 1 = 1520.
    QRect placed(window.topLeft(), window.size().boundedTo(area.size()));
    placed.moveLeft(qBound(area.left(), placed.left(), area.right() - placed.width() + 1));
    placed.moveTop(qBound(area.top(), placed.top(), area.bottom() - placed.height() + 1));
    return placed;
}

void FormPlacement::restoreFormPlacement()
{
    if (m_iniFileName.isEmpty())
        return;
    QSettings ini(m_iniFileName, QSettings::IniFormat);
    ini.beginGroup(positionGroup);
    // Only Left and Top decide whether a placement exists; a missing Width or Height reads as 0,
    // and the size check below then keeps the window's present size.
    const bool known = ini.contains(QStringLiteral("Left")) && ini.contains(QStringLiteral("Top"));
    QRect saved(ini.value(QStringLiteral("Left")).toInt(), ini.value(QStringLiteral("Top")).toInt(),
                ini.value(QStringLiteral("Width")).toInt(),
                ini.value(QStringLiteral("Height")).toInt());
    const bool maximized = ini.value(QStringLiteral("Maximizada")).toBool();
    ini.endGroup();
    if (known) {
        // A window of fixed size keeps the size the program gives it.
        const bool fixed = m_window->minimumSize() == m_window->maximumSize();
        if (fixed || saved.width() <= 0 || saved.height() <= 0)
            saved.setSize(m_window->size());
        saved.setSize(saved.size().expandedTo(m_window->minimumSize()));
        // The frame goes on the screen too, or the title bar could be left above it.
        const QMargins frame = frameMarginsOf(m_window);
        m_window->setGeometry(
            clampToScreens(saved.marginsAdded(frame), availableScreens()).marginsRemoved(frame));
        if (maximized && !fixed)
            m_window->setWindowState(m_window->windowState() | Qt::WindowMaximized);
    }
    ini.beginGroup(valuesGroup);
    for (const StoredValue &value : std::as_const(m_values)) {
        // Values are keyed by the control's object name; a control deleted since (its QPointer is
        // null) or one with no saved entry is left untouched.
        if (value.control && ini.contains(value.control->objectName()))
            value.control->setProperty(value.property.constData(),
                                       ini.value(value.control->objectName()));
    }
    ini.endGroup();
}

void FormPlacement::saveFormPlacement()
{
    if (m_iniFileName.isEmpty())
        return;
    QDir().mkpath(QFileInfo(m_iniFileName).absolutePath());
    QSettings ini(m_iniFileName, QSettings::IniFormat);
    const bool maximized = m_window->windowState() & Qt::WindowMaximized;
    // A maximized window stores its normal geometry, so the restore brings back the unmaximized
    // rectangle and then maximizes it again.
    const QRect rect = maximized ? m_window->normalGeometry() : m_window->geometry();
    ini.beginGroup(positionGroup);
    ini.setValue(QStringLiteral("Left"), rect.left());
    ini.setValue(QStringLiteral("Top"), rect.top());
    ini.setValue(QStringLiteral("Width"), rect.width());
    ini.setValue(QStringLiteral("Height"), rect.height());
    ini.setValue(QStringLiteral("Maximizada"), maximized);
    ini.endGroup();
    ini.beginGroup(valuesGroup);
    for (const StoredValue &value : std::as_const(m_values)) {
        if (value.control)
            ini.setValue(value.control->objectName(),
                         value.control->property(value.property.constData()));
    }
    ini.endGroup();
}

bool FormPlacement::eventFilter(QObject *watched, QEvent *event)
{
    // Spontaneous hides come from the window system, such as minimizing; only hides caused by the
    // program, such as close or hide, trigger a save.
    if (watched == m_window && event->type() == QEvent::Hide && m_active && !event->spontaneous())
        saveFormPlacement();
    return QObject::eventFilter(watched, event);
}

void RestauraPosicaoForm(const QString &name, FormPlacement &store)
{
    QDir().mkpath(iniFolder());
    store.setActive(false);
    store.setIniFileName(QDir(iniFolder()).filePath(name + QStringLiteral(".ini")));
    // The store is activated before restoring, so any later program-caused hide saves to the file
    // just set.
    store.setActive(true);
    store.restoreFormPlacement();
}

} // namespace ui
