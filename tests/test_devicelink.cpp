// The serial link to the measuring device: port numbers, line settings, and replies through a
// real pseudo-terminal pair made by socat, with the device simulator on the far end.
#include "measure/devicelink.h"
#include "measure/portmapping.h"
#include "measure/replyparser.h"
#include "serialline.h"
#include "testenv.h"

#include <QtTest>
#include <QProcess>
#include <QSerialPort>
#include <QStandardPaths>

// Serial tests need socat for the pseudo-terminal pair (DIR/tty1 for the program, port 1 by the
// pattern DIR/tty{n}; DIR/tty2 for the device); without it they are skipped.
#define START_LINE()                                                                    \
    do {                                                                                \
        m_line = std::make_unique<SerialLine>();                                        \
        REQUIRE_SERIAL_LINE(*m_line);                                                   \
    } while (0)

// Each test function that uses the serial line builds a new socat pair through START_LINE and,
// where needed, its own simulator; cleanup takes both down again, so no port or process carries
// over into the next test.
class TestDeviceLink : public QObject {
    Q_OBJECT
private slots:
    // pinTestEnvironment runs once, before the first test function, so every row below sees the
    // same fixed environment.
    void initTestCase() { pinTestEnvironment(); }
    // QtTest calls cleanup after each test function, even one that failed, so the simulator, the
    // socat pair and a changed port pattern never carry over into the next test.
    void cleanup()
    {
        SerialLine::stopProcess(m_simulator);
        m_line.reset();
        // An empty pattern restores the default mapping, which the "default" rows below show maps
        // port n to /dev/ttyS{n-1}.
        portmapping::setPattern(QString());
    }

