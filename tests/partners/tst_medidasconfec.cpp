/*
 * Tests the clothing measures register: the colour-list helpers incluiCor and excluiCor, the
 * production ticket built by talaoConfeccao (its texts, picture and PDF output), and the
 * TFoCadastroCliFor_MedidasConfec editing screen. addFixture seeds partners, sellers, colours and
 * four measure orders shared by the database tests. Report tests look at the single band named
 * "Talao" on each page. Page order follows order date: order 8 (1 Feb) is page 0 and order 7 (1
 * Mar) is page 1. init and cleanup give each test a fresh ScriptedService, so queued answers and
 * recorded messages stay inside one test.
 */
#include "partners/registry/medidasconfec.h"
#include "partners/registry/talaoconfeccao.h"

#include "common/noprompts.h"
#include "common/sampletables.h"
#include "common/testdatabase.h"
#include "common/testfiles.h"
#include "store/database.h"
#include "store/prompt.h"
#include "ui/datasetgrid.h"
#include "ui/fieldbinder.h"
#include "ui/lookupcombo.h"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

using namespace partners;
using testing::addRow;

namespace {

// Fixes the year at 2024; arguments are day first, then month, so day(30, 3) is 30 March 2024.
QDate day(int d, int m)
{
    return QDate(2024, m, d);
}

// Client 10 of company 1 ordered twice (order 8 first by date, then 7); client 11 once;
// company 2 has an order of its own client 10.
bool addFixture()
{
    // The && chain stops at the first failed insert. Seller 5 exists in both companies under
    // different names, so the ticket must pick company 1's JOAO. Order 8's seller 99 has no
    // register. The Cores value has blanks and a trailing newline. Calca_Cintura 1234.5 tests the
    // thousands separator. Company 1's largest Numero is 9. Company 2 reuses order number 7 for
    // its own client 10.
    return addRow("CLIFOR.DB", {{"Filial", 1}, {"Cod_Clifor", 10}, {"NOME", "ANA COUROS"}}) &&
           addRow("Vendedor.DB", {{"Filial", 1}, {"Cod_Vende", 5}, {"NOME_VENDE", "JOAO"}}) &&
           addRow("Vendedor.DB", {{"Filial", 2}, {"Cod_Vende", 5}, {"NOME_VENDE", "OUTRO"}}) &&
           addRow("Cores.db", {{"Descricao", "PRETO"}}) &&
           addRow("Cores.db", {{"Descricao", "VERMELHO"}}) &&
           addRow("Clifor_MedidasConfec.DB", {{"Filial", 1},
                                              {"Cod_clifor", 10},
                                              {"Data", day(1, 3)},
                                              {"Numero", 7},
                                              {"Jqt_Referencia", "JQ-7"},
                                              {"Calca_Referencia", "CL-7"},
                                              {"Embarque_DtPrev", day(30, 3)},
                                              {"Embarque_Vendedor", 5},
                                              {"Cores", "PRETO\n  VERMELHO \n"},
                                              {"ObsJaqueta", "Bolso interno\nForro xadrez"},
                                              {"Jqt_OmbroaOmbro", 46.0},
                                              {"Jqt_AlturaCotovelo1", 30.0},
                                              {"Jqt_AlturaCotovelo2", 31.5},
                                              {"Jqt_AlturaCotovelo3", 33.25},
                                              {"Jqt_Pescoco", 41.0},
                                              {"Jqt_GolaStrech", "S"},
                                              {"Calca_AlturaJoelho", 52.0},
                                              {"Calca_AlturaJoelho2", 54.0},
                                              {"Calca_StrechVirilha", "N"},
                                              {"Calca_CosElastico", "S"}}) &&
           addRow("Clifor_MedidasConfec.DB", {{"Filial", 1},
                                              {"Cod_clifor", 10},
                                              {"Data", day(1, 2)},
                                              {"Numero", 8},
                                              {"Embarque_Vendedor", 99},
                                              {"Calca_Cintura", 1234.5}}) &&
           addRow("Clifor_MedidasConfec.DB",
                  {{"Filial", 1}, {"Cod_clifor", 11}, {"Data", day(1, 1)}, {"Numero", 9}}) &&
           addRow("Clifor_MedidasConfec.DB",
                  {{"Filial", 2}, {"Cod_clifor", 10}, {"Data", day(1, 1)}, {"Numero", 7}});
}

// Writes Confeccao/Imagens into the INI file at store::Databases::configFilePath(). sync() puts it
// on disk before the report reads the setting.
void setPictureFolder(const QString &folder)
{
    QSettings ini(store::Databases::configFilePath(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Confeccao/Imagens"), folder);
    ini.sync();
}

// Counts company 1's stored orders for one client. The N alias is read back as "n", the same
// lower-case key form the other firstRow reads in this file use.
int storedRows(int cliente)
{
    return testing::firstRow(QStringLiteral("SELECT COUNT(*) AS N FROM Clifor_MedidasConfec "
                                            "WHERE Filial = 1 AND Cod_clifor = :C"),
                             {{QStringLiteral("C"), cliente}})
        .value(QStringLiteral("n"))
        .toInt();
}

} // namespace

class TestMedidasConfec : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_prompts = std::make_unique<prompt::ScriptedService>(); }
    void cleanup() { m_prompts.reset(); }

