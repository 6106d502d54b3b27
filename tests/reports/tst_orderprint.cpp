#include "kvclock.h"
#include "kvdbglobal.h"
#include "kvglobal.h"
#include "kvorderfixture.h"
#include "kvrulesfixture.h"
#include "kvsofaglobal.h"
#include "kvsofaprintorder.h"
#include "kvtest.h"
#include "kvtestfiledialog.h"
#include "kvtestschema.h"
#include "kvininormalconfig.h"
#include "kvorderstest.h"

#include <QComboBox>
#include <QPushButton>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace KVRulesFixture;

namespace {
QString tool(const char *name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

QString run(const char *program, const QStringList &arguments)
{
    QProcess proc;
    proc.start(tool(program), arguments);
    if (!proc.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(proc.readAllStandardOutput());
}

int pdfPages(const QString &pdf)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(run("pdfinfo", { pdf }));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString pdfText(const QString &pdf)
{
    return run("pdftotext", { pdf, QStringLiteral("-") });
}

// Sheets of an order, with a test failure when the print class refused.
QStringList sheetsOf(int orderId)
{
    KVSofaPrintOrder print;
    QString failure;
    const QStringList sheets = print.buildSheets(orderId, failure);
    if (sheets.isEmpty())
        qWarning("no sheets: %s", qPrintable(failure));
    return sheets;
}

// Prints through the printer dialog into a PDF file; true when the print went through.
bool printTo(int orderId, const QString &pdf)
{
    KVSofaPrintBase::setTestPdfOutput(pdf);
    KVOrderFixture::answerPrinter(true);
    return KVSofaPrintOrder::chooseAndPrint(orderId, nullptr);
}
} // namespace

class TestOrderPrint : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void ticketsPerWorkType();
    void sidesAndCustomers();
    void sizeText_data();
    void sizeText();
    void markupIsEscaped();
    void printsTwiceToPdf();
    void printsIntoPdfFileWithoutPrinter();
    void refusedPrintCountsNothing();
    void copyThatCannotBeWrittenIsReported();
    void missingTemplate_data();
    void missingTemplate();

private:
    int makeOrder(int workTypes, int width = 200, int depth = 100, const QString &structure = QStringLiteral("S+D"));

    KVMessageRecorder *m_messages = nullptr;
    KVOrderFixture::Shop m_shop;
};

void TestOrderPrint::initTestCase()
{
    QVERIFY2(!tool("pdftotext").isEmpty() && !tool("pdfinfo").isEmpty(), "poppler-utils is needed to read the prints");
    QVERIFY2(!tool("zbarimg").isEmpty(), "zbar-tools is needed to read the QR code back");
    QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
    KVTestDb::writeSettings();
}

void TestOrderPrint::init()
{
    QVERIFY(clearBusinessTables());
    QVERIFY(KVOrderFixture::installOrderTemplate(QStringLiteral(KV_TEST_SOURCE_DIR)));
    QDir(KVSofaGlobal::orderPrintsDir()).removeRecursively();
    KVTestDb::exec(QStringLiteral("delete from t_ordersprint"));
    KVDBGlobal::getConfigValue(QStringLiteral("COMPANYNAME"));
    QVERIFY(KVDBGlobal::setConfigValue(QStringLiteral("COMPANYNAME"), QStringLiteral("<b>好家</b> & Co")));
    m_shop = KVOrderFixture::makeShop();
    KVOrderFixture::loginAdmin();
    KVClock::setFixedDateTime(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
    m_messages = new KVMessageRecorder;
}

void TestOrderPrint::cleanup()
{
    delete m_messages;
    m_messages = nullptr;
    KVSofaPrintBase::setTestPdfOutput(QString());
    KVClock::reset();
}

// An order in progress with one line per customer given; its piecework follows the style's steps.
int TestOrderPrint::makeOrder(int workTypes, int width, int depth, const QString &structure)
{
    for (int type = 3; type <= workTypes; ++type)
        addStyleWork(m_shop.styleId, type, 500 * type);
    const int id = addOrder(m_shop.styleId, m_shop.colorId, 2, 150, 150000, QStringLiteral("2026-0301"));
    KVTestDb::exec(QStringLiteral("update t_orders set f_width=%1, f_deepth=%2, f_structureinfo='%3', "
                                  "f_detail='line one\\nline two', f_remark='<i>rush</i>', f_color='-白线', "
                                  "f_sendtime='2026-03-22' where f_id=%4")
                       .arg(width)
                       .arg(depth)
                       .arg(structure)
                       .arg(id));
    for (int direction : { 2, 3, 2 })
        KVDBGlobal::rebuildDetailPieceWorks(addLine(id, m_shop.customerA, direction));
    return id;
}

void TestOrderPrint::ticketsPerWorkType()
{
    const int id = makeOrder(3);
    // A paid row of type 1 that kept its old work number must not make a second ticket.
    KVTestDb::exec(QStringLiteral("update t_orderdetailwork set f_worknumber=100 where f_worktypeid=1 limit 1"));
    const QStringList sheets = sheetsOf(id);
    QCOMPARE(sheets.size(), 2);
    const QString end = QStringLiteral("<td width=75%>");
    QCOMPARE(sheets.at(0).count(end), 2);
    QCOMPARE(sheets.at(1).count(end), 1);
    QVERIFY(sheets.at(0).contains(QStringLiteral(">木工</td>")));
    QVERIFY(sheets.at(0).contains(QStringLiteral(">裁剪</td>")));
    QVERIFY(sheets.at(1).contains(QStringLiteral(">缝工</td>")));
    for (const QString &sheet : sheets) {
        QVERIFY2(!sheet.contains(QStringLiteral("&KVSOFA")), "a token was left unfilled");
        QVERIFY(sheet.contains(QStringLiteral(">1.5<")));
        QVERIFY(sheet.contains(QStringLiteral("2026-03-22")));
        QVERIFY(sheet.contains(QStringLiteral("2026-03-15 10:00")));
        QVERIFY(sheet.contains(QStringLiteral("沙发A<br>红-白线")));
        QVERIFY(sheet.contains(QStringLiteral("font-size:14pt"))); // the title: 12 + 2
    }
}

void TestOrderPrint::sidesAndCustomers()
{
    const int id = makeOrder(2);
    KVTestDb::exec(QStringLiteral("delete from t_orderdetail where f_orderid=%1").arg(id));
    // More customers by number; "甲一" is part of "甲一号" but a customer of its own.
    const QStringList names { "乙", "丙", "丁", "戊", "甲一" };
    int number = 10;
    KVTestDb::exec(QStringLiteral("update t_customers set f_name='甲一号', f_autonumber=9 where f_id=%1").arg(m_shop.customerA));
    QList<int> directions { 2, 3, 2, 1, 2 };
    addLine(id, m_shop.customerA, 3);
    int second = 0;
    for (int i = 0; i < names.size(); ++i) {
        const int c = insert(QStringLiteral("insert into t_customers(f_autonumber,f_name) values(%1,'%2')").arg(number++).arg(names.at(i)));
        addLine(id, c, directions.at(i));
        if (i == 0)
            second = c;
    }
    // A second line of a listed customer does not list the name twice.
    addLine(id, second, 1);
    const QStringList sheets = sheetsOf(id);
    QCOMPARE(sheets.size(), 1);
    const QString sheet = sheets.first();
    QVERIFY2(sheet.contains(QStringLiteral("甲一号,乙,丙<br>丁,戊,甲一<")), qPrintable(sheet));
    QVERIFY(sheet.contains(QStringLiteral(">2 set右贵妃<br>3 set左贵妃<br>2 set无贵妃</td>")));
    QVERIFY(sheet.contains(QStringLiteral(">7&nbsp;套<")));
}

void TestOrderPrint::sizeText_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("depth");
    QTest::addColumn<QString>("structure");
    QTest::addColumn<QString>("shown");
    QTest::newRow("size and structure") << 200 << 100 << "S"
                                        << KVSofaGlobal::sofaSizeText(200, 100) + QStringLiteral("<br>S");
    QTest::newRow("nothing") << 10 << 0 << "" << "see&nbsp;require&nbsp;on&nbsp;right&nbsp;";
    QTest::newRow("structure only") << 0 << 0 << "dan+fei" << "dan+fei";
}

void TestOrderPrint::sizeText()
{
    QFETCH(int, width);
    QFETCH(int, depth);
    QFETCH(QString, structure);
    QFETCH(QString, shown);
    const QStringList sheets = sheetsOf(makeOrder(1, width, depth, structure));
    QCOMPARE(sheets.size(), 1);
    QVERIFY2(sheets.first().contains(QLatin1Char('>') + shown + QLatin1Char('<')), qPrintable(shown));
}

void TestOrderPrint::markupIsEscaped()
{
    const QString sheet = sheetsOf(makeOrder(1)).value(0);
    QVERIFY(sheet.contains(QStringLiteral("&lt;b&gt;好家&lt;/b&gt;&nbsp;&amp;&nbsp;Co")));
    QVERIFY(sheet.contains(QStringLiteral("line&nbsp;one<br>line&nbsp;two<br>remark:&lt;i&gt;rush&lt;/i&gt;")));
    QVERIFY(!sheet.contains(QStringLiteral("<i>")));
    QVERIFY(!sheet.contains(QStringLiteral("<b>好家")));
}

void TestOrderPrint::printsTwiceToPdf()
{
    const int id = makeOrder(3);
    const QString printed = KVTest::appDir() + QStringLiteral("printed.pdf");
    QVERIFY(printTo(id, printed));
    QVERIFY2(m_messages->isEmpty(), qPrintable(m_messages->summary()));
    QCOMPARE(pdfPages(printed), 2); // three tickets, two to a sheet
    const QString text = pdfText(printed);
    QVERIFY2(text.contains(QStringLiteral("2026-0301")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("<b>好家</b>"))); // markup of a user text prints as text
    QVERIFY(text.contains(QStringLiteral("缝工")));
    QVERIFY(text.contains(QStringLiteral("<i>rush</i>")));

    // The QR code names this database and the order.
    const QString qrFile = KVTest::appDir() + QStringLiteral("temp/images/detailqrimage/")
        + KVGlobal::MD5String(QStringLiteral("KVSFORID|%1|%2").arg(KVDBGlobal::getDBRandInit()).arg(id))
        + QStringLiteral(".jpg");
    QVERIFY(QFile::exists(qrFile));
    QCOMPARE(run("zbarimg", { "--quiet", "--raw", qrFile }).trimmed(),
             QStringLiteral("KVSFORID|%1|%2").arg(KVDBGlobal::getDBRandInit()).arg(id));

    // The second print in the same second keeps its own copy.
    QVERIFY(printTo(id, printed));
    const QStringList copies = QDir(KVSofaGlobal::orderPrintsDir()).entryList({ "*.pdf" }, QDir::Files, QDir::Name);
    QCOMPARE(copies, (QStringList { "20260315100000-2.pdf", "20260315100000.pdf" }));
    QCOMPARE(pdfPages(KVSofaGlobal::orderPrintsDir() + copies.at(1)), 2); // one page per sheet in the copy too
    QCOMPARE(number("select f_printcount from t_orders"), 2);
    QCOMPARE(KVTestDb::rows("select f_pdfname from t_ordersprint order by f_id"),
             QStringLiteral("20260315100000.pdf|20260315100000-2.pdf"));
}

void TestOrderPrint::printsIntoPdfFileWithoutPrinter()
{
    // The user picks the PDF file in the printer chooser and names the file, as on a machine
    // without a printer: the print lands there, counts, and keeps its copy like a paper print.
    const int id = makeOrder(3);
    KVIniNormalConfig settings;
    settings.loadSettings();
    settings.LastOrderPrinter = QStringLiteral("Office Laser");
    settings.saveSettings();
    const QString file = KVTest::appDir() + QStringLiteral("named by user.pdf");
    QFile::remove(file);
    KVTestFileDialogAnswer answer(file);
    KVOrdersTest::onNextModal([](QWidget *w) {
        auto *combo = w->findChild<QComboBox *>(QStringLiteral("cmbPrinters"));
        combo->setCurrentIndex(combo->findText(QStringLiteral("PDF file")));
        w->findChild<QPushButton *>(QStringLiteral("btnPrint"))->click();
    });
    QVERIFY(KVSofaPrintOrder::chooseAndPrint(id, nullptr));
    QVERIFY(answer.seen());
    QVERIFY2(m_messages->isEmpty(), qPrintable(m_messages->summary()));
    QCOMPARE(pdfPages(file), 2);
    QVERIFY(pdfText(file).contains(QStringLiteral("2026-0301")));
    QCOMPARE(number("select f_printcount from t_orders"), 1);
    QCOMPARE(KVTestDb::rows("select f_pdfname from t_ordersprint"), QStringLiteral("20260315100000.pdf"));
    QCOMPARE(pdfPages(KVSofaGlobal::orderPrintsDir() + QStringLiteral("20260315100000.pdf")), 2);
    // A PDF file is no printer: the saved one is offered again next time.
    settings.loadSettings();
    QCOMPARE(settings.LastOrderPrinter, QStringLiteral("Office Laser"));
}

void TestOrderPrint::copyThatCannotBeWrittenIsReported()
{
    const int id = makeOrder(2);
    // A file where the copies' folder belongs: no copy can be written there.
    QFile blocker(KVSofaGlobal::orderPrintsDir().chopped(1));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString printed = KVTest::appDir() + QStringLiteral("printed.pdf");
    const bool done = printTo(id, printed);
    QFile::remove(blocker.fileName());
    QVERIFY(done); // the paper print went out and is counted
    QCOMPARE(pdfPages(printed), 1);
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().text,
             QStringLiteral("the order was printed, but its PDF copy could not be written to %1.")
                 .arg(QDir::toNativeSeparators(KVSofaGlobal::orderPrintsDir())));
    QCOMPARE(number("select f_printcount from t_orders"), 1);
    QCOMPARE(KVTestDb::rows("select f_pdfname from t_ordersprint"), QString(""));
}

