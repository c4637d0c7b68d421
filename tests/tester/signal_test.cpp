// The real kolbrix-tester ended by SIGTERM, SIGINT and SIGHUP: it ends as "Ende" does, with
// the lines idle and a complete trace, and exits with 128 + the signal.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include "tester_bench.h"

using namespace kolbrix;
using namespace kolbrix::testing;

namespace {

QString lastPortWrite(const QStringList& trace)
{
    for (auto line = trace.crbegin(); line != trace.crend(); ++line)
        if (line->startsWith("W "))
            return *line;
    return {};
}

QStringList fileLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

}  // namespace

class TesterSignalTest : public QObject {
    Q_OBJECT

private slots:
    void signalEndsLikeEnde_data();
    void signalEndsLikeEnde();
};

void TesterSignalTest::signalEndsLikeEnde_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void TesterSignalTest::signalEndsLikeEnde()
{
    QFETCH(int, signal);
    TesterBench ende;
    ende.start();
    ende.click("ToolButton5");
    const QString endeWrite = lastPortWrite(ende.trace());
    QVERIFY(!endeWrite.isEmpty());

    QTemporaryDir scratch;
    const QString trace = scratch.filePath("tester.trace");
    QProcess tester;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", scratch.path());
    tester.setProcessEnvironment(env);
    tester.start(KOLBRIX_TESTER_PROGRAM, {"--port=sim", "--trace=" + trace});
    QVERIFY(tester.waitForStarted());
    // The search has run and its message box waits for a person when the trace shows it.
    QTRY_VERIFY_WITH_TIMEOUT(fileLines(trace).join('\n').contains("M OK: Progler gefunden"), 20000);
    ::kill(static_cast<pid_t>(tester.processId()), signal);
    QVERIFY(tester.waitForFinished(20000));
    QCOMPARE(tester.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tester.exitCode(), 128 + signal);
    QCOMPARE(lastPortWrite(fileLines(trace)), endeWrite);
}

QTEST_MAIN(TesterSignalTest)
#include "signal_test.moc"
