#pragma once
// The program's one Windows-1250 codec: the device's replies and request text, and the printout
// caption files are in this code page. The five codes the code page leaves undefined (0x81, 0x83,
// 0x88, 0x90, 0x98) stand for the control characters of the same number, so every byte survives
// a decode and an encode unchanged.
#include <QByteArray>
#include <QChar>
#include <QString>

namespace cp1250 {

// The character of a byte.
QChar toChar(unsigned char byte);
// Whether the code page defines the byte (false for the five undefined codes).
bool isDefined(unsigned char byte);
// The whole text, one character per byte.
QString decode(const QByteArray &bytes);

// The byte of a character; false when the code page has no such character.
bool toByte(QChar c, unsigned char &byte);
// The first character of the text the code page cannot hold; a null QChar when there is none.
QChar firstUnencodable(const QString &text);
// The text as bytes; a character the code page cannot hold becomes `replacement`.
QByteArray encode(const QString &text, char replacement = '?');

} // namespace cp1250
