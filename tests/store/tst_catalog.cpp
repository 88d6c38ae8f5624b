/*
 * Checks the store's catalog of declared tables, as the data and maker tables list it. allTables
 * joins both lists so the uniqueness and shape checks cover them together. The other checks pin
 * single facts through findDeclaredTable: a field at a position with its type, width and display
 * format, a primary key, an index, and which spellings of a table name find a declaration. Each
 * `_data` function fills rows that the slot of the same name reads with QFETCH, and the tests
 * share no state.
 */
#include "store/catalog.h"

#include <QSet>
#include <QTest>

using namespace store;

// QTest data columns and QFETCH need these types registered with the meta-type system; without it
// addColumn<FieldType> and addColumn<TableDef> do not compile.
Q_DECLARE_METATYPE(store::FieldType)
Q_DECLARE_METATYPE(store::TableDef)

namespace {

// A name repeated between the data list and the maker list counts as a duplicate, because both are
// walked as one list.
QList<TableDef> allTables()
{
    return dataTables() + makerTables();
}

// Duplicates are kept rather than merged: key Filial;Cod_Clifor plus index Filial;NOME gives four
// names with Filial twice, and each is checked on its own.
QStringList keyAndIndexFields(const TableDef &def)
{
    QStringList fields = def.primaryKey;
    for (const IndexDef &index : def.indexes)
        fields += index.fields;
    return fields;
}

} // namespace

class tst_Catalog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tableNamesAreUnique();
    void tableIsWellFormed_data();
    void tableIsWellFormed();
    void fieldLayout_data();
    void fieldLayout();
    void primaryKey_data();
    void primaryKey();
    void findDeclaredTable_data();
    void findDeclaredTable();
};

// Two declarations of one SQL table would make opening a database create only one of them
// and field lookups answer from the wrong one.
void tst_Catalog::tableNamesAreUnique()
{
    // Names are stored exactly as declared; the lower-case check below makes that enough to catch
    // two names differing only in case.
    QSet<QString> seen;
    for (const TableDef &def : allTables()) {
        QVERIFY2(!def.name.isEmpty(), "a table without a name");
        QCOMPARE(def.name, def.name.toLower());
        QVERIFY2(!seen.contains(def.name), qPrintable(def.name));
        seen.insert(def.name);
    }
}

void tst_Catalog::tableIsWellFormed_data()
{
    // One row per declared table, tagged with its SQL name, so a failure names the table at fault.
    QTest::addColumn<TableDef>("def");
    for (const TableDef &def : allTables())
        QTest::newRow(qPrintable(def.name)) << def;
}

void tst_Catalog::tableIsWellFormed()
{
    QFETCH(TableDef, def);
    QVERIFY(!def.fields.isEmpty());
    QVERIFY2(!def.primaryKey.isEmpty(), "editing needs a key to find the row again");

    QSet<QString> names;
    for (const FieldDef &field : def.fields) {
        // A field spelt "Nome" and one spelt "NOME" count as the same name here and fail as a
        // duplicate.
        const QString lower = field.name.toLower();
        QVERIFY2(!names.contains(lower), qPrintable(field.name)); // lookup ignores case
        names.insert(lower);
        // 255: the widest text the suite's tables hold (an e-mail contact's address).
        if (field.type == FieldType::Text)
            QVERIFY2(field.width >= 1 && field.width <= 255, qPrintable(field.name));
        else
            QVERIFY2(field.width == 0, qPrintable(field.name));
    }

    // A key or index that names a misspelt field fails with "<name> is not a field" instead of at
    // run time.
    for (const QString &name : keyAndIndexFields(def))
        QVERIFY2(def.field(name), qPrintable(name + QStringLiteral(" is not a field")));

    // Index names must also be unique ignoring case, and neither empty nor "primary" in any case.
    QSet<QString> indexNames;
    for (const IndexDef &index : def.indexes) {
        QVERIFY(!index.fields.isEmpty());
        const QString lower = index.name.toLower();
        QVERIFY2(!lower.isEmpty() && lower != QLatin1String("primary"), qPrintable(index.name));
        QVERIFY2(!indexNames.contains(lower), qPrintable(index.name));
        indexNames.insert(lower);
        // index() must hand back the address of this very element of def.indexes, not a copy, when
        // given the stored name.
        QCOMPARE(def.index(index.name), &index);
    }
}

