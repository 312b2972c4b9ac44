#include "measure/devicelink.h"

#include "measure/portmapping.h"
#include "measure/replyparser.h"

#include <QPointer>
#include <QTimer>

std::optional<PortSettings> PortSettings::parse(const QString &text, QString *error)
{
    const auto refuse = [error](const QString &why) -> std::optional<PortSettings> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return refuse(QStringLiteral("Ustawienia portu \"%1\" nie mają postaci "
                                     "prędkość,parzystość,bity danych,bity stopu.")
                          .arg(text));
    PortSettings s;

    bool ok = false;
    const int speed = parts[0].trimmed().toInt(&ok);
    if (!ok || speed <= 0)
        return refuse(QStringLiteral("Niepoprawna prędkość transmisji \"%1\".").arg(parts[0].trimmed()));
    s.baudRate = speed;

    const QString parity = parts[1].trimmed().toUpper();
    if (parity == QLatin1String("N"))
        s.parity = QSerialPort::NoParity;
    else if (parity == QLatin1String("E"))
        s.parity = QSerialPort::EvenParity;
    else if (parity == QLatin1String("O"))
        s.parity = QSerialPort::OddParity;
    else if (parity == QLatin1String("M"))
        s.parity = QSerialPort::MarkParity;
    else if (parity == QLatin1String("S"))
        s.parity = QSerialPort::SpaceParity;
    else
        return refuse(QStringLiteral("Niepoprawna kontrola parzystości \"%1\" (N, E, O, M lub S).")
                          .arg(parts[1].trimmed()));

    const int dataBits = parts[2].trimmed().toInt(&ok);
    if (!ok || dataBits < 5 || dataBits > 8)
        return refuse(QStringLiteral("Niepoprawna liczba bitów danych \"%1\" (5 do 8).").arg(parts[2].trimmed()));
    s.dataBits = static_cast<QSerialPort::DataBits>(dataBits);

    const QString stop = parts[3].trimmed();
    if (stop == QLatin1String("1"))
        s.stopBits = QSerialPort::OneStop;
    else if (stop == QLatin1String("1.5"))
        s.stopBits = QSerialPort::OneAndHalfStop;
    else if (stop == QLatin1String("2"))
        s.stopBits = QSerialPort::TwoStop;
    else
        return refuse(QStringLiteral("Niepoprawna liczba bitów stopu \"%1\" (1, 1.5 lub 2).").arg(stop));
    return s;
}

bool PortSettings::applyTo(QSerialPort &port) const
{
    bool ok = port.setBaudRate(baudRate);
    ok = port.setParity(parity) && ok;
    ok = port.setDataBits(dataBits) && ok;
    ok = port.setStopBits(stopBits) && ok;
    return ok;
}

DeviceLink::DeviceLink(QObject *parent)
    : QObject(parent), m_port(new QSerialPort(this)), m_lfWait(new QTimer(this))
{
    m_lfWait->setSingleShot(true);
    m_lfWait->setInterval(kLfWaitMs);
    connect(m_lfWait, &QTimer::timeout, this, [this] {
        m_lineQuiet = true;
        deliver();
        m_lineQuiet = false;
    });
    m_port->setReadBufferSize(kPortReadBuffer);
    connect(m_port, &QSerialPort::readyRead, this, &DeviceLink::onReadyRead);
    connect(m_port, &QSerialPort::errorOccurred, this, &DeviceLink::onErrorOccurred);
}

DeviceLink::~DeviceLink()
{
    // Closing here, while this object is whole, keeps the port's last signals away from a half
    // destroyed link.
    m_port->disconnect(this);
    m_port->close();
}

bool DeviceLink::open(int portNumber, const QString &settingsText, QString *error)
{
    close();
    const QString path = portmapping::pathForPort(portNumber, error);
    if (path.isEmpty())
        return false;
    const std::optional<PortSettings> settings = PortSettings::parse(settingsText, error);
    if (!settings)
        return false;

    m_port->setPortName(path);
    m_opening = true;
    // The settings go on before opening: a pseudo-terminal drops a parity change made afterwards.
    settings->applyTo(*m_port);
    const bool opened = m_port->open(QIODevice::ReadWrite);
    if (opened)
        m_port->setDataTerminalReady(false); // no DTR on a pseudo-terminal: that failure is harmless
    m_opening = false;
    if (!opened) {
        if (error)
            *error = path + QStringLiteral(": ") + m_port->errorString();
        m_port->clearError();
        return false;
    }
    m_port->clearError();
    m_buffer.clear();
    m_lfWait->stop();
    // Three characters' time (start, data, parity and stop bits) at a slow line, never below the least.
    m_lfWait->setInterval(qMax(kLfWaitMs, 3 * 12 * 1000 / qMax(1, int(settings->baudRate)) + 20));
    m_receiving = true;
    m_failing = false;
    return true;
}

