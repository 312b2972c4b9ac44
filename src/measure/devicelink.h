#pragma once
// The serial line to the electronic length-measuring device: one port opened by its number, a
// request sent, received characters collected into replies.
//
// Replies are cut from the received characters by reply::takeReply (replyparser.h): a text reply
// ends at its first line end, a binary frame needs eight characters and a line end. A text reply
// that ends with a CR as the last character received waits kLfWaitMs (more at low speeds) for the LF
// of a CR LF pair split between two reads, so that the reply is the same however it arrives.
//
// Everything runs on the user-interface thread.
#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <optional>

class QTimer;

// The line settings text "speed,parity,data bits,stop bits", e.g. "9600,E,8,1". Parity is one
// letter: N none, E even, O odd, M mark, S space (either case). Data bits 5..8, stop bits 1, 1.5
// or 2, speed a whole number above 0.
struct PortSettings {
    qint32 baudRate = 9600;
    QSerialPort::Parity parity = QSerialPort::EvenParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;

    // Empty with a reason in *error when the text is not a valid settings text.
    static std::optional<PortSettings> parse(const QString &text, QString *error = nullptr);
    // Sets the four values on the port; meant for a closed port (a pseudo-terminal refuses
    // parity changes once it is open). False when the port refuses one of them.
    bool applyTo(QSerialPort &port) const;
};

class DeviceLink : public QObject {
    Q_OBJECT
public:
    // The reply buffer keeps at most this many characters: a device that sends garbage or never
    // ends a line would otherwise grow it for ever; the oldest characters are dropped.
    static constexpr qsizetype kMaxReplyBuffer = 4096;
    // Characters waiting in the port while reception is off are held up to this amount; beyond
    // it they stay in the operating system's queue (and the device is held back by it).
    static constexpr qint64 kPortReadBuffer = 16384;
    // The shortest wait for the LF after a CR that ended what had arrived.
    static constexpr int kLfWaitMs = 50;

    explicit DeviceLink(QObject *parent = nullptr);
    ~DeviceLink() override;

    // Opens port `portNumber` (see portmapping.h) with the settings text, applied before opening,
    // then lowers DTR (a pseudo-terminal has no DTR; that failure is ignored). Empties the reply
    // buffer and switches reception on. False with a reason in *error when the number or the
    // settings are invalid or the port cannot be opened.
    bool open(int portNumber, const QString &settingsText, QString *error = nullptr);
    void close();
    bool isOpen() const;
    // Path of the device file last opened.
    QString portPath() const;

    // Sends the request; false when the port is not open or refuses the data.
    bool send(const QByteArray &request);
    // Raises or lowers DTR; false when the port is not open or has no DTR line.
    bool setDtr(bool on);

    // Reception on: every arriving piece is appended to the reply buffer and complete replies
    // are handed on. Off: characters stay unread in the port; switching it on again reads them
    // (right after the caller returns to the event loop, never inside this call).
    void setReceiving(bool on);
    bool isReceiving() const;

    // Binary frames need at least eight characters to be complete.
    void setBinaryFrames(bool on);
    bool binaryFrames() const;

    // The characters collected towards the next reply.
    QByteArray buffer() const;
    void clearBuffer();

    // Opens port `portNumber` with its current line settings and closes it at once: the start-up
    // check that the port exists and is free.
    static bool testPort(int portNumber, QString *error = nullptr);

signals:
    // One complete reply, terminators included.
    void replyReceived(const QByteArray &reply);
    // The open port failed or disappeared; the port has been closed.
    void portFailed(const QString &message);

private:
    void onReadyRead();
    void onErrorOccurred(QSerialPort::SerialPortError error);
    void deliver();
    void fail(const QString &message);

    QSerialPort *m_port;
    QTimer *m_lfWait;
    bool m_lineQuiet = false;   // set while the wait for an LF has ended: a held reply is taken as it is
    QByteArray m_buffer;
    bool m_receiving = true;
    bool m_binaryFrames = false;
    bool m_delivering = false;
    bool m_opening = false;
    bool m_failing = false;
};
