// Bringing the previous installation's Paradox tables in: files written here with pxlib's own
// writer, imported into a fresh database of each backend.
#include "common/queryrows.h"
#include "common/testdatabase.h"
#include "importing/codepage.h"
#include "importing/paradoximport.h"
#include "common/paradoxwriter.h"
#include "store/query.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "importing/pxlib.h"

using importing::ParadoxTableOutcome;
using testing::ParadoxFieldLayout;

namespace {

// "Ação" and "Pão de Açúcar" in the two code pages the old files use.
const QByteArray acao850 = QByteArray("A\x87\xc6o");
// The four constants are byte strings in code pages 850 and 1252; codePages feeds them to the
// decoder, and the import tests write them into files of the matching page.
const QByteArray acao1252 = QByteArray("A\xe7\xe3o");
const QByteArray acucar850 = QByteArray("P\xc6o de A\x87\xa3\x63\x61r");
const QByteArray acucar1252 = QByteArray("P\xe3o de A\xe7\xfa\x63\x61r");

// A remark long enough to live in the blob file rather than in the record.
QByteArray longRemark(const QByteArray &accented)
{
    // Forty pieces of the form accented + space + index + "; ": with the 4-byte acao850 that is 10
    // pieces of 8 bytes (indexes 0 to 9) and 30 of 9 bytes (10 to 39), 350 bytes in all.
    QByteArray text;
    for (int i = 0; i < 40; ++i)
        text += accented + " " + QByteArray::number(i) + "; ";
    return text;
}

// Expected text comes from importing::decodeCodePage, which codePages checks on its own rows, so
// the memo comparison turns only on the whole blob text reaching the table.
QString decoded(const QByteArray &bytes, int codePage)
{
    return importing::decodeCodePage(bytes, codePage);
}

// Matches the file name without regard to case, since the tests mix PARAMETROSEMPRESA.DB and
// notas.db. Returns a pointer into outcomes, so that list must outlive it, and nullptr when no
// outcome names the file.
const ParadoxTableOutcome *outcomeOf(const QList<ParadoxTableOutcome> &outcomes,
                                     const QString &file)
{
    for (const ParadoxTableOutcome &o : outcomes) {
        if (o.file.compare(file, Qt::CaseInsensitive) == 0)
            return &o;
    }
    return nullptr;
}

// Returns every per-table outcome even when the overall result fails. That failure only reaches
// the test log as a warning, so each test judges a table by its own outcome.
QList<ParadoxTableOutcome> importFolder(const QString &folder, bool replace = false,
                                        bool skipDuplicates = false)
{
    importing::ParadoxImportOptions options;
    options.folder = folder;
    options.replace = replace;
    options.skipDuplicates = skipDuplicates;
    QList<ParadoxTableOutcome> outcomes;
    const store::Result r = importing::importParadoxFolder(options, outcomes);
    if (!r)
        qWarning("%s", qPrintable(r.message()));
    return outcomes;
}

// A 5-character alpha code and a 40-character alpha description: the EXMARCA columns the brand
// tests query. The unknown ESTOQUE_VELHO file reuses the same layout.
QList<ParadoxFieldLayout> brandFields()
{
    return {{"Cod_Marca", pxfAlpha, 5}, {"Descricao", pxfAlpha, 40}};
}

} // namespace

// Each test writes Paradox files into a QTemporaryDir and imports the folder into the database
// TEST_DATABASE gives for the row's backend. It then checks the per-file outcomes and the rows
// stored.
class TestParadoxImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void codePages_data();
    void codePages();
    // Rows come from testing::addBackendRows; the test slot fetches a backend column from them.
    void everyFieldType_data() { testing::addBackendRows(); }
    void everyFieldType();
    void repeatedKey_data();
    void repeatedKey();
    void tableWithRows_data();
    void tableWithRows();
    void blankKey_data() { testing::addBackendRows(); }
    void blankKey();
    void unreadableAndUnknownFiles_data() { testing::addBackendRows(); }
    void unreadableAndUnknownFiles();
    void damagedTables_data();
    void damagedTables();
};