    void colours_data();
    void colours();
    void ticketTexts_data();
    void ticketTexts();
    void ticketPicture_data() { testing::addBackendRows(); }
    void ticketPicture();
    void ticketAsPdf();
    void newClientCancelLeavesTableUnchanged_data() { testing::addBackendRows(); }
    void newClientCancelLeavesTableUnchanged();
    void addPostsThePendingRow_data() { testing::addBackendRows(); }
    void addPostsThePendingRow();
    void leavingWhileEditingAsks_data() { testing::addBackendRows(); }
    void leavingWhileEditingAsks();
    void choosingAnotherOrderSavesTheTypedOne_data() { testing::addBackendRows(); }
    void choosingAnotherOrderSavesTheTypedOne();
    void shippingBoxesShowOneField_data() { testing::addBackendRows(); }
    void shippingBoxesShowOneField();

private:
    std::unique_ptr<prompt::ScriptedService> m_prompts;
};

void TestMedidasConfec::colours_data()
{
    // Each row gives a starting list plus one colour to add and one to remove. The two results are
    // computed separately from the starting list.
    QTest::addColumn<QString>("cores");
    QTest::addColumn<QString>("incluida");
    QTest::addColumn<QString>("excluida");
    QTest::addColumn<QString>("depoisInclusao");
    QTest::addColumn<QString>("depoisExclusao");
    // An added colour is trimmed, so " PRETO " becomes "PRETO". Removing from an empty list gives
    // an empty list.
    QTest::newRow("first colour") << ""
                                  << " PRETO "
                                  << "PRETO"
                                  << "PRETO"
                                  << "";
    // Adding appends a new line. Removing drops every line equal to the colour, so both PRETO
    // lines go with one call.
    QTest::newRow("same colour twice, removed once") << "PRETO\nAZUL\nPRETO"
                                                     << "VERDE"
                                                     << "PRETO"
                                                     << "PRETO\nAZUL\nPRETO\nVERDE"
                                                     << "AZUL";
    // Adding an empty colour leaves the text untouched, \r\n included. Removing " AZUL" matches
    // the line "  AZUL " after trimming and leaves "PRETO".
    QTest::newRow("blanks around lines") << "  AZUL \r\nPRETO"
                                         << ""
                                         << " AZUL"
                                         << "  AZUL \r\nPRETO"
                                         << "PRETO";
    QTest::newRow("others keep their order") << "A\nB\nC\nD"
                                             << "E"
                                             << "B"
                                             << "A\nB\nC\nD\nE"
                                             << "A\nC\nD";
    // Matching is by whole line, so removing AZUL keeps "AZUL MARINHO".
    QTest::newRow("not a part of a line") << "AZUL MARINHO"
                                          << "AZUL"
                                          << "AZUL"
                                          << "AZUL MARINHO\nAZUL"
                                          << "AZUL MARINHO";
}

