/*
 * Drives the database settings dialog as a user would, with key presses and mouse clicks, and
 * checks what ends up in its fields, its getters and the settings file. Every test starts from the
 * same stored settings. Accepting the dialog changes only the values it returns; the file changes
 * when saveConfig() is called, and cancelling brings the stored values back. The tests therefore
 * compare the raw bytes of the file or read it again through a new configuration object.
 */
#include "kvdatabaseconfigdialog.h"
#include "kvininormalconfig.h"
#include "kvsofaglobal.h"
#include "kvtest.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace {
// Contains a quote and a four-byte UTF-8 character. QString holds that character as two code
// units, so code that handles single units or quotes wrongly would damage the value. It has to be
// read with fromUtf8().
const char *kStoredPassword = "s3cret'pw\xf0\x9f\x98\x80";

// Finds a widget by object name at any depth. A missing name gives null, and most callers use the
// result directly, so the warning names the widget before the test crashes.
template<typename T>
T *child(QWidget *dialog, const char *name)
{
    T *w = dialog->findChild<T *>(QLatin1String(name));
    if (!w)
        qWarning("no widget %s", name);
    return w;
}

// Replaces the text through key events and not with setText(), so each character passes the
// validator and the length limit as real typing does. An empty text just clears the field.
void retype(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    // keyClicks knows ASCII only: other characters arrive as key events carrying their text.
    for (const uint code : text.toUcs4()) {
        // Works on whole code points, so a character outside the basic plane arrives as one key
        // event with both of its code units.
        if (code < 0x80)
            QTest::keyClick(edit, char(code));
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString::fromUcs4(&code, 1), Qt::NoModifier);
    }
}

// Reads the file as it is on disk, without the configuration class. A file that cannot be opened
// gives an empty array.
QByteArray settingsFileBytes()
{
    QFile file(KVSofaGlobal::settingsFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class TestDataBaseConfigDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void formAndStoredValues();
    void addressValidator_data();
    void addressValidator();
    void normalizedAddress_data();
    void normalizedAddress();
    void portBounds();
    void textLimits();
    void cancelRestoresStoredValues();
    void okWithoutSaving();
    void okAndSave();
};

// Every case starts from a settings.ini that points at a known server.
void TestDataBaseConfigDialog::init()
{
    // Clearing comes first, because a new configuration object loads what is stored; values left
    // by an earlier test would otherwise be saved again.
    KVTest::clearAppDir();
    KVIniNormalConfig config;
    config.mysqlserverip = "10.0.0.5";
    config.mysqlserverport = 3310;
    config.mysqlserverusername = "kvuser";
    config.mysqlserverpassword = QString::fromUtf8(kStoredPassword);
    // Not shown in the dialog. okAndSave() uses this key to find out whether saving the dialog
    // disturbs settings that belong to others.
    config.LastLoginUser = "admin";
    config.saveSettings();
}

// Checks the fixed form, then that fields and getters both show the stored values, and finally the
// order in which Tab visits the inputs.
void TestDataBaseConfigDialog::formAndStoredValues()
{
    KVDataBaseConfigDialog dialog;
    QCOMPARE(dialog.windowTitle(), QString("database config"));
    QCOMPARE(dialog.size(), QSize(443, 330));
    QComboBox *type = child<QComboBox>(&dialog, "cmbDBType");
    QVERIFY(type);
    QCOMPARE(type->count(), 1);
    QCOMPARE(type->currentText(), QString("Mysql"));
    QTabWidget *tabs = child<QTabWidget>(&dialog, "tabWidget");
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), 1);
    QCOMPARE(tabs->widget(0)->objectName(), QString("tabMysql"));
    // With a single page the tab bar hides itself.
    QVERIFY(tabs->tabBarAutoHide());
    for (const char *name : { "label", "label_2", "label_3", "label_4", "label_5", "btnOK", "btnCancel" })
        QVERIFY2(dialog.findChild<QWidget *>(QLatin1String(name)), name);

    // The fields show what settings.ini holds, the password masked.
    QCOMPARE(child<QLineEdit>(&dialog, "edtMysqlServer")->text(), QString("10.0.0.5"));
    QCOMPARE(child<QSpinBox>(&dialog, "spinMysqlPort")->value(), 3310);
    QCOMPARE(child<QLineEdit>(&dialog, "edtMysqlUserName")->text(), QString("kvuser"));
    QLineEdit *password = child<QLineEdit>(&dialog, "edtMysqlPassword");
    QCOMPARE(password->text(), QString::fromUtf8(kStoredPassword));
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    QCOMPARE(dialog.getMysqlServerIp(), QString("10.0.0.5"));
    QCOMPARE(dialog.getMysqlServerPort(), 3310);
    QCOMPARE(dialog.getMysqlServerUserName(), QString("kvuser"));
    QCOMPARE(dialog.getMysqlServerPassword(), QString::fromUtf8(kStoredPassword));

    // Tab order: address, port, user, password, OK, cancel.
    QWidget *w = child<QWidget>(&dialog, "edtMysqlServer");
    QStringList order { w->objectName() };
    for (int i = 0; i < 5; ++i) {
        w = w->nextInFocusChain();
        // The focus chain also holds widgets that are not stops of their own: those that take no
        // focus, the tab bar, unnamed helpers and the line edit inside the spin box. They are
        // skipped, so five steps from the address field give six names.
        while (w->focusPolicy() == Qt::NoFocus || qobject_cast<QTabBar *>(w) || w->objectName().isEmpty()
               || w->objectName() == QLatin1String("qt_spinbox_lineedit"))
            w = w->nextInFocusChain();
        order << w->objectName();
    }
    QCOMPARE(order, QStringList({ "edtMysqlServer", "spinMysqlPort", "edtMysqlUserName", "edtMysqlPassword",
                                  "btnOK", "btnCancel" }));
}