// Decoding needs no database, so this table has no backend column. The row with code page 0 holds
// the rule that an unset page decodes as 1252.
void TestParadoxImport::codePages_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("text");
    QTest::newRow("850 accents") << acucar850 << 850 << QStringLiteral("Pão de Açúcar");
    QTest::newRow("1252 accents") << acucar1252 << 1252 << QStringLiteral("Pão de Açúcar");
    QTest::newRow("850 upper half ends") << QByteArray("\xb5\xff") << 850
                                         << QStringLiteral("Á\u00a0");
    QTest::newRow("1252 quotes and euro") << QByteArray("\x93\x80\x94") << 1252
                                          << QStringLiteral("“€”");
    QTest::newRow("unset page is 1252") << acao1252 << 0 << QStringLiteral("Ação");
}

void TestParadoxImport::codePages()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, codePage);
    QFETCH(QString, text);
    QCOMPARE(importing::decodeCodePage(bytes, codePage), text);
}

void TestParadoxImport::everyFieldType()
{
    QFETCH(QString, backend);
    TEST_DATABASE(db, backend);
    QTemporaryDir folder;
    // Eight header bytes followed by 3000 filler bytes, 3008 in all. They are compared byte for
    // byte after the import, so the graphic field must come back as raw bytes, not text.
    const QByteArray logo = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(3000, '\x7f');
    const QByteArray remark = longRemark(acao850);
    // Settings of a company: numbers, text in code page 850, a memo and a graphic in the blob
    // file, a logical, and a field the system does not have.
    QVERIFY(testing::writeParadoxTable(
        folder.filePath(QStringLiteral("PARAMETROSEMPRESA.DB")),
        {{"filial", pxfShort, 2},
         {"CodParametro", pxfLong, 4},
         {"DescParametro", pxfAlpha, 100},
         {"ValorNumerico", pxfNumber, 8},
         {"ValorWide", pxfMemoBLOb, 20},
         {"ValorOleObject", pxfGraphic, 20},
         {"ValorBoolean", pxfLogical, 1},
         {"Obsoleto", pxfAlpha, 10}},
        {{qint64(1), qint64(7), acucar850, 12.75, remark, logo, true, QByteArray("x")},
         {qint64(1), qint64(8), QVariant(), QVariant(), QVariant(), QVariant(), false,
          QVariant()}},
        850));
    // Invoices in code page 1252: dates, a timestamp, a logical left empty.
    QVERIFY(testing::writeParadoxTable(
        folder.filePath(QStringLiteral("notas.db")),
        {{"Filial", pxfShort, 2},
         {"Num_Nota", pxfLong, 4},
         {"Tipo_Nota", pxfShort, 2},
         {"Cod_Clifor", pxfLong, 4},
         {"DT_ENTRADA", pxfDate, 4},
         {"Sequencial", pxfTimestamp, 8},
         {"Anulada", pxfLogical, 1}},
        {{qint64(1), qint64(501), qint64(1), qint64(42), QDate(2024, 2, 29),
          QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58)), QVariant()}},
        1252));
    // Renewals: a time, an auto-increment number kept as the file has it, money.
    QVERIFY(testing::writeParadoxTable(
        folder.filePath(QStringLiteral("RenovCli.DB")),
        {{"Filial", pxfShort, 2},
         {"Cod_Clifor", pxfLong, 4},
         {"Data_Renov", pxfDate, 4},
         {"Hora_Renov", pxfTime, 4},
         {"Usuario", pxfAlpha, 6},
         {"Sequencia", pxfAutoInc, 4}},
        {{qint64(1), qint64(42), QDate(1901, 1, 1), QTime(7, 5, 9), acao1252, qint64(17)}},
        1252));
    // Money in a currency field. queryRows later renders 1234.56 as 1.234,56, with a dot grouping
    // thousands and a comma before the cents.
    QVERIFY(testing::writeParadoxTable(
        folder.filePath(QStringLiteral("Duplicat.DB")),
        {{"Filial", pxfShort, 2},
         {"SISTEMA", pxfAlpha, 1},
         {"Cod_Clifor", pxfLong, 4},
         {"DUPLICATA", pxfAlpha, 10},
         {"DATA_ENT", pxfDate, 4},
         {"VALOR", pxfCurrency, 8}},
        {{qint64(1), QByteArray("0"), qint64(42), QByteArray("501/1"), QDate(2024, 3, 1),
          1234.56}},
        1252));

    const QList<ParadoxTableOutcome> outcomes = importFolder(folder.path());
    // Each of the four tables must have an outcome, be done, and import as many rows as were read,
    // so no row was dropped quietly.
    for (const QString &file : {QStringLiteral("PARAMETROSEMPRESA.DB"), QStringLiteral("notas.db"),
                                QStringLiteral("RenovCli.DB"), QStringLiteral("Duplicat.DB")}) {
        const ParadoxTableOutcome *o = outcomeOf(outcomes, file);
        QVERIFY2(o, qPrintable(file));
        QVERIFY2(o->done, qPrintable(file + QStringLiteral(": ") + o->notes.join('\n')));
        QCOMPARE(o->imported, o->read);
    }
    // The field with no column in the system does not stop the import; the notes name it instead.
    QVERIFY(outcomeOf(outcomes, QStringLiteral("PARAMETROSEMPRESA.DB"))
                ->notes.join('\n')
                .contains(QStringLiteral("Obsoleto")));

    store::Query settings(QStringLiteral("NORVAK"));
    settings.setSql(QStringLiteral("SELECT * FROM ParametrosEmpresa ORDER BY CodParametro"));
    QVERIFY(settings.open().ok());
    // Ordered by CodParametro, the first record is code 7 with every value filled. The second,
    // after next(), is code 8: its empty fields must come back NULL, while its false logical stays
    // false.
    QCOMPARE(settings.recordCount(), 2);
    QCOMPARE(settings.fieldByName(QStringLiteral("DescParametro")).value().toString(),
             QStringLiteral("Pão de Açúcar"));
    QCOMPARE(settings.fieldByName(QStringLiteral("ValorNumerico")).asFloat(), 12.75);
    QCOMPARE(settings.fieldByName(QStringLiteral("ValorWide")).value().toString(),
             decoded(remark, 850));
    QCOMPARE(settings.fieldByName(QStringLiteral("ValorOleObject")).value().toByteArray(), logo);
    QCOMPARE(settings.fieldByName(QStringLiteral("ValorBoolean")).value(), QVariant(true));
    settings.next();
    QVERIFY(settings.fieldByName(QStringLiteral("DescParametro")).value().isNull());
    QVERIFY(settings.fieldByName(QStringLiteral("ValorNumerico")).value().isNull());
    QVERIFY(settings.fieldByName(QStringLiteral("ValorWide")).value().isNull());
    QCOMPARE(settings.fieldByName(QStringLiteral("ValorBoolean")).value(), QVariant(false));

    store::Query invoice(QStringLiteral("NORVAK"));
    invoice.setSql(QStringLiteral("SELECT DT_ENTRADA, Sequencial, Anulada FROM Notas"));
    QVERIFY(invoice.open().ok());
    // 2024-02-29 checks that a leap day survives the date conversion. The logical Anulada was left
    // empty, so it must read as NULL, not false.
    QCOMPARE(invoice.field(0).asDate(), QDate(2024, 2, 29));
    QCOMPARE(invoice.field(1).value().toDateTime(),
             QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58)));
    QVERIFY(invoice.field(2).value().isNull());

    store::Query renewal(QStringLiteral("NORVAK"));
    renewal.setSql(QStringLiteral("SELECT Data_Renov, Hora_Renov, Usuario, Sequencia FROM "
                                  "RenovCli"));
    QVERIFY(renewal.open().ok());
    // Usuario was written in code page 1252 and must decode to the same text as the 850 fields
    // above.
    QCOMPARE(renewal.field(0).asDate(), QDate(1901, 1, 1));
    QCOMPARE(renewal.field(1).value().toTime(), QTime(7, 5, 9));
    QCOMPARE(renewal.field(2).asString(), QStringLiteral("Ação"));
    // The auto-increment value 17 is kept as the file has it, not renumbered.
    QCOMPARE(renewal.field(3).asInteger(), 17);

    // queryRows joins each row's columns with a bar, one string per row.
    QCOMPARE(testing::queryRows(QStringLiteral("SELECT DUPLICATA, VALOR FROM Duplicat")),
             QStringList{QStringLiteral("501/1|1.234,56")});
}