void tst_Catalog::fieldLayout_data()
{
    // Each row pins one field: the table, its total field count, the field's position, name, type,
    // width and display format; non-text fields have width 0.
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("fieldCount");
    QTest::addColumn<int>("position"); // 1-based, as the record layouts count
    QTest::addColumn<QString>("field");
    QTest::addColumn<FieldType>("type");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("displayFormat");

    // The company logo sits among fields the other programs of the suite rely on by position.
    QTest::newRow("company logo") << "Filial.DB" << 116 << 102 << "Logomarca" << FieldType::Blob
                                  << 0 << "";
    QTest::newRow("company first")
        << "Filial.DB" << 116 << 1 << "Filial" << FieldType::Integer << 0 << "";
    QTest::newRow("company last") << "Filial.DB" << 116 << 116 << "NumLotePcp" << FieldType::Integer
                                  << 0 << "";
    QTest::newRow("company percentage")
        << "Filial.DB" << 116 << 100 << "PercIcmsSimples" << FieldType::Float << 0 << "#0.00000";
    QTest::newRow("company justification")
        << "Filial.DB" << 116 << 112 << "JustEmiNfeContingencia" << FieldType::Text << 200 << "";
    QTest::newRow("maker code") << "empresa.DB" << 7 << 1 << "Codigo" << FieldType::SmallInt << 0
                                << "000";
    QTest::newRow("partner name") << "CLIFOR.DB" << 105 << 4 << "NOME" << FieldType::Text << 40
                                  << "";
    // The same declaration is reached through "CLIFOR.DB", "Clifor.db" and the bare "clifor".
    QTest::newRow("partner document")
        << "Clifor.db" << 105 << 31 << "CGC" << FieldType::Text << 14 << "";
    QTest::newRow("partner e-mail")
        << "clifor" << 105 << 63 << "E_Mail" << FieldType::Text << 40 << "";
    // The display format is compared as exact text, e.g. "###,###,##0.00" for the credit limit.
    QTest::newRow("partner credit")
        << "CLIFOR.DB" << 105 << 39 << "LIMITCRED" << FieldType::Float << 0 << "###,###,##0.00";
    QTest::newRow("partner active")
        << "CLIFOR.DB" << 105 << 72 << "Ativo" << FieldType::Boolean << 0 << "";
    QTest::newRow("partner last") << "CLIFOR.DB" << 105 << 105 << "ListaPrecoPref"
                                  << FieldType::Integer << 0 << "";
    QTest::newRow("seal") << "EXEQUIP.DB" << 18 << 10 << "Inmetro" << FieldType::Text << 15 << "";
    QTest::newRow("loose cylinder seal")
        << "ExDivers.db" << 15 << 5 << "Selo" << FieldType::Text << 15 << "";
    QTest::newRow("type capacity")
        << "EXTIPO.db" << 5 << 4 << "Capacidade" << FieldType::Text << 8 << "";
    QTest::newRow("change log name")
        << "Sped_AlteraClifor.DB" << 15 << 5 << "Nome" << FieldType::Text << 100 << "";
    QTest::newRow("code ranges company")
        << "Limitcod.DB" << 22 << 22 << "Filial" << FieldType::SmallInt << 0 << "";
    QTest::newRow("invoice total")
        << "Notas.DB" << 113 << 19 << "VLR_NOTA" << FieldType::Float << 0 << "";
    QTest::newRow("item description")
        << "NOTAI.DB" << 92 << 19 << "DESCR_PROD" << FieldType::Text << 60 << "";
    QTest::newRow("delivery address")
        << "NOTAS3.DB" << 78 << 78 << "CodEnderecoDestNFe" << FieldType::Integer << 0 << "";
}

void tst_Catalog::fieldLayout()
{
    QFETCH(QString, table);
    QFETCH(int, fieldCount);
    QFETCH(int, position);
    QFETCH(QString, field);
    QFETCH(FieldType, type);
    QFETCH(int, width);
    QFETCH(QString, displayFormat);

    const TableDef *def = store::findDeclaredTable(table);
    QVERIFY(def);
    // QCOMPARE returns from the test on a mismatch, so at() below only runs once the table has
    // exactly fieldCount fields, and no row's position exceeds its count.
    QCOMPARE(def->fields.size(), fieldCount);
    // Position 102 reads fields[101]; position 1 reads the first field.
    const FieldDef &f = def->fields.at(position - 1);
    QCOMPARE(f.name, field);
    QCOMPARE(f.type, type);
    QCOMPARE(f.width, width);
    QCOMPARE(f.displayFormat, displayFormat);
}

