#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace mail {

struct Attachment
{
    QString fileName; // plain ASCII, as every mail reader shows it alike
    QByteArray contentType;
    QByteArray data;
};

// A message as the routines give it: texts in any language, composed into mail's 7-bit form
// by composeMessage.
struct MailMessage
{
    QString fromName;
    QString fromAddress;
    QStringList to;
    QString subject;
    QString body; // plain text; line breaks of any kind
    QList<Attachment> attachments;
};

// A header text as mail carries it: as typed when plain ASCII, otherwise UTF-8 encoded words
// (base64) of at most 75 characters each, folded onto continuation lines, never splitting a
// character. Line breaks in the text become blanks, so no text can start a header of its own.
QByteArray encodeHeaderText(const QString &text);

// The whole message with CR LF line ends: headers, the body as UTF-8 text and the attachments
// in base64. boundary separates the parts; date and messageId fill their headers.
QByteArray composeMessage(const MailMessage &message, const QDateTime &date,
                          const QByteArray &boundary, const QByteArray &messageId);

// The same with a fresh boundary and message id, dated now.
QByteArray composeMessage(const MailMessage &message);

// "Sun, 13 Dec 2026 15:43:01 -0300".
QByteArray mailDate(const QDateTime &date);

// An address fit for an envelope: local part, one "@", a domain with a dot; no blanks, angle
// brackets, quotes or control characters, so it can never change the SMTP dialogue or a header.
bool isMailAddress(const QString &address);

// The addresses typed in one field, separated by ';', ',' or blanks.
QStringList splitAddresses(const QString &text);

} // namespace mail
