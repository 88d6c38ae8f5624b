/*
 * Checks that, once ui::loadQtTranslations has run on the application, each standard dialog button
 * in the data table shows its Portuguese caption. Texts are compared with the mnemonic ampersands
 * stripped, so a different shortcut letter still matches.
 */
#include "ui/portuguese.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

class TestPortuguese : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void standardButtons_data();
    void standardButtons();
};

void TestPortuguese::standardButtons_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("caption");

    QTest::newRow("cancel") << int(QDialogButtonBox::Cancel) << "&Cancelar";
    QTest::newRow("open") << int(QDialogButtonBox::Open) << "&Abrir";
    QTest::newRow("save") << int(QDialogButtonBox::Save) << "&Salvar";
}

void TestPortuguese::standardButtons()
{
    QFETCH(int, button);
    QFETCH(QString, caption);

    // Static, so the translations load once for the whole data-driven run rather than once per
    // row.
    static const bool loaded = ui::loadQtTranslations(*qApp);
    QVERIFY2(loaded, "Qt's Portuguese translations are not installed (qt6-translations-l10n)");
    QDialogButtonBox box{QDialogButtonBox::StandardButtons(button)};
    const QString shown = box.button(QDialogButtonBox::StandardButton(button))->text();
    QCOMPARE(QString(shown).remove(QLatin1Char('&')), QString(caption).remove(QLatin1Char('&')));
}

QTEST_MAIN(TestPortuguese)
#include "tst_portuguese.moc"