void TestMedidasConfec::colours()
{
    QFETCH(QString, cores);
    QFETCH(QString, incluida);
    QFETCH(QString, excluida);
    QFETCH(QString, depoisInclusao);
    QFETCH(QString, depoisExclusao);
    QCOMPARE(incluiCor(cores, incluida), depoisInclusao);
    QCOMPARE(excluiCor(cores, excluida), depoisExclusao);
}

void TestMedidasConfec::ticketTexts_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("jaqueta");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("text");
    testing::forEachBackend([](const QString &b) {
        using testing::backendRow;
        // Order 8 is older: it comes first.
        backendRow(b, "date") << b << true << 1 << "Data"
                              << "Data : 01/03/2024";
        backendRow(b, "jacket reference") << b << true << 1 << "Ref"
                                          << "Ref : JQ-7";
        backendRow(b, "trousers reference") << b << false << 1 << "Ref"
                                            << "Ref : CL-7";
        // No size is stored, so the label prints with nothing after the colon.
        backendRow(b, "size left blank") << b << false << 1 << "Tamanho"
                                         << "Calça Tamanho :";
        backendRow(b, "delivery") << b << true << 1 << "Entrega"
                                  << "Entrega : 30/03/2024";
        // Order 8 has no Embarque_DtPrev, so the text ends with ": ".
        backendRow(b, "no delivery date") << b << true << 0 << "Entrega"
                                          << "Entrega : ";
        // Colour lines are trimmed, the blank trailing line is dropped, and the rest are joined
        // with ", ".
        backendRow(b, "colours") << b << true << 1 << "Cores"
                                 << "Cores : PRETO, VERMELHO";
        backendRow(b, "client") << b << false << 0 << "Cliente"
                                << "Cliente : 10 - ANA COUROS";
        backendRow(b, "seller of the company") << b << true << 1 << "Vendedor"
                                               << "Vendedor : 5 - JOAO";
        // With no seller 99 in the register, the code still prints and the name is left empty.
        backendRow(b, "seller not registered") << b << true << 0 << "Vendedor"
                                               << "Vendedor : 99 - ";
        backendRow(b, "remarks, line 2") << b << true << 1 << "Obs2"
                                         << "Forro xadrez";
        // Obs1 holds jacket remarks only, so a trousers ticket leaves it blank.
        backendRow(b, "jacket remarks only") << b << false << 1 << "Obs1"
                                             << "";
        // Measures print with a decimal comma and at least one decimal: 33.25 gives "33,25" and
        // 46.0 gives "46,0". A measure never taken prints as an empty string.
        backendRow(b, "measure to the quarter") << b << true << 1 << "Jqt_AlturaCotovelo3"
                                                << "33,25";
        backendRow(b, "measure") << b << true << 1 << "Jqt_OmbroaOmbro"
                                 << "46,0";
        backendRow(b, "measure not taken") << b << true << 1 << "Jqt_Peito"
                                           << "";
        // 1234.5 gives "1.234,5", with a dot as the thousands separator.
        backendRow(b, "thousands") << b << false << 0 << "Calca_Cintura"
                                   << "1.234,5";
        // "S" prints Sim. Both "N" and an empty value print Não.
        backendRow(b, "stretch collar") << b << true << 1 << "Jqt_GolaStrech"
                                        << "Sim";
        backendRow(b, "collar not told") << b << true << 0 << "Jqt_GolaStrech"
                                         << "Não";
        backendRow(b, "stretch crotch") << b << false << 1 << "Calca_StrechVirilha"
                                        << "Não";
        backendRow(b, "elastic waistband") << b << false << 1 << "Calca_CosElastico"
                                           << "Sim";
    });
}

