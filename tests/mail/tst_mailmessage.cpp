/*
 * Checks the mail helpers and the notice helpers directly, without a server: header encoding,
 * address acceptance, composition of a whole message, parsing of the month typed for the notices,
 * and template filling. decodeWords undoes the encoded words, so headerText can compare a header
 * with the text it came from. Every check works on the returned bytes or strings alone.
 */
#include "extinguisher/expirynotices.h"
#include "mail/mailmessage.h"

#include <QTest>
#include <QTimeZone>

// The texts of a message as mail carries them, checked without a server.
class TestMailMessage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void headerText_data();
    void headerText();
    void addresses_data();
    void addresses();
    void composed();
    void noticeMonth_data();
    void noticeMonth();
    void noticeText();
};

namespace {

// The text of a header's encoded words, decoded again.
QString decodeWords(const QByteArray &header)
{
    QByteArray utf8;
    for (QByteArray word : header.split('\n')) {
        word = word.trimmed();
        if (!word.startsWith("=?UTF-8?B?"))
            return QString::fromLatin1(header);
        utf8 += QByteArray::fromBase64(word.mid(10, word.size() - 12));
    }
    return QString::fromUtf8(utf8);
}

} // namespace

// The line-break row must stay unencoded, with CR and LF each becoming a space, so no new header
// line can start. Text that already looks like an encoded word must itself be encoded. The long
// rows need more than one word.
void TestMailMessage::headerText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("plain"); // kept as typed
    QTest::addColumn<QString>("decoded");
    QTest::newRow("ascii") << "Vencimento de extintores" << true << "Vencimento de extintores";
    QTest::newRow("accents") << "Extintores São João - março" << false
                             << "Extintores São João - março";
    QTest::newRow("line break cannot start a header")
        << "Assunto\r\nBcc: outro@exemplo.com" << true << "Assunto  Bcc: outro@exemplo.com";
    QTest::newRow("looks encoded") << "=?UTF-8?B?abc?=" << false << "=?UTF-8?B?abc?=";
    QTest::newRow("long, many words")
        << QString(40, QChar(0x00e7)) + QStringLiteral(" ") + QString(40, QChar(0x00e3)) << false
        << QString(40, QChar(0x00e7)) + QStringLiteral(" ") + QString(40, QChar(0x00e3));
    QTest::newRow("characters beyond 16 bits")
        << QStringLiteral("Aviso \U0001F525\U0001F525\U0001F525 ") + QString(20, QChar(0x00e9))
        << false
        << QStringLiteral("Aviso \U0001F525\U0001F525\U0001F525 ") + QString(20, QChar(0x00e9));
}

// Each header must start with "=?" exactly when it is encoded. Any CR must belong to a CRLF-space
// fold, every line must be at most 75 characters once trimmed, every byte must be ASCII, and the
// decoded text must equal the expected text.
void TestMailMessage::headerText()
{
    QFETCH(QString, text);
    QFETCH(bool, plain);
    QFETCH(QString, decoded);
    const QByteArray header = mail::encodeHeaderText(text);
    QCOMPARE(!header.startsWith("=?"), plain);
    QVERIFY(!header.contains('\r') || header.contains("\r\n "));
    for (const QByteArray &line : header.split('\n')) {
        QVERIFY2(line.trimmed().size() <= 75, line.constData());
        for (char c : line)
            QVERIFY(uchar(c) < 128);
    }
    QCOMPARE(plain ? QString::fromLatin1(header) : decodeWords(header), decoded);
}

// Only a dotted domain after a single @, with no blanks, brackets, line breaks or non-ASCII
// characters, is accepted.
void TestMailMessage::addresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("usable");
    QTest::newRow("plain") << "compras@cliente.com.br" << true;
    QTest::newRow("plus and dots") << "joao.silva+avisos@cliente.com" << true;
    QTest::newRow("no domain dot") << "joao@localhost" << false;
    QTest::newRow("no at") << "cliente.com.br" << false;
    QTest::newRow("two at") << "a@b@c.com" << false;
    QTest::newRow("blank inside") << "joao silva@c.com" << false;
    QTest::newRow("smtp command") << "a@b.com>\r\nRCPT TO:<c@d.com" << false;
    QTest::newRow("angle brackets") << "<a@b.com>" << false;
    QTest::newRow("accented") << "joão@c.com" << false;
    QTest::newRow("empty") << "" << false;
}

void TestMailMessage::addresses()
{
    QFETCH(QString, address);
    QFETCH(bool, usable);
    QCOMPARE(mail::isMailAddress(address), usable);
}

