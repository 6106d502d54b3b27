/*
 * Checks the static helpers of KVSofaGlobal and the single instance that carries its signals. Each
 * test, and each data row, starts with init() clearing the application folder and ends with
 * cleanup() resetting the clock, so a fixed time does not leak into the next one. The advert date
 * in QSettings is prepared by the advert tests themselves. The length limit is mostly driven
 * through a real text field, because its effect on the cursor matters as much as the text it
 * leaves.
 */
#include "kvclock.h"
#include "kvglobal.h"
#include "kvsofaglobal.h"
#include "kvtest.h"

#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSignalSpy>

namespace {
// A remark field wired as every dialog wires its own: the text-changed slot limits the length.
struct RemarkField {
    // The slot keeps this and a copy of maxChars, so the limit outlives the constructor's
    // argument, but the field has to stay at the address where it was built.
    explicit RemarkField(int maxChars)
    {
        QObject::connect(&edit, &QPlainTextEdit::textChanged, &edit,
                         [this, maxChars] { KVSofaGlobal::limitPlainTextLength(maxChars, &edit, &label); });
        edit.show();
    }
    void setCursor(int position)
    {
        // textCursor() returns a copy: moving it has no effect on the editor until setTextCursor()
        // hands it back.
        QTextCursor cursor = edit.textCursor();
        cursor.setPosition(position);
        edit.setTextCursor(cursor);
    }
    QPlainTextEdit edit;
    QLabel label;
};

// The expected label text for a number of free characters. The tests compare it exactly, so its
// wording must stay the same as the label's.
QString leftText(int left)
{
    return QObject::tr("left charaters can input:%1").arg(left);
}
} // namespace

// Qt Test runs the private slots in the order of their declaration; a slot ending in _data fills
// the rows for the slot of the same name.
class TestKVSofaGlobal : public QObject
{
    Q_OBJECT
private slots:
    void init() { KVTest::clearAppDir(); }
    void cleanup() { KVClock::reset(); }

    void fixedNames();
    void loginState();
    void sofaSizeText_data();
    void sofaSizeText();
    void limitTyping();
    void limitPasteInMiddle();
    void limitTextSetFromCode();
    void limitWithoutEditOrLabel();
    void advertOncePerDay();
    void advertBadStoredValue_data();
    void advertBadStoredValue();
    void imageDirsAreCreated();
    void styleDetailTemplate();
    void signalsOnTheOneInstance();
};

void TestKVSofaGlobal::fixedNames()
{
    QCOMPARE(KVSofaGlobal::dataConnectionName(), QStringLiteral("davenkosysdataconn"));
    QCOMPARE(KVSofaGlobal::localConnectionName(), QStringLiteral("davenkosyslocalconn"));
    QCOMPARE(KVSofaGlobal::softwareName(), QStringLiteral("davenkov2021"));
    QCOMPARE(KVSofaGlobal::softwareUpdateName(), QStringLiteral("davenkov2021_win32"));
    QCOMPARE(KVSofaGlobal::settingsFilePath(), KVTest::appDir() + "settings.ini");
    // Both paths end in a slash, so a file name can be appended directly. They are asked for
    // before the checks below, which shows that asking creates no folder, unlike
    // customerImageDir().
    QCOMPARE(KVSofaGlobal::orderPrintsDir(), KVTest::appDir() + "orderprints/");
    QCOMPARE(KVSofaGlobal::sendoutPrintsDir(), KVTest::appDir() + "sendoutprints/");
    // These two are created by the main window, not here.
    QVERIFY(!QDir(KVSofaGlobal::orderPrintsDir()).exists());
    QVERIFY(!QDir(KVSofaGlobal::sendoutPrintsDir()).exists());
}

void TestKVSofaGlobal::loginState()
{
    // Id 0 and an empty login name are the state before any login is set, so these checks must run
    // before the setters.
    QCOMPARE(KVSofaGlobal::currentUserId(), 0);
    QVERIFY(KVSofaGlobal::currentLoginName().isEmpty());
    KVSofaGlobal::setCurrentLoginName(QStringLiteral("admin"));
    KVSofaGlobal::setCurrentUserName(QStringLiteral("管理员"));
    KVSofaGlobal::setCurrentUserId(7);
    QCOMPARE(KVSofaGlobal::currentLoginName(), QStringLiteral("admin"));
    QCOMPARE(KVSofaGlobal::currentUserName(), QStringLiteral("管理员"));
    QCOMPARE(KVSofaGlobal::currentUserId(), 7);
}

