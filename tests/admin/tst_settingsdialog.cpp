/*
 * Drives the settings dialog through its own widgets and checks what reaches its two stores, the
 * values held by KVIniNormalConfig and the rows of t_config. Before each test init() writes the
 * same known values to both, and the test then opens a dialog of its own on them. The dialog reads
 * the values when it is built, so a test that needs other stored values must save them first.
 * Results are read back from the stores after the click that saves or cancels, so a check does not
 * rest on what the widgets show.
 */
#include "kvininormalconfig.h"
#include "kvsystemsettingsdialog.h"
#include "kvdiskfull.h"
#include "kvtest.h"
#include "kvtestfiledialog.h"
#include "kvtestschema.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

namespace {
// The id goes into the statement as it stands, so it must hold no quote; the callers pass fixed
// names. Reading by SQL shows what was really stored, whatever the dialog still displays.
QString configValue(const QString& id)
{
    return KVTestDb::scalar("SELECT f_configvalue FROM t_config WHERE f_id = '" + id + "'").toString();
}

// findChild() searches the whole widget tree by type and object name, so widgets inside the tab
// pages are found from the dialog too. A miss returns null after a warning that gives the name,
// since the callers use the pointer directly.
template <typename T> T* child(QWidget* dialog, const char* name)
{
    T* w = dialog->findChild<T*>(QString::fromLatin1(name));
    if (!w)
        qWarning("no child %s", name);
    return w;
}
} // namespace

// Qt Test runs the private slots in the order of declaration, initTestCase() once before the
// others and init() before each test.
class TestSettingsDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void showsStoredValues();
    void backupFolderOnlyKeepsFontSizes();
    void fontSizeOnlyKeepsBackupSettings();
    void cancelStoresNothing();
    void cancelAfterApplyKeepsApply();
    void uncheckingDisablesBrowse();
    void cancelledFolderChooserChangesNothing();
    void footerAndCompanyLimits();
    void escapeKeepsThePages();
    void fontSizeOutOfRangeIsClamped();
    void fullDiskKeepsTheDialogOpen();

private:
    // An existing folder other than the stored backup folder. It has no trailing slash, which lets
    // the test see that the dialog adds one.
    QString m_folder;
};

// If the tables cannot be created, Qt Test skips the remaining tests.
void TestSettingsDialog::initTestCase()
{
    QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
}

void TestSettingsDialog::init()
{
    // The order matters: the folder is emptied of what the last test left, the connection settings
    // are written, and only then is the config object built, which loads them. saveSettings() thus
    // runs on an object that already holds them.
    KVTest::clearAppDir();
    KVTestDb::writeSettings();
    KVIniNormalConfig config;
    config.AutobackupDB = true;
    config.AutobackupDBDir = KVTest::appDir() + "dbbackup/";
    config.OrderPrintFontSize = 14;
    config.SendoutPrintFontSize = 16;
    // Not edited by any test here; it is set so that a save can be shown to leave it alone.
    config.LastOrderPrinter = "Office Laser";
    config.saveSettings();
    // An UPDATE that matches no row succeeds as well, so these three statements rely on the rows
    // created together with the tables.
    QVERIFY(KVTestDb::exec("UPDATE t_config SET f_configvalue = 'Sofa Works' WHERE f_id = 'COMPANYNAME'"));
    QVERIFY(KVTestDb::exec("UPDATE t_config SET f_configvalue = '26' WHERE f_id = 'WORKDAYOFMONTH'"));
    QVERIFY(KVTestDb::exec("UPDATE t_config SET f_configvalue = 'thanks' WHERE f_id = 'SENDOUTFOOTERINFO'"));
    m_folder = KVTest::appDir() + "elsewhere";
    QVERIFY(QDir().mkpath(m_folder));
}

