#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace importing {

// Text of the previous installation's files comes in the Windows and DOS code pages the
// Brazilian installations used: 850 (DOS Latin-1) and 1252 (Windows Western).

// Whether a code page number is one this program reads.
bool isKnownCodePage(int codePage);
// The bytes as text of the code page; 0 means 1252.
QString decodeCodePage(QByteArrayView bytes, int codePage);
// UTF-8 when the bytes are valid UTF-8 (a byte-order mark is dropped), otherwise Windows-1252.
QString decodeUtf8OrWindows1252(const QByteArray &bytes, bool *wasUtf8 = nullptr);

} // namespace importing
