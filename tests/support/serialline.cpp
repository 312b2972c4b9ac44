/*
 * start() links a socat pty pair as tty1 and tty2 in a fresh folder and waits for both links to
 * appear. It then sets the port pattern so that port n maps to path(n). startSimulator() serves
 * tty2 and counts as ready only after it prints that path. stop() and the destructor end the
 * simulator before socat, and the destructor also clears the pattern.
 */
#include "serialline.h"

#include "measure/portmapping.h"
#include "testenv.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

QString SerialLine::simulatorProgram()
{
    // MEROLIN_TOOLS_DIR overrides the tools folder beside the test binary.
    QString dir = qEnvironmentVariable("MEROLIN_TOOLS_DIR");
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../tools");
    return dir + QStringLiteral("/merolin_devsim");
}

void SerialLine::stopProcess(QProcess &p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    // Sends terminate first, then kills after one second without exit.
    p.terminate();
    if (!p.waitForFinished(1000)) {
        p.kill();
        p.waitForFinished(1000);
    }
}

SerialLine::~SerialLine()
{
    stop();
    // An empty pattern stops later tests from mapping ports to paths that no longer exist.
    portmapping::setPattern(QString());
}

bool SerialLine::socatAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty();
}

bool SerialLine::start()
{
    dir = freshTempDir();
    socat.start(QStandardPaths::findExecutable(QStringLiteral("socat")),
                {QStringLiteral("pty,raw,echo=0,link=%1").arg(path(1)),
                 QStringLiteral("pty,raw,echo=0,link=%1").arg(path(2))});
    if (!socat.waitForStarted(2000))
        return false;
    QDeadlineTimer deadline(3000);
    // socat creates the links after it starts, so this polls every 10 ms for at most 3 s and stops
    // early if socat exits.
    while (!(QFileInfo::exists(path(1)) && QFileInfo::exists(path(2)))) {
        if (deadline.hasExpired() || socat.state() == QProcess::NotRunning)
            return false;
        QTest::qWait(10);
    }
    portmapping::setPattern(dir + QStringLiteral("/tty{n}"));
    return true;
}

bool SerialLine::startSimulator(const QStringList &args)
{
    const QString program = simulatorProgram();
    if (!QFileInfo(program).isExecutable()) {
        qWarning("device simulator not built: %s", qPrintable(program));
        return false;
    }
    // stderr goes to the test output; stdout stays readable for the readiness line.
    simulator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    simulator.start(program, QStringList{QStringLiteral("--port"), path(2)} + args);
    if (!simulator.waitForStarted(2000))
        return false;
    QDeadlineTimer deadline(3000);
    while (!simulator.canReadLine()) {
        if (deadline.hasExpired() || simulator.state() == QProcess::NotRunning)
            return false;
        simulator.waitForReadyRead(50);
    }
    // The first line must equal tty2's path as local 8-bit bytes.
    return simulator.readLine().trimmed() == QFile::encodeName(path(2));
}

void SerialLine::stopSimulator()
{
    stopProcess(simulator);
}

QString SerialLine::path(int n) const
{
    return dir + QStringLiteral("/tty%1").arg(n);
}

void SerialLine::stop()
{
    stopProcess(simulator);
    stopProcess(socat);
}