    void portPath_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("path");
        // With no pattern set, port n maps to /dev/ttyS{n-1}: port 1 gives ttyS0 and port 255
        // gives ttyS254.
        QTest::newRow("default, port 1") << QString() << 1 << "/dev/ttyS0";
        QTest::newRow("default, port 255") << QString() << 255 << "/dev/ttyS254";
        QTest::newRow("USB adapters") << "/dev/ttyUSB{n-1}" << 2 << "/dev/ttyUSB1";
        QTest::newRow("plain number") << "/tmp/x/tty{n}" << 2 << "/tmp/x/tty2";
        // Every placeholder is replaced, not just the first: port 10 fills {n} with 10 and {n-1}
        // with 9.
        QTest::newRow("both placeholders") << "/tmp/{n}/tty{n-1}" << 10 << "/tmp/10/tty9";
        QTest::newRow("no placeholder") << "/tmp/x/ttyA" << 7 << "/tmp/x/ttyA";
        // Only ports 1 to 255 are mapped; 0, 256 and negative numbers give an empty path, whether
        // or not a pattern is set.
        QTest::newRow("port 0") << QString() << 0 << QString();
        QTest::newRow("port 256") << "/tmp/x/tty{n}" << 256 << QString();
        QTest::newRow("negative port") << QString() << -1 << QString();
    }
    void portPath()
    {
        QFETCH(QString, pattern);
        QFETCH(int, number);
        QFETCH(QString, path);
        portmapping::setPattern(pattern);
        QString error;
        QCOMPARE(portmapping::pathForPort(number, &error), path);
        // The error text is set exactly when no path comes back, so a caller can test either one.
        QCOMPARE(error.isEmpty(), !path.isEmpty());
    }

    void portNumberFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number"); // 0 = refused
        QTest::newRow("2") << "2" << 2;
        // The decimal comma is accepted and the value rounded to the nearest port: 2,6 becomes 3.
        QTest::newRow("2,6 rounds") << "2,6" << 3;
        QTest::newRow("blank padded") << " 4 " << 4;
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("256") << "256" << 0;
        QTest::newRow("letters") << "COM1" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void portNumberFromText()
    {
        QFETCH(QString, text);
        QFETCH(int, number);
        // value_or(0) is enough to tell refusal apart, because 0 is never a port that
        // portNumberFromText accepts.
        QCOMPARE(portmapping::portNumberFromText(text).value_or(0), number);
    }

    void portSettings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("parity");
        QTest::addColumn<int>("dataBits");
        QTest::addColumn<int>("stopBits");
        // The text is baud rate, parity letter, data bits and stop bits, separated by commas.
        QTest::newRow("9600,E,8,1") << "9600,E,8,1" << true << 9600 << int(QSerialPort::EvenParity)
                                    << int(QSerialPort::Data8) << int(QSerialPort::OneStop);
        QTest::newRow("lower-case letter, 7 bits, 2 stop")
            << "19200,n,7,2" << true << 19200 << int(QSerialPort::NoParity) << int(QSerialPort::Data7)
            << int(QSerialPort::TwoStop);
        // Blanks around each field are ignored, and 1.5 is accepted as a stop-bit count.
        QTest::newRow("blanks") << " 4800 , O , 8 , 1.5 " << true << 4800 << int(QSerialPort::OddParity)
                                << int(QSerialPort::Data8) << int(QSerialPort::OneAndHalfStop);
        QTest::newRow("mark") << "300,M,8,1" << true << 300 << int(QSerialPort::MarkParity)
                              << int(QSerialPort::Data8) << int(QSerialPort::OneStop);
        QTest::newRow("space") << "300,S,5,1" << true << 300 << int(QSerialPort::SpaceParity)
                               << int(QSerialPort::Data5) << int(QSerialPort::OneStop);
        // Among the refused forms are a whole parity word, data bits outside 5 to 8, a zero or
        // negative baud, three stop bits, and too few or too many fields.
        for (const char *bad : {"9600,None,8,1", "9600,X,8,1", "9600,E,9,1", "9600,E,4,1", "fast,E,8,1",
                                "0,E,8,1", "-9600,E,8,1", "9600,E,8,3", "9600,E,8", "9600,E,8,1,1", ""})
            QTest::newRow(bad[0] ? bad : "empty") << QString::fromLatin1(bad) << false << 0 << 0 << 0 << 0;
    }
    void portSettings()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QString error;
        const std::optional<PortSettings> s = PortSettings::parse(text, &error);
        QCOMPARE(s.has_value(), valid);
        // As with pathForPort, the error text is filled exactly when parsing fails.
        QCOMPARE(error.isEmpty(), valid);
        if (!valid)
            return;
        QTEST(int(s->baudRate), "baud");
        QTEST(int(s->parity), "parity");
        QTEST(int(s->dataBits), "dataBits");
        QTEST(int(s->stopBits), "stopBits");
    }

    void openRefused()
    {
        const QString dir = freshTempDir();
        portmapping::setPattern(dir + QStringLiteral("/tty{n}"));
        DeviceLink link;
        QSignalSpy failed(&link, &DeviceLink::portFailed);
        QString error;
        // Port 0 is refused before any file is looked at, yet it still leaves an error message.
        QVERIFY(!link.open(0, QStringLiteral("9600,E,8,1"), &error));
        QVERIFY(!error.isEmpty());
        error.clear();
        // The fresh directory is empty, so port 1 maps to a tty1 that does not exist; the message
        // names the path that was tried.
        QVERIFY(!link.open(1, QStringLiteral("9600,E,8,1"), &error)); // no such file
        QVERIFY(error.contains(dir));
        QVERIFY(!link.isOpen());
        error.clear();
        QVERIFY(!DeviceLink::testPort(1, &error));
        QVERIFY(!error.isEmpty());
        // Sending on a link that never opened fails instead of queuing the bytes.
        QVERIFY(!link.send("#D\n"));
        // A failed open reports only through its return value and error text, never through
        // portFailed.
        QCOMPARE(failed.count(), 0);
    }

    void readingsOnRequest()
    {
        START_LINE();
        const QString values = m_line->dir + QStringLiteral("/values.txt");
        // The blank line is skipped and "-0,5" is read with its decimal comma; after the last
        // value the simulator starts over, which is why the fourth reply is +1.250 again.
        QVERIFY(writeFile(values, "1.25\n\n-0,5\n2\n"));
        QVERIFY(startSimulator({QStringLiteral("--values"), values}));

        QString error;
        // testPort succeeds while the port is free, fails while this link holds it, and succeeds
        // again after close.
        QVERIFY2(DeviceLink::testPort(1, &error), qPrintable(error));
        DeviceLink link;
        QSignalSpy replies(&link, &DeviceLink::replyReceived);
        QVERIFY2(link.open(1, QStringLiteral("9600,E,8,1"), &error), qPrintable(error));
        QCOMPARE(link.portPath(), m_line->dir + QStringLiteral("/tty1"));
        // The port is ours while it is open.
        QVERIFY(!DeviceLink::testPort(1, &error));

        // Each reply has a sign, three decimals and CR LF, and exactly one reply comes back for
        // each request.
        const QList<QByteArray> expected{"+1.250\r\n", "-0.500\r\n", "+2.000\r\n", "+1.250\r\n"};
        for (const QByteArray &e : expected) {
            QVERIFY(link.send("#D\n"));
            QVERIFY(replies.wait(2000));
            QCOMPARE(replies.count(), 1);
            QCOMPARE(replies.takeFirst().at(0).toByteArray(), e);
        }
        link.close();
        QVERIFY(!link.isOpen());
        QVERIFY2(DeviceLink::testPort(1, &error), qPrintable(error));
    }

    // The simulator's reply forms, read back the way the program reads them.
    void simulator_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("binary");
        // odZnak and doZnak are handed to readMeasurement as its two optional arguments; a null
        // QVariant becomes std::nullopt.
        QTest::addColumn<QVariant>("odZnak");
        QTest::addColumn<QVariant>("doZnak");
        QTest::addColumn<QList<double>>("readings");
        const QVariant none;
        QTest::newRow("gauge model up and down")
            << QStringList{"--step", "1", "--points", "4", "--amplitude", "2", "--hysteresis", "1"} << false
            << none << none
            << QList<double>{0, 0.998, 2, 3.002, 4, 3.999, 3.001, 1.999, 0.997, -0.001, 0, 0.998};
        QTest::newRow("leading characters, comma, no sign")
            << QStringList{"--values", "@values", "--prefix", "XY", "--comma", "--no-sign", "--terminator", "cr"}
            << false << QVariant(3) << QVariant(5) << QList<double>{1.25, -0.5, 2};
        // Each value is offset, then negated: 1.25 + 0.01 = 1.26 is read as -1.26, and -0.5 + 0.01
        // = -0.49 is read as 0.49.
        QTest::newRow("offset, negated, 4 decimals, LF")
            << QStringList{"--values", "@values", "--offset", "0.01", "--negate", "--decimals", "4",
                           "--terminator", "lf"}
            << false << none << none << QList<double>{-1.26, 0.49, -2.01};
        QTest::newRow("binary frames")
            << QStringList{"--values", "@values", "--format", "binary", "--decimals", "2"} << true << none
            << none << QList<double>{1.25, -0.5, 2};
    }
    void simulator()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, binary);
        QFETCH(QVariant, odZnak);
        QFETCH(QVariant, doZnak);
        QFETCH(QList<double>, readings);
        START_LINE();
        const QString values = m_line->dir + QStringLiteral("/values.txt");
        QVERIFY(writeFile(values, "1.25\n-0.5\n2\n"));
        // The values file lives in the line's directory, which exists only after START_LINE, so
        // the "@values" placeholder in the row is replaced here.
        args.replaceInStrings(QStringLiteral("@values"), values);
        QVERIFY(startSimulator(args));

        DeviceLink link;
        // Binary mode has to be chosen before any data arrives, so that the link splits the
        // incoming bytes into fixed-length frames instead of lines.
        link.setBinaryFrames(binary);
        QSignalSpy replies(&link, &DeviceLink::replyReceived);
        QString error;
        QVERIFY2(link.open(1, QStringLiteral("9600,E,8,1"), &error), qPrintable(error));
        for (const double expected : readings) {
            QVERIFY(link.send("#D\r\n"));
            QVERIFY(replies.wait(2000));
            QCOMPARE(replies.count(), 1);
            const QByteArray r = replies.takeFirst().at(0).toByteArray();
            double got;
            if (binary) {
                QCOMPARE(r.size(), reply::kBinaryFrameLength);
                // A frame that fails to decode becomes 999, which the tolerance check below then
                // rejects.
                got = reply::decodeBinaryFrame(r).value_or(999);
            } else {
                got = reply::readMeasurement(r, odZnak.isNull() ? std::nullopt : std::optional<int>(odZnak.toInt()),
                                             doZnak.isNull() ? std::nullopt : std::optional<int>(doZnak.toInt()))
                          .value;
            }
            // On a mismatch the message shows the raw reply in hex next to both numbers.
            QVERIFY2(qAbs(got - expected) < 1e-6,
                     qPrintable(QStringLiteral("%1 read as %2, expected %3")
                                    .arg(QString::fromLatin1(r.toHex(' ')))
                                    .arg(got)
                                    .arg(expected)));
        }
    }

    void piecesMakeOneReply()
    {
        START_LINE();
        const QString values = m_line->dir + QStringLiteral("/values.txt");
        QVERIFY(writeFile(values, "1.25\n"));
        // The simulator sends its reply one byte at a time, 40 ms apart, so the reply arrives in
        // several reads.
        QVERIFY(startSimulator({QStringLiteral("--values"), values, QStringLiteral("--chunk"), QStringLiteral("1"),
                                QStringLiteral("--chunk-delay"), QStringLiteral("40")}));
        DeviceLink link;
        QSignalSpy replies(&link, &DeviceLink::replyReceived);
        QString error;
        QVERIFY2(link.open(1, QStringLiteral("9600,E,8,1"), &error), qPrintable(error));
        QVERIFY(link.send("#D\n"));
        // Seen half-way: the pieces really arrive apart.
        QTRY_VERIFY_WITH_TIMEOUT(!link.buffer().isEmpty(), 2000);
        QCOMPARE(replies.count(), 0);
        QVERIFY(replies.wait(2000));
        // The extra wait covers the LF that comes after the CR; a second reply here would mean the
        // CR alone ended the line.
        QTest::qWait(150); // the LF after the CR comes 40 ms later still: it ends the same reply
        QCOMPARE(replies.count(), 1);
        QCOMPARE(replies.at(0).at(0).toByteArray(), QByteArray("+1.250\r\n"));
        // Once the reply is emitted, its bytes are gone from the buffer.
        QVERIFY(link.buffer().isEmpty());
    }

    void receptionOffThenOn()
    {
        START_LINE();
        QVERIFY(startSimulator({QStringLiteral("--step"), QStringLiteral("0.5")}));
        DeviceLink link;
        QSignalSpy replies(&link, &DeviceLink::replyReceived);
        QString error;
        QVERIFY2(link.open(1, QStringLiteral("9600,E,8,1"), &error), qPrintable(error));
        QVERIFY(link.isReceiving());

        // While reception is off, nothing is emitted and nothing is buffered, even though the
        // simulator answers.
        link.setReceiving(false);
        QVERIFY(link.send("#D\n"));
        QTest::qWait(300);
        QCOMPARE(replies.count(), 0);
        QVERIFY(link.buffer().isEmpty());

        link.setReceiving(true);
        // Switching reception back on emits nothing by itself; a reply only comes later, from the
        // event loop.
        QCOMPARE(replies.count(), 0); // never inside the switching call
        QVERIFY(replies.wait(1000));
        QCOMPARE(replies.count(), 1);
        QCOMPARE(replies.takeFirst().at(0).toByteArray(), QByteArray("+0.000\r\n"));

        // A reply that came while off is read together with what follows, each on its own.
        link.setReceiving(false);
        QVERIFY(link.send("#D\n"));
        QTest::qWait(200);
        link.setReceiving(true);
        QVERIFY(link.send("#D\n"));
        // The reply that waited while reception was off and the next one come out as two separate
        // replies, in the order they were sent.
        QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 2, 2000);
        QCOMPARE(replies.at(0).at(0).toByteArray(), QByteArray("+0.498\r\n"));
        QCOMPARE(replies.at(1).at(0).toByteArray(), QByteArray("+0.997\r\n"));
    }

    void peerDisappears()
    {
        START_LINE();
        QVERIFY(startSimulator({}));
        DeviceLink link;
        QSignalSpy replies(&link, &DeviceLink::replyReceived);
        QSignalSpy failed(&link, &DeviceLink::portFailed);
        QString error;
        QVERIFY2(link.open(1, QStringLiteral("9600,E,8,1"), &error), qPrintable(error));
        QVERIFY(link.send("#D\n"));
        QVERIFY(replies.wait(2000));

        // Killing socat removes the pseudo-terminal pair under the open link.
        m_line->socat.kill();
        // The loss is reported once through portFailed, with a non-empty message, and the link
        // ends up closed.
        QVERIFY(failed.wait(3000));
        QCOMPARE(failed.count(), 1);
        QVERIFY(!failed.at(0).at(0).toString().isEmpty());
        QVERIFY(!link.isOpen());
        QVERIFY(!link.send("#D\n"));
        QTest::qWait(200);
        // Sending after the loss fails and does not report a second failure.
        QCOMPARE(failed.count(), 1);
    }

    // No simulator runs here: the test opens the device end of the pair itself.
    void garbageStaysBounded()
    {
        START_LINE();
        DeviceLink link;
        QSignalSpy replies(&link, &DeviceLink::replyReceived);
        QString error;
        QVERIFY2(link.open(1, QStringLiteral("9600,E,8,1"), &error), qPrintable(error));

        // The test plays a device that never ends its line.
        QSerialPort device;
        device.setPortName(m_line->dir + QStringLiteral("/tty2"));
        QVERIFY(device.open(QIODevice::ReadWrite));
        // Fifty writes of 4000 bytes with no line end add up to 200000 bytes, far more than
        // kMaxReplyBuffer.
        const QByteArray junk(4000, 'x');
        qsizetype largest = 0;
        for (int i = 0; i < 50; ++i) {
            device.write(junk);
            // Waiting until the device port has drained, and then 5 ms more, lets the link read
            // each chunk before the next is written, so the buffer size is sampled between reads.
            QTRY_VERIFY_WITH_TIMEOUT(device.bytesToWrite() == 0, 2000);
            QTest::qWait(5);
            largest = qMax(largest, link.buffer().size());
        }
        // The buffer ends up exactly full, and no sample taken along the way was ever larger.
        QTRY_COMPARE_WITH_TIMEOUT(link.buffer().size(), DeviceLink::kMaxReplyBuffer, 2000);
        QVERIFY(largest <= DeviceLink::kMaxReplyBuffer);
        QCOMPARE(replies.count(), 0);

        // A line end still finishes a (shortened) reply, and the link keeps working.
        device.write("+1.5\r\n");
        QVERIFY(replies.wait(2000));
        const QByteArray r = replies.at(0).at(0).toByteArray();
        // The 6 allowed bytes are the length of "+1.5\r\n"; whatever junk is still held is put in
        // front of it in the same reply.
        QVERIFY(r.size() <= DeviceLink::kMaxReplyBuffer + 6);
        QVERIFY(r.endsWith("+1.5\r\n"));
        device.write("-2\r\n");
        QVERIFY(replies.wait(2000));
        // The next reply holds only its own bytes, so the junk was dropped along with the reply
        // that ended it.
        QCOMPARE(replies.at(1).at(0).toByteArray(), QByteArray("-2\r\n"));
    }

    // The simulator's own terminal, as a person trying the program uses it: a fixed link that the
    // port pattern points at; the program may close and reopen its port, and each opening (the
    // configuration window's test, then the measuring window) starts the readings again at 0.
    void simulatorOwnTerminal()
    {
        const QString dir = freshTempDir();
        const QString linkPath = dir + QStringLiteral("/porty/tty3");
        const QString program = SerialLine::simulatorProgram();
        QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));
        m_simulator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // With --link the simulator makes its own terminal and a symlink to it at linkPath, inside
        // the not-yet-existing porty subdirectory.
        m_simulator.start(program, {QStringLiteral("--link"), linkPath});
        QVERIFY(m_simulator.waitForStarted(2000));
        // The first line the simulator writes is the link path, so reading it proves the symlink
        // exists before the port is tested.
        QTRY_VERIFY_WITH_TIMEOUT(m_simulator.canReadLine(), 3000);
        QCOMPARE(m_simulator.readLine().trimmed(), QFile::encodeName(linkPath));
        QVERIFY(QFileInfo(linkPath).isSymLink());
        // With this pattern, port 3 maps to linkPath.
        portmapping::setPattern(dir + QStringLiteral("/porty/tty{n}"));

        QString error;
        QVERIFY2(DeviceLink::testPort(3, &error), qPrintable(error));
        DeviceLink link;
        QSignalSpy replies(&link, &DeviceLink::replyReceived);
        QSignalSpy failed(&link, &DeviceLink::portFailed);
        // Two sessions, each opening and closing the same port; both must start again at +0.000
        // and then +0.998, and neither may raise portFailed.
        for (int session = 0; session < 2; ++session) {
            QVERIFY2(link.open(3, QStringLiteral("9600,E,8,1"), &error), qPrintable(error));
            for (const QByteArray expected : {QByteArray("+0.000\r\n"), QByteArray("+0.998\r\n")}) {
                QVERIFY(link.send("#D\r"));
                QVERIFY(replies.wait(2000));
                QCOMPARE(replies.takeFirst().at(0).toByteArray(), expected);
            }
            link.close();
            // A person opens the next window after a while, never within the same moment.
            QTest::qWait(200);
        }
        QCOMPARE(failed.count(), 0);

        SerialLine::stopProcess(m_simulator);
        // Stopping the simulator removes its symlink.
        QVERIFY(!QFileInfo(linkPath).isSymLink());
    }

private:
    // m_line is set only after START_LINE, so only tests that ran START_LINE can call this.
    bool startSimulator(const QStringList &args) { return m_line->startSimulator(args); }

    static bool writeFile(const QString &path, const QByteArray &text)
    {
        QFile f(path);
        // Only a full write counts as success; a short write returns false.
        return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
    }

    // START_LINE creates it anew in each test that uses the serial line, and cleanup destroys it.
    std::unique_ptr<SerialLine> m_line;
    QProcess m_simulator;   // the simulator on its own terminal
};

// QTEST_MAIN provides the application object whose event loop runs the spy waits and the QTRY
// macros.
QTEST_MAIN(TestDeviceLink)
#include "test_devicelink.moc"
