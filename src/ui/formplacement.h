#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

class QWidget;

namespace ui {

// The placement store of a window: its position, size and state in an ini file, with the
// values of the controls the window chooses to keep. While active it writes them each time
// the window is hidden (closed), and restoreFormPlacement puts them back.
class FormPlacement final : public QObject
{
    Q_OBJECT
public:
    explicit FormPlacement(QWidget *window);

    void setIniFileName(const QString &path) { m_iniFileName = path; }
    QString iniFileName() const { return m_iniFileName; }
    void setActive(bool active) { m_active = active; }
    bool isActive() const { return m_active; }
    // Keeps a property of a control of the window (a filter field's text) under its name.
    void addStoredValue(QWidget *control, const char *property = "text");

    // The saved placement, moved onto the screens present now; the kept values. Nothing when
    // the file holds no placement.
    void restoreFormPlacement();
    void saveFormPlacement();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct StoredValue
    {
        QPointer<QWidget> control;
        QByteArray property;
    };

    QWidget *m_window;
    QString m_iniFileName;
    bool m_active = false;
    QList<StoredValue> m_values;
};

// The window rectangle moved, and shrunk when it does not fit, into the available area of the
// screen it overlaps most, or of the first screen when it overlaps none (a monitor since
// removed), so that a window never opens out of reach.
QRect clampToScreens(const QRect &window, const QList<QRect> &available);

// Points the store at the file name + ".ini" in the ini folder (created when missing),
// activates it and restores the saved placement.
void RestauraPosicaoForm(const QString &name, FormPlacement &store);

} // namespace ui
