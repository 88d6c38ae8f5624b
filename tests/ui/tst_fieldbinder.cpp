/*
 * Tests ui::FieldBinder, which ties editors to the fields of a store::Dataset. It shows the
 * current row, refuses input while the dataset is only browsed, and writes typed text back on
 * commit or when an editor is left. equipment() builds a three-row in-memory table, Form binds one
 * editor of each kind to it, and typeInto, clickButton and stored drive the editors and read the
 * table. Editors become writable once the dataset enters edit or append, and turn read-only again
 * after post or cancel. A prompt::ScriptedService records each message instead of showing it, so
 * the tests can compare its text and kind.
 */
#include "common/memrows.h"
#include "store/prompt.h"
#include "ui/dateedit.h"
#include "ui/fieldbinder.h"
#include "ui/imagefield.h"
#include "ui/lookupcombo.h"
#include "ui/radiogroup.h"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using store::FieldType;

namespace {

std::unique_ptr<store::MemTable> equipment()
{
    // Valor carries the format that turns 1234.5678 into "1.234,57" on screen. The rows hold
    // deliberate edge values: nulls on the second row, a lower-case "n", and a Situacao of "1"
    // that matches none of the radio choices.
    return testing::memRows(
        {{"Num_Ordem", FieldType::Text, 5, false, {}},
         {"Descricao", FieldType::Text, 10, false, {}},
         {"Valor", FieldType::Float, 0, false, "#,##0.00"},
         {"Qtde", FieldType::Integer, 0, false, {}},
         {"Dt_Carga", FieldType::Date, 0, false, {}},
         {"Observacao", FieldType::Memo, 0, false, {}},
         {"Ativo", FieldType::Text, 1, false, {}},
         {"Inspec", FieldType::Boolean, 0, false, {}},
         {"Nivel", FieldType::Integer, 0, false, {}},
         {"Extra", FieldType::Text, 1, false, {}},
         {"Situacao", FieldType::Text, 1, false, {}},
         {"Cod_Marca", FieldType::SmallInt, 0, false, {}},
         {"Foto", FieldType::Blob, 0, false, {}}},
        {{"1", "Po ABC", 1234.5678, 3, QDate(2024, 5, 17), "linha um", "S", true, 1, {}, "2", 5,
          {}},
         {"2", "CO2", {}, {}, {}, {}, "n", false, 0, {}, "3", 9, {}},
         {"3", "Agua", 10.0, 1, QDate(2023, 1, 1), {}, "N", false, 0, {}, "1", 1, {}}});
}

// A form with an editor for each kind of field, bound to the equipment list.
struct Form
{
    // The members are built in declaration order, so both tables exist before the binder receives
    // data.get(). The window is declared first and so is destroyed last, after the binder.
    Form() : data(equipment()), brands(testing::brands()), binder(data.get())
    {
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *editor : std::initializer_list<QWidget *>{
                 descricao, valor, qtde, carga, observacao, ativo, situacao, marca, foto}) {
            layout->addWidget(editor);
        }
        // The choices and the lookup list are set before binding, so the first row can be shown in
        // them.
        situacao->setItems({"Reprovado", "Adquirir"});
        marca->setLookup(brands.get(), "Cod_Marca", "Descricao");
        binder.bind(descricao, "Descricao");
        binder.bind(valor, "Valor");
        binder.bind(qtde, "Qtde");
        binder.bind(carga, "Dt_Carga");
        binder.bind(observacao, "Observacao");
        // The check box stores "S" when checked and "N" when not.
        binder.bind(ativo, "Ativo", "S", "N");
        // The two radio captions store "2" and "3"; other values select no button.
        binder.bind(situacao, "Situacao", {"2", "3"});
        binder.bind(marca, "Cod_Marca");
        binder.bind(foto, "Foto");
        window.show();
    }

    // Only the five text editors are listed, so any other field gives a null pointer. The tests
    // pass only these five.
    QWidget *editor(const QString &field) const
    {
        const QHash<QString, QWidget *> editors = {
            {"Descricao", descricao}, {"Valor", valor}, {"Qtde", qtde},
            {"Dt_Carga", carga}, {"Observacao", observacao}};
        return editors.value(field);
    }

