// The run command builds the programs and none of the test executables: the first start of a
// fresh checkout must not wait for the whole test build.

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

class TestRunCommand : public QObject
{
    Q_OBJECT
private slots:
    void buildsOnlyTheProgramTarget();
    void programTargetHoldsNoTest();
};

void TestRunCommand::buildsOnlyTheProgramTarget()
{
    QFile script(QStringLiteral(KV_TEST_SOURCE_DIR "/scripts/run-davenko.sh"));
    QVERIFY(script.open(QIODevice::ReadOnly));
    int builds = 0;
    for (const QString &line : QString::fromUtf8(script.readAll()).split(QLatin1Char('\n'))) {
        if (line.trimmed().startsWith(QLatin1Char('#')) || !line.contains(QLatin1String("cmake --build")))
            continue;
        ++builds;
        QVERIFY2(line.contains(QRegularExpression(QStringLiteral("--target kvprograms\\b"))), qPrintable(line));
    }
    QCOMPARE(builds, 1);
}

void TestRunCommand::programTargetHoldsNoTest()
{
    // The Makefile generator writes each target's direct dependencies into Makefile2.
    QFile rules(QStringLiteral(KV_TEST_OUTPUT_DIR "/../CMakeFiles/Makefile2"));
    QVERIFY2(rules.open(QIODevice::ReadOnly), "the build tree is made by the Makefile generator");
    QStringList needs;
    for (const QString &line : QString::fromUtf8(rules.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("CMakeFiles/kvprograms.dir/all: ")))
            needs.append(line.section(QLatin1Char(' '), 1));
    }
    QVERIFY2(needs.contains(QStringLiteral("app/CMakeFiles/davenko.dir/all")), qPrintable(needs.join(' ')));
    QVERIFY2(needs.contains(QStringLiteral("tools/CMakeFiles/kvwritesettings.dir/all")), qPrintable(needs.join(' ')));
    for (const QString &need : needs)
        QVERIFY2(!need.startsWith(QLatin1String("tests/")), qPrintable(need));
}

QTEST_GUILESS_MAIN(TestRunCommand)
#include "tst_runcommand.moc"
