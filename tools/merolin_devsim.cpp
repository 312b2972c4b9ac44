// merolin_devsim: a stand-in for the electronic length-measuring device on a serial line, for
// tests and for trying the program without hardware.
//
// It answers every request line (text ended by CR and/or LF, e.g. "#D" LF) with one reading, either
// as a text line ("+1.250" CR LF, with optional leading characters, decimal comma, no plus sign)
// or as an 8-byte binary frame. Readings come from a file (one number in mm per line, in order,
// starting again after the last) or from a model of a dial gauge run over its range upward and
// back down, with a sine-shaped indication error and a hysteresis.
//
// The line: either its own pseudo-terminal (the path for the program is printed on stdout, and
// optionally linked at a fixed path), or an existing terminal given with --port (for example one
// end of a socat pair). In both cases the path is the first line on stdout once the simulator is
// ready. On its own terminal the simulator sees the program open and close its port, and every
// opening starts the readings again from the first: the configuration window's test and the
// measuring window's run each begin at 0, whatever was read before.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

volatile sig_atomic_t g_stop = 0;

void onSignal(int)
{
    g_stop = 1;
}

void logLine(const QString &text)
{
    std::fprintf(stderr, "merolin_devsim: %s\n", text.toLocal8Bit().constData());
}

[[noreturn]] void die(const QString &text)
{
    logLine(text);
    std::exit(2);
}

// The readings in mm, one per request.
class ReadingSource {
public:
    virtual ~ReadingSource() = default;
    virtual double next() = 0;
    // Back to the first reading.
    virtual void restart() = 0;
};

class FileReadings : public ReadingSource {
public:
    explicit FileReadings(std::vector<double> values) : m_values(std::move(values)) {}
    double next() override
    {
        const double v = m_values[m_index];
        m_index = (m_index + 1) % m_values.size();
        return v;
    }
    void restart() override { m_index = 0; }

private:
    std::vector<double> m_values;
    size_t m_index = 0;
};

// A gauge set in turn to 0, step, ..., N·step and back down N·step, ..., 0 (the top point twice,
// as the measuring window asks for it again when the series turns), then again from 0. The device
// reports the true displacement: nominal minus the gauge's indication error, which is
// amplitude·sin(2π·i/N) µm upward and that plus the hysteresis downward.
class GaugeModel : public ReadingSource {
public:
    GaugeModel(double stepMm, int points, double amplitudeUm, double hysteresisUm)
        : m_step(stepMm), m_points(points), m_amplitude(amplitudeUm), m_hysteresis(hysteresisUm) {}
    double next() override
    {
        const int cycle = 2 * (m_points + 1);
        const bool up = m_k <= m_points;
        const int i = up ? m_k : 2 * m_points + 1 - m_k;
        m_k = (m_k + 1) % cycle;
        double errorUm = m_amplitude * std::sin(2.0 * M_PI * i / m_points);
        if (!up)
            errorUm += m_hysteresis;
        return i * m_step - errorUm / 1000.0;
    }
    void restart() override { m_k = 0; }

private:
    double m_step;
    int m_points;
    double m_amplitude;
    double m_hysteresis;
    int m_k = 0;
};

struct ReplyFormat {
    bool binary = false;
    int decimals = 3;
    bool comma = false;
    bool noSign = false;
    QByteArray prefix;
    QByteArray suffix;
    QByteArray terminator = "\r\n";
};

QByteArray textReply(double value, const ReplyFormat &f)
{
    QByteArray number = QByteArray::number(std::fabs(value), 'f', f.decimals);
    const bool zero = number.count('0') + number.count('.') == number.size();
    QByteArray sign;
    if (value < 0 && !zero)
        sign = "-";
    else if (!f.noSign)
        sign = "+";
    if (f.comma)
        number.replace('.', ',');
    return f.prefix + sign + number + f.suffix + f.terminator;
}