// What typing key by key leaves in the address field.
void TestDataBaseConfigDialog::addressValidator_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("complete");
    QTest::newRow("last part 300 cannot be typed") << "192.168.1.300" << "192.168.1.30" << true;
    QTest::newRow("leading zeros") << "192.168.001.010" << "192.168.001.010" << true;
    QTest::newRow("256 loses its 6") << "256.1.1.1" << "25.1.1.1" << true;
    QTest::newRow("upper bound") << "255.255.255.255" << "255.255.255.255" << true;
    QTest::newRow("no fifth part") << "1.2.3.4.5" << "1.2.3.45" << true;
    QTest::newRow("no four digits") << "1000.1.1.1" << "100.1.1.1" << true;
    QTest::newRow("letters refused") << "db.host" << "" << false;
    QTest::newRow("unfinished while editing") << "192.168" << "192.168" << false;
    QTest::newRow("blanks refused") << " 10. 0.0.1" << "10.0.0.1" << true;
}

void TestDataBaseConfigDialog::addressValidator()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, complete);
    KVDataBaseConfigDialog dialog;
    dialog.show();
    QLineEdit *edit = child<QLineEdit>(&dialog, "edtMysqlServer");
    retype(edit, typed);
    QCOMPARE(edit->text(), shown);
    // Text may stay in the field although it is not yet a full address; "192.168" is kept but not
    // acceptable.
    QCOMPARE(edit->hasAcceptableInput(), complete);
    retype(edit, QString());
    QCOMPARE(edit->text(), QString()); // an empty field is allowed while editing
}

// Only a complete four-part address is rewritten, each part as a decimal number: "010" becomes 10,
// where an octal reading would give 8. Host names, unfinished text and an empty string come back
// unchanged.
void TestDataBaseConfigDialog::normalizedAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("stored");
    QTest::newRow("leading zeros are decimal, not octal") << "192.168.001.010" << "192.168.1.10";
    QTest::newRow("all zeros") << "000.00.0.010" << "0.0.0.10";
    QTest::newRow("plain address unchanged") << "127.0.0.1" << "127.0.0.1";
    QTest::newRow("host name unchanged") << "db.factory" << "db.factory";
    QTest::newRow("unfinished text unchanged") << "192.168" << "192.168";
    QTest::newRow("empty") << "" << "";
}