void TestParadoxImport::repeatedKey_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("skip");
    QTest::addColumn<bool>("done");
    QTest::addColumn<QStringList>("rows");
    testing::forEachBackend([](const QString &backend) {
        // Without skipDuplicates the repeated key stops the table: done is false and EXMARCA is
        // left empty, as the empty list shows. With the flag, the third row is skipped and the
        // first two are kept.
        testing::backendRow(backend, "stopped") << backend << false << false << QStringList();
        testing::backendRow(backend, "skipped with the flag")
            << backend << true << true
            << QStringList{QStringLiteral("AB|Primeira"), QStringLiteral("CD|Outra")};
    });
}

void TestParadoxImport::repeatedKey()
{
    QFETCH(QString, backend);
    QFETCH(bool, skip);
    QFETCH(bool, done);
    QFETCH(QStringList, rows);
    TEST_DATABASE(db, backend);
    QTemporaryDir folder;
    // Row 3 repeats the key AB of row 1.
    QVERIFY(testing::writeParadoxTable(folder.filePath(QStringLiteral("EXMARCA.DB")),
                                       brandFields(),
                                       {{QByteArray("AB"), QByteArray("Primeira")},
                                        {QByteArray("CD"), QByteArray("Outra")},
                                        {QByteArray("AB"), QByteArray("Repetida")}},
                                       1252));
    const QList<ParadoxTableOutcome> outcomes = importFolder(folder.path(), false, skip);
    const ParadoxTableOutcome *o = outcomeOf(outcomes, QStringLiteral("EXMARCA.DB"));
    QVERIFY(o);
    QCOMPARE(o->done, done);
    const QString notes = o->notes.join('\n');
    // In both cases the notes name the row number and the repeated key.
    QVERIFY2(notes.contains(QStringLiteral("Linha 3")) && notes.contains(QStringLiteral("AB")),
             qPrintable(notes));
    // Skipping counts 1 skipped and 2 imported. Stopping imports nothing, not even the two rows
    // before the repeat.
    QCOMPARE(o->skipped, skip ? 1 : 0);
    QCOMPARE(o->imported, skip ? 2 : 0);
    QCOMPARE(testing::queryRows(
                 QStringLiteral("SELECT Cod_Marca, Descricao FROM EXMARCA ORDER BY Cod_Marca")),
             rows);
}

