/*
 * Checks two KVGlobal conversions against tables of expected results: an amount in fen written out
 * in capital Chinese numerals, and a quick date range worked out from the current day. Each data
 * slot fills rows with inputs and expected outputs, and its partner slot fetches one row at a
 * time, calls the function and compares. The date tests first pin KVClock to a fixed moment, since
 * the date function takes today from that clock. The clock outlives a single test, so cleanup()
 * resets it after each row.
 */
#include "kvclock.h"
#include "kvglobal.h"
#include "kvtest.h"

class TestKVMoneyDates : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { KVClock::reset(); }
    // QTest finds a table by name: the slot name plus "_data" supplies the rows, so both names
    // must change together.
    void capitalNumerals_data();
    void capitalNumerals();
    void capitalNumeralsWholeYuan_data();
    void capitalNumeralsWholeYuan();
    void quickTime_data();
    void quickTime();
    void quickTimeFollowsClock();
};

void TestKVMoneyDates::capitalNumerals_data()
{
    QTest::addColumn<quint64>("fen");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << quint64(0) << QStringLiteral("零元整");
    // A non-zero amount below one yuan has no yuan part and no leading 零. 整 closes the text only
    // when the fen digit is zero, so 5 gives 伍分 and 50 gives 伍角整.
    QTest::newRow("5") << quint64(5) << QStringLiteral("伍分");
    QTest::newRow("50") << quint64(50) << QStringLiteral("伍角整");
    QTest::newRow("100") << quint64(100) << QStringLiteral("壹元整");
    // A missing jiao between yuan and fen is read as 零: 101 is 1 yuan, 0 jiao, 1 fen.
    QTest::newRow("101") << quint64(101) << QStringLiteral("壹元零壹分");
    QTest::newRow("110") << quint64(110) << QStringLiteral("壹元壹角整");
    QTest::newRow("100000") << quint64(100000) << QStringLiteral("壹仟元整");
    // 203050 fen is 2030 yuan 5 jiao. The empty hundreds give one 零; the empty units give none,
    // because no digit follows them within the yuan part.
    QTest::newRow("203050") << quint64(203050) << QStringLiteral("贰仟零叁拾元伍角整");
    QTest::newRow("987654") << quint64(987654) << QStringLiteral("玖仟捌佰柒拾陆元伍角肆分");
    QTest::newRow("10000000") << quint64(10000000) << QStringLiteral("壹拾万元整");
    QTest::newRow("100000005") << quint64(100000005) << QStringLiteral("壹佰万元零伍分");
    QTest::newRow("ten thousand yuan") << quint64(1000000) << QStringLiteral("壹万元整");
    QTest::newRow("10001 yuan") << quint64(1000100) << QStringLiteral("壹万零壹元整");
    // Hundred millions with an empty ten-thousands group.
    QTest::newRow("1e8 yuan") << quint64(10000000000) << QStringLiteral("壹亿元整");
    QTest::newRow("1e8 yuan 5 jiao") << quint64(10000000050) << QStringLiteral("壹亿元伍角整");
    QTest::newRow("1e8 yuan 1 fen") << quint64(10000000001) << QStringLiteral("壹亿元零壹分");
    QTest::newRow("12e8 yuan") << quint64(120000000000) << QStringLiteral("壹拾贰亿元整");
    QTest::newRow("1e8 + 5 yuan") << quint64(10000000500) << QStringLiteral("壹亿零伍元整");
    // The thousands digit is filled, yet 零 is still needed because the ten-thousands group before
    // it is empty.
    QTest::newRow("1e8 + 5000 yuan") << quint64(10000500000) << QStringLiteral("壹亿零伍仟元整");
    QTest::newRow("1e8 + 1e4 yuan") << quint64(10001000000) << QStringLiteral("壹亿零壹万元整");
    QTest::newRow("1e8 + 5e4 yuan") << quint64(10005000000) << QStringLiteral("壹亿零伍万元整");
    QTest::newRow("1e12 yuan") << quint64(100000000000000) << QStringLiteral("壹万亿元整");
    // 1000100000000 yuan splits into groups of four digits as 1 0001 0000 0000. The top two groups
    // are read together as 10001 and take 亿 once; the two empty groups add nothing.
    QTest::newRow("1.0001e12 yuan") << quint64(100010000000000) << QStringLiteral("壹万零壹亿元整");
    // In groups of four the yuan are 1 2345 6789 0123, with 45 fen left over. The last group
    // starts with a zero, which gives the 零 after 万.
    QTest::newRow("all digits") << quint64(123456789012345) << QStringLiteral("壹万贰仟叁佰肆拾伍亿陆仟柒佰捌拾玖万零壹佰贰拾叁元肆角伍分");
}