    QString text(const QString &field) const
    {
        QWidget *e = editor(field);
        // DateEdit is tried before QLineEdit because it is one; displayText() shows its mask
        // underscores, while text() might not.
        if (auto *date = qobject_cast<ui::DateEdit *>(e))
            return date->displayText();
        if (auto *line = qobject_cast<QLineEdit *>(e))
            return line->text();
        return static_cast<QPlainTextEdit *>(e)->toPlainText();
    }

    QWidget window;
    std::unique_ptr<store::MemTable> data;
    std::unique_ptr<store::MemTable> brands;
    QLineEdit *descricao = new QLineEdit;
    QLineEdit *valor = new QLineEdit;
    QLineEdit *qtde = new QLineEdit;
    ui::DateEdit *carga = new ui::DateEdit;
    QPlainTextEdit *observacao = new QPlainTextEdit;
    QCheckBox *ativo = new QCheckBox("Ativo");
    ui::RadioGroup *situacao = new ui::RadioGroup("Situação");
    ui::LookupCombo *marca = new ui::LookupCombo;
    ui::ImageField *foto = new ui::ImageField;
    // Declared last, the binder is destroyed first, before the tables and editors it refers to.
    ui::FieldBinder binder;
};

// Replaces the editor's text by typed keys: '>' is the right arrow, '#' the Delete key.
void typeInto(QWidget *editor, const QString &keys)
{
    // Everything is selected first, so the keys replace the old content; a DateEdit gets this too,
    // being a QLineEdit.
    editor->setFocus();
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->selectAll();
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(editor))
        memo->selectAll();
    for (const QChar key : keys) {
        if (key == u'>')
            QTest::keyClick(editor, Qt::Key_Right);
        else if (key == u'#')
            QTest::keyClick(editor, Qt::Key_Delete);
        else
            QTest::keyClick(editor, key.toLatin1());
    }
}

// A click on the box or circle: a check box or radio button stretched by its layout takes no
// click beyond its caption.
void clickButton(QAbstractButton *button)
{
    // The click goes 6 pixels in from the left at mid-height, onto the box or circle.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

QVariant stored(store::Dataset &data, const QString &field)
{
    // Reads the dataset's field, not the editor, so each test sees what was really stored.
    return data.field(field).value();
}

} // namespace

class TestFieldBinder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void longTextShowsItsStart();
    void showsTheCurrentRow_data();
    void showsTheCurrentRow();
    void browsingRefusesInput();
    void commitWritesTypedText_data();
    void commitWritesTypedText();
    void refusedTextStays_data();
    void refusedTextStays();
    void untouchedValuesAreNotRewritten();
    void leavingAnEditorWritesIt();
    void insertAndCancel();
    void checkBoxValues_data();
    void checkBoxValues();
    void radioGroupValues();
    void lookupStoresTheKey();
    void lookupWithChoicesDiesQuietly();
    void pictures();
};

void TestFieldBinder::showsTheCurrentRow_data()
{
    QTest::addColumn<int>("row"); // -1: the dataset is closed
    QTest::addColumn<QStringList>("texts"); // Descricao, Valor, Qtde, Dt_Carga, Observacao
    QTest::addColumn<bool>("checked");
    QTest::addColumn<int>("situacao");
    QTest::addColumn<QString>("marca");

    // First row: 1234.5678 shows rounded, "S" checks the box, "2" selects the first radio button,
    // and brand 5 shows as Extinbras.
    QTest::newRow("first row") << 0
                               << QStringList{"Po ABC", "1.234,57", "3", "17/05/2024", "linha um"}
                               << true << 0 << "Extinbras";
    // Nulls show blank and the date shows its empty mask. Brand 9 is not in the list, so the combo
    // text is empty.
    QTest::newRow("blank fields, unknown brand")
        << 1 << QStringList{"CO2", "", "", "__/__/____", ""} << false << 1 << "";
    // "1" matches neither choice, so no radio button is selected.
    QTest::newRow("value outside the choices")
        << 2 << QStringList{"Agua", "10,00", "1", "01/01/2023", ""} << false << -1 << "Kidde";
    QTest::newRow("closed") << -1 << QStringList{"", "", "", "__/__/____", ""} << false << -1
                            << "";
}