void TestParadoxImport::tableWithRows_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QStringList>("rows");
    testing::forEachBackend([](const QString &backend) {
        testing::backendRow(backend, "left as it is")
            << backend << false << QStringList{QStringLiteral("ZZ|Da casa")};
        testing::backendRow(backend, "replaced with the flag")
            << backend << true << QStringList{QStringLiteral("AB|Do arquivo")};
    });
}

void TestParadoxImport::tableWithRows()
{
    QFETCH(QString, backend);
    QFETCH(bool, replace);
    QFETCH(QStringList, rows);
    TEST_DATABASE(db, backend);
    // A row already in the table decides the case. Without replace the import refuses the table
    // and ZZ stays; with replace ZZ is gone and only the file's AB remains.
    QVERIFY(db.database()
                ->execute(QStringLiteral("INSERT INTO EXMARCA (Cod_Marca, Descricao) VALUES "
                                         "('ZZ', 'Da casa')"),
                          {})
                .ok());
    QTemporaryDir folder;
    QVERIFY(testing::writeParadoxTable(folder.filePath(QStringLiteral("EXMARCA.DB")),
                                       brandFields(),
                                       {{QByteArray("AB"), QByteArray("Do arquivo")}}, 1252));
    const QList<ParadoxTableOutcome> outcomes = importFolder(folder.path(), replace);
    const ParadoxTableOutcome *o = outcomeOf(outcomes, QStringLiteral("EXMARCA.DB"));
    QVERIFY(o);
    QCOMPARE(o->done, replace);
    // The refusal note gives the number of rows found, here 1.
    if (!replace)
        QVERIFY(o->notes.join('\n').contains(QStringLiteral("já tem 1 registros")));
    QCOMPARE(testing::queryRows(
                 QStringLiteral("SELECT Cod_Marca, Descricao FROM EXMARCA ORDER BY Cod_Marca")),
             rows);
}