void TestKVMoneyDates::capitalNumerals()
{
    QFETCH(quint64, fen);
    QFETCH(QString, text);
    QCOMPARE(KVGlobal::FenNumberToRemMinBi(fen, true), text);
}

void TestKVMoneyDates::capitalNumeralsWholeYuan_data()
{
    QTest::addColumn<quint64>("fen");
    QTest::addColumn<QString>("text");
    QTest::newRow("987654") << quint64(987654) << QStringLiteral("玖仟捌佰柒拾陆元整");
    // With false as the second argument the fen are cut off, not rounded: 99 fen is still zero
    // yuan.
    QTest::newRow("5") << quint64(5) << QStringLiteral("零元整");
    QTest::newRow("50") << quint64(50) << QStringLiteral("零元整");
    QTest::newRow("99") << quint64(99) << QStringLiteral("零元整");
    QTest::newRow("101") << quint64(101) << QStringLiteral("壹元整");
    QTest::newRow("1e8 yuan 99 fen") << quint64(10000000099) << QStringLiteral("壹亿元整");
}

void TestKVMoneyDates::capitalNumeralsWholeYuan()
{
    QFETCH(quint64, fen);
    QFETCH(QString, text);
    QCOMPARE(KVGlobal::FenNumberToRemMinBi(fen, false), text);
}

void TestKVMoneyDates::quickTime_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");

    const QDate may15(2024, 5, 15);
    QTest::newRow("15 May yesterday") << may15 << int(KVQT_YESTODAY) << QDate(2024, 5, 14) << QDate(2024, 5, 14);
    QTest::newRow("15 May today") << may15 << int(KVQT_TODAY) << may15 << may15;
    QTest::newRow("15 May this month") << may15 << int(KVQT_THISMONTH) << QDate(2024, 5, 1) << may15;
    QTest::newRow("15 May last month") << may15 << int(KVQT_LASTMONTH) << QDate(2024, 4, 1) << QDate(2024, 4, 30);
    QTest::newRow("15 May last 30 days") << may15 << int(KVQT_LAST30DAYS) << QDate(2024, 4, 15) << may15;
    QTest::newRow("15 May this quarter") << may15 << int(KVQT_THISQUARTER) << QDate(2024, 4, 1) << may15;
    // May lies in the quarter from April to June, so the previous one starts in January and ends
    // on its own last day, not on today.
    QTest::newRow("15 May last quarter") << may15 << int(KVQT_LASTQUARTER) << QDate(2024, 1, 1) << QDate(2024, 3, 31);
    QTest::newRow("15 May last three months") << may15 << int(KVQT_LASTTHREEMONTH) << QDate(2024, 2, 15) << may15;
    QTest::newRow("15 May last six months") << may15 << int(KVQT_LASTSIXMONTH) << QDate(2023, 11, 15) << may15;
    QTest::newRow("15 May this year") << may15 << int(KVQT_THISYEAR) << QDate(2024, 1, 1) << may15;
    QTest::newRow("15 May last year") << may15 << int(KVQT_LASTYEAR) << QDate(2023, 1, 1) << QDate(2023, 12, 31);
    // For 0 here and 12 below the call still returns true and gives 1 January to today, the same
    // as KVQT_THISYEAR, so a caller cannot notice a wrong kind from the return value.
    QTest::newRow("out of range is this year") << may15 << 0 << QDate(2024, 1, 1) << may15;
    QTest::newRow("12 is this year") << may15 << 12 << QDate(2024, 1, 1) << may15;

    const QDate jan15(2025, 1, 15);
    // From the first quarter the previous one lies in the year before, so the year has to step
    // back together with the months.
    QTest::newRow("15 Jan last quarter") << jan15 << int(KVQT_LASTQUARTER) << QDate(2024, 10, 1) << QDate(2024, 12, 31);
    QTest::newRow("15 Jan last month") << jan15 << int(KVQT_LASTMONTH) << QDate(2024, 12, 1) << QDate(2024, 12, 31);
    QTest::newRow("15 Jan this quarter") << jan15 << int(KVQT_THISQUARTER) << QDate(2025, 1, 1) << jan15;
    QTest::newRow("15 Jan last six months") << jan15 << int(KVQT_LASTSIXMONTH) << QDate(2024, 7, 15) << jan15;
    QTest::newRow("1 Jan yesterday") << QDate(2025, 1, 1) << int(KVQT_YESTODAY) << QDate(2024, 12, 31)
                                     << QDate(2024, 12, 31);
    QTest::newRow("1 Jan last year") << QDate(2025, 1, 1) << int(KVQT_LASTYEAR) << QDate(2024, 1, 1)
                                     << QDate(2024, 12, 31);

    // Month ends: adding months keeps the day or takes the last day of a shorter month.
    QTest::newRow("31 May last three months") << QDate(2023, 5, 31) << int(KVQT_LASTTHREEMONTH) << QDate(2023, 2, 28)
                                              << QDate(2023, 5, 31);
    QTest::newRow("31 Aug last six months") << QDate(2023, 8, 31) << int(KVQT_LASTSIXMONTH) << QDate(2023, 2, 28)
                                            << QDate(2023, 8, 31);
    QTest::newRow("31 Mar last month") << QDate(2023, 3, 31) << int(KVQT_LASTMONTH) << QDate(2023, 2, 1)
                                       << QDate(2023, 2, 28);
    QTest::newRow("31 May last quarter") << QDate(2023, 5, 31) << int(KVQT_LASTQUARTER) << QDate(2023, 1, 1)
                                         << QDate(2023, 3, 31);
    QTest::newRow("31 Jul this quarter") << QDate(2023, 7, 31) << int(KVQT_THISQUARTER) << QDate(2023, 7, 1)
                                         << QDate(2023, 7, 31);
    QTest::newRow("31 Dec this month") << QDate(2023, 12, 31) << int(KVQT_THISMONTH) << QDate(2023, 12, 1)
                                       << QDate(2023, 12, 31);

    // Leap years.
    QTest::newRow("leap 31 May last three months") << QDate(2024, 5, 31) << int(KVQT_LASTTHREEMONTH)
                                                   << QDate(2024, 2, 29) << QDate(2024, 5, 31);
    QTest::newRow("leap 15 Mar last month") << QDate(2024, 3, 15) << int(KVQT_LASTMONTH) << QDate(2024, 2, 1)
                                            << QDate(2024, 2, 29);
    QTest::newRow("leap 1 Mar yesterday") << QDate(2024, 3, 1) << int(KVQT_YESTODAY) << QDate(2024, 2, 29)
                                          << QDate(2024, 2, 29);
    QTest::newRow("leap 29 Feb last year") << QDate(2024, 2, 29) << int(KVQT_LASTYEAR) << QDate(2023, 1, 1)
                                           << QDate(2023, 12, 31);
    // This day tells 30 days from one month: 30 days back is 30 January, while a month back would
    // be 29 January.
    QTest::newRow("leap 29 Feb last 30 days") << QDate(2024, 2, 29) << int(KVQT_LAST30DAYS) << QDate(2024, 1, 30)
                                              << QDate(2024, 2, 29);
    QTest::newRow("1900 not leap") << QDate(1900, 3, 10) << int(KVQT_LASTMONTH) << QDate(1900, 2, 1)
                                   << QDate(1900, 2, 28);
}