// Two unused bytes, sign (255 negative), magnitude as 24-bit two's complement, decimals, CR.
QByteArray binaryReply(double value, const ReplyFormat &f)
{
    long long m = std::llround(std::fabs(value) * std::pow(10.0, f.decimals));
    if (m > 0x7FFFFF) {
        logLine(QStringLiteral("reading %1 does not fit a binary frame; sent as the largest one").arg(value));
        m = 0x7FFFFF;
    }
    const bool negative = value < 0 && m > 0;
    const long long bits = negative ? (1LL << 24) - m : m;
    QByteArray frame;
    frame.append(char(0x02));
    frame.append('M');
    frame.append(char(negative ? 255 : 0));
    frame.append(char((bits >> 16) & 0xFF));
    frame.append(char((bits >> 8) & 0xFF));
    frame.append(char(bits & 0xFF));
    frame.append(char(f.decimals));
    frame.append('\r');
    return frame;
}

bool writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN) {
                pollfd p{fd, POLLOUT, 0};
                ::poll(&p, 1, 100);
                continue;
            }
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

void sleepMs(int ms)
{
    if (ms > 0)
        ::usleep(useconds_t(ms) * 1000);
}

void makeRaw(int fd)
{
    termios tio{};
    if (::tcgetattr(fd, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(fd, TCSANOW, &tio);
    }
}

std::vector<double> readValues(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        die(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    std::vector<double> values;
    int lineNo = 0;
    while (!file.atEnd()) {
        ++lineNo;
        QString line = QString::fromLocal8Bit(file.readLine()).trimmed();
        if (line.isEmpty())
            continue;
        line.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double v = line.toDouble(&ok);
        if (!ok)
            die(QStringLiteral("%1, line %2: \"%3\" is not a number").arg(path).arg(lineNo).arg(line));
        values.push_back(v);
    }
    if (values.empty())
        die(QStringLiteral("%1 holds no readings").arg(path));
    return values;
}

double numberOption(const QCommandLineParser &p, const QString &name)
{
    bool ok = false;
    const double v = p.value(name).toDouble(&ok);
    if (!ok)
        die(QStringLiteral("--%1 needs a number").arg(name));
    return v;
}

int intOption(const QCommandLineParser &p, const QString &name, int low, int high)
{
    bool ok = false;
    const int v = p.value(name).toInt(&ok);
    if (!ok || v < low || v > high)
        die(QStringLiteral("--%1 needs a whole number from %2 to %3").arg(name).arg(low).arg(high));
    return v;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("merolin_devsim"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Simulates the electronic length-measuring device on a serial line.\n"
        "Without --port it makes its own pseudo-terminal and prints the path to open.\n"
        "Every request line (ended by CR and/or LF) gets one reading."));
    p.addHelpOption();
    p.addOptions({
        {QStringLiteral("port"), QStringLiteral("Serve this existing terminal (e.g. one end of a socat pair)."),
         QStringLiteral("path")},
        {QStringLiteral("link"), QStringLiteral("Own pseudo-terminal only: also make a symbolic link at this path "
                                                "(folders are created; the link is removed on exit). On the own "
                                                "terminal every opening of the port starts the readings again."),
         QStringLiteral("path")},
        {QStringLiteral("format"), QStringLiteral("text or binary (8-byte frames ended by CR). Default text."),
         QStringLiteral("kind"), QStringLiteral("text")},
        {QStringLiteral("decimals"), QStringLiteral("Decimals of a reading (binary: 0..4). Default 3."),
         QStringLiteral("d"), QStringLiteral("3")},
        {QStringLiteral("comma"), QStringLiteral("Text: decimal comma instead of a full stop.")},
        {QStringLiteral("no-sign"), QStringLiteral("Text: no \"+\" before positive readings.")},
        {QStringLiteral("prefix"), QStringLiteral("Text: characters before the number (e.g. XY)."),
         QStringLiteral("text")},
        {QStringLiteral("suffix"), QStringLiteral("Text: characters after the number (e.g. \" mm\")."),
         QStringLiteral("text")},
        {QStringLiteral("terminator"), QStringLiteral("Text: line end crlf, cr or lf. Default crlf."),
         QStringLiteral("end"), QStringLiteral("crlf")},
        {QStringLiteral("values"), QStringLiteral("Readings in mm from this file, one per line, in order "
                                                  "(again from the first after the last)."),
         QStringLiteral("file")},
        {QStringLiteral("step"), QStringLiteral("Model: distance between points in mm. Default 1."),
         QStringLiteral("mm"), QStringLiteral("1")},
        {QStringLiteral("points"), QStringLiteral("Model: number of steps N over the range. Default 10."),
         QStringLiteral("n"), QStringLiteral("10")},
        {QStringLiteral("amplitude"), QStringLiteral("Model: amplitude of the sine error in µm. Default 3."),
         QStringLiteral("um"), QStringLiteral("3")},
        {QStringLiteral("hysteresis"), QStringLiteral("Model: extra error of the downward series in µm. Default 2."),
         QStringLiteral("um"), QStringLiteral("2")},
        {QStringLiteral("offset"), QStringLiteral("Added to every reading, in mm (a device not zeroed). Default 0."),
         QStringLiteral("mm"), QStringLiteral("0")},
        {QStringLiteral("negate"), QStringLiteral("Change the sign of every reading.")},
        {QStringLiteral("request"), QStringLiteral("Answer only this request text (default: any non-empty line)."),
         QStringLiteral("text")},
        {QStringLiteral("delay"), QStringLiteral("Wait this many ms before answering. Default 0."),
         QStringLiteral("ms"), QStringLiteral("0")},
        {QStringLiteral("chunk"), QStringLiteral("Send a reply in pieces of this many bytes. Default: whole."),
         QStringLiteral("bytes"), QStringLiteral("0")},
        {QStringLiteral("chunk-delay"), QStringLiteral("Pause between pieces in ms. Default 20."),
         QStringLiteral("ms"), QStringLiteral("20")},
        {QStringLiteral("verbose"), QStringLiteral("Log requests and replies on stderr.")},
    });
    p.process(app);

    ReplyFormat format;
    const QString kind = p.value(QStringLiteral("format"));
    if (kind == QLatin1String("binary"))
        format.binary = true;
    else if (kind != QLatin1String("text"))
        die(QStringLiteral("--format is text or binary"));
    format.decimals = intOption(p, QStringLiteral("decimals"), 0, format.binary ? 4 : 9);
    format.comma = p.isSet(QStringLiteral("comma"));
    format.noSign = p.isSet(QStringLiteral("no-sign"));
    format.prefix = p.value(QStringLiteral("prefix")).toLatin1();
    format.suffix = p.value(QStringLiteral("suffix")).toLatin1();
    const QString end = p.value(QStringLiteral("terminator"));
    if (end == QLatin1String("crlf"))
        format.terminator = "\r\n";
    else if (end == QLatin1String("cr"))
        format.terminator = "\r";
    else if (end == QLatin1String("lf"))
        format.terminator = "\n";
    else
        die(QStringLiteral("--terminator is crlf, cr or lf"));

    std::unique_ptr<ReadingSource> source;
    if (p.isSet(QStringLiteral("values"))) {
        source = std::make_unique<FileReadings>(readValues(p.value(QStringLiteral("values"))));
    } else {
        source = std::make_unique<GaugeModel>(numberOption(p, QStringLiteral("step")),
                                              intOption(p, QStringLiteral("points"), 1, 100000),
                                              numberOption(p, QStringLiteral("amplitude")),
                                              numberOption(p, QStringLiteral("hysteresis")));
    }
    const double offset = numberOption(p, QStringLiteral("offset"));
    const bool negate = p.isSet(QStringLiteral("negate"));
    const bool filtered = p.isSet(QStringLiteral("request"));
    const QByteArray wanted = p.value(QStringLiteral("request")).toLatin1();
    const int delayMs = intOption(p, QStringLiteral("delay"), 0, 600000);
    const int chunk = intOption(p, QStringLiteral("chunk"), 0, 1 << 20);
    const int chunkDelayMs = intOption(p, QStringLiteral("chunk-delay"), 0, 600000);
    const bool verbose = p.isSet(QStringLiteral("verbose"));

    struct sigaction sa{};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGHUP, &sa, nullptr);

    int fd = -1;
    QString shownPath;
    QString linkPath;
    if (p.isSet(QStringLiteral("port"))) {
        shownPath = p.value(QStringLiteral("port"));
        fd = ::open(QFile::encodeName(shownPath).constData(), O_RDWR | O_NOCTTY);
        if (fd < 0)
            die(QStringLiteral("cannot open %1: %2").arg(shownPath, QString::fromLocal8Bit(std::strerror(errno))));
        makeRaw(fd);
    } else {
        fd = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (fd < 0 || ::grantpt(fd) != 0 || ::unlockpt(fd) != 0)
            die(QStringLiteral("cannot make a pseudo-terminal: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        const char *slave = ::ptsname(fd);
        if (!slave)
            die(QStringLiteral("cannot name the pseudo-terminal"));
        shownPath = QString::fromLocal8Bit(slave);
        // The program's end is left closed until the program opens it (the port sets the line raw
        // itself), so that the simulator sees each opening and closing of the port.
        if (p.isSet(QStringLiteral("link"))) {
            linkPath = QFileInfo(p.value(QStringLiteral("link"))).absoluteFilePath();
            QDir().mkpath(QFileInfo(linkPath).absolutePath());
            const QByteArray encoded = QFile::encodeName(linkPath);
            if (QFileInfo(linkPath).isSymLink())
                ::unlink(encoded.constData());
            if (::symlink(slave, encoded.constData()) != 0)
                die(QStringLiteral("cannot make the link %1: %2")
                        .arg(linkPath, QString::fromLocal8Bit(std::strerror(errno))));
            shownPath = linkPath;
        }
    }
    std::printf("%s\n", QFile::encodeName(shownPath).constData());
    std::fflush(stdout);
    if (verbose)
        logLine(QStringLiteral("ready on %1").arg(shownPath));

    QByteArray line;
    char buf[512];
    int status = 0;
    const bool ownTerminal = !p.isSet(QStringLiteral("port"));
    bool programConnected = false;
    while (!g_stop) {
        pollfd pfd{fd, POLLIN, 0};
        const int r = ::poll(&pfd, 1, -1);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (ownTerminal) {
            // With the program's end closed, the terminal reports a hang-up until it is opened again.
            if ((pfd.revents & POLLHUP) && !(pfd.revents & POLLIN)) {
                if (programConnected && verbose)
                    logLine(QStringLiteral("port closed by the program"));
                programConnected = false;
                sleepMs(20);
                continue;
            }
            if (!programConnected) {
                programConnected = true;
                source->restart();
                line.clear();
                if (verbose)
                    logLine(QStringLiteral("port opened by the program: readings start again from the first"));
            }
        }
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n < 0 && ownTerminal && errno == EIO) {
            programConnected = false;
            sleepMs(20);
            continue;
        }
        if (n <= 0) {
            // The other end of the line is gone (socat ended).
            if (verbose)
                logLine(QStringLiteral("line closed"));
            break;
        }
        for (ssize_t i = 0; i < n; ++i) {
            const char c = buf[i];
            if (c != '\r' && c != '\n') {
                if (line.size() < 4096)
                    line.append(c);
                continue;
            }
            if (line.isEmpty())
                continue;
            const QByteArray request = line;
            line.clear();
            if (filtered && request != wanted) {
                if (verbose)
                    logLine(QStringLiteral("ignored request \"%1\"").arg(QString::fromLatin1(request)));
                continue;
            }
            double value = source->next() + offset;
            if (negate)
                value = -value;
            const QByteArray reply = format.binary ? binaryReply(value, format) : textReply(value, format);
            if (verbose)
                logLine(QStringLiteral("\"%1\" -> %2 (%3)")
                            .arg(QString::fromLatin1(request))
                            .arg(value, 0, 'f', format.decimals)
                            .arg(QString::fromLatin1(reply.toHex(' '))));
            sleepMs(delayMs);
            const int piece = chunk > 0 ? chunk : int(reply.size());
            for (qsizetype at = 0; at < reply.size(); at += piece) {
                if (at > 0)
                    sleepMs(chunkDelayMs);
                if (!writeAll(fd, reply.constData() + at, size_t(qMin<qsizetype>(piece, reply.size() - at)))) {
                    // The program closed its port before the reply: it simply is not read.
                    if (ownTerminal && errno == EIO)
                        break;
                    logLine(QStringLiteral("write failed: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
                    status = 1;
                    g_stop = 1;
                    break;
                }
            }
        }
    }
    if (!linkPath.isEmpty())
        ::unlink(QFile::encodeName(linkPath).constData());
    ::close(fd);
    return status;
}