void TestDataBaseConfigDialog::normalizedAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, stored);
    QCOMPARE(KVDataBaseConfigDialog::normalizedServerAddress(address), stored);
}

// Tests the limits in three ways: by arrow key, by typing and by setValue(). The arrow keys must
// stop at 1024 and 65535 and not wrap around.
void TestDataBaseConfigDialog::portBounds()
{
    KVDataBaseConfigDialog dialog;
    dialog.show();
    QSpinBox *port = child<QSpinBox>(&dialog, "spinMysqlPort");
    QCOMPARE(port->minimum(), 1024);
    QCOMPARE(port->maximum(), 65535);
    port->setFocus();
    port->setValue(1024);
    QTest::keyClick(port, Qt::Key_Down);
    QCOMPARE(port->value(), 1024);
    port->setValue(65535);
    QTest::keyClick(port, Qt::Key_Up);
    QCOMPARE(port->value(), 65535);
    // Typed out-of-range values do not stick.
    port->selectAll();
    QTest::keyClicks(port, "99999");
    // Tab ends the editing, which makes the spin box settle on a value. Only the range is
    // asserted, not which valid port results.
    QTest::keyClick(port, Qt::Key_Tab);
    QVERIFY2(port->value() >= 1024 && port->value() <= 65535, qPrintable(QString::number(port->value())));
    // setValue() does not reject a value below the minimum but raises it, so 80 becomes 1024.
    port->setValue(80);
    QCOMPARE(port->value(), 1024);
}

// Types 101 characters into each field: 99 times "a", then "b" and "c". The "b" is number 100 and
// stays, the "c" is dropped.
void TestDataBaseConfigDialog::textLimits()
{
    KVDataBaseConfigDialog dialog;
    dialog.show();
    for (const char *name : { "edtMysqlPassword", "edtMysqlUserName" }) {
        QLineEdit *edit = child<QLineEdit>(&dialog, name);
        retype(edit, QString(99, QLatin1Char('a')) + "bc");
        QCOMPARE(edit->text(), QString(99, QLatin1Char('a')) + "b"); // the 100th is the last accepted
    }
}