void TestKVSofaGlobal::sofaSizeText_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("deepth");
    QTest::addColumn<QString>("text");
    QTest::newRow("both") << 200 << 100 << "200*100cm";
    QTest::newRow("width only") << 200 << 0 << "200cm";
    QTest::newRow("deepth only") << 0 << 95 << "95cm";
    // A side is printed only above 10: 10 drops out and 11 stays. With both sides dropped the text
    // is empty, without a lone "cm".
    QTest::newRow("10 and 10") << 10 << 10 << "";
    QTest::newRow("11 and 0") << 11 << 0 << "11cm";
    QTest::newRow("0 and 11") << 0 << 11 << "11cm";
    QTest::newRow("180 and 95") << 180 << 95 << "180*95cm";
    QTest::newRow("negative") << -300 << -1 << "";
    // A dropped side takes the asterisk with it: 320 and 10 give "320cm".
    QTest::newRow("width, small deepth") << 320 << 10 << "320cm";
}

void TestKVSofaGlobal::sofaSizeText()
{
    QFETCH(int, width);
    QFETCH(int, deepth);
    QFETCH(QString, text);
    QCOMPARE(KVSofaGlobal::sofaSizeText(width, deepth), text);
}

void TestKVSofaGlobal::limitTyping()
{
    RemarkField field(10);
    QTest::keyClicks(&field.edit, QStringLiteral("abcdefgh"));
    QCOMPARE(field.label.text(), leftText(2));
    // Two characters still fit, so "ij" is kept and K, L and M are each refused as they arrive.
    QTest::keyClicks(&field.edit, QStringLiteral("ijKLM"));
    QCOMPARE(field.edit.toPlainText(), QStringLiteral("abcdefghij"));
    QCOMPARE(field.label.text(), leftText(0));

    // One more character in the middle of a full field: text unchanged, cursor where it was.
    field.setCursor(4);
    // The new character itself must go, not the last one of the text: cutting the end would leave
    // "abcdZefghi" with the cursor at 5.
    QTest::keyClicks(&field.edit, QStringLiteral("Z"));
    QCOMPARE(field.edit.toPlainText(), QStringLiteral("abcdefghij"));
    QCOMPARE(field.edit.textCursor().position(), 4);
    QCOMPARE(field.label.text(), leftText(0));

    // Deleting frees room again.
    QTest::keyClick(&field.edit, Qt::Key_Backspace);
    // The cursor still stands at 4, so Backspace removes the "d"; nine characters remain and one
    // is free.
    QCOMPARE(field.edit.toPlainText(), QStringLiteral("abcefghij"));
    QCOMPARE(field.label.text(), leftText(1));
}

void TestKVSofaGlobal::limitPasteInMiddle()
{
    RemarkField field(1000);
    const QString head(500, QLatin1Char('a'));
    const QString tail(490, QLatin1Char('b'));
    field.edit.setPlainText(head + tail);
    QCOMPARE(field.label.text(), leftText(10));
    // setPlainText() leaves the cursor at the start, so it is moved between head and tail before
    // pasting.
    field.setCursor(500);

    // 30 characters for 10 free places: the digits fit and the 20 x's are the excess. Different
    // characters show which part was kept, and that the tail was not cut instead.
    const QString pasted = QStringLiteral("0123456789") + QString(20, QLatin1Char('x'));
    QApplication::clipboard()->setText(pasted);
    field.edit.paste();
    if (field.edit.toPlainText().size() == 990) // no clipboard on this platform: type it in one edit
        field.edit.insertPlainText(pasted);

    QCOMPARE(field.edit.toPlainText(), head + QStringLiteral("0123456789") + tail);
    QCOMPARE(field.edit.textCursor().position(), 510);
    QCOMPARE(field.label.text(), leftText(0));
}

void TestKVSofaGlobal::limitTextSetFromCode()
{
    // Text set from code leaves the cursor at the start: the text is cut to its first maxChars.
    RemarkField field(8);
    // The limit counts characters, not UTF-8 bytes: 14 characters are cut to 8, the four Chinese
    // ones and four digits.
    field.edit.setPlainText(QStringLiteral("沙发备注0123456789"));
    QCOMPARE(field.edit.toPlainText(), QStringLiteral("沙发备注0123"));
    QCOMPARE(field.label.text(), leftText(0));
}

void TestKVSofaGlobal::limitWithoutEditOrLabel()
{
    QLabel label(QStringLiteral("unchanged"));
    // Without an editor there is nothing to count, so the label keeps its text.
    KVSofaGlobal::limitPlainTextLength(5, nullptr, &label);
    QCOMPARE(label.text(), QStringLiteral("unchanged"));

    QPlainTextEdit edit;
    edit.setPlainText(QStringLiteral("1234567"));
    // A missing label does not stop the cut. No slot is connected here, so this one call does all
    // the work.
    KVSofaGlobal::limitPlainTextLength(5, &edit, nullptr);
    QCOMPARE(edit.toPlainText(), QStringLiteral("12345"));
}