void TestKVMoneyDates::quickTime()
{
    QFETCH(QDate, today);
    QFETCH(int, kind);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    KVClock::setFixedDateTime(QDateTime(today, QTime(10, 30)));
    // No row expects 1 January 2000, so a call that left its output arguments untouched would fail
    // the comparisons.
    QDate gotStart(2000, 1, 1);
    QDate gotEnd(2000, 1, 1);
    QVERIFY(KVGlobal::GetKVQuickTime(KVQUICKTIME(kind), gotStart, gotEnd));
    QCOMPARE(gotStart, start);
    QCOMPARE(gotEnd, end);
}

void TestKVMoneyDates::quickTimeFollowsClock()
{
    // "Today" is the client clock's date even just before and after midnight.
    QDate start;
    QDate end;
    KVClock::setFixedDateTime(QDateTime(QDate(2024, 6, 30), QTime(23, 59, 59)));
    KVGlobal::GetKVQuickTime(KVQT_TODAY, start, end);
    QCOMPARE(start, QDate(2024, 6, 30));
    KVClock::setFixedDateTime(QDateTime(QDate(2024, 7, 1), QTime(0, 0, 1)));
    // Two seconds after the first pinned moment both the day and the quarter have changed. On the
    // first day of a quarter start and end are the same date.
    KVGlobal::GetKVQuickTime(KVQT_THISQUARTER, start, end);
    QCOMPARE(start, QDate(2024, 7, 1));
    QCOMPARE(end, QDate(2024, 7, 1));
}

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included after
// it for the test to link.
KV_TEST_MAIN(TestKVMoneyDates)
#include "tst_kvmoneydates.moc"