// Changes all four values and cancels. The dialog object must show the stored values again, so
// that showing it once more does not bring back the discarded input.
void TestDataBaseConfigDialog::cancelRestoresStoredValues()
{
    const QByteArray before = settingsFileBytes();
    {
        KVDataBaseConfigDialog dialog;
        dialog.show();
        retype(child<QLineEdit>(&dialog, "edtMysqlServer"), "192.168.1.2");
        child<QSpinBox>(&dialog, "spinMysqlPort")->setValue(4000);
        retype(child<QLineEdit>(&dialog, "edtMysqlUserName"), "other");
        retype(child<QLineEdit>(&dialog, "edtMysqlPassword"), "otherpw");
        QTest::mouseClick(child<QPushButton>(&dialog, "btnCancel"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(child<QLineEdit>(&dialog, "edtMysqlServer")->text(), QString("10.0.0.5"));
        QCOMPARE(child<QSpinBox>(&dialog, "spinMysqlPort")->value(), 3310);
        QCOMPARE(child<QLineEdit>(&dialog, "edtMysqlPassword")->text(), QString::fromUtf8(kStoredPassword));
        QCOMPARE(dialog.getMysqlServerIp(), QString("10.0.0.5"));
        QCOMPARE(dialog.getMysqlServerUserName(), QString("kvuser"));
    }
    // Compared after the inner block, when the dialog is already destroyed, so a write during its
    // destruction would be noticed as well.
    QCOMPARE(settingsFileBytes(), before);
    KVDataBaseConfigDialog again;
    QCOMPARE(child<QLineEdit>(&again, "edtMysqlServer")->text(), QString("10.0.0.5"));
    QCOMPARE(child<QLineEdit>(&again, "edtMysqlUserName")->text(), QString("kvuser"));
}

void TestDataBaseConfigDialog::okWithoutSaving()
{
    const QByteArray before = settingsFileBytes();
    KVDataBaseConfigDialog dialog;
    // exec() blocks until the dialog closes, so the input is queued beforehand and runs inside its
    // event loop. The click on OK at the end is what lets exec() return.
    QTimer::singleShot(0, &dialog, [&dialog]() {
        retype(child<QLineEdit>(&dialog, "edtMysqlServer"), "192.168.001.010");
        child<QSpinBox>(&dialog, "spinMysqlPort")->setValue(3307);
        retype(child<QLineEdit>(&dialog, "edtMysqlUserName"), "boss");
        retype(child<QLineEdit>(&dialog, "edtMysqlPassword"), "new'pw");
        QTest::mouseClick(child<QPushButton>(&dialog, "btnOK"), Qt::LeftButton);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    // OK normalizes the address: the getter and the visible field both lose the leading zeros.
    QCOMPARE(dialog.getMysqlServerIp(), QString("192.168.1.10"));
    QCOMPARE(child<QLineEdit>(&dialog, "edtMysqlServer")->text(), QString("192.168.1.10"));
    QCOMPARE(dialog.getMysqlServerPort(), 3307);
    QCOMPARE(dialog.getMysqlServerUserName(), QString("boss"));
    QCOMPARE(dialog.getMysqlServerPassword(), QString("new'pw"));
    // Accepting alone must not touch the file; a new configuration object still reads the old
    // server and port.
    QCOMPARE(settingsFileBytes(), before);
    KVIniNormalConfig stored;
    QCOMPARE(stored.mysqlserverip, QString("10.0.0.5"));
    QCOMPARE(stored.mysqlserverport, 3310);
}

// Follows the full path from typing to disk: accept, save, read back through a new configuration
// object and open a second dialog.
void TestDataBaseConfigDialog::okAndSave()
{
    KVDataBaseConfigDialog dialog;
    dialog.show();
    retype(child<QLineEdit>(&dialog, "edtMysqlServer"), "010.001.000.099");
    child<QSpinBox>(&dialog, "spinMysqlPort")->setValue(65535);
    retype(child<QLineEdit>(&dialog, "edtMysqlUserName"), QString::fromUtf8("用户"));
    // Mixes characters that have a meaning in an ini file, such as quotes, equals sign and
    // semicolon, with non-ASCII ones. The plain ASCII run in the middle is what the raw file is
    // searched for below.
    const QString password = QString::fromUtf8("pässZq9x 😀 '\"=;");
    retype(child<QLineEdit>(&dialog, "edtMysqlPassword"), password);
    QTest::mouseClick(child<QPushButton>(&dialog, "btnOK"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    // Another part of the program stores its own key after the dialog was built.
    {
        KVIniNormalConfig other;
        other.LastLoginUser = "1001";
        other.saveSettings();
    }
    // Must write only the dialog's own keys into the current file. If it saved everything as
    // loaded when the dialog was built, the login user would fall back from "1001" to "admin".
    dialog.saveConfig();

    KVIniNormalConfig stored;
    QCOMPARE(stored.mysqlserverip, QString("10.1.0.99"));
    QCOMPARE(stored.mysqlserverport, 65535);
    QCOMPARE(stored.mysqlserverusername, QString::fromUtf8("用户"));
    QCOMPARE(stored.mysqlserverpassword, password);
    QCOMPARE(stored.LastLoginUser, QString("1001"));
    QVERIFY2(!settingsFileBytes().contains("Zq9x"), settingsFileBytes().constData()); // stored enciphered only
    QCOMPARE(child<QLineEdit>(&dialog, "edtMysqlServer")->text(), QString("10.1.0.99"));

    KVDataBaseConfigDialog again;
    QCOMPARE(again.getMysqlServerIp(), QString("10.1.0.99"));
    QCOMPARE(child<QLineEdit>(&again, "edtMysqlPassword")->text(), password);
}

KV_TEST_MAIN(TestDataBaseConfigDialog)
#include "tst_databaseconfigdialog.moc"