void TestSettingsDialog::showsStoredValues()
{
    KVSystemSettingsDialog dialog;
    auto* tabs = child<QTabWidget>(&dialog, "tabWidget");
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabs->tabText(0), QString("base"));
    QCOMPARE(tabs->tabText(1), QString("print"));
    QCOMPARE(child<QLineEdit>(&dialog, "edtCompanyName")->text(), QString("Sofa Works"));
    QCOMPARE(child<QPlainTextEdit>(&dialog, "edtSendOutFooterInfo")->toPlainText(), QString("thanks"));
    // 300 characters are allowed and "thanks" takes 6, which leaves 294. The wording is compared
    // exactly as the dialog spells it.
    QCOMPARE(child<QLabel>(&dialog, "lblFooterInfoChars")->text(), QString("left charaters can input:294"));
    QCOMPARE(child<QSpinBox>(&dialog, "sbWorkDaysOfMonth")->value(), 26);
    QVERIFY(child<QCheckBox>(&dialog, "cbAutoBackup")->isChecked());
    QCOMPARE(child<QLineEdit>(&dialog, "edtBackupDir")->text(), KVTest::appDir() + "dbbackup/");
    QCOMPARE(child<QSpinBox>(&dialog, "sbOrderFontSize")->value(), 14);
    QCOMPARE(child<QSpinBox>(&dialog, "sbSendoutFontSize")->value(), 16);
}

