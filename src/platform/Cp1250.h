#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

namespace platform {

// The 8-bit code page of the installation's files and of the devices' texts.
// Every byte value 0-255 maps to one character and back, so raw bytes kept in
// a text (an owner's photo, recorder data) survive a round trip unchanged.
QString fromCp1250(const QByteArray& bytes);
QByteArray toCp1250(const QString& text);  // characters outside the page become '?'

// Code of one character in the page, or -1 when the page has no such character.
int cp1250Code(QChar c);
QChar cp1250Char(unsigned char code);

}  // namespace platform