void TestOrderPrint::refusedPrintCountsNothing()
{
    const int id = makeOrder(2);
    // A PDF in a folder that does not exist stands for a print system that refuses the job.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".*")));
    QVERIFY(!printTo(id, KVTest::appDir() + QStringLiteral("no/such/folder/x.pdf")));
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().text, QStringLiteral("the printer did not take the order print; it was not counted."));
    QCOMPARE(number("select f_printcount from t_orders"), 0);
    QCOMPARE(number("select count(*) from t_ordersprint"), 0);
    QVERIFY(QDir(KVSofaGlobal::orderPrintsDir()).entryList({ "*.pdf" }, QDir::Files).isEmpty());
    // A cancelled printer choice prints nothing and says nothing.
    m_messages->clear();
    KVOrderFixture::answerPrinter(false);
    QVERIFY(!KVSofaPrintOrder::chooseAndPrint(id, nullptr));
    QVERIFY(m_messages->isEmpty());
}

void TestOrderPrint::missingTemplate_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("withLines");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << QString() << true
                             << "the print template templates/print/order.html is missing or empty; nothing was printed.";
    QTest::newRow("empty") << " \n" << true
                           << "the print template templates/print/order.html is missing or empty; nothing was printed.";
    QTest::newRow("order without lines") << "<p>&KVSOFAORDERNO&" << false << "the order has no lines; nothing was printed.";
}

void TestOrderPrint::missingTemplate()
{
    QFETCH(QString, content);
    QFETCH(bool, withLines);
    QFETCH(QString, message);
    const QString path = KVTest::appDir() + QStringLiteral("templates/print/order.html");
    QFile::remove(path);
    if (!content.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content.toUtf8());
    }
    const int id = withLines ? makeOrder(1) : addOrder(m_shop.styleId, m_shop.colorId, 2);
    QVERIFY(!printTo(id, KVTest::appDir() + QStringLiteral("printed.pdf")));
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().text, message);
    QCOMPARE(number(QStringLiteral("select f_printcount from t_orders where f_id=%1").arg(id)), 0);
    QCOMPARE(number("select count(*) from t_ordersprint"), 0);
    QVERIFY(QDir(KVSofaGlobal::orderPrintsDir()).entryList({ "*.pdf" }, QDir::Files).isEmpty());
}

KV_TEST_MAIN(TestOrderPrint)
#include "tst_orderprint.moc"
