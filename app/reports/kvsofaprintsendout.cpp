/*
 * Turns one send-out into delivery-note sheets, prints them and records the print. buildSheets
 * cuts the template into five pieces and walks the grouped goods rows, starting a sheet with the
 * header piece, adding one row piece per row and closing with the footer. The sheet count and the
 * package total are known only after the last row, so a second pass fills them in. printSendOut
 * writes the PDF copy, prints and then counts; unlike an order print, it reports success once the
 * printer took the sheets, even if the counting fails.
 */
#include "kvsofaprintsendout.h"

#include "kvclock.h"
#include "kvdbglobal.h"
#include "kvdbtransaction.h"
#include "kvglobal.h"
#include "kvininormalconfig.h"
#include "kvmessage.h"
#include "kvqrcodeencode.h"
#include "kvsofaglobal.h"
#include "kvwaitcursor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QSqlQuery>

namespace {
const char kTemplate[] = "templates/print/sendout.html";
// Stays in the rows as a placeholder until buildSheets knows the packages of the whole send-out.
const QString kPackageMarker = QStringLiteral("&KVSENDOUTPACKAGENUMBERCOUNT&");

QString html(const QString &text) { return KVSofaPrintBase::escapedTextToHtml(text); }

// Fen as yuan with exactly two decimals.
QString twoDecimals(qint64 fen)
{
    const bool negative = fen < 0;
    // Negating in unsigned arithmetic also holds for the smallest qint64, whose positive value
    // does not fit the signed type. The sign is kept apart because the whole yuan alone would lose
    // it: -5 gives 0 and 05, hence -0.05.
    const quint64 magnitude = negative ? quint64(0) - quint64(fen) : quint64(fen);
    const QString text = QStringLiteral("%1.%2").arg(magnitude / 100).arg(int(magnitude % 100), 2, 10, QLatin1Char('0'));
    return negative ? QLatin1Char('-') + text : text;
}

// Positions in the select list of buildSheets, counted from 0; a column added or moved there needs
// the same change here.
enum Column { TypeName, GoodsName, Side, OnePrice, Remark, SendoutNo, CustomerName, Number, Amount, Packages,
    CustomerId, Tel, Address, SendoutRemark, SendoutId, State };
} // namespace

KVSofaPrintSendOut::KVSofaPrintSendOut(QObject *parent)
    : KVSofaPrintBase(parent)
{
}

KVSofaPrintSendOut::~KVSofaPrintSendOut() = default;

