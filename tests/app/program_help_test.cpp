// What `kolbrix --help` and `kolbrix18 --help` say about the "/" switches: every type switch the
// build's parser takes, and no other.
#include <QRegularExpression>
#include <QtTest>

#include <iostream>
#include <sstream>

#include "app/program.h"
#include "appmodel/start_switches.h"

using namespace kolbrix;

namespace {

// Runs the real program entry with --help and returns what it wrote to std::cout. A nonzero return
// code gives an empty string, which the caller's first check turns into a failure.
QString helpOf(const BuildProfile& build, const char* program)
{
    std::ostringstream out;
    std::streambuf* was = std::cout.rdbuf(out.rdbuf());
    std::string name(program);
    std::string help("--help");
    char* argv[] = {name.data(), help.data(), nullptr};
    const int rc = app::runProgrammer(2, argv, build, program);
    // The buffer belongs to the local stream, so std::cout must get its own back before this
    // function returns.
    std::cout.rdbuf(was);
    if (rc != 0)
        return {};
    return QString::fromStdString(out.str());
}

}  // namespace

class ProgramHelpTest : public QObject {
    Q_OBJECT
private slots:
    void helpListsTheTypeSwitchesTheParserTakes_data()
    {
        QTest::addColumn<bool>("early");
        QTest::newRow("kolbrix") << false;
        QTest::newRow("kolbrix18") << true;
    }

    void helpListsTheTypeSwitchesTheParserTakes()
    {
        QFETCH(bool, early);
        const BuildProfile& build = early ? earlyBuild() : fullBuild();
        const QString help = helpOf(build, early ? "kolbrix18" : "kolbrix");
        QVERIFY(!help.isEmpty());
        QStringList listed;
        // The blanks around a switch are only looked at, not consumed, so two switches with a
        // single space between them are both found.
        for (const QRegularExpressionMatch& m : QRegularExpression("(?<=\\s)/p[0-9a-z]+(?=\\s)").globalMatch(help))
            listed << m.captured();
        // Every switch of the table the parser takes is listed, and nothing it refuses.
        QStringList taken;
        // Each switch goes to the parser alone, so front() is the result for exactly that one. It
        // counts as taken when the parser derives a type from it.
        for (const TypeSwitch& s : typeSwitches()) {
            const std::string sw = "/p" + std::string(s.name);
            const std::vector<std::string> argument{sw};
            if (parseStartSwitches(argument, build.operations().knowsSuccessors).front().type)
                taken << QString::fromStdString(sw);
        }
        // Comparing lists and not sets also requires the help to name the switches in the table's
        // order, each as often as the table has it.
        QCOMPARE(listed, taken);
        QVERIFY(taken.contains("/p16f628"));
        QCOMPARE(taken.contains("/p16f887"), !early);
    }
};

QTEST_GUILESS_MAIN(ProgramHelpTest)
#include "program_help_test.moc"
