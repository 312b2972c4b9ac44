#include "measure/replyparser.h"

#include "core/numbers.h"

namespace reply {

bool isComplete(const QByteArray &buffer, bool binaryFrames)
{
    if (binaryFrames && buffer.size() < kBinaryFrameLength)
        return false;
    return buffer.contains(kCR) || buffer.contains(kLF);
}

namespace {
bool isLineEnd(char c) { return c == kCR || c == kLF; }
} // namespace

QByteArray takeReply(QByteArray &buffer, bool binaryFrames)
{
    if (binaryFrames) {
        if (!isComplete(buffer, true))
            return QByteArray();
        QByteArray whole;
        whole.swap(buffer);
        return whole;
    }
    qsizetype start = 0;
    while (start < buffer.size() && isLineEnd(buffer.at(start)))
        ++start;
    buffer.remove(0, start);
    qsizetype end = 0;
    while (end < buffer.size() && !isLineEnd(buffer.at(end)))
        ++end;
    if (end == buffer.size())
        return QByteArray();
    while (end < buffer.size() && isLineEnd(buffer.at(end)))
        ++end;
    QByteArray result = buffer.left(end);
    buffer.remove(0, end);
    return result;
}

QByteArray cutByPosition(const QByteArray &reply, std::optional<int> odZnak, std::optional<int> doZnak)
{
    qsizetype start = 0;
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
    qsizetype sign = reply.indexOf('+');
    if (sign < 0)
        sign = reply.indexOf('-');
    if (sign >= 0)
        return reply.mid(sign);
    return cutByPosition(reply, odZnak, doZnak);
}

float readMeasurement(const QByteArray &reply, std::optional<int> odZnak, std::optional<int> doZnak)
{
    return NaLiczbe(replyText(cutForMeasurement(reply, odZnak, doZnak)));
}

std::optional<double> decodeBinaryFrame(const QByteArray &frame)
{
    if (frame.size() < 7)
        return std::nullopt;
    const auto b = [&frame](int position) { return static_cast<unsigned char>(frame.at(position - 1)); };
    const int decimals = b(7);
    if (decimals > 4)
        return std::nullopt;
    int divisor = 1;
    for (int i = 0; i < decimals; ++i)
        divisor *= 10;
    if (b(3) == 255) {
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
    // Windows-1250, codes 128..255.
    static const char16_t upper[128] = {
        0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021, 0xFFFD, 0x2030, 0x0160, 0x2039,
        0x015A, 0x0164, 0x017D, 0x0179, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0xFFFD, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141,
        0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
        0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB,
        0x013D, 0x02DD, 0x013E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
        0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3,
        0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
        0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB,
        0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
        0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9};
    if (byte < 128)
        return QChar(byte);
    return QChar(upper[byte - 128]);
}

QString replyText(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes)
        text += byteToChar(static_cast<unsigned char>(c));
    return text;
}

QStringList testDisplayLines(const QByteArray &reply)
{
    QStringList lines;
    lines.reserve(reply.size());
    for (qsizetype i = 0; i < reply.size(); ++i) {
        const auto code = static_cast<unsigned char>(reply.at(i));
        QChar shown;
        if (code < 32)
            shown = QChar(0x2400 + code);
        else if (code == 127)
            shown = QChar(0x2421);
        else
            shown = byteToChar(code);
        lines << QString::number(i + 1) + QLatin1Char('\t') + shown + QLatin1Char('\t')
                     + QString::number(code);
    }
    return lines;
}

} // namespace reply
