// The delivery note printed through the PDF path: sheets of eight and nine rows with filler and
// numbering, grouped rows and packages, the unpaid sections, escaping, the QR code, and what a
// print stores (or, when it does not happen, does not store).

#include "kvdbglobal.h"
#include "kvininormalconfig.h"
#include "kvorderstest.h"
#include "kvrulesfixture.h"
#include "kvshippingtest.h"
#include "kvsofaglobal.h"
#include "kvsofaprintbase.h"
#include "kvsofaprintsendout.h"
#include "kvtest.h"
#include "kvtestschema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

using namespace KVRulesFixture;

namespace {
// Gives an empty string when the program is not on the PATH. initTestCase relies on that to stop
// the whole run before a missing tool shows up as an empty page.
QString tool(const char *name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }

// Runs a tool to its end and returns its standard output. The exit code and the error output are
// not looked at, so a tool that fails shows up as text the callers do not find.
QString run(const char *program, const QStringList &args)
{
    QProcess proc;
    proc.start(tool(program), args);
    // Blocks for at most 60 seconds; a tool that cannot start or does not finish in time gives an
    // empty string.
    if (!proc.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(proc.readAllStandardOutput());
}

// Reads the page count from the "Pages:" line of pdfinfo: for "Pages:   2" the six characters of
// the label are cut off and the trimmed rest gives 2. Without such a line the result is -1, which
// matches no expected sheet count.
int pages(const QString &pdf)
{
    for (const QString &line : run("pdfinfo", { pdf }).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// Text of one page, counted from 1. -layout keeps the cells of a table row on one line, which the
// row patterns with \s+ between the cells depend on, and the final "-" sends the text to standard
// output.
QString pageText(const QString &pdf, int page)
{
    return run("pdftotext", { "-layout", "-f", QString::number(page), "-l", QString::number(page), pdf, "-" });
}

// Has to be called before the print starts, because the printer dialog blocks its caller until a
// button is clicked. The lambda copies accept, since it runs after this function has returned.
void answerPrintDialog(bool accept)
{
    KVOrdersTest::onNextModal([accept](QWidget *w) {
        if (auto *button = w->findChild<QPushButton *>(accept ? "btnPrint" : "btnCancel"))
            QTest::mouseClick(button, Qt::LeftButton);
    });
}

// Counts on through the whole run, so each line from addLine gets its own f_randfornew, also
// across send-outs.
int g_key = 7000000;
} // namespace

class TestPrintSendOut : public QObject {
    Q_OBJECT

    QString m_printed;

    // Adds one line to a send-out. Money is in hundredths: onePrice 5000 with number 2 stores
    // f_prices 10000 and prints as 50 and 100. Side 2 prints as 左妃 and side 3 as 右妃. The totals of
    // the send-out are not touched, so callers run updateSendoutMoney after their last line.
    static int addLine(int sendoutId, const QString &name, int number = 1, int onePrice = 10000, int packages = 0,
        const QString &type = QStringLiteral("沙发"), int side = 2)
    {
        return insert(QStringLiteral("insert into t_sendoutdetail(f_sendoutid,f_goodstypename,f_goodsname,f_number,"
                                     "f_oneprice,f_prices,f_packagenumber,f_princessdirection,f_randfornew) "
                                     "values(%1,'%2','%3',%4,%5,%6,%7,%8,%9)")
                          .arg(sendoutId)
                          .arg(type, name)
                          .arg(number)
                          .arg(onePrice)
                          .arg(qint64(onePrice) * number)
                          .arg(packages)
                          .arg(side)
                          .arg(++g_key));
    }
    static int sendoutWithLines(int customerId, int lines, int state = 2)
    {
        const int id = addSendout(customerId, state);
        // The numbers are padded to two digits, so 商品01 is not found by accident inside 商品10 to
        // 商品17.
        for (int i = 1; i <= lines; ++i)
            addLine(id, QStringLiteral("商品%1").arg(i, 2, 10, QLatin1Char('0')));
        KVDBGlobal::updateSendoutMoney(id);
        return id;
    }
    // Prints through the buttons' road with the printer dialog accepted; the printed PDF.
    bool print(int sendoutId)
    {
        // An old PDF would make the existence check below pass without a print, so it goes first.
        QFile::remove(m_printed);
        answerPrintDialog(true);
        // True only when the print reports success and the file is really there.
        return KVSofaPrintSendOut::chooseAndPrint(sendoutId, nullptr) && QFileInfo::exists(m_printed);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(!tool("pdftotext").isEmpty() && !tool("pdfinfo").isEmpty() && !tool("pdftoppm").isEmpty(),
            "pdftotext, pdfinfo and pdftoppm (Debian poppler-utils) read the prints back");
        QVERIFY2(!tool("zbarimg").isEmpty(), "zbarimg (Debian zbar-tools) reads the QR code back");
        // The schema comes before the login and all else that needs the database.
        QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
        KVShippingTest::loginAdmin();
        m_printed = KVTest::appDir() + QStringLiteral("printed.pdf");
        // From here on the prints of every test land in this one file, so each test has to read it
        // before it prints again.
        KVSofaPrintBase::setTestPdfOutput(m_printed);
        // A paper of a size that a test can render: 241 x 140 mm.
        KVIniNormalConfig settings;
        // Saved to the settings because the print takes its paper from there; whatAPrintStores
        // checks that the same size comes back.
        settings.LastSendoutPageSize = QPageSize(QSizeF(241, 140), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
        settings.saveSettings();
    }
    // Runs before each data row as well, so each row starts with empty tables, no stored copies
    // and a fresh template.
    void init()
    {
        QVERIFY(clearBusinessTables() && KVTestDb::exec("delete from t_sendoutsprint"));
        // whatAPrintStores expects this directory to be absent until the first print makes it.
        QDir(KVSofaGlobal::sendoutPrintsDir()).removeRecursively();
        QDir().mkpath(KVTest::appDir() + QStringLiteral("templates/print"));
        const QString target = KVTest::appDir() + QStringLiteral("templates/print/sendout.html");
        // QFile::copy does not overwrite, and nothingToPrint may have left a broken template or
        // none, so the old one is removed before the real one is copied in.
        QFile::remove(target);
        QVERIFY(QFile::copy(QStringLiteral(KV_TEST_SOURCE_DIR "/templates/print/sendout.html"), target));
    }
    void cleanupTestCase() { KVSofaPrintBase::setTestPdfOutput(QString()); }

    // The first of two sheets takes eight rows, the last one up to nine: 17 rows are 8 + 9 and
    // fill both. The filler heights fit 25 px for each row short of seven: 3 rows give 4 * 25 =
    // 100, 7 rows give 0, and 9 rows leave one on the second sheet, 6 * 25 = 150. With eight or
    // nine rows on the last sheet there is no filler row at all.
    void sheetsFillerAndNumbering_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("sheets");
        QTest::addColumn<QString>("lastFiller"); // the filler height of the last sheet, empty for none
        QTest::newRow("3 rows") << 3 << 1 << "font-size:100px;";
        QTest::newRow("7 rows") << 7 << 1 << "font-size:0px;";
        QTest::newRow("8 rows") << 8 << 1 << "";
        QTest::newRow("9 rows") << 9 << 2 << "font-size:150px;";
        QTest::newRow("17 rows") << 17 << 2 << "";
    }
    // Checks the sheets twice: first as the HTML from buildSheets, where filler and placeholders
    // can be seen, then as text read back from the printed PDF.
    void sheetsFillerAndNumbering()
    {
        QFETCH(int, lines);
        QFETCH(int, sheets);
        QFETCH(QString, lastFiller);
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("甲"));
        const int sendout = sendoutWithLines(customer, lines);
        const QString sendoutNo = text(QStringLiteral("select f_sendoutno from t_sendouts where f_id=%1").arg(sendout));
        // The end of the filler row's markup from behind the height on, so it matches a filler of
        // any height, 0px included.
        const QLatin1String fillerRow("px;\">&nbsp;</span></td><td>&nbsp;</td></tr>");

        KVSofaPrintSendOut builder;
        QString failure;
        const QStringList built = builder.buildSheets(sendout, failure);
        QCOMPARE(built.size(), sheets);
        // Filler belongs to the last sheet alone; a first sheet that is followed by another is
        // full.
        if (sheets > 1)
            QVERIFY(!built.first().contains(fillerRow));
        if (lastFiller.isEmpty())
            QVERIFY(!built.last().contains(fillerRow));
        else
            QVERIFY2(built.last().contains(lastFiller), qPrintable(built.last()));
        // A placeholder that was not filled in would still start with &KV.
        for (const QString &sheet : built)
            QVERIFY(!sheet.contains(QLatin1String("&KV")));

        QVERIFY(print(sendout));
        QCOMPARE(pages(m_printed), sheets);
        const QString first = pageText(m_printed, 1);
        QVERIFY(first.contains(QStringLiteral("商品01")));
        // The last row of the first sheet: 商品03 for three lines, 商品08 for nine or seventeen.
        QVERIFY(first.contains(QStringLiteral("商品%1").arg(qMin(lines, 8), 2, 10, QLatin1Char('0'))));
        if (sheets == 1) {
            QVERIFY(first.contains(sendoutNo));
            // A single sheet carries the bare number; the "-1/2" style suffix appears only when
            // there is more than one sheet.
            QVERIFY(!first.contains(sendoutNo + QStringLiteral("-1/")));
        } else {
            QVERIFY(first.contains(sendoutNo + QStringLiteral("-1/2")));
            QVERIFY(!first.contains(QStringLiteral("商品09")));
            const QString second = pageText(m_printed, 2);
            QVERIFY(second.contains(sendoutNo + QStringLiteral("-2/2")));
            QVERIFY(second.contains(QStringLiteral("商品09")));
            QVERIFY(second.contains(QStringLiteral("商品%1").arg(lines, 2, 10, QLatin1Char('0'))));
            // Line numbers run on over the sheets.
            QVERIFY(second.contains(QRegularExpression(QStringLiteral("\\b%1\\s+沙发").arg(lines))));
        }
        // The copy keeps a page for each sheet as well.
        QCOMPARE(pages(KVSofaGlobal::sendoutPrintsDir() + text(QStringLiteral("select f_pdfname from t_sendoutsprint"))),
            sheets);
        // The count is 1 although the sheets were built twice, so buildSheets alone does not count
        // as a print.
        QCOMPARE(number(QStringLiteral("select f_printcount from t_sendouts where f_id=%1").arg(sendout)), 1);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

    // Equal lines are merged into one row with their numbers, prices and packages added up, while
    // a line of another type keeps its own row.
    void groupedRowsAndPackages()
    {
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("乙"));
        const int sendout = addSendout(customer, 2);
        // Two spaces in a row, because HTML would show them as one unless they are turned into
        // &nbsp;.
        KVTestDb::exec(QStringLiteral("update t_sendouts set f_remark='a  b' where f_id=%1").arg(sendout));
        addLine(sendout, QStringLiteral("同款"), 1, 123456, 2);
        addLine(sendout, QStringLiteral("同款"), 1, 123456, 3);
        addLine(sendout, QStringLiteral("另款"), 2, 5000, 0, QStringLiteral("床"), 3);
        KVDBGlobal::updateSendoutMoney(sendout);

        KVSofaPrintSendOut builder;
        QString failure;
        const QStringList built = builder.buildSheets(sendout, failure);
        QCOMPARE(built.size(), 1);
        // The packages of all lines, 2 + 3 + 0 = 5, stand above the remark.
        QVERIFY(built.first().contains(QStringLiteral("Sendout&nbsp;Package&nbsp;Number&nbsp;:5<br>a&nbsp;&nbsp;b")));
        QVERIFY(built.first().contains(QStringLiteral("5Package Jian")));

        QVERIFY(print(sendout));
        const QString page = pageText(m_printed, 1);
        // Two equal lines print as one row: 2 pieces, 2469.12 yuan, 5 packages; prices in full.
        QVERIFY2(page.contains(QRegularExpression(QStringLiteral("同款\\s+左妃\\s+2\\s+1234.56\\s+2469.12\\s+5Pack"))),
            qPrintable(page));
        // Whole amounts print without decimals, 5000 as 50 and 10000 as 100, and a line with no
        // packages shows no package text.
        QVERIFY2(page.contains(QRegularExpression(QStringLiteral("另款\\s+右妃\\s+2\\s+50\\s+100\\b"))), qPrintable(page));
        // One hit on the page proves the merge; a second row would repeat the name.
        QCOMPARE(page.count(QStringLiteral("同款")), 1);
        QVERIFY(page.contains(QStringLiteral("2569.12")));
        // The total 2469.12 + 100 = 2569.12 once more, written out in Chinese capital numerals.
        QVERIFY(page.contains(QStringLiteral("贰仟伍佰陆拾玖元壹角贰分")));

        // Without packages the remark cell holds the remark alone.
        QVERIFY(KVTestDb::exec("update t_sendoutdetail set f_packagenumber=0"));
        // The same builder is used again and has to read the changed lines, not keep its first
        // result.
        const QStringList plain = builder.buildSheets(sendout, failure);
        QVERIFY(!plain.first().contains(QStringLiteral("Package")));
        QVERIFY(plain.first().contains(QStringLiteral("<td valign=\"top\">a&nbsp;&nbsp;b</td>")));
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

    // An empty expected text means that the section must be missing. The send-out itself is worth
    // 100.00, so an earlier debt of 50.00 gives a total of 150.00. Fully paid with no other debt
    // hides both sections, and a send-out in state 1 still adds its own 100.00 to the total.
    void unpaidSections_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("otherLeft"); // another send-out of the customer, in state 2
        QTest::addColumn<int>("received");
        QTest::addColumn<QString>("previous"); // empty when hidden
        QTest::addColumn<QString>("total");
        QTest::newRow("only this one") << 2 << 0 << 0 << "" << "100.00";
        QTest::newRow("earlier debt") << 2 << 5000 << 0 << "50.00" << "150.00";
        QTest::newRow("all paid") << 4 << 0 << 10000 << "" << "";
        QTest::newRow("not yet sent counts itself") << 1 << 5000 << 0 << "50.00" << "150.00";
    }
    void unpaidSections()
    {
        QFETCH(int, state);
        QFETCH(int, otherLeft);
        QFETCH(int, received);
        QFETCH(QString, previous);
        QFETCH(QString, total);
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("丙"));
        // The other send-out belongs to the same customer; its whole price stays open and becomes
        // the previous debt.
        if (otherLeft > 0) {
            const int other = addSendout(customer, 2);
            addLine(other, QStringLiteral("旧货"), 1, otherLeft);
            KVDBGlobal::updateSendoutMoney(other);
        }
        const int sendout = sendoutWithLines(customer, 1, state);
        // The receipt has to be in before the money is worked out again, otherwise the send-out
        // would still count as unpaid.
        if (received > 0) {
            addReceipt(sendout, customer, received);
            KVDBGlobal::updateSendoutMoney(sendout);
        }
        // Makes sure that working out the money left the state as the row asks, so the print is
        // checked for the right case.
        QCOMPARE(number(QStringLiteral("select f_state from t_sendouts where f_id=%1").arg(sendout)), state);
        QVERIFY(print(sendout));
        const QString page = pageText(m_printed, 1);
        // Checks both directions: the label is there exactly when an amount is expected.
        QCOMPARE(page.contains(QStringLiteral("前期欠款")), !previous.isEmpty());
        QCOMPARE(page.contains(QStringLiteral("累计欠款")), !total.isEmpty());
        if (!previous.isEmpty())
            QVERIFY(page.contains(QStringLiteral("前期欠款：") + previous));
        if (!total.isEmpty())
            QVERIFY(page.contains(QStringLiteral("累计欠款：") + total));
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

    // Tags typed by a user have to come out as plain characters. If they were taken as markup,
    // they would vanish from the text of the page and the searches for them would fail.
    void userTextIsEscapedAndQrDecodes()
    {
        KVMessageRecorder boxes;
        QVERIFY(KVDBGlobal::setConfigValue(QStringLiteral("COMPANYNAME"), QStringLiteral("<b>A&B</b>厂")));
        const int customer = addCustomer(QStringLiteral("<i>丁</i>"));
        const int sendout = sendoutWithLines(customer, 1);
        QVERIFY(KVTestDb::exec(QStringLiteral("update t_sendoutdetail set f_goodsname='<u>x</u>' where f_sendoutid=%1").arg(sendout)));
        QVERIFY(print(sendout));
        const QString page = pageText(m_printed, 1);
        QVERIFY2(page.contains(QStringLiteral("<b>A&B</b>厂")), qPrintable(page));
        QVERIFY(page.contains(QStringLiteral("<i>丁</i>")));
        QVERIFY(page.contains(QStringLiteral("<u>x</u>")));

        const QString png = KVTest::appDir() + QStringLiteral("page");
        // -singlefile writes page.png with no page number in the name, which is the name zbarimg
        // gets below.
        run("pdftoppm", { "-r", "200", "-png", "-f", "1", "-l", "1", "-singlefile", m_printed, png });
        // --raw leaves out the symbol type in front, so the output is the bare content of the
        // code.
        const QString decoded = run("zbarimg", { "--quiet", "--raw", png + QStringLiteral(".png") }).trimmed();
        // The code holds a fixed prefix, the value from getDBRandInit and the id of the send-out,
        // parted by "|".
        QCOMPARE(decoded, QStringLiteral("KVSFSOID|%1|%2").arg(KVDBGlobal::getDBRandInit()).arg(sendout));
        // Set back so that later prints do not carry this company name.
        QVERIFY(KVDBGlobal::setConfigValue(QStringLiteral("COMPANYNAME"), QString()));
    }

    // Follows one accepted print into the database, the print directory and the settings, then
    // shows that a cancelled one adds nothing.
    void whatAPrintStores()
    {
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("戊"));
        const int sendout = sendoutWithLines(customer, 2);
        QVERIFY(!QDir(KVSofaGlobal::sendoutPrintsDir()).exists());
        QVERIFY(print(sendout));
        const QString pdfName = text("select f_pdfname from t_sendoutsprint");
        // The table keeps a bare file name; the directory is put in front when the copy is opened.
        QVERIFY(pdfName.endsWith(QStringLiteral(".pdf")) && !pdfName.contains(QLatin1Char('/')));
        QVERIFY(QFileInfo::exists(KVSofaGlobal::sendoutPrintsDir() + pdfName));
        QCOMPARE(number(QStringLiteral("select f_printcount from t_sendouts where f_id=%1").arg(sendout)), 1);
        // The paper of the settings went to the printer and comes back into them.
        const QSizeF paper = KVIniNormalConfig().LastSendoutPageSize.size(QPageSize::Millimeter);
        // Rounded, because a page size can move by a fraction of a millimetre when its unit is
        // converted.
        QCOMPARE(qRound(paper.width()), 241);
        QCOMPARE(qRound(paper.height()), 140);

        // A cancelled printer dialog prints and stores nothing.
        answerPrintDialog(false);
        QVERIFY(!KVSofaPrintSendOut::chooseAndPrint(sendout, nullptr));
        // Still the one record of the first print.
        QCOMPARE(number("select count(*) from t_sendoutsprint"), 1);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

    // A template text of "-" is a marker for deleting the template and is never written to the
    // file. The last row has three separators and so splits into four pieces.
    void nothingToPrint_data()
    {
        QTest::addColumn<QByteArray>("templateText"); // empty: keep the real template
        QTest::addColumn<int>("lines");
        QTest::newRow("no lines") << QByteArray() << 0;
        QTest::newRow("missing template") << QByteArray("-") << 1;
        QTest::newRow("four pieces") << QByteArray("a$KVSOFATEMPLATESPLIT$b$KVSOFATEMPLATESPLIT$c$KVSOFATEMPLATESPLIT$d") << 1;
    }
    void nothingToPrint()
    {
        QFETCH(QByteArray, templateText);
        QFETCH(int, lines);
        KVMessageRecorder boxes;
        const QString target = KVTest::appDir() + QStringLiteral("templates/print/sendout.html");
        if (templateText == "-") {
            QFile::remove(target);
        } else if (!templateText.isEmpty()) {
            // The file is closed at the end of this block, before the print reads it.
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(templateText);
        }
        const int sendout = sendoutWithLines(addCustomer(QStringLiteral("己")), lines);
        // The answer would accept the dialog if it came up, so the refusal below cannot stem from
        // a cancel.
        answerPrintDialog(true);
        QVERIFY(!KVSofaPrintSendOut::chooseAndPrint(sendout, nullptr));
        // Exactly one message tells the user why; nothing is recorded, counted or copied.
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QStringLiteral("tip"));
        QCOMPARE(number("select count(*) from t_sendoutsprint"), 0);
        QCOMPARE(number(QStringLiteral("select f_printcount from t_sendouts where f_id=%1").arg(sendout)), 0);
        // Holds for a missing directory as well as for an empty one, as the listing is empty in
        // both cases.
        QVERIFY(QDir(KVSofaGlobal::sendoutPrintsDir()).entryList(QDir::Files).isEmpty());
    }
};

KV_TEST_MAIN(TestPrintSendOut)
#include "tst_printsendout.moc"
