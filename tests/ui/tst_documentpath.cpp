// Where the document dialogs propose to write, and the question before a file is replaced.

#include "store/prompt.h"
#include "ui/documentpath.h"
#include "ui/workstation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_DocumentPath : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void proposedFolder_data();
    void proposedFolder();
    void replacingAsksFirst_data();
    void replacingAsksFirst();

private:
    // Names the documents folder in the user's XDG folder list.
    void setDocumentsFolder(const QString &folder);
    QString path(const QString &name) const { return QDir(m_root.path()).filePath(name); }

    QTemporaryDir m_root;
};

void tst_DocumentPath::initTestCase()
{
    QVERIFY(m_root.isValid());
    // The user's folders and this workstation's settings are the test's own.
    QVERIFY(QDir().mkpath(path(QStringLiteral("config"))));
    qputenv("XDG_CONFIG_HOME", path(QStringLiteral("config")).toUtf8());
    QVERIFY(QDir().mkpath(path(QStringLiteral("Documentos"))));
    QVERIFY(QDir().mkpath(path(QStringLiteral("relatorios"))));
}

void tst_DocumentPath::init()
{
    QFile::remove(ui::workstationSettingsPath());
    setDocumentsFolder(path(QStringLiteral("Documentos")));
}

void tst_DocumentPath::setDocumentsFolder(const QString &folder)
{
    QFile list(path(QStringLiteral("config/user-dirs.dirs")));
    QVERIFY(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
    list.write("XDG_DOCUMENTS_DIR=\"" + folder.toUtf8() + "\"\n");
}

void tst_DocumentPath::proposedFolder_data()
{
    QTest::addColumn<QString>("documents"); // the XDG documents folder, under the root
    QTest::addColumn<QString>("lastFolder"); // chosen in an earlier dialog; empty: none yet
    QTest::addColumn<QString>("expected");   // the folder proposed, under the root; "~": home

    QTest::newRow("first time: the documents folder") << "Documentos" << "" << "Documentos";
    QTest::newRow("then the last folder used") << "Documentos" << "relatorios" << "relatorios";
    QTest::newRow("last folder removed since: the documents folder")
        << "Documentos" << "removida" << "Documentos";
    QTest::newRow("no documents folder yet: home") << "naoexiste" << "" << "~";
}

void tst_DocumentPath::proposedFolder()
{
    QFETCH(QString, documents);
    QFETCH(QString, lastFolder);
    QFETCH(QString, expected);
    setDocumentsFolder(path(documents));
    prompt::ScriptedService prompts;
    if (!lastFolder.isEmpty()) {
        QDir().mkpath(path(lastFolder));
        prompts.answerFile(path(lastFolder + QStringLiteral("/antes.pdf")));
        QCOMPARE(ui::documentSavePath(QStringLiteral("Salvar PDF"), QStringLiteral("antes.pdf"),
                                      {}),
                 path(lastFolder + QStringLiteral("/antes.pdf")));
        if (lastFolder == QLatin1String("removida"))
            QVERIFY(QDir(path(lastFolder)).removeRecursively());
    }

    // Cancelled: nothing chosen, and the folder proposed is remembered no differently.
    QCOMPARE(ui::documentSavePath(QStringLiteral("Salvar PDF"), QStringLiteral("Vencimentos.pdf"),
                                  QStringLiteral("Arquivos PDF (*.pdf)")),
             QString());
    const QString folder = expected == QLatin1String("~") ? QDir::homePath() : path(expected);
    QCOMPARE(prompts.proposedFiles().last(),
             QDir(folder).filePath(QStringLiteral("Vencimentos.pdf")));
}

void tst_DocumentPath::replacingAsksFirst_data()
{
    QTest::addColumn<QString>("target");     // "new", "existing" or "device"
    QTest::addColumn<QList<int>>("answers"); // to the questions, in order
    QTest::addColumn<int>("dialogs");        // the save dialogs shown
    QTest::addColumn<bool>("chosen");        // the target is what the routine answers

    QTest::newRow("a new file: no question") << "new" << QList<int>{} << 1 << true;
    QTest::newRow("an existing file, replaced") << "existing" << QList<int>{prompt::Yes} << 1
                                                << true;
    // Not replaced: the dialog comes back, and then the user cancels it.
    QTest::newRow("an existing file, kept") << "existing" << QList<int>{prompt::No} << 2 << false;
    QTest::newRow("a device is no file to replace") << "device" << QList<int>{} << 1 << true;
}

void tst_DocumentPath::replacingAsksFirst()
{
    QFETCH(QString, target);
    QFETCH(QList<int>, answers);
    QFETCH(int, dialogs);
    QFETCH(bool, chosen);
    QString file = path(QStringLiteral("relatorios/%1.pdf").arg(target));
    if (target == QLatin1String("device")) {
        file = QStringLiteral("/dev/null");
    } else if (target == QLatin1String("existing")) {
        QFile existing(file);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("antigo");
    }
    prompt::ScriptedService prompts;
    prompts.answerFile(file);
    for (const int answer : answers)
        prompts.answer(prompt::Button(answer));

    const QString path = ui::documentSavePath(QStringLiteral("Salvar PDF"),
                                              QStringLiteral("Relatorio.pdf"), {});
    QCOMPARE(path, chosen ? file : QString());
    QCOMPARE(prompts.proposedFiles().size(), dialogs);
    QStringList questions;
    for (const prompt::Message &message : prompts.messages()) {
        if (message.kind == prompt::Kind::Confirmation)
            questions.append(message.text);
    }
    QCOMPARE(questions.size(), answers.size());
    for (const QString &question : std::as_const(questions))
        QCOMPARE(question, QStringLiteral("O arquivo %1 já existe.\rDeseja substituí-lo?")
                               .arg(QDir::toNativeSeparators(file)));
    // The dialog that came back proposed the file the user had chosen.
    if (dialogs > 1)
        QCOMPARE(prompts.proposedFiles().at(1), file);
    if (target == QLatin1String("existing"))
        QFile::remove(file);
}

QTEST_MAIN(tst_DocumentPath)
#include "tst_documentpath.moc"