void DeviceLink::close()
{
    if (m_port->isOpen())
        m_port->close();
    m_port->clearError();
    m_buffer.clear();
    m_lfWait->stop();
}

bool DeviceLink::isOpen() const
{
    return m_port->isOpen();
}

QString DeviceLink::portPath() const
{
    return m_port->portName();
}

bool DeviceLink::send(const QByteArray &request)
{
    if (!m_port->isOpen())
        return false;
    return m_port->write(request) == request.size();
}

bool DeviceLink::setDtr(bool on)
{
    if (!m_port->isOpen())
        return false;
    return m_port->setDataTerminalReady(on);
}

void DeviceLink::setReceiving(bool on)
{
    m_receiving = on;
    // Characters that arrived meanwhile are read from the event loop, so that the caller (often in
    // the middle of handling the previous reply) is not re-entered.
    if (on)
        QMetaObject::invokeMethod(this, &DeviceLink::deliver, Qt::QueuedConnection);
}

bool DeviceLink::isReceiving() const
{
    return m_receiving;
}

void DeviceLink::setBinaryFrames(bool on)
{
    m_binaryFrames = on;
}

bool DeviceLink::binaryFrames() const
{
    return m_binaryFrames;
}

QByteArray DeviceLink::buffer() const
{
    return m_buffer;
}

void DeviceLink::clearBuffer()
{
    m_buffer.clear();
    m_lfWait->stop();
}

bool DeviceLink::testPort(int portNumber, QString *error)
{
    const QString path = portmapping::pathForPort(portNumber, error);
    if (path.isEmpty())
        return false;
    QSerialPort port;
    port.setPortName(path);
    if (!port.open(QIODevice::ReadWrite)) {
        if (error)
            *error = path + QStringLiteral(": ") + port.errorString();
        return false;
    }
    port.close();
    return true;
}

void DeviceLink::onReadyRead()
{
    deliver();
}

void DeviceLink::deliver()
{
    // A reply handler may open a modal question (a nested event loop) and forget to switch
    // reception off: the characters then wait in the port until it returns.
    if (!m_receiving || m_delivering || !m_port->isOpen())
        return;
    QPointer<DeviceLink> self(this);
    m_delivering = true;
    for (;;) {
        m_buffer.append(m_port->readAll());
        const QByteArray reply = reply::takeReply(m_buffer, m_binaryFrames, !m_lineQuiet);
        if (reply.isNull()) {
            // No line end yet: keep only the newest characters of an unending stream.
            if (m_buffer.size() > kMaxReplyBuffer)
                m_buffer.remove(0, m_buffer.size() - kMaxReplyBuffer);
            break;
        }
        emit replyReceived(reply);
        if (!self)
            return;
        if (!m_receiving || !m_port->isOpen())
            break;
    }
    m_delivering = false;
    // A reply held for the LF of its CR is taken as it is when nothing more comes in time.
    if (!m_binaryFrames && m_port->isOpen() && reply::isComplete(m_buffer, false))
        m_lfWait->start();
    else
        m_lfWait->stop();
}

void DeviceLink::onErrorOccurred(QSerialPort::SerialPortError error)
{
    if (m_opening || m_failing || !m_port->isOpen())
        return;
    switch (error) {
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
    case QSerialPort::DeviceNotFoundError:
        break;
    default:
        return; // DTR on a pseudo-terminal, a timeout, ...: the port still works
    }
    m_failing = true;
    // Own texts: after a hang-up the port's error string often carries a stale system message.
    QString message;
    if (error == QSerialPort::ReadError)
        message = QStringLiteral("Błąd odczytu z portu %1.");
    else if (error == QSerialPort::WriteError)
        message = QStringLiteral("Błąd zapisu do portu %1.");
    else
        message = QStringLiteral("Port %1 stał się niedostępny (urządzenie odłączone?).");
    message = message.arg(m_port->portName());
    // Closed from the event loop: the port is still inside its own read or write routine here.
    QMetaObject::invokeMethod(this, [this, message] { fail(message); }, Qt::QueuedConnection);
}

void DeviceLink::fail(const QString &message)
{
    close();
    emit portFailed(message);
}