void TestFieldBinder::showsTheCurrentRow()
{
    QFETCH(int, row);
    QFETCH(QStringList, texts);
    QFETCH(bool, checked);
    QFETCH(int, situacao);
    QFETCH(QString, marca);

    Form form;
    if (row >= 0)
        QVERIFY(form.data->moveTo(row));
    else
        form.data->close();
    const QStringList fields{"Descricao", "Valor", "Qtde", "Dt_Carga", "Observacao"};
    for (int i = 0; i < fields.size(); ++i)
        QCOMPARE(form.text(fields[i]), texts[i]);
    QCOMPARE(form.ativo->isChecked(), checked);
    QCOMPARE(form.situacao->itemIndex(), situacao);
    QCOMPARE(form.marca->currentText(), marca);
    // No edit has begun, so the text editors are read-only.
    QVERIFY(form.descricao->isReadOnly());
    QVERIFY(form.carga->isReadOnly());
    QVERIFY(form.observacao->isReadOnly());
}

void TestFieldBinder::browsingRefusesInput()
{
    prompt::ScriptedService prompts;
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    // Every kind of input is tried while browsing; the checks that follow prove that none of it
    // took.
    typeInto(form.descricao, "Outra");
    typeInto(form.carga, "01012020");
    typeInto(form.observacao, "outra");
    clickButton(form.ativo);
    QTest::keyClick(form.ativo, Qt::Key_Space);
    clickButton(form.situacao->findChildren<QRadioButton *>().at(1));
    form.marca->setFocus();
    QTest::keyClick(form.marca, Qt::Key_Down);

    QCOMPARE(form.descricao->text(), QStringLiteral("Po ABC"));
    QCOMPARE(form.carga->displayText(), QStringLiteral("17/05/2024"));
    QCOMPARE(form.observacao->toPlainText(), QStringLiteral("linha um"));
    QVERIFY(form.ativo->isChecked());
    QCOMPARE(form.situacao->itemIndex(), 0);
    QCOMPARE(form.marca->currentText(), QStringLiteral("Extinbras"));
    // A commit while browsing succeeds quietly and leaves the stored values as they were.
    QVERIFY(form.binder.commit());
    QVERIFY(prompts.messages().isEmpty());
    QCOMPARE(stored(*form.data, "Descricao").toString(), QStringLiteral("Po ABC"));
    QCOMPARE(stored(*form.data, "Cod_Marca").toInt(), 5);
}

void TestFieldBinder::commitWritesTypedText_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shownAfter");

    QTest::newRow("text") << "Descricao" << "Espuma" << QVariant("Espuma") << "Espuma";
    // Descricao holds 10 characters, so the text is cut to "Extintor d".
    QTest::newRow("text cut to the field")
        << "Descricao" << "Extintor de espuma" << QVariant("Extintor d") << "Extintor d";
    // "12,5" is read with a decimal comma as 12.5 and shown again formatted as "12,50".
    QTest::newRow("decimal comma") << "Valor" << "12,5" << QVariant(12.5) << "12,50";
    QTest::newRow("thousands") << "Valor" << "1.500,25" << QVariant(1500.25) << "1.500,25";
    // '#' deletes the selected text, and a blank number is stored as null.
    QTest::newRow("blank number") << "Valor" << "#" << QVariant() << "";
    // Integers come back as qint64, so the expected value must have that type to compare equal.
    QTest::newRow("integer") << "Qtde" << "42" << QVariant(qint64(42)) << "42";
    QTest::newRow("date") << "Dt_Carga" << "01062024" << QVariant(QDate(2024, 6, 1))
                          << "01/06/2024";
    QTest::newRow("date blanked") << "Dt_Carga" << "#" << QVariant() << "__/__/____";
    QTest::newRow("memo") << "Observacao" << "nova" << QVariant("nova") << "nova";
}