void TestSettingsDialog::backupFolderOnlyKeepsFontSizes()
{
    KVSystemSettingsDialog dialog;
    dialog.show();
    {
        // The answer must be in place before the click, because seen() is checked as soon as the
        // click returns. The inner block ends it before OK is clicked.
        KVTestFileDialogAnswer answer(m_folder);
        QTest::mouseClick(child<QPushButton>(&dialog, "btnBrowseBackupDir"), Qt::LeftButton);
        QVERIFY(answer.seen());
    }
    QCOMPARE(child<QLineEdit>(&dialog, "edtBackupDir")->text(), m_folder + "/");
    QTest::mouseClick(child<QPushButton>(&dialog, "btnOK"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    // Built after OK, so it loads what was stored. Only the folder may differ from the values of
    // init(); the rest shows that a save does not reset what was not edited.
    KVIniNormalConfig config;
    QCOMPARE(config.AutobackupDBDir, m_folder + "/");
    QVERIFY(config.AutobackupDB);
    QCOMPARE(config.OrderPrintFontSize, 14);
    QCOMPARE(config.SendoutPrintFontSize, 16);
    QCOMPARE(config.LastOrderPrinter, QString("Office Laser"));
    QCOMPARE(config.mysqlserverpassword, KVTestDb::password());
    QCOMPARE(configValue("COMPANYNAME"), QString("Sofa Works"));
    QCOMPARE(configValue("WORKDAYOFMONTH"), QString("26"));
    QCOMPARE(configValue("SENDOUTFOOTERINFO"), QString("thanks"));
}

void TestSettingsDialog::fontSizeOnlyKeepsBackupSettings()
{
    KVSystemSettingsDialog dialog;
    dialog.show();
    child<QSpinBox>(&dialog, "sbOrderFontSize")->setValue(20);
    auto* sendout = child<QSpinBox>(&dialog, "sbSendoutFontSize");
    // 5 lies below the smallest size, so the spin box takes 10 at once, and 10 is also what Apply
    // stores.
    sendout->setValue(5);
    QCOMPARE(sendout->value(), 10);
    child<QLineEdit>(&dialog, "edtCompanyName")->setText("New Name");
    child<QSpinBox>(&dialog, "sbWorkDaysOfMonth")->setValue(22);
    QTest::mouseClick(child<QPushButton>(&dialog, "btnApply"), Qt::LeftButton);
    QVERIFY(dialog.isVisible());

    KVIniNormalConfig config;
    QCOMPARE(config.OrderPrintFontSize, 20);
    QCOMPARE(config.SendoutPrintFontSize, 10);
    QCOMPARE(config.AutobackupDBDir, KVTest::appDir() + "dbbackup/");
    QVERIFY(config.AutobackupDB);
    QCOMPARE(configValue("COMPANYNAME"), QString("New Name"));
    QCOMPARE(configValue("WORKDAYOFMONTH"), QString("22"));
}

void TestSettingsDialog::cancelStoresNothing()
{
    KVSystemSettingsDialog dialog;
    dialog.show();
    // The spy counts only signals sent after it is connected, so it comes before the click. It is
    // the stronger check here: Rejected is also the result of a QDialog that was never closed.
    QSignalSpy cancelled(&dialog, &KVSystemSettingsDialog::cancelClicked);
    child<QSpinBox>(&dialog, "sbOrderFontSize")->setValue(25);
    child<QLineEdit>(&dialog, "edtCompanyName")->setText("Not Stored");
    child<QCheckBox>(&dialog, "cbAutoBackup")->setChecked(false);
    QTest::mouseClick(child<QPushButton>(&dialog, "btnCancel"), Qt::LeftButton);
    QCOMPARE(cancelled.count(), 1);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    KVIniNormalConfig config;
    QCOMPARE(config.OrderPrintFontSize, 14);
    QVERIFY(config.AutobackupDB);
    QCOMPARE(configValue("COMPANYNAME"), QString("Sofa Works"));
}

void TestSettingsDialog::cancelAfterApplyKeepsApply()
{
    KVSystemSettingsDialog dialog;
    dialog.show();
    child<QCheckBox>(&dialog, "cbAutoBackup")->setChecked(false);
    QTest::mouseClick(child<QPushButton>(&dialog, "btnApply"), Qt::LeftButton);
    // Changed after Apply, so Cancel drops this size and the stored 14 stays, while the unticked
    // box is already saved.
    child<QSpinBox>(&dialog, "sbOrderFontSize")->setValue(25);
    QTest::mouseClick(child<QPushButton>(&dialog, "btnCancel"), Qt::LeftButton);
    KVIniNormalConfig config;
    QVERIFY(!config.AutobackupDB);
    QCOMPARE(config.OrderPrintFontSize, 14);
}

void TestSettingsDialog::uncheckingDisablesBrowse()
{
    KVSystemSettingsDialog dialog;
    dialog.show();
    auto* box = child<QCheckBox>(&dialog, "cbAutoBackup");
    auto* browse = child<QPushButton>(&dialog, "btnBrowseBackupDir");
    QVERIFY(browse->isEnabled());
    // init() stored the backup as switched on, so the first click unticks the box and the second
    // ticks it again. The folder text must survive the unticking.
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(!box->isChecked());
    QVERIFY(!browse->isEnabled());
    QCOMPARE(child<QLineEdit>(&dialog, "edtBackupDir")->text(), KVTest::appDir() + "dbbackup/");
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(browse->isEnabled());
}

void TestSettingsDialog::cancelledFolderChooserChangesNothing()
{
    KVSystemSettingsDialog dialog;
    dialog.show();
    {
        // Braces are needed: with round brackets the line would declare a function instead of an
        // object.
        KVTestFileDialogAnswer answer { QString() };
        QTest::mouseClick(child<QPushButton>(&dialog, "btnBrowseBackupDir"), Qt::LeftButton);
        QVERIFY(answer.seen());
    }
    QCOMPARE(child<QLineEdit>(&dialog, "edtBackupDir")->text(), KVTest::appDir() + "dbbackup/");
    QTest::mouseClick(child<QPushButton>(&dialog, "btnOK"), Qt::LeftButton);
    QCOMPARE(KVIniNormalConfig().AutobackupDBDir, KVTest::appDir() + "dbbackup/");
}

void TestSettingsDialog::footerAndCompanyLimits()
{
    KVSystemSettingsDialog dialog;
    dialog.show();
    auto* footer = child<QPlainTextEdit>(&dialog, "edtSendOutFooterInfo");
    // Selecting everything makes the insertion replace "thanks"; otherwise its 6 characters would
    // count towards the limit.
    footer->selectAll();
    // The character takes three bytes in UTF-8, so keeping 300 of the 350 shows that the limit
    // counts characters and not bytes. The stored value is compared below as well, to show that
    // the database column holds all 300.
    footer->insertPlainText(QString(350, QChar(0x6536)));
    QCOMPARE(footer->toPlainText().size(), 300);
    QCOMPARE(child<QLabel>(&dialog, "lblFooterInfoChars")->text(), QString("left charaters can input:0"));
    auto* company = child<QLineEdit>(&dialog, "edtCompanyName");
    company->clear();
    QTest::keyClicks(company, QString(35, QLatin1Char('x')));
    QCOMPARE(company->text().size(), 30);
    QTest::mouseClick(child<QPushButton>(&dialog, "btnOK"), Qt::LeftButton);
    QCOMPARE(configValue("SENDOUTFOOTERINFO"), QString(300, QChar(0x6536)));
    QCOMPARE(configValue("COMPANYNAME"), QString(30, QLatin1Char('x')));
}

void TestSettingsDialog::escapeKeepsThePages()
{
    KVSystemSettingsDialog dialog;
    dialog.show();
    auto* tabs = child<QTabWidget>(&dialog, "tabWidget");
    for (int i = 0; i < tabs->count(); ++i) {
        // A page that is not current is hidden, so it has to be brought to the front before its
        // visibility can mean anything.
        tabs->setCurrentIndex(i);
        QWidget* page = tabs->widget(i);
        // Sent to the page itself. A page that took Escape as a QDialog does would hide and leave
        // its tab empty, and a key the page ignores goes on to the dialog, which must stay open
        // too.
        QTest::keyClick(page, Qt::Key_Escape);
        QVERIFY(page->isVisible());
        QVERIFY(dialog.isVisible());
    }
}

void TestSettingsDialog::fontSizeOutOfRangeIsClamped()
{
    // Saved before the dialog is built, so it meets sizes outside its range of 10 to 30: 50 is
    // shown as 30 and 3 as 10. OK then stores the shown values.
    KVIniNormalConfig config;
    config.OrderPrintFontSize = 50;
    config.SendoutPrintFontSize = 3;
    config.saveSettings();
    KVSystemSettingsDialog dialog;
    dialog.show();
    QCOMPARE(child<QSpinBox>(&dialog, "sbOrderFontSize")->value(), 30);
    QCOMPARE(child<QSpinBox>(&dialog, "sbSendoutFontSize")->value(), 10);
    QTest::mouseClick(child<QPushButton>(&dialog, "btnOK"), Qt::LeftButton);
    KVIniNormalConfig after;
    QCOMPARE(after.OrderPrintFontSize, 30);
    QCOMPARE(after.SendoutPrintFontSize, 10);
}

void TestSettingsDialog::fullDiskKeepsTheDialogOpen()
{
    KVSystemSettingsDialog dialog;
    dialog.show();
    child<QSpinBox>(&dialog, "sbOrderFontSize")->setValue(20);
    // Must exist before OK is clicked, so that the failure message is recorded.
    KVMessageRecorder boxes;
    {
        KVDiskFull full(100);
        QVERIFY(full.isActive());
        QTest::mouseClick(child<QPushButton>(&dialog, "btnOK"), Qt::LeftButton);
    }
    QVERIFY(dialog.isVisible());
    QCOMPARE(boxes.count(), 1);
    QVERIFY2(boxes.last().text.startsWith("The settings could not be saved to "), qPrintable(boxes.last().text));
    // Loaded after the failed save: the old size 14 must still be readable, not lost in a
    // half-done write.
    KVIniNormalConfig config;
    QCOMPARE(config.OrderPrintFontSize, 14);

    // With room again OK stores and closes.
    QTest::mouseClick(child<QPushButton>(&dialog, "btnOK"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The object still holds the 14 it loaded above, so it has to load again to see the second
    // save.
    config.loadSettings();
    QCOMPARE(config.OrderPrintFontSize, 20);
}

// The moc output is included after this line because the Q_OBJECT class is defined in this source
// file and not in a header.
KV_TEST_MAIN(TestSettingsDialog)
#include "tst_settingsdialog.moc"
