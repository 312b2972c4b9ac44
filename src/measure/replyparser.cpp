/*
 * Turns raw bytes from the measuring device into replies and values, without touching any port.
 * takeReply cuts one complete reply per call out of the caller's reception buffer and shortens
 * that buffer. The cut functions pick out the number's characters, and readMeasurement or
 * decodeBinaryFrame turn them into values. byteToChar, replyText and testDisplayLines render bytes
 * as text. The functions keep no state of their own.
 */
#include "measure/replyparser.h"

#include "core/cp1250.h"
#include "core/numbers.h"

namespace reply {

bool isComplete(const QByteArray &buffer, bool binaryFrames)
{
    // A binary frame may carry CR or LF among its data bytes, so a terminator alone does not
    // finish it until eight bytes are present.
    if (binaryFrames && buffer.size() < kBinaryFrameLength)
        return false;
    return buffer.contains(kCR) || buffer.contains(kLF);
}

namespace {
bool isLineEnd(char c) { return c == kCR || c == kLF; }
} // namespace

QByteArray takeReply(QByteArray &buffer, bool binaryFrames, bool moreMayFollow)
{
    if (binaryFrames) {
        if (!isComplete(buffer, true))
            return QByteArray();
        QByteArray whole;
        whole.swap(buffer);
        return whole;
    }
    qsizetype start = 0;
    // Leading line ends are removed from the buffer even when no reply is returned, so an LF left
    // over from a finished CR LF pair never becomes a reply of its own.
    while (start < buffer.size() && isLineEnd(buffer.at(start)))
        ++start;
    buffer.remove(0, start);
    qsizetype end = 0;
    while (end < buffer.size() && !isLineEnd(buffer.at(end)))
        ++end;
    // No line end after the text yet: the partial reply stays in the buffer for the next read.
    if (end == buffer.size())
        return QByteArray();
    while (end < buffer.size() && isLineEnd(buffer.at(end)))
        ++end;
    // Example: buffer "12.3" CR with moreMayFollow gives a null array and keeps the bytes; once LF
    // arrives, the next call returns "12.3" CR LF and empties the buffer.
    if (moreMayFollow && end == buffer.size() && buffer.at(end - 1) == kCR)
        return QByteArray();
    QByteArray result = buffer.left(end);
    buffer.remove(0, end);
    return result;
}

QByteArray cutByPosition(const QByteArray &reply, std::optional<int> odZnak, std::optional<int> doZnak)
{
    qsizetype start = 0;
    // Example: OdZnak 3 and DoZnak 4 on "AB12.5XY" give start index 2 and "12.5". An OdZnak of 0
    // or -5 starts at index 0.
    if (odZnak)
        start = qMax(*odZnak, 1) - 1;
    if (start >= reply.size())
        return QByteArray();
    if (!doZnak)
        return reply.mid(start);
    if (*doZnak <= 0)
        return QByteArray();
    return reply.mid(start, qMin<qsizetype>(*doZnak, reply.size() - start));
}

QByteArray cutForMeasurement(const QByteArray &reply, std::optional<int> odZnak, std::optional<int> doZnak)
{
    // A "+" anywhere wins over an earlier "-", so "ID-3 +0.012" gives "+0.012".
    qsizetype sign = reply.indexOf('+');
    if (sign < 0)
        sign = reply.indexOf('-');
    if (sign >= 0)
        return reply.mid(sign);
    return cutByPosition(reply, odZnak, doZnak);
}

Measurement readMeasurement(const QByteArray &reply, std::optional<int> odZnak, std::optional<int> doZnak)
{
    Measurement m;
    m.value = leadingNumber(replyText(cutForMeasurement(reply, odZnak, doZnak)), &m.decimals);
    return m;
}

std::optional<double> decodeBinaryFrame(const QByteArray &frame)
{
    if (frame.size() < 7)
        return std::nullopt;
    // Positions count from 1, as in the frame layout, so b(7) reads the byte at index 6.
    const auto b = [&frame](int position) { return static_cast<unsigned char>(frame.at(position - 1)); };
    const int decimals = b(7);
    if (decimals > 4)
        return std::nullopt;
    int divisor = 1;
    for (int i = 0; i < decimals; ++i)
        divisor *= 10;
    if (b(3) == 255) {
        // Example: magnitude bytes 255, 255 and 246 give 0 + 0 + 10; with 1 decimal the divisor is
        // 10 and the value is -1.0.
        const int magnitude = (255 - b(4)) * 65536 + (255 - b(5)) * 256 + (256 - b(6));
        return -static_cast<double>(magnitude) / divisor;
    }
    const int magnitude = b(4) * 65536 + b(5) * 256 + b(6);
    return static_cast<double>(magnitude) / divisor;
}

QString binaryFrameText(const QByteArray &frame)
{
    const std::optional<double> value = decodeBinaryFrame(frame);
    return value ? formatNumber(*value, QStringLiteral("0.0000")) : QString();
}

QChar byteToChar(unsigned char byte)
{
    // The undefined codes of the code page show as the replacement character in the test's list.
    return cp1250::isDefined(byte) ? cp1250::toChar(byte) : QChar(0xFFFD);
}

QString replyText(const QByteArray &bytes)
{
    return cp1250::decode(bytes);
}

QStringList testDisplayLines(const QByteArray &reply)
{
    QStringList lines;
    lines.reserve(reply.size());
    for (qsizetype i = 0; i < reply.size(); ++i) {
        const auto code = static_cast<unsigned char>(reply.at(i));
        static const char *const names[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                              "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                              "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                              "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
        QString shown;
        if (code < 32)
            shown = QLatin1String(names[code]);
        else if (code == 127)
            shown = QStringLiteral("DEL");
        else
            shown = byteToChar(code);
        // Example: a CR as the fifth byte gives the line "5", TAB, "CR", TAB, "13".
        lines << QString::number(i + 1) + QLatin1Char('\t') + shown + QLatin1Char('\t')
                     + QString::number(code);
    }
    return lines;
}

} // namespace reply