void TestFieldBinder::commitWritesTypedText()
{
    QFETCH(QString, field);
    QFETCH(QString, keys);
    QFETCH(QVariant, value);
    QFETCH(QString, shownAfter);

    prompt::ScriptedService prompts;
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    QVERIFY(form.data->edit());
    QVERIFY(!form.descricao->isReadOnly());
    typeInto(form.editor(field), keys);
    // Typed text stays pending in the editor until commit writes it to the field.
    QVERIFY(form.binder.hasPendingText());
    QVERIFY(form.binder.commit());
    QVERIFY(!form.binder.hasPendingText());
    QCOMPARE(stored(*form.data, field), value);
    QCOMPARE(form.text(field), shownAfter);
    // After post both the stored value and the shown text stay the same, and the editors become
    // read-only again.
    QVERIFY(form.data->post());
    QCOMPARE(stored(*form.data, field), value);
    QCOMPARE(form.text(field), shownAfter);
    QVERIFY(form.descricao->isReadOnly());
    QVERIFY(prompts.messages().isEmpty());
}

void TestFieldBinder::refusedTextStays_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("message");

    QTest::newRow("letters in a number")
        << "Valor" << "12,3x" << "12,3x" << "'12,3x' não é um número válido (campo Valor).";
    QTest::newRow("not an integer")
        << "Qtde" << "abc" << "abc" << "'abc' não é um número inteiro válido (campo Qtde).";
    QTest::newRow("incomplete date")
        << "Dt_Carga" << "12>>2024" << "12/__/2024" << "'12/__/2024' não é uma data válida";
    QTest::newRow("impossible date")
        << "Dt_Carga" << "30022024" << "30/02/2024" << "'30/02/2024' não é uma data válida";
}

void TestFieldBinder::refusedTextStays()
{
    QFETCH(QString, field);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(QString, message);

    prompt::ScriptedService prompts;
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    const QVariant before = stored(*form.data, field);
    QVERIFY(form.data->edit());
    typeInto(form.editor(field), keys);
    // Focus moves to another editor, so the commit must find the refused one again. The events are
    // processed so the focus change takes effect, and prompts are cleared so that only the
    // commit's message is counted.
    typeInto(form.descricao, "Nova");
    form.descricao->setFocus(); // somewhere else when the screen commits
    QCoreApplication::processEvents();
    prompts.clear();

    const store::Result committed = form.binder.commit();
    // The commit fails and reports once, as an error. The refused text stays on screen, focus
    // returns to that editor, the stored value is untouched, and the dataset stays in edit.
    QVERIFY(!committed);
    QCOMPARE(committed.message(), message);
    QCOMPARE(prompts.texts(), QStringList{message});
    QCOMPARE(prompts.messages().first().kind, prompt::Kind::Error);
    QCOMPARE(form.text(field), shown);
    QCOMPARE(QApplication::focusWidget(), form.editor(field));
    QCOMPARE(stored(*form.data, field), before);
    QVERIFY(form.data->isEditing());

    // Corrected, the same commit goes through.
    typeInto(form.editor(field), "#");
    // A blank is accepted for these fields, so the same commit now stores null.
    QVERIFY(form.binder.commit());
    QVERIFY(stored(*form.data, field).isNull());
}

void TestFieldBinder::untouchedValuesAreNotRewritten()
{
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    // The screen shows two decimals, while the table still holds 1234.5678.
    QCOMPARE(form.valor->text(), QStringLiteral("1.234,57")); // rounded only on the screen
    QVERIFY(form.data->edit());
    // Valor is focused and then left without a change, so its shown "1.234,57" must not be read
    // back as 1234.57.
    form.valor->setFocus();
    typeInto(form.descricao, "Nova");
    QVERIFY(form.binder.commit());
    QVERIFY(form.data->post());
    QCOMPARE(stored(*form.data, "Valor").toDouble(), 1234.5678);
    QCOMPARE(stored(*form.data, "Descricao").toString(), QStringLiteral("Nova"));
}

