/*
 * Turns a MailMessage into the bytes that go over SMTP. Header texts pass through oneLine and
 * isPlainAscii, and become either plain ASCII or base64 encoded words. The body becomes CR LF
 * UTF-8 text in base64 lines. With attachments, the body and each file become parts of a
 * multipart/mixed message, separated by the boundary. The overload without date and identifiers
 * fills those in from the clock and random bytes, then calls the full composer. Addresses are
 * checked and split here too, for the sender to use.
 */
#include "mail/mailmessage.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimeZone>

namespace mail {

namespace {

// Each chunk of 45 bytes becomes 60 base64 characters.
constexpr int encodedWordBytes = 45; // 60 base64 characters: 72 with the markers, under 75

// True only when every character is printable ASCII (0x20 to 0x7e). A tab, a line break or any
// accented letter makes the caller use encoded words instead.
bool isPlainAscii(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    // Text that looks like an encoded word would be decoded by the reader.
    return !text.contains(QLatin1String("=?"));
}

// Replaces each control character and DEL with one blank, so the length is unchanged. For example,
// "a\r\nb" becomes "a  b".
QString oneLine(const QString &text)
{
    QString line = text;
    for (QChar &c : line) {
        if (c.unicode() < 0x20 || c == QChar(0x7f))
            c = QLatin1Char(' ');
    }
    return line;
}

// base64 broken into lines of 76 characters.
QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    // Each 76-character line gains 2 bytes of CR LF, which is size/38 extra. For 152 characters
    // that is 4 extra bytes, and +2 covers a short last line. Empty data gives empty output, with
    // no CR LF at all.
    out.reserve(encoded.size() + encoded.size() / 38 + 2);
    for (qsizetype at = 0; at < encoded.size(); at += 76) {
        out += encoded.mid(at, 76);
        out += "\r\n";
    }
    return out;
}

// Lone CR is turned into LF only after CR LF has become LF, so "a\rb\r\nc" gives "a\r\nb\r\nc"
// rather than a doubled break.
QByteArray crlfText(const QString &text)
{
    QString normal = text;
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return normal.toUtf8().replace("\n", "\r\n");
}

// Gives two hex digits per byte: randomHex(8) is 16 characters.
QByteArray randomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    for (char &b : raw)
        b = char(QRandomGenerator::global()->bounded(256));
    return raw.toHex();
}

// A blank name gives the bare address, with no angle brackets. A name with non-ASCII text goes as
// encoded words, which are never quoted.
QByteArray addressHeader(const QString &name, const QString &address)
{
    if (name.trimmed().isEmpty())
        return address.toLatin1();
    QString plain = oneLine(name.trimmed());
    // A plain name goes quoted so that commas and dots in it are not read as address syntax.
    if (isPlainAscii(plain)) {
        plain.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        plain.replace(QLatin1Char('"'), QLatin1String("\\\""));
        return '"' + plain.toLatin1() + "\" <" + address.toLatin1() + '>';
    }
    return encodeHeaderText(plain) + " <" + address.toLatin1() + '>';
}

} // namespace

// Collects whole characters as UTF-8 bytes into chunks of at most encodedWordBytes. For example,
// 23 "ç" characters (2 bytes each) fill one chunk with 22 (44 bytes), because 46 would exceed 45,
// and the 23rd starts a second word.
QByteArray encodeHeaderText(const QString &text)
{
    const QString line = oneLine(text);
    if (isPlainAscii(line))
        return line.toLatin1();
    QList<QByteArray> words;
    QByteArray chunk;
    for (qsizetype i = 0; i < line.size(); ++i) {
        // A surrogate pair is one character: its two halves go together.
        const qsizetype length = line.at(i).isHighSurrogate() && i + 1 < line.size() ? 2 : 1;
        const QByteArray character = line.mid(i, length).toUtf8();
        i += length - 1;
        if (chunk.size() + character.size() > encodedWordBytes) {
            words.append(chunk);
            chunk.clear();
        }
        chunk += character;
    }
    if (!chunk.isEmpty())
        words.append(chunk);
    QByteArray out;
    for (const QByteArray &word : words) {
        // Every word after the first starts a folded continuation line, CR LF and a blank.
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + word.toBase64() + "?=";
    }
    return out;
}