// A blank code is a code like any other: stored as empty text, as the registries store it.
void TestParadoxImport::blankKey()
{
    QFETCH(QString, backend);
    TEST_DATABASE(db, backend);
    QTemporaryDir folder;
    // The first row's code is NULL in the file.
    QVERIFY(testing::writeParadoxTable(folder.filePath(QStringLiteral("EXMARCA.DB")),
                                       brandFields(),
                                       {{QVariant(), QByteArray("Sem marca")},
                                        {QByteArray("AB"), QByteArray("Outra")}},
                                       1252));
    const QList<ParadoxTableOutcome> outcomes = importFolder(folder.path());
    const ParadoxTableOutcome *o = outcomeOf(outcomes, QStringLiteral("EXMARCA.DB"));
    QVERIFY(o);
    QVERIFY2(o->done, qPrintable(o->notes.join('\n')));
    // The row must be found by comparing with empty text, so it was stored as '' and not as NULL.
    QCOMPARE(testing::queryRows(QStringLiteral("SELECT Descricao FROM EXMARCA WHERE Cod_Marca = ''")),
             QStringList{QStringLiteral("Sem marca")});
}

void TestParadoxImport::unreadableAndUnknownFiles()
{
    QFETCH(QString, backend);
    TEST_DATABASE(db, backend);
    QTemporaryDir folder;
    // A table file cut short: its header promises more than is there.
    QVERIFY(testing::writeParadoxTable(folder.filePath(QStringLiteral("EXTIPO.DB")),
                                       {{"Cod_Tipo", pxfAlpha, 8}, {"Descricao", pxfAlpha, 30}},
                                       {{QByteArray("PQS"), QByteArray("Pó químico")}}, 1252));
    // After writing, the file is cut down to its first 100 bytes.
    QFile cut(folder.filePath(QStringLiteral("EXTIPO.DB")));
    QVERIFY(cut.open(QIODevice::ReadWrite));
    QVERIFY(cut.resize(100));
    cut.close();
    // 5000 bytes of one repeated value, with no table structure, under a system table's name.
    QFile garbage(folder.filePath(QStringLiteral("EXMODELO.DB")));
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(5000, '\xab'));
    garbage.close();
    // A valid file whose name matches no system table.
    QVERIFY(testing::writeParadoxTable(folder.filePath(QStringLiteral("ESTOQUE_VELHO.DB")),
                                       brandFields(), {{QByteArray("AB"), QByteArray("x")}},
                                       1252));
    const QList<ParadoxTableOutcome> outcomes = importFolder(folder.path());
    // Both broken files are refused, each with a note naming its file.
    for (const QString &file : {QStringLiteral("EXTIPO.DB"), QStringLiteral("EXMODELO.DB")}) {
        const ParadoxTableOutcome *o = outcomeOf(outcomes, file);
        QVERIFY2(o, qPrintable(file));
        QVERIFY(!o->done);
        QVERIFY2(o->notes.join('\n').contains(file), qPrintable(o->notes.join('\n')));
    }
    const ParadoxTableOutcome *unknown = outcomeOf(outcomes, QStringLiteral("ESTOQUE_VELHO.DB"));
    QVERIFY(unknown);
    // An unknown file still gets an outcome, with an empty table name and a note saying it is not
    // a system table.
    QVERIFY(unknown->table.isEmpty());
    QVERIFY(unknown->notes.join('\n').contains(QStringLiteral("Não é uma tabela do sistema")));
    // The refused tables stay empty.
    QCOMPARE(testing::queryRows(QStringLiteral("SELECT COUNT(*) FROM EXTIPO")),
             QStringList{QStringLiteral("0")});
    QCOMPARE(testing::queryRows(QStringLiteral("SELECT COUNT(*) FROM EXMODELO")),
             QStringList{QStringLiteral("0")});
}