void TestFieldBinder::leavingAnEditorWritesIt()
{
    prompt::ScriptedService prompts;
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    // editorLeft fires only after a left editor's text has been written.
    QSignalSpy left(&form.binder, &ui::FieldBinder::editorLeft);

    // Browsing: leaving does nothing.
    form.carga->setFocus();
    // While browsing, leaving an editor writes nothing and sends no signal.
    QTest::keyClick(form.carga, Qt::Key_Tab);
    QCOMPARE(left.count(), 0);

    QVERIFY(form.data->edit());
    typeInto(form.carga, "30112027");
    left.clear();
    // Tab out of the edited field writes its date at once and signals once, naming that editor.
    QTest::keyClick(form.carga, Qt::Key_Tab);
    QCOMPARE(stored(*form.data, "Dt_Carga").toDate(), QDate(2027, 11, 30));
    QCOMPARE(left.count(), 1);
    QCOMPARE(left.first().first().value<QWidget *>(), form.carga);

    // A rule run on leaving sees the field and its change shows at once.
    connect(&form.binder, &ui::FieldBinder::editorLeft, &form.binder, [&form](QWidget *editor) {
        // This rule moves any date to the first of its month; for example, 17/05/2024 becomes
        // 01/05/2024, and it shows as soon as Tab is pressed.
        if (editor != form.carga)
            return;
        const QDate date = form.data->field("Dt_Carga").asDate();
        QVERIFY(form.data->field("Dt_Carga").setAsDate(QDate(date.year(), date.month(), 1)));
    });
    typeInto(form.carga, "17052024");
    QTest::keyClick(form.carga, Qt::Key_Tab);
    QCOMPARE(form.carga->displayText(), QStringLiteral("01/05/2024"));

    // A refused text: reported once the focus has moved, and the focus comes back.
    typeInto(form.carga, "12>>2024");
    // The incomplete date sends no editorLeft. The message appears only after focus has moved,
    // then focus returns, and the stored date stays at 01/05/2024 from the step before.
    left.clear();
    QTest::keyClick(form.carga, Qt::Key_Tab);
    QCOMPARE(left.count(), 0);
    QTRY_COMPARE(prompts.texts(), QStringList{"'12/__/2024' não é uma data válida"});
    QTRY_COMPARE(QApplication::focusWidget(), form.carga);
    QCOMPARE(form.carga->displayText(), QStringLiteral("12/__/2024"));
    QCOMPARE(stored(*form.data, "Dt_Carga").toDate(), QDate(2024, 5, 1));
}

void TestFieldBinder::insertAndCancel()
{
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    // A new row shows blank editors, an unselected combo and no radio button, and the editors
    // become writable.
    QVERIFY(form.data->append());
    QCOMPARE(form.descricao->text(), QString());
    QCOMPARE(form.carga->displayText(), QStringLiteral("__/__/____"));
    QCOMPARE(form.marca->currentIndex(), -1);
    QCOMPARE(form.situacao->itemIndex(), -1);
    QVERIFY(!form.descricao->isReadOnly());
    typeInto(form.descricao, "Nova");
    // Cancel returns to the first row's values, drops the pending text and makes the editors
    // read-only again.
    form.data->cancel();
    QCOMPARE(form.descricao->text(), QStringLiteral("Po ABC"));
    QVERIFY(form.descricao->isReadOnly());
    QVERIFY(!form.binder.hasPendingText());
    QCOMPARE(form.marca->currentText(), QStringLiteral("Extinbras"));
}

void TestFieldBinder::checkBoxValues_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("checkedValue");
    QTest::addColumn<QVariant>("uncheckedValue");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QVariant>("afterClick");

    QTest::newRow("S checked") << "Ativo" << QVariant("S") << QVariant("N") << 0 << true
                               << QVariant("N");
    // Lower-case "n" still shows unchecked, and a click stores "S".
    QTest::newRow("n in lower case") << "Ativo" << QVariant("S") << QVariant("N") << 1 << false
                                     << QVariant("S");
    QTest::newRow("boolean true") << "Inspec" << QVariant(true) << QVariant(false) << 0 << true
                                  << QVariant(false);
    QTest::newRow("boolean false") << "Inspec" << QVariant(true) << QVariant(false) << 1 << false
                                   << QVariant(true);
    // The second row's 0 shows unchecked, and a click stores 1 as a qint64.
    QTest::newRow("integer") << "Nivel" << QVariant(1) << QVariant(0) << 1 << false
                             << QVariant(qint64(1));
    // Extra is null on the first row and shows unchecked, so a click stores the checked value.
    QTest::newRow("null shows unchecked")
        << "Extra" << QVariant("S") << QVariant("N") << 0 << false << QVariant("S");
}