// The date, the boundary and the message id are passed in, so the output is fully predictable.
// Every line except the last must end in CR and fit within 78 characters, and every byte must be
// ASCII.
void TestMailMessage::composed()
{
    mail::MailMessage message;
    message.fromName = QStringLiteral("Extintores São João");
    message.fromAddress = QStringLiteral("avisos@saojoao.com.br");
    message.to = {QStringLiteral("a@cliente.com"), QStringLiteral("b@cliente.com")};
    message.subject = QStringLiteral("Vencimento em março");
    message.body = QStringLiteral("Linha um\n.\nLinha três\n");
    message.attachments.append(
        {QStringLiteral("Vencimentos_10.pdf"), "application/pdf", QByteArray(100, '\x01')});
    // An offset of -10800 seconds is rendered as -0300 in the Date header.
    const QDateTime date(QDate(2026, 3, 2), QTime(9, 5, 7), QTimeZone(-3 * 3600));
    const QByteArray text = mail::composeMessage(message, date, "LIMITE", "1@saojoao.com.br");
    const QList<QByteArray> lines = text.split('\n');
    for (const QByteArray &line : lines) {
        QVERIFY2(line.isEmpty() || line.endsWith('\r') || line == lines.last(), line.constData());
        QVERIFY(line.size() <= 78);
        for (char c : line)
            QVERIFY(uchar(c) < 128);
    }
    QVERIFY(text.contains("\r\nTo: a@cliente.com, b@cliente.com\r\n"));
    QVERIFY(text.contains("\r\nDate: Mon, 2 Mar 2026 09:05:07 -0300\r\n"));
    QVERIFY(text.startsWith("From: =?UTF-8?B?"));
    QVERIFY(text.contains("<avisos@saojoao.com.br>\r\n"));
    QVERIFY(text.contains("boundary=\"LIMITE\""));
    QVERIFY(text.endsWith("--LIMITE--\r\n"));
    // The body's lines end in CR LF once encoded, whatever they ended in.
    const qsizetype body = text.indexOf("base64\r\n\r\n") + 10;
    const QByteArray encoded = text.mid(body, text.indexOf("--LIMITE", body) - body);
    QCOMPARE(QByteArray::fromBase64(QByteArray(encoded).replace("\r\n", "")),
             QByteArray("Linha um\r\n.\r\nLinha tr\xc3\xaas\r\n"));
}

// Only exactly two month digits from 01 to 12 and a four-digit year are accepted, with blanks
// around the text tolerated.
void TestMailMessage::noticeMonth_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("month");
    QTest::newRow("march") << "03/2026" << QDate(2026, 3, 1);
    QTest::newRow("blanks around") << " 12/2026 " << QDate(2026, 12, 1);
    QTest::newRow("month 13") << "13/2026" << QDate();
    QTest::newRow("month 0") << "00/2026" << QDate();
    QTest::newRow("one digit") << "3/2026" << QDate();
    QTest::newRow("two-digit year") << "03/26" << QDate();
    QTest::newRow("a day") << "01/03/2026" << QDate();
    QTest::newRow("blank") << "" << QDate();
}

void TestMailMessage::noticeMonth()
{
    QFETCH(QString, typed);
    QFETCH(QDate, month);
    // parsed starts at a value no row expects, which proves that a failed parse leaves it
    // untouched.
    QDate parsed(1999, 1, 1);
    const store::Result r = extinguisher::parseNoticeMonth(typed, parsed);
    QCOMPARE(r.ok(), month.isValid());
    QCOMPARE(parsed, month.isValid() ? month : QDate(1999, 1, 1));
}

// The trailing blank of the client name disappears in the result. Known placeholders are replaced,
// and [OUTRO] is left as typed.
void TestMailMessage::noticeText()
{
    const extinguisher::NoticeValues values{
        QStringLiteral("Padaria Conceição "), extinguisher::monthInWords(QDate(2026, 3, 1)), 2,
        QStringLiteral("Extintores São João"), QStringLiteral("5133334444")};
    QCOMPARE(extinguisher::fillNoticeTemplate(
                 QStringLiteral("[CLIENTE]: [QUANTIDADE] em [MES]; [EMPRESA] [TELEFONE] [OUTRO]"),
                 values),
             QStringLiteral("Padaria Conceição: 2 em março de 2026; Extintores São João "
                            "5133334444 [OUTRO]"));
}

QTEST_GUILESS_MAIN(TestMailMessage)
#include "tst_mailmessage.moc"