void tst_Catalog::primaryKey_data()
{
    // Key and index fields come as semicolon lists and are split by splitFieldList; an empty index
    // column means only the primary key is checked.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("indexFields");

    QTest::newRow("partners by name") << "CLIFOR.DB"
                                      << "Filial;Cod_Clifor"
                                      << "Nome do Cliente/Fornecedo"
                                      << "Filial;NOME";
    QTest::newRow("partners by kind") << "CLIFOR.DB"
                                      << "Filial;Cod_Clifor"
                                      << "Tipo/Cgc"
                                      << "Filial;Tipo;CGC";
    QTest::newRow("partners by seller") << "CLIFOR.DB"
                                        << "Filial;Cod_Clifor"
                                        << "Vendedor/Cidade/Nome"
                                        << "Filial;Cod_Vend1;CIDADE;NOME";
    // Readers take the first field alone for all extinguishers of a client.
    QTest::newRow("extinguishers") << "EXEQUIP.DB"
                                   << "Cod_CliFor;Cod_Predio;Num_Ordem"
                                   << ""
                                   << "";
    // Seal history is keyed by Sequencia alone, while its Equipamento index orders rows by client,
    // building, order and then Sequencia.
    QTest::newRow("seal history") << "HistSelo.db"
                                  << "Sequencia"
                                  << "Equipamento"
                                  << "Cod_Clifor;Cod_Predio;Num_Ordem;Sequencia";
    QTest::newRow("children") << "FILHOS.DB"
                              << "Filial;Cod_Clifor;Numero"
                              << ""
                              << "";
    QTest::newRow("change log per day") << "Sped_AlteraClifor.DB"
                                        << "Filial;Cod_Clifor;Dt_Altera"
                                        << ""
                                        << "";
    QTest::newRow("countries") << "PAISES.DB"
                               << "CODIGO"
                               << "ID_NOME"
                               << "NOME";
    QTest::newRow("invoice items") << "Notai.DB"
                                   << "Filial;Num_Nota;Tipo_Nota;Cod_Clifor;DT_ENTRADA;Num_Item"
                                   << ""
                                   << "";
    QTest::newRow("company") << "Filial.DB"
                             << "Filial"
                             << ""
                             << "";
    QTest::newRow("maker companies") << "empresa.DB"
                                     << "Codigo"
                                     << ""
                                     << "";
}

void tst_Catalog::primaryKey()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QString, index);
    QFETCH(QString, indexFields);

    const TableDef *def = store::findDeclaredTable(table);
    QVERIFY(def);
    QCOMPARE(def->primaryKey, splitFieldList(key));
    if (!index.isEmpty()) {
        // The index name is upper-cased first, so a row passes only if index() finds "Tipo/Cgc"
        // when asked for "TIPO/CGC".
        const IndexDef *found = def->index(index.toUpper());
        QVERIFY(found);
        QCOMPARE(found->fields, splitFieldList(indexFields));
    }
}

void tst_Catalog::findDeclaredTable_data()
{
    QTest::addColumn<QString>("name");
    // A name given in any case, with an extension, quotes or a directory, resolves to the
    // lower-case SQL name.
    QTest::addColumn<QString>("expected"); // SQL name, empty when not declared

    QTest::newRow("file name") << "Filial.DB"
                               << "filial";
    QTest::newRow("other case") << "clifor.DB"
                                << "clifor";
    QTest::newRow("sql name") << "exequip"
                              << "exequip";
    // Surrounding double quotes are dropped before the lookup.
    QTest::newRow("quoted") << "\"ESTOQCFG.DB\""
                            << "estoqcfg";
    // Only the file name after the last backslash decides; the Windows directory part is ignored.
    QTest::newRow("windows path") << "C:\\arquivos de programas\\norvak\\empresa.DB"
                                  << "empresa";
    QTest::newRow("lower extension") << "EXMARCA.db"
                                     << "exmarca";
    // An unknown table and an empty name both give a null pointer.
    QTest::newRow("not declared") << "Desconhecida.DB"
                                  << "";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_Catalog::findDeclaredTable()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);

    const TableDef *def = store::findDeclaredTable(name);
    if (expected.isEmpty()) {
        QVERIFY(!def);
        return;
    }
    QVERIFY(def);
    QCOMPARE(def->name, expected);
    // The same declaration every time: datasets keep pointers to it.
    QCOMPARE(store::findDeclaredTable(expected.toUpper()), def);
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(tst_Catalog)

#include "tst_catalog.moc"