void TestFieldBinder::checkBoxValues()
{
    QFETCH(QString, field);
    QFETCH(QVariant, checkedValue);
    QFETCH(QVariant, uncheckedValue);
    QFETCH(int, row);
    QFETCH(bool, checked);
    QFETCH(QVariant, afterClick);

    auto data = equipment();
    QVERIFY(data);
    QWidget window;
    auto *box = new QCheckBox(QStringLiteral("Caixa"), &window);
    ui::FieldBinder binder(data.get());
    binder.bind(box, field, checkedValue, uncheckedValue);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(data->moveTo(row));
    QCOMPARE(box->isChecked(), checked);
    QVERIFY(data->edit());
    // A click while editing writes to the field at once, with no commit needed.
    clickButton(box);
    QCOMPARE(box->isChecked(), !checked);
    QCOMPARE(stored(*data, field), afterClick);
    QVERIFY(data->post());
    QCOMPARE(stored(*data, field), afterClick);
    // And back: the other stored value.
    QVERIFY(data->edit());
    clickButton(box);
    QCOMPARE(box->isChecked(), checked);
    // The values are compared as strings, because an integer comes back as qint64 while the column
    // holds an int.
    QCOMPARE(stored(*data, field).toString(),
             (checked ? checkedValue : uncheckedValue).toString());
}

void TestFieldBinder::radioGroupValues()
{
    Form form;
    QVERIFY(QTest::qWaitForWindowExposed(&form.window));
    const QList<QRadioButton *> buttons = form.situacao->findChildren<QRadioButton *>();
    QCOMPARE(buttons.size(), 2);
    // The third row holds "1", which matches neither choice.
    QVERIFY(form.data->moveTo(2)); // "1" is none of the choices
    QCOMPARE(form.situacao->itemIndex(), -1);
    QVERIFY(!buttons[0]->isChecked() && !buttons[1]->isChecked());
    QVERIFY(form.data->edit());
    clickButton(buttons[1]);
    QCOMPARE(stored(*form.data, "Situacao").toString(), QStringLiteral("3"));
    clickButton(buttons[0]);
    QCOMPARE(stored(*form.data, "Situacao").toString(), QStringLiteral("2"));
    // Cancel puts "1" back, so no button is selected again.
    form.data->cancel();
    QCOMPARE(form.situacao->itemIndex(), -1);

    // Without values the captions are stored.
    ui::FieldBinder captions(form.data.get());
    // A second binder on the same dataset, with no values given, so each caption is itself the
    // stored value. "1" selects index 0, and index 2 stores "3".
    ui::RadioGroup group;
    group.setItems({"1", "2", "3"});
    captions.bind(&group, "Situacao");
    QCOMPARE(group.itemIndex(), 0);
    QVERIFY(form.data->edit());
    group.setItemIndex(2);
    QCOMPARE(stored(*form.data, "Situacao").toString(), QStringLiteral("3"));
    form.data->cancel();
}

void TestFieldBinder::lookupStoresTheKey()
{
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    QCOMPARE(form.marca->currentText(), QStringLiteral("Extinbras"));
    QCOMPARE(form.marca->keyValue().toInt(), 5);
    QVERIFY(form.data->edit());
    form.marca->setFocus();
    // Down moves to the next entry in the list.
    QTest::keyClick(form.marca, Qt::Key_Down); // the next entry: Bucka, code 7
    QCOMPARE(form.marca->currentText(), QStringLiteral("Bucka"));
    QCOMPARE(stored(*form.data, "Cod_Marca").toInt(), 7);
    QVERIFY(form.data->post());
    QCOMPARE(stored(*form.data, "Cod_Marca").toInt(), 7);
    // The combo reads the brands table without moving its current row.
    QCOMPARE(form.brands->currentRow(), 0); // the list itself did not move

    // Rows coming and going in the list keep the shown key.
    QVERIFY(form.brands->append());
    // A new brand is added and the list refreshed, yet the combo still shows key 7.
    QVERIFY(form.brands->field("Cod_Marca").setValue(3));
    QVERIFY(form.brands->field("Descricao").setAsString("Amerex"));
    QVERIFY(form.brands->post());
    QVERIFY(form.brands->refresh());
    QCOMPARE(form.marca->currentText(), QStringLiteral("Bucka"));
    QVERIFY(form.brands->locate("Cod_Marca", 7));
    // Deleting brand 7 blanks the combo, while the equipment row still holds 7.
    QVERIFY(form.brands->deleteRecord());
    QCOMPARE(form.marca->currentIndex(), -1); // a deleted brand shows blank
    QCOMPARE(stored(*form.data, "Cod_Marca").toInt(), 7);
}