// The offset is in minutes, so -10800 seconds gives -180 and then "-0300". The C locale keeps day
// and month names in English whatever the user's locale.
QByteArray mailDate(const QDateTime &date)
{
    const QLocale c = QLocale::c();
    const int offset = date.offsetFromUtc() / 60;
    const QByteArray zone = QStringLiteral("%1%2%3")
                                .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                                .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
                                .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'))
                                .toLatin1();
    return c.toString(date, QStringLiteral("ddd, d MMM yyyy HH:mm:ss ")).toLatin1() + zone;
}

// The To addresses are joined as given. They are checked only by the sender, not here.
QByteArray composeMessage(const MailMessage &message, const QDateTime &date,
                          const QByteArray &boundary, const QByteArray &messageId)
{
    QByteArray out;
    out += "From: " + addressHeader(message.fromName, message.fromAddress) + "\r\n";
    out += "To: " + message.to.join(QStringLiteral(", ")).toLatin1() + "\r\n";
    out += "Subject: " + encodeHeaderText(message.subject) + "\r\n";
    out += "Date: " + mailDate(date) + "\r\n";
    out += "Message-ID: <" + messageId + ">\r\n";
    out += "MIME-Version: 1.0\r\n";
    const QByteArray text = "Content-Type: text/plain; charset=UTF-8\r\n"
                            "Content-Transfer-Encoding: base64\r\n\r\n" +
                            base64Lines(crlfText(message.body));
    // Without attachments, the text part's headers become the message's own and the boundary goes
    // unused.
    if (message.attachments.isEmpty())
        return out + text;
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    out += "--" + boundary + "\r\n" + text;
    for (const Attachment &attachment : message.attachments) {
        QString name = oneLine(attachment.fileName);
        // Quotes and backslashes are dropped so that the name cannot end the quoted string early.
        name.remove(QLatin1Char('"')).remove(QLatin1Char('\\'));
        const QByteArray quoted = '"' + name.toLatin1() + '"';
        out += "--" + boundary + "\r\n";
        out += "Content-Type: " + attachment.contentType + "; name=" + quoted + "\r\n";
        out += "Content-Transfer-Encoding: base64\r\n";
        out += "Content-Disposition: attachment; filename=" + quoted + "\r\n\r\n";
        out += base64Lines(attachment.data);
    }
    // The closing delimiter ends with "--" and marks the last part.
    out += "--" + boundary + "--\r\n";
    return out;
}

// The id is milliseconds since the epoch, a dot, 16 hex digits, "@", and the text after the
// sender's first "@", or localhost when that is empty. The "_" in the boundary is not a base64
// character, so the boundary can never occur inside an encoded part.
QByteArray composeMessage(const MailMessage &message)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString domain = message.fromAddress.section(QLatin1Char('@'), 1);
    const QByteArray id = QByteArray::number(now.toMSecsSinceEpoch()) + '.' + randomHex(8) + '@' +
                          (domain.isEmpty() ? QByteArray("localhost") : domain.toLatin1());
    return composeMessage(message, now, "=_parte_" + randomHex(12), id);
}

bool isMailAddress(const QString &address)
{
    // Deliberately narrow: what a company types for a client, in ASCII.
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z0-9!#$%&'*+/=?^_`{|}~.-]+@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+$"));
    // An address needs at least one dot after the "@", and at most 254 characters in all.
    return address.size() <= 254 && pattern.match(address).hasMatch();
}

QStringList splitAddresses(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[;,\\s]+"));
    return text.split(separators, Qt::SkipEmptyParts);
}

} // namespace mail