void TestMedidasConfec::ticketTexts()
{
    QFETCH(QString, backend);
    QFETCH(bool, jaqueta);
    QFETCH(int, page);
    QFETCH(QString, element);
    QFETCH(QString, text);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addFixture());
    const printing::PreparedReport report =
        talaoConfeccao(jaqueta ? Peca::Jaqueta : Peca::Calca, 1, 10, day(13, 12));
    QVERIFY2(report.status.ok(), qPrintable(report.status.message()));
    QCOMPARE(report.pages.size(), 2); // one per order of the client in this company
    const QList<const printing::PreparedBand *> bands =
        report.pages.at(page).bandsNamed(QStringLiteral("Talao"));
    QCOMPARE(bands.size(), 1);
    QVERIFY2(bands.first()->has(element), qPrintable(element));
    QCOMPARE(bands.first()->text(element), text);
    // The stages are printed for the hand to fill in.
    const QStringList texts = bands.first()->textsInOrder();
    // Every ticket, whatever row is checked, must carry these stage labels.
    for (const char *stage : {"Couro Corte", "1a Cor", "4a Cor", "Costura Final", "Revisão"})
        QVERIFY2(texts.contains(QString::fromUtf8(stage)), stage);
}

void TestMedidasConfec::ticketPicture()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addFixture());
    // The folder name contains a space, so the configured path is used as a whole.
    const QString folder = tdb.makerFolder() + QStringLiteral("/imagens confeccao");
    QVERIFY(QDir().mkpath(folder));
    setPictureFolder(folder);
    QImage jacket(40, 60, QImage::Format_RGB32);
    jacket.fill(Qt::darkRed);
    QVERIFY(jacket.save(folder + QStringLiteral("/ImgJqt_Med_Clifor.jpg")));
    // The picture path is the configured folder followed by the fixed jacket file name.
    QCOMPARE(arquivoImagemConfeccao(Peca::Jaqueta),
             folder + QStringLiteral("/ImgJqt_Med_Clifor.jpg"));

    const printing::PreparedReport withPicture = talaoConfeccao(Peca::Jaqueta, 1, 10, day(1, 1));
    QCOMPARE(withPicture.pages.size(), 2);
    // Both orders' tickets carry the same picture, kept at its 40×60 size.
    for (const printing::PreparedPage &page : withPicture.pages) {
        const printing::PreparedBand *band = page.bandsNamed(QStringLiteral("Talao")).first();
        QCOMPARE(band->images.size(), 1);
        QCOMPARE(band->images.first().image.size(), jacket.size());
    }
    // No trousers picture: its place stays empty, the rest prints.
    const printing::PreparedReport without = talaoConfeccao(Peca::Calca, 1, 10, day(1, 1));
    QCOMPARE(without.pages.size(), 2);
    const printing::PreparedBand *band = without.pages.first().bandsNamed("Talao").first();
    QVERIFY(band->images.isEmpty());
    QCOMPARE(band->text(QStringLiteral("Cliente")), QStringLiteral("Cliente : 10 - ANA COUROS"));
}

