#pragma once
// A serial line for window tests: a pseudo-terminal pair made by socat whose ends are the ports 1
// and 2 of the program (through the port-number pattern), and the device simulator on port 2.
// Needs socat; tests skip without it:
//
//     SerialLine line;
//     REQUIRE_SERIAL_LINE(line);
//     QVERIFY(line.startSimulator({"--prefix", "XY"}));
//     ... the window opens port 1 ...
#include <QProcess>
#include <QString>
#include <QStringList>

class SerialLine {
public:
    SerialLine() = default;
    ~SerialLine();
    SerialLine(const SerialLine &) = delete;
    SerialLine &operator=(const SerialLine &) = delete;

    static bool socatAvailable();
    // The device simulator program of this build.
    static QString simulatorProgram();
    // Ends a helper process, politely first.
    static void stopProcess(QProcess &p);
    // The pair and the pattern "<dir>/tty{n}"; false when socat did not make both ends.
    bool start();
    // The simulator serving port 2 with these options; ready once it has printed its path.
    bool startSimulator(const QStringList &args = {});
    void stopSimulator();
    // Path of port n (1 or 2).
    QString path(int n) const;
    // Ends the pair: the ports vanish under whoever holds them.
    void stop();

    QString dir;
    QProcess socat;
    QProcess simulator;
};

#define REQUIRE_SERIAL_LINE(line)                                \
    do {                                                         \
        if (!SerialLine::socatAvailable())                       \
            QSKIP("socat is not installed");                     \
        QVERIFY2((line).start(), "socat pair not started");      \
    } while (0)