namespace {

// Spoils a table file the way a failing disk or a crashed writer does.
void damage(QByteArray &file, const QString &how)
{
    // Reads a little-endian 16-bit value at a byte offset, low byte first; setWord writes one the
    // same way.
    const auto word = [&](int at) {
        return int(quint8(file[at])) | int(quint8(file[at + 1])) << 8;
    };
    const auto setWord = [&](qint64 at, int value) {
        file[at] = char(value & 0xff);
        file[at + 1] = char((value >> 8) & 0xff);
    };
    // The header size is the word at offset 0x02.
    const qint64 headerSize = word(0x02);
    // The block size is the byte at 0x05 counted in units of 1024, so a byte of 2 means 2048.
    const qint64 blockSize = qint64(quint8(file[0x05])) * 1024;
    // Offset where block n begins, counting from 1. With a 2048-byte header and 2048-byte blocks,
    // block(3) is 2048 + 2 * 2048 = 6144.
    const auto block = [&](int number) { return headerSize + (number - 1) * blockSize; };
    // The chain cases overwrite a block's first word with another block number: 2 in block 3, 1 in
    // block 1, or 0x7fff (32767) in block 2. The record count at 0x06 becomes 2147483647.
    // Truncations drop the last 1000 bytes, everything from headerSize on, or everything from 0x40
    // on. For "flipped byte XX", mid(13) skips the 13 characters of the prefix and reads XX as
    // hex; that byte has every bit inverted. An unrecognised kind leaves the bytes unchanged.
    if (how == QLatin1String("chain looping back"))
        setWord(block(3), 2); // the third block leads back to the second
    else if (how == QLatin1String("chain looping on itself"))
        setWord(block(1), 1);
    else if (how == QLatin1String("chain past the file"))
        setWord(block(2), 0x7fff);
    else if (how == QLatin1String("absurd record count"))
        file.replace(0x06, 4, QByteArray("\xff\xff\xff\x7f", 4));
    else if (how == QLatin1String("truncated in the blocks"))
        file.truncate(file.size() - 1000);
    else if (how == QLatin1String("truncated after the header"))
        file.truncate(headerSize);
    else if (how == QLatin1String("truncated in the header"))
        file.truncate(0x40);
    else if (how.startsWith(QLatin1String("flipped byte ")))
        file[how.mid(13).toInt(nullptr, 16)] = char(~quint8(file[how.mid(13).toInt(nullptr, 16)]));
}

} // namespace

// A damaged table is refused by name before any of it is read, and quickly: a chain of blocks
// that loops, a header that does not add up, a file cut short. The database is left as it was.
void TestParadoxImport::damagedTables_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("how");
    testing::forEachBackend([](const QString &backend) {
        // Every kind of damage runs once per backend. The hex after "flipped byte " is the offset
        // that damage() inverts.
        for (const char *how :
             {"chain looping back", "chain looping on itself", "chain past the file",
              "absurd record count", "truncated in the blocks", "truncated after the header",
              "truncated in the header",
              "flipped byte 00",  // record size
              "flipped byte 02",  // header size
              "flipped byte 05",  // block size
              "flipped byte 0c",  // blocks in the file
              "flipped byte 0e",  // first block
              "flipped byte 21",  // field count
              "flipped byte 39",  // file version
              "flipped byte 78",  // first field's type
              "flipped byte 79"}) // first field's size
            testing::backendRow(backend, how) << backend << QString::fromLatin1(how);
    });
}

void TestParadoxImport::damagedTables()
{
    QFETCH(QString, backend);
    QFETCH(QString, how);
    TEST_DATABASE(db, backend);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("EXMARCA.DB"));
    // Enough rows for several blocks.
    QVERIFY(testing::writeParadoxTable(
        path, brandFields(), 300,
        [](int i) {
            // Row i's code is i as text, which fits the 5-character code field for any index below
            // 100000; its description is "Marca i".
            return QVariantList{QByteArray::number(i),
                                QByteArray("Marca ") + QByteArray::number(i)};
        },
        1252));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The whole file is read, damaged in memory, and written back over itself. resize(0) drops the
    // old contents so a truncated version leaves no old tail, seek(0) rewinds, and the write must
    // cover every byte.
    QByteArray bytes = file.readAll();
    damage(bytes, how);
    QVERIFY(file.resize(0));
    QVERIFY(file.seek(0));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    const QList<ParadoxTableOutcome> outcomes = importFolder(folder.path());
    const ParadoxTableOutcome *o = outcomeOf(outcomes, QStringLiteral("EXMARCA.DB"));
    QVERIFY(o);
    // Whatever the damage, the table is refused outright: nothing imported, a note naming the
    // file's full path, and EXMARCA still empty.
    QVERIFY(!o->done);
    QCOMPARE(o->imported, 0);
    const QString notes = o->notes.join('\n');
    QVERIFY2(notes.contains(path), qPrintable(notes));
    QCOMPARE(testing::queryRows(QStringLiteral("SELECT COUNT(*) FROM EXMARCA")),
             QStringList{QStringLiteral("0")});
}

QTEST_GUILESS_MAIN(TestParadoxImport)
#include "tst_paradoximport.moc"