// Once through the PDF writer: the page reads as the ticket.
void TestMedidasConfec::ticketAsPdf()
{
    // Runs once on sqlite only; this slot has no _data rows.
    TEST_DATABASE(tdb, QStringLiteral("sqlite"));
    QVERIFY(addFixture());
    QImage picture(120, 160, QImage::Format_RGB32);
    picture.fill(QColor(90, 40, 20)); // a leather-brown block where the drawing goes
    QVERIFY(picture.save(tdb.makerFolder() + QStringLiteral("/ImgJqt_Med_Clifor.jpg")));
    const QString path = tdb.makerFolder() + QStringLiteral("/talao.pdf");
    // The picture of the maker folder, where none is configured.
    const printing::PreparedReport report = talaoConfeccao(Peca::Jaqueta, 1, 10, day(1, 1));
    QCOMPARE(report.pages.first().bandsNamed(QStringLiteral("Talao")).first()->images.size(), 1);
    // savePdf reports failure through its Result, and the message is shown if the check fails.
    const store::Result saved = report.savePdf(path);
    QVERIFY2(saved.ok(), qPrintable(saved.message()));
    const QString text = testing::pdfText(path);
    for (const char *expected :
         {"Talão :", "Jaqueta Tamanho :", "Cliente : 10 - ANA COUROS", "Couro Corte",
          "Termino:", "Obs Jaqueta :", "Ombro a Ombro", "Gola Strech", "Sim"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    QCOMPARE(text.count(QLatin1Char('\f')), 2); // two pages
    // If EXTINTOR_KEEP_PDF is set, the PDF is also copied to the path it names.
    if (const QByteArray keep = qgetenv("EXTINTOR_KEEP_PDF"); !keep.isEmpty())
        QFile::copy(path, QString::fromLocal8Bit(keep));
}

void TestMedidasConfec::newClientCancelLeavesTableUnchanged()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addFixture());
    // Client 12 has no stored order, so the screen opens in Insert with Feira editable. The
    // QPointer turns null once the screen is deleted after it closes.
    auto *screen = new TFoCadastroCliFor_MedidasConfec(1, 12, QStringLiteral("NOVO"));
    QPointer<TFoCadastroCliFor_MedidasConfec> guard(screen);
    screen->show();
    QCOMPARE(screen->tbMedidas.state(), store::DatasetState::Insert);
    auto *feira = qobject_cast<QLineEdit *>(screen->editor(QStringLiteral("Feira")));
    QVERIFY(feira && !feira->isReadOnly());
    // With no stored order there is nothing to print: only the message appears, no dialog opens,
    // and the pending insert stays.
    screen->Button4Click(); // no order yet: no ticket
    QCOMPARE(m_prompts->texts(), QStringList{"Nenhuma medida gravada para este cliente."});
    QVERIFY(m_prompts->dialogsShown().isEmpty());
    QCOMPARE(screen->tbMedidas.state(), store::DatasetState::Insert);
    // Clears the recorded prompts so the last check sees only what Button2Click produces.
    m_prompts->clear();
    QTest::keyClicks(feira, QStringLiteral("EXPOINTER"));
    screen->Button2Click();
    // QTRY_VERIFY waits because the screen is deleted some time after it closes.
    QTRY_VERIFY(!guard);
    QCOMPARE(storedRows(12), 0);
    QVERIFY(m_prompts->messages().isEmpty()); // "Cancelar" drops the typing without asking
}

void TestMedidasConfec::addPostsThePendingRow()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addFixture());
    auto *screen = new TFoCadastroCliFor_MedidasConfec(1, 12, QStringLiteral("NOVO"));
    QPointer<TFoCadastroCliFor_MedidasConfec> guard(screen);
    screen->show();
    auto *feira = qobject_cast<QLineEdit *>(screen->editor(QStringLiteral("Feira")));
    QTest::keyClicks(feira, QStringLiteral("EXPOINTER"));
    // Queues the Yes answer for the question Button5Click asks before saving the typed row.
    m_prompts->answer(prompt::Yes);
    screen->Button5Click(); // "+  Add": the typed row is saved before the new one starts
    QCOMPARE(storedRows(12), 1);
    const QVariantMap first = testing::firstRow(
        QStringLiteral("SELECT Numero, Feira FROM Clifor_MedidasConfec WHERE Cod_clifor = 12"));
    QCOMPARE(first.value(QStringLiteral("feira")).toString(), QStringLiteral("EXPOINTER"));
    QCOMPARE(first.value(QStringLiteral("numero")).toInt(), 10); // company 1's largest is 9
    // After the save a new insert starts, with Feira empty.
    QCOMPARE(screen->tbMedidas.state(), store::DatasetState::Insert);
    QVERIFY(feira->text().isEmpty());

    // Colours added twice and removed once go away together.
    screen->DblCores->setKeyValue(QStringLiteral("PRETO"));
    screen->Button7Click();
    screen->Button7Click();
    QCOMPARE(screen->memoCores->toPlainText(), QStringLiteral("PRETO\nPRETO"));
    screen->Button8Click();
    QCOMPARE(screen->memoCores->toPlainText(), QString());

    QTest::keyClicks(feira, QStringLiteral("FENAC"));
    screen->Button1Click(); // "Gravar" saves and closes
    QTRY_VERIFY(!guard);
    // Two rows now exist: EXPOINTER from the add and FENAC from Gravar.
    QCOMPARE(storedRows(12), 2);
}

