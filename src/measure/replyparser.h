#pragma once
// Replies of the electronic length-measuring device, without any port: when a reply is complete,
// how the number is cut out of a text reply, how a binary frame is decoded, and what the
// transmission test lists. Replies are bytes; the device speaks an 8-bit code page (Windows-1250),
// one character per byte, and character codes are shown as byte values 0..255.
//
// Positions count from 1. `OdZnak` (first position of the number) and `DoZnak` (how many
// characters it has — a count, not an end position) are optional; an empty optional is a field
// that is not set. Out-of-range values never fail:
//   - a start position below 1 counts as 1, a start past the end gives an empty text;
//   - a count of 0 or less gives an empty text, a count running past the end stops at the end.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace reply {

// Line ends that finish a reply.
constexpr char kCR = 13;
constexpr char kLF = 10;

// Length of a binary frame: two unused bytes, sign, three magnitude bytes, decimals, terminator.
constexpr int kBinaryFrameLength = 8;

// A reply is complete as soon as the buffer holds a CR or an LF anywhere; a binary frame also
// needs at least kBinaryFrameLength characters, whatever terminators it already holds.
bool isComplete(const QByteArray &buffer, bool binaryFrames);

// Takes the next complete reply out of a reception buffer; a null array when there is none yet.
// Text replies: a reply ends at the first CR or LF, and the line-end characters directly after it
// in the buffer belong to it; line ends at the start of the buffer are dropped (the LF of a
// CR LF pair that came after its CR had already finished the reply). So a reply is the same
// whatever pieces the port delivers it in (as if every character were looked at on arrival), and
// a lone line end is never taken for a reading of 0.
// Binary frames: the whole buffer, once isComplete() says so (data bytes may equal CR or LF, so a
// frame cannot be split at a line end).
// `moreMayFollow`: the port may still be delivering. A text reply whose line ends reach the end of
// the buffer with a CR is then held back (a null array is returned): the LF of a CR LF pair may be
// in the next read. Taken again with moreMayFollow false once the line has been quiet a moment, it
// comes out as it is. So a CR LF split between two reads still ends its reply with both.
QByteArray takeReply(QByteArray &buffer, bool binaryFrames, bool moreMayFollow = false);

// The positional cut shared by both displays: the four cases of OdZnak/DoZnak
// (only start: to the end; only count: the first characters; both: count characters from start;
// neither: the whole reply).
QByteArray cutByPosition(const QByteArray &reply, std::optional<int> odZnak, std::optional<int> doZnak);

// Cut for the measuring window: when the reply holds a "+" the number runs from the first "+" to
// the end, else when it holds a "-" from the first "-" to the end, and OdZnak/DoZnak are not used;
// otherwise the positional cut.
QByteArray cutForMeasurement(const QByteArray &reply, std::optional<int> odZnak, std::optional<int> doZnak);

// The reading in millimetres as the device wrote it: the measuring cut read by the program's number
// rule (leadingNumber: a comma or a full stop, what follows the number ignored) in double
// precision, with the number of decimals the device gave it, its resolution. A cut without a
// number, or one beyond what a 32-bit value holds, gives 0, which the measuring window treats by
// its zero-reading rule.
struct Measurement {
    double value = 0;
    int decimals = 0;
};
Measurement readMeasurement(const QByteArray &reply, std::optional<int> odZnak, std::optional<int> doZnak);

// Cut for the transmission test: no sign search, the positional cut, shown unconverted.
inline QByteArray cutForTest(const QByteArray &reply, std::optional<int> odZnak, std::optional<int> doZnak)
{
    return cutByPosition(reply, odZnak, doZnak);
}

// Binary frame, bytes 3..7 (from 1): sign (255 negative), magnitude high/middle/low, decimals d.
// The magnitude is a 24-bit two's-complement number when negative. Empty when the frame is shorter
// than 7 bytes or d is above 4 (10^d would not fit the 16-bit divisor the device format assumes).
std::optional<double> decodeBinaryFrame(const QByteArray &frame);

// The decoded value as the test shows it, pattern "0.0000"; empty when the frame is not decodable.
QString binaryFrameText(const QByteArray &frame);

// The character a byte stands for in the device's code page (Windows-1250); undefined codes give
// U+FFFD. Control characters are returned as they are.
QChar byteToChar(unsigned char byte);
// The whole reply as text, one character per byte (the program's code page, cp1250.h).
QString replyText(const QByteArray &bytes);

// Lines of the transmission test's list, one per byte of the whole reply:
// position from 1, TAB, the character, TAB, its code 0..255. A control character (codes 0..31
// and 127) is shown by its ASCII name (CR, LF, STX, ...): a line end in the reply does not break
// the list line, and the name reads in any font (the control-picture symbols have no glyph in the
// program's font); the code column still tells the exact byte.
QStringList testDisplayLines(const QByteArray &reply);

} // namespace reply