// A combo of fixed choices owns the choices' table: dying, it lets go of it first, so that the
// table's end never calls back into a combo already half destroyed.
void TestFieldBinder::lookupWithChoicesDiesQuietly()
{
    // The choices are key and caption pairs, and setKeyValue("J") selects the second one.
    auto *combo = new ui::LookupCombo;
    combo->setChoices({{QStringLiteral("F"), QStringLiteral("Física")},
                       {QStringLiteral("J"), QStringLiteral("Jurídica")}});
    combo->setKeyValue(QStringLiteral("J"));
    QCOMPARE(combo->currentIndex(), 1);
    // The QPointer turns null once the choices table is deleted.
    const QPointer<store::Dataset> choices = combo->list();
    int changes = 0;
    // Any index change sent during destruction would count here; the test expects none.
    QObject::connect(combo, &QComboBox::currentIndexChanged, [&changes] { ++changes; });
    delete combo;
    QCOMPARE(changes, 0);
    QVERIFY(!choices);
}

void TestFieldBinder::pictures()
{
    prompt::ScriptedService prompts;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString picture = dir.filePath("extintor.png");
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(picture));
    const QString notPicture = dir.filePath("leia.txt");
    {
        QFile text(notPicture);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("texto");
    }

    Form form;
    QVERIFY(QTest::qWaitForWindowExposed(&form.window));
    QVERIFY(!form.foto->hasPicture());

    // Browsing: the field refuses it and the picture goes back to the field's.
    QVERIFY(form.foto->loadFromFile(picture));
    // While browsing, the load returns true but reports one message and keeps no picture, so the
    // field stays null.
    QCOMPARE(prompts.messages().size(), 1);
    QVERIFY(!form.foto->hasPicture());
    QVERIFY(stored(*form.data, "Foto").isNull());

    QVERIFY(form.data->edit());
    QVERIFY(form.foto->loadFromFile(picture));
    QFile file(picture);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The stored bytes are the file's own bytes.
    QCOMPARE(stored(*form.data, "Foto").toByteArray(), file.readAll());
    // A file that is not a picture and a missing file both return false and keep the loaded
    // picture; the message count is still one at the end.
    QVERIFY(!form.foto->loadFromFile(notPicture)); // refused, the picture stays
    QVERIFY(form.foto->hasPicture());
    QVERIFY(!form.foto->loadFromFile(dir.filePath("nenhum.png")));
    QVERIFY(form.data->post());
    // The picture follows the row: the second row has none, and the first row shows it again.
    QVERIFY(form.data->moveTo(1));
    QVERIFY(!form.foto->hasPicture());
    QVERIFY(form.data->moveTo(0));
    QVERIFY(form.foto->hasPicture());
    QVERIFY(!form.foto->pixmap().isNull());
    // The shown pixmap is no wider than the field's contents.
    QVERIFY(form.foto->pixmap().width() <= form.foto->contentsRect().width());

    QVERIFY(form.data->edit());
    // Clearing while editing stores null.
    form.foto->clear();
    QVERIFY(stored(*form.data, "Foto").isNull());
    QCOMPARE(prompts.messages().size(), 1);
}

void TestFieldBinder::longTextShowsItsStart()
{
    Form form;
    // Narrower than "Po ABC": the field shows the text's start, where it is read from.
    form.descricao->setFixedWidth(form.descricao->fontMetrics().horizontalAdvance("Po") + 8);
    // The field is only as wide as "Po" plus 8 pixels, too narrow for the whole text.
    form.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form.window));
    QCOMPARE(form.descricao->text(), QStringLiteral("Po ABC"));
    // A cursor at 0 keeps the start of the text in view, and the same holds after moving to
    // another row.
    QCOMPARE(form.descricao->cursorPosition(), 0);
    QVERIFY(form.data->moveTo(1));
    QCOMPARE(form.descricao->text(), QStringLiteral("CO2"));
    QCOMPARE(form.descricao->cursorPosition(), 0);
}

QTEST_MAIN(TestFieldBinder)
#include "tst_fieldbinder.moc"