void TestMedidasConfec::leavingWhileEditingAsks()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addFixture());
    // Client 10 has stored orders, so the screen opens in Edit on order 8.
    auto *screen = new TFoCadastroCliFor_MedidasConfec(1, 10, QStringLiteral("ANA COUROS"));
    QPointer<TFoCadastroCliFor_MedidasConfec> guard(screen);
    screen->show();
    QCOMPARE(screen->tbMedidas.state(), store::DatasetState::Edit);
    auto *feira = qobject_cast<QLineEdit *>(screen->editor(QStringLiteral("Feira")));
    QTest::keyClicks(feira, QStringLiteral("FEIRA DO COURO"));
    // With Cancel queued, close() is refused and the typed text stays. The question is asked
    // exactly once.
    m_prompts->answer(prompt::Cancel);
    QVERIFY(!screen->close()); // Cancelar: stays, with the typing
    QCOMPARE(m_prompts->messages().size(), 1);
    QCOMPARE(m_prompts->messages().first().text, QStringLiteral("Deseja gravar as alterações?"));
    QCOMPARE(feira->text(), QStringLiteral("FEIRA DO COURO"));
    // With Yes queued, close() saves into order 8 and the screen goes away.
    m_prompts->answer(prompt::Yes);
    QVERIFY(screen->close());
    QTRY_VERIFY(!guard);
    const QVariantMap row = testing::firstRow(
        QStringLiteral("SELECT Feira FROM Clifor_MedidasConfec WHERE Filial = 1 AND Numero = 8"));
    QCOMPARE(row.value(QStringLiteral("feira")).toString(), QStringLiteral("FEIRA DO COURO"));
}

void TestMedidasConfec::choosingAnotherOrderSavesTheTypedOne()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addFixture());
    auto *screen = new TFoCadastroCliFor_MedidasConfec(1, 10, QStringLiteral("ANA COUROS"));
    screen->show();
    auto *numero = qobject_cast<QLineEdit *>(screen->editor(QStringLiteral("Numero")));
    QCOMPARE(numero->text(), QStringLiteral("8")); // the older order first
    auto *feira = qobject_cast<QLineEdit *>(screen->editor(QStringLiteral("Feira")));
    QTest::keyClicks(feira, QStringLiteral("FENAC"));
    // Moving the grid to row 1 switches to order 7. QTRY_COMPARE waits for the move to reach the
    // editor.
    screen->DBGrid1->setCurrentIndex(screen->DBGrid1->model()->index(1, 0));
    QTRY_COMPARE(numero->text(), QStringLiteral("7"));
    QCOMPARE(screen->tbMedidas.state(), store::DatasetState::Edit);
    QVERIFY(!feira->isReadOnly());
    // The FENAC typed into order 8 was stored when the grid moved away from it, and order 7 is
    // open for editing.
    QCOMPARE(testing::firstRow(QStringLiteral("SELECT Feira FROM Clifor_MedidasConfec WHERE "
                                              "Filial = 1 AND Numero = 8"))
                 .value(QStringLiteral("feira"))
                 .toString(),
             QStringLiteral("FENAC"));
    // Closes the screen through Cancelar. This test keeps no QPointer, so the closing is not
    // awaited.
    screen->Button2Click();
}

void TestMedidasConfec::shippingBoxesShowOneField()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addFixture());
    auto *screen = new TFoCadastroCliFor_MedidasConfec(1, 10, QStringLiteral("ANA COUROS"));
    screen->show();
    // Both boxes write the single EmbarquePago field. Ticking "paid" stores "S"; ticking "to pay"
    // stores "N" and unticks "paid", so at most one box shows as checked.
    QTest::mouseClick(screen->cbEmbarquePago, Qt::LeftButton, {},
                      screen->cbEmbarquePago->rect().center());
    QCOMPARE(screen->tbMedidas.field(QStringLiteral("EmbarquePago")).asString(),
             QStringLiteral("S"));
    QVERIFY(!screen->cbEmbarqueAPagar->isChecked());
    QTest::mouseClick(screen->cbEmbarqueAPagar, Qt::LeftButton, {},
                      screen->cbEmbarqueAPagar->rect().center());
    QCOMPARE(screen->tbMedidas.field(QStringLiteral("EmbarquePago")).asString(),
             QStringLiteral("N"));
    QVERIFY(!screen->cbEmbarquePago->isChecked());
    screen->Button2Click();
}

QTEST_MAIN(TestMedidasConfec)
#include "tst_medidasconfec.moc"