QStringList KVSofaPrintSendOut::buildSheets(int sendoutId, QString &failure)
{
    KVIniNormalConfig settings;
    settings.loadSettings();
    const int fontSize = settings.SendoutPrintFontSize;
    // A fifth larger, cut to a whole number: 12 gives 12 + 2 = 14.
    const int titleFontSize = fontSize + int(fontSize * 0.2);

    const QString page = readTemplate(QString::fromLatin1(kTemplate));
    // The pieces are used by position: 0 header, 1 first row of a sheet, 2 further rows, 3 filler,
    // 4 footer. Empty pieces are dropped before the count, so a template with one left empty is
    // refused instead of shifting the others unnoticed.
    QStringList pieces = page.split(QStringLiteral("$KVSOFATEMPLATESPLIT$"), Qt::SkipEmptyParts);
    if (page.isEmpty() || pieces.size() != 5) {
        failure = tr("the print template %1 is missing or damaged; nothing was printed.").arg(QString::fromLatin1(kTemplate));
        return QStringList();
    }

    // Rows alike in goods, side, price, amount and remark merge into one line: two of 500 fen with
    // 1 piece each become one of 1000 fen with 2 pieces. The MAX columns come from the one
    // send-out and its customer, so they hold the same value in each row; MAX only satisfies the
    // grouping.
    QSqlQuery rows(KVDBGlobal::database());
    if (!KVDBGlobal::execQuery(rows,
            QStringLiteral("SELECT d.f_goodstypename, d.f_goodsname, p.f_shortname, d.f_oneprice, d.f_remark, "
                           "so.f_sendoutno, c.f_name, SUM(d.f_number), SUM(d.f_prices), SUM(d.f_packagenumber), "
                           "MAX(c.f_id), MAX(c.f_tel), MAX(c.f_goodsrecvaddress), MAX(so.f_remark), MAX(so.f_id), "
                           "MAX(so.f_state) FROM t_sendoutdetail d "
                           "LEFT JOIN t_princessdirection p ON p.f_id = d.f_princessdirection "
                           "LEFT JOIN t_sendouts so ON so.f_id = d.f_sendoutid "
                           "LEFT JOIN t_customers c ON c.f_id = so.f_customerid WHERE d.f_sendoutid = ? "
                           "GROUP BY d.f_goodstypename, d.f_goodsname, p.f_shortname, d.f_oneprice, d.f_prices, "
                           "d.f_remark, so.f_sendoutno, c.f_name ORDER BY d.f_goodstypename, d.f_goodsname"),
            { sendoutId }))
        return QStringList();
    if (!rows.next()) {
        failure = tr("the sendout has no detail; nothing was printed.");
        return QStringList();
    }

    const QDateTime now = KVClock::currentDateTime();
    const QString factory = html(KVDBGlobal::getConfigValue(QStringLiteral("COMPANYNAME")));
    const QString footerInfo = html(KVDBGlobal::getConfigValue(QStringLiteral("SENDOUTFOOTERINFO")));

    const QString qrFolder = KVGlobal::getAppPath() + QStringLiteral("temp/images/detailqrimage/");
    const QString qrText = QStringLiteral("KVSFSOID|%1|%2").arg(KVDBGlobal::getDBRandInit()).arg(sendoutId);
    const QString qrFile = qrFolder + KVGlobal::MD5String(qrText) + QStringLiteral(".jpg");

    QStringList sheets;
    QString sendoutNo;
    // Line numbers and the package total run on across the sheets; sheetSum starts anew on each.
    int lineNo = 1;
    qint64 packageTotal = 0;
    bool more = true;
    // One pass builds one sheet. At its top the query already stands on a row not yet printed, the
    // first time through the check above, later through the next() that ended the sheet before.
    while (more) {
        QString sheet;
        int onSheet = 0;
        qint64 sheetSum = 0;
        int customerId = 0;
        int state = 0;
        for (;;) {
            state = rows.value(State).toInt();
            const qint64 packages = rows.value(Packages).toLongLong();
            sendoutNo = rows.value(SendoutNo).toString();
            if (onSheet == 0) {
                customerId = rows.value(CustomerId).toInt();
                QDir().mkpath(qrFolder);
                KVQRCodeEncode qr;
                qr.setString(qrText);
                qr.saveImage(qrFile, 300);
                QString header = pieces.at(0);
                header.replace(QStringLiteral("&KVSOFAFACTORYNAME&"), factory);
                header.replace(QStringLiteral("&KVSOFACUSTOMERNAME&"),
                    html(rows.value(CustomerName).toString()) + QStringLiteral("&nbsp;") + html(rows.value(Tel).toString())
                        + QStringLiteral("&nbsp;") + html(rows.value(Address).toString()));
                header.replace(QStringLiteral("&KVSOFACURRENTTIME&"), now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
                header.replace(QStringLiteral("&KVSOFASENDOUTQRFILE&"), qrFile.toHtmlEscaped());
                sheet += header;
            }
            QString row = pieces.at(onSheet == 0 ? 1 : 2);
            row.replace(QStringLiteral("&KVSOFASENDOUTLINENO&"), QString::number(lineNo));
            row.replace(QStringLiteral("&KVSOFASENDOUTGOODSTYPENAME&"), html(rows.value(TypeName).toString()));
            row.replace(QStringLiteral("&KVSOFASENDOUTGOODSNAME&"), html(rows.value(GoodsName).toString()));
            row.replace(QStringLiteral("&KVSOFASENDOUTPRINCESSDIRNAME&"), html(rows.value(Side).toString()));
            row.replace(QStringLiteral("&KVSOFASENDOUTDETAILNUMBER&"), QString::number(rows.value(Number).toLongLong()));
            row.replace(QStringLiteral("&KVSOFASENDOUTDETAILONEPRICE&"),
                KVSofaGlobal::fenToYuanText(rows.value(OnePrice).toLongLong()));
            row.replace(QStringLiteral("&KVSOFASENDOUTDETAILAMOUNT&"),
                KVSofaGlobal::fenToYuanText(rows.value(Amount).toLongLong()));
            row.replace(QStringLiteral("&KVSOFASENDOUTDETAILPACKAGENUMBER&"),
                packages > 0 ? QString::number(packages) + tr("Package Jian") : QString());
            // The marker stays a marker: only the remark is user text.
            row.replace(QStringLiteral("&KVSOFASENDOUTREMARK&"),
                kPackageMarker + QStringLiteral("<br>") + html(rows.value(SendoutRemark).toString()));
            sheet += row;
            sheetSum += rows.value(Amount).toLongLong();
            if (packages > 0)
                packageTotal += packages;
            ++lineNo;
            ++onSheet;
            if (lineNo % 9 == 0) {
                more = rows.next();
                break;
            }
            if (!rows.next()) {
                more = false;
                break;
            }
        }

        // A sheet of three lines, for example, gets a span of 7 - 3 = 4 and a height of 25 * 4 =
        // 100.
        if (onSheet < 8) {
            QString filler = pieces.at(3);
            filler.replace(QStringLiteral("&KVBLANKROWSPAN&"), QString::number(7 - onSheet));
            filler.replace(QStringLiteral("&KVBLANKCOLSPAN&"), QStringLiteral("8"));
            filler.replace(QStringLiteral("&KVBLANKROWSHEIGHT&"), QString::number(25 * (7 - onSheet)));
            sheet += filler;
        }
        sheet.replace(QStringLiteral("&KVSOFASENDOUTDETAILCOUNT&"), QStringLiteral("9"));

        const bool unshipped = state == 1;
        const qint64 previous = KVDBGlobal::getCustomerUnpaidMoneyExcept(customerId, sendoutId, unshipped);
        const qint64 total = KVDBGlobal::getCustomerUnpaidMoney(customerId, unshipped);
        QString footer = pieces.at(4);
        // The sum is converted to an unsigned number here, so a negative one is held at 0 instead
        // of wrapping to a huge amount.
        footer.replace(QStringLiteral("&KVSOFASENDOUTPRICESBIG&"),
            KVGlobal::FenNumberToRemMinBi(quint64(qMax<qint64>(0, sheetSum)), true));
        footer.replace(QStringLiteral("&KVSOFASENDOUTPRICESSMALL&"), twoDecimals(sheetSum));
        footer.replace(QStringLiteral("&KVSOFAPREVIOUSUNPAY&"), twoDecimals(previous));
        footer.replace(QStringLiteral("&KVSOFAALLUNPAY&"), twoDecimals(total));
        // The two flags exclude each other: total 0 sets hideAll; total 500 with previous 0 sets
        // hideLast; total 500 with previous 200 sets neither, and the markers are replaced by
        // nothing.
        const bool hideAll = total <= 0;
        const bool hideLast = !hideAll && previous <= 0;
        // This pair comes without angle brackets, the one below with them, so the two replacement
        // texts are not interchangeable.
        footer.replace(QStringLiteral("&UNPAYHIDE_START&"), hideAll ? QStringLiteral("!-- ") : QString());
        footer.replace(QStringLiteral("&UNPAYHIDE_END&"), hideAll ? QStringLiteral(" --") : QString());
        footer.replace(QStringLiteral("&UNPAYHIDE_LAST_START&"), hideLast ? QStringLiteral("<!-- ") : QString());
        footer.replace(QStringLiteral("&UNPAYHIDE_LAST_END&"), hideLast ? QStringLiteral(" -->") : QString());
        footer.replace(QStringLiteral("&KVSOFASENDOUTFOOTERINFO&"), footerInfo);
        sheet += footer;
        // Done on the finished sheet, so that font markers in the header, rows, filler and footer
        // alike are reached.
        sheet.replace(QStringLiteral("&KVSOFASENDOUTTITLEFONTSIZE&"), QString::number(titleFontSize));
        sheet.replace(QStringLiteral("&KVSOFASENDOUTFONTSIZE&"), QString::number(fontSize));
        sheets << sheet;
    }

    const int count = sheets.size();
    for (int i = 0; i < count; ++i) {
        QString &sheet = sheets[i];
        // With three sheets, number 120 prints as 120-1/3, 120-2/3 and 120-3/3; a single sheet
        // keeps the plain number.
        const QString number = count > 1 ? QStringLiteral("%1-%2/%3").arg(sendoutNo).arg(i + 1).arg(count) : sendoutNo;
        sheet.replace(QStringLiteral("&KVSOFASENDOUTNO&"), html(number));
        if (packageTotal <= 0) {
            // The marker goes together with its line break first; removed the other way round, the
            // break would stay behind. The second call takes markers standing alone.
            sheet.remove(kPackageMarker + QStringLiteral("<br>"));
            sheet.remove(kPackageMarker);
        } else {
            sheet.replace(kPackageMarker, html(tr("Sendout Package Number :%1").arg(packageTotal)));
        }
    }
    return sheets;
}

bool KVSofaPrintSendOut::chooseAndPrint(int sendoutId, QWidget *parent)
{
    KVIniNormalConfig settings;
    settings.loadSettings();
    QString printerName = settings.LastSendoutPrinter;
    QPageSize pageSize = settings.LastSendoutPageSize;
    KVSofaPrintSendOut print;
    if (!print.selectPrinter(printerName, pageSize, parent, 1.0, 0.0, 1.0, 1.0, false))
        return false;
    // The choice is stored after the print and whatever its outcome; only when selectPrinter
    // returns false do the settings stay as they were.
    const bool printed = print.printSendOut(sendoutId);
    // Read again right before saving, so that keys changed meanwhile elsewhere survive.
    settings.loadSettings();
    settings.LastSendoutPrinter = printerName;
    settings.LastSendoutPageSize = pageSize;
    settings.saveSettings();
    return printed;
}

bool KVSofaPrintSendOut::printSendOut(int sendoutId)
{
    m_lastPdfPath.clear();
    if (!isPrinterReady())
        return false;
    KVWaitCursor wait;
    QString failure;
    const QStringList sheets = buildSheets(sendoutId, failure);
    if (sheets.isEmpty()) {
        wait.setToDefaultCursor();
        if (!failure.isEmpty())
            KVMessage::warning(nullptr, tr("tip"), failure);
        return false;
    }

    const QString folder = KVSofaGlobal::sendoutPrintsDir();
    QString pdf;
    const bool copied = writePdfCopy(folder, sheets, pdf);

    if (!printHtmlPages(sheets, true)) {
        // A print that did not reach the printer leaves no copy behind.
        QFile::remove(pdf);
        wait.setToDefaultCursor();
        KVMessage::warning(nullptr, tr("tip"), tr("the printer did not take the sendout print; it was not counted."));
        return false;
    }

    // The note is printed: a failure to count it is shown, the print stays a print.
    if (copied)
        m_lastPdfPath = pdf;
    KVDBTransaction tx;
    if (!tx.isOpen()) {
        wait.setToDefaultCursor();
        KVDBGlobal::showSqlError(tx.lastError());
        return true;
    }
    // The chain reaches the commit only when both statements succeeded, and the block below runs
    // only when that commit fails. After a failed statement nothing is committed here.
    if (KVDBGlobal::execSQL(QStringLiteral("UPDATE t_sendouts SET f_printcount = f_printcount + 1 WHERE f_id = ?"), true,
            { sendoutId })
        && KVDBGlobal::execSQL(QStringLiteral("INSERT INTO t_sendoutsprint (f_printtime, f_sendoutid, f_pdfname) "
                                              "VALUES (NOW(), ?, ?)"),
            true, { sendoutId, copied ? QFileInfo(pdf).fileName() : QStringLiteral("") })
        && !tx.commit()) {
        wait.setToDefaultCursor();
        KVDBGlobal::showSqlError(tx.lastError());
    }
    // The record names no copy that was never written; the user learns that there is none.
    if (!copied) {
        QFile::remove(pdf);
        wait.setToDefaultCursor();
        KVMessage::warning(nullptr, tr("tip"),
            tr("the sendout was printed, but its PDF copy could not be written to %1.")
                .arg(QDir::toNativeSeparators(folder)));
    }
    return true;
}