void TestKVSofaGlobal::advertOncePerDay()
{
    // The stored date outlives a test and a program run, so it is cleared for the "never stored"
    // case.
    QSettings(QStringLiteral("OrvalleSoft"), QStringLiteral("Settings")).clear();
    KVClock::setFixedDateTime(QDateTime(QDate(2024, 5, 15), QTime(9, 0)));
    QVERIFY(KVSofaGlobal::isAdvertDue()); // never stored
    KVSofaGlobal::markAdvertShown();
    QVERIFY(!KVSofaGlobal::isAdvertDue());
    // The day is stored as one number, year * 10000 + month * 100 + day: 2024, 5 and 15 give
    // 20240515.
    QCOMPARE(QSettings(QStringLiteral("OrvalleSoft"), QStringLiteral("Settings")).value("adlocaldavenkov2021").toInt(),
             20240515);
    // The calendar day decides, not the hours passed: 23:59 is still the same day, and two minutes
    // later the advert is due.
    KVClock::setFixedDateTime(QDateTime(QDate(2024, 5, 15), QTime(23, 59)));
    QVERIFY(!KVSofaGlobal::isAdvertDue());
    KVClock::setFixedDateTime(QDateTime(QDate(2024, 5, 16), QTime(0, 1)));
    QVERIFY(KVSofaGlobal::isAdvertDue()); // the next day
    // A clock set back counts as another day too.
    KVClock::setFixedDateTime(QDateTime(QDate(2024, 5, 14), QTime(12, 0)));
    QVERIFY(KVSofaGlobal::isAdvertDue());
}

void TestKVSofaGlobal::advertBadStoredValue_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("zero") << QVariant(0);
    QTest::newRow("negative") << QVariant(-20240515);
    QTest::newRow("no such date") << QVariant(20240231);
    QTest::newRow("text") << QVariant(QStringLiteral("yesterday"));
}

void TestKVSofaGlobal::advertBadStoredValue()
{
    QFETCH(QVariant, stored);
    // Today is 20240229, so the impossible 20240231 is a larger number than today's and must still
    // count as due.
    KVClock::setFixedDateTime(QDateTime(QDate(2024, 2, 29), QTime(9, 0)));
    QSettings(QStringLiteral("OrvalleSoft"), QStringLiteral("Settings")).setValue("adlocaldavenkov2021", stored);
    QVERIFY(KVSofaGlobal::isAdvertDue());
}

void TestKVSofaGlobal::imageDirsAreCreated()
{
    const QString customer = KVTest::appDir() + "images/customer/";
    // The folder must be absent first, or the check after the call would not prove that the call
    // creates it.
    QVERIFY(!QDir(customer).exists());
    QCOMPARE(KVSofaGlobal::customerImageDir(), customer);
    QVERIFY(QDir(customer).exists());
    QCOMPARE(KVSofaGlobal::customerImageDir(), customer); // again, with the folder already there

    const QString supplier = KVTest::appDir() + "images/supplier/";
    QCOMPARE(KVSofaGlobal::supplierImageDir(), supplier);
    QVERIFY(QDir(supplier).exists());
}

void TestKVSofaGlobal::styleDetailTemplate()
{
    QVERIFY(KVSofaGlobal::readStyleDetailTemplate().isEmpty()); // no file
    QDir().mkpath(KVTest::appDir() + "templates");
    QFile file(KVTest::appDir() + "templates/sofadetail.txt");
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file is opened without QIODevice::Text, so the \r\n reaches the disk unchanged on every
    // platform and the reader has to turn it into \n.
    file.write(QStringLiteral("面料：\r\n海绵：\r\n颜色：").toUtf8());
    file.close();
    QCOMPARE(KVSofaGlobal::readStyleDetailTemplate(), QStringLiteral("面料：\n海绵：\n颜色："));
}

void TestKVSofaGlobal::signalsOnTheOneInstance()
{
    QCOMPARE(KVSofaGlobal::instance(), &g_sofaGlobal);
    QSignalSpy customers(KVSofaGlobal::instance(), &KVSofaGlobal::sig_CustomerChanged);
    QSignalSpy styles(KVSofaGlobal::instance(), &KVSofaGlobal::sig_SofaStylesChanged);
    // Only one of the two signals is sent, from the global object, while the spies listen on
    // instance(): this shows that they are the same object and that the signals are not mixed up.
    emit g_sofaGlobal.sig_CustomerChanged();
    QCOMPARE(customers.count(), 1);
    QCOMPARE(styles.count(), 0);
}

KV_TEST_MAIN(TestKVSofaGlobal)
#include "tst_kvsofaglobal.moc"
