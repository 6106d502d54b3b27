/*
 * Builds the workshop tickets of one order as HTML, prints them and records the print.
 * chooseAndPrint asks for the printer and hands over to printOrder, which gets its pages from
 * buildSheets, writes a PDF copy, sends the pages to the printer and only then touches the
 * database. buildSheets fills the template once with the shared header, then appends a small table
 * per work type. An empty result with an empty failure text means that a database error was
 * already shown, so printOrder adds no second box.
 */
#include "kvsofaprintorder.h"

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
#include <QPair>
#include <QPrinter>
#include <QSqlQuery>

namespace {
const char kTemplate[] = "templates/print/order.html";

QString html(const QString &text)
{
    return KVSofaPrintBase::escapedTextToHtml(text);
}

// The left/right names in order of first appearance, each with its count of lines.
struct SideCounts {
    QList<QPair<QString, int>> sides;
    // A list searched from the front keeps the order in which names arrive, which a sorted map
    // would lose: left, right, left gives (left, 2), (right, 1). A line without a side counts
    // under the empty name.
    void add(const QString &name)
    {
        for (auto &side : sides) {
            if (side.first == name) {
                ++side.second;
                return;
            }
        }
        sides.append(qMakePair(name, 1));
    }
};
} // namespace

KVSofaPrintOrder::KVSofaPrintOrder(QObject *parent)
    : KVSofaPrintBase(parent)
{
}

KVSofaPrintOrder::~KVSofaPrintOrder() = default;

QStringList KVSofaPrintOrder::buildSheets(int orderId, QString &failure)
{
    KVIniNormalConfig settings;
    settings.loadSettings();
    const int fontSize = settings.OrderPrintFontSize;

    const QString page = readTemplate(QString::fromLatin1(kTemplate));
    if (page.trimmed().isEmpty()) {
        failure = tr("the print template %1 is missing or empty; nothing was printed.").arg(QString::fromLatin1(kTemplate));
        return QStringList();
    }

    // Left joins keep a line whose customer, style, colour or side is missing. The number is
    // padded because text sorting would put 12 before 7, while 012 follows 007. The columns are
    // read by position below, so one added in the middle shifts the numbers after it.
    QSqlQuery lines(KVDBGlobal::database());
    // Customers by their number as the lists show it (three digits at least), then entry order.
    KVDBGlobal::execQuery(
        lines,
        QStringLiteral("select o.f_orderno, o.f_sendtime, c.f_name, o.f_detail, o.f_remark, o.f_width, o.f_deepth, "
                       "s.f_stylename, concat(ifnull(sc.f_color,''), ifnull(o.f_color,'')), p.f_name, "
                       "o.f_worknumber/100, o.f_structureinfo from t_orderdetail d "
                       "left join t_orders o on o.f_id=d.f_orderid "
                       "left join t_customers c on c.f_id=d.f_customerid "
                       "left join t_sofastyles s on s.f_id=o.f_styleid "
                       "left join t_stylecolors sc on sc.f_id=o.f_stylecolorid "
                       "left join t_princessdirection p on p.f_id=d.f_princessdirection "
                       "where d.f_orderid=? order by if(char_length(c.f_autonumber)<3, "
                       "lpad(c.f_autonumber,3,'0'), cast(c.f_autonumber as char)), d.f_id"),
        { orderId }, false);
    // next() is false both after a failed query and for an order without lines; lastError tells
    // the two apart.
    if (!lines.next()) {
        // A failed query shows its database error and leaves the failure text empty.
        if (lines.lastError().isValid())
            KVDBGlobal::showQueryError(lines);
        else
            failure = tr("the order has no lines; nothing was printed.");
        return QStringList();
    }

    const QString styleText = lines.value(7).toString() + QLatin1Char('\n') + lines.value(8).toString();
    QString description = lines.value(3).toString();
    const QString remark = lines.value(4).toString();
    if (!remark.isEmpty())
        description += QLatin1Char('\n') + tr("remark:") + remark;
    QString sizeText = KVSofaGlobal::sofaSizeText(lines.value(5).toInt(), lines.value(6).toInt());
    const QString structure = lines.value(11).toString();
    // The line break goes in only between two filled parts, so that a size or a structure alone
    // leaves no blank line.
    if (!sizeText.isEmpty() && !structure.isEmpty())
        sizeText += QLatin1Char('\n');
    sizeText += structure;
    if (sizeText.isEmpty())
        sizeText = tr("see require on right ");
    const QString orderNo = lines.value(0).toString();
    const QDateTime sendTime = lines.value(1).toDateTime();
    const double workNumber = lines.value(10).toDouble();
    const QDateTime now = KVClock::currentDateTime();

    const QString qrFolder = KVGlobal::getAppPath() + QStringLiteral("temp/images/detailqrimage/");
    QDir().mkpath(qrFolder);
    // The file name comes from the QR text, so equal texts share one image file. The page receives
    // only the path, so the image has to be on disk before the sheets are rendered.
    const QString qrText = QStringLiteral("KVSFORID|%1|%2").arg(KVDBGlobal::getDBRandInit()).arg(orderId);
    const QString qrFile = qrFolder + KVGlobal::MD5String(qrText) + QStringLiteral(".jpg");
    KVQRCodeEncode qr;
    qr.setString(qrText);
    qr.saveImage(qrFile, 300);

    QString filled = page;
    filled.replace(QStringLiteral("&KVSOFAFACTORYNAME&"), html(KVDBGlobal::getConfigValue(QStringLiteral("COMPANYNAME"))));
    filled.replace(QStringLiteral("&KVSOFACURRENTTIME&"), now.toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    filled.replace(QStringLiteral("&KVSOFASENDSOFATIME&"), sendTime.toString(QStringLiteral("yyyy-MM-dd")));
    filled.replace(QStringLiteral("&KVSOFAORDERNO&"), html(orderNo));
    filled.replace(QStringLiteral("&KVSOFASTYLENAME&"), html(styleText));

    SideCounts sides;
    QString customers = lines.value(2).toString();
    // Compared as whole names: a name inside a longer one (张三 in 张三丰) is a customer of its own.
    QStringList listed { customers };
    int rows = 0;
    int added = 0;
    // The check above already moved to the first line, so the loop works on it before calling
    // next(); a plain while loop would lose that line.
    do {
        ++rows;
        // Counted before the skips below, as the lines of a repeated customer still add to their
        // side.
        sides.add(lines.value(9).toString());
        if (rows == 1)
            continue;
        const QString name = lines.value(2).toString();
        if (listed.contains(name))
            continue;
        listed << name;
        // The first name is not counted in added: A, B and C share a line, and D makes added 3,
        // which starts the next one. No comma is set when nothing stands before it, as when the
        // first line has no customer name.
        ++added;
        // Three names to a line.
        if (added % 3 == 0)
            customers += QLatin1Char('\n');
        else if (!customers.isEmpty())
            customers += QLatin1Char(',');
        customers += name;
    } while (lines.next());

    filled.replace(QStringLiteral("&KVSOFANUMBER&"), html(QString::number(rows)));
    filled.replace(QStringLiteral("&KVSOFAORDERTITLEFONTSIZE&"), QString::number(fontSize + 2));
    filled.replace(QStringLiteral("&KVSOFAORDERFONTSIZE&"), QString::number(fontSize));
    filled.replace(QStringLiteral("&KVSOFAWIDTHDEEPTH&"), html(sizeText));
    filled.replace(QStringLiteral("&KVSOFADETAILANDREMARKTEXT&"), html(description));
    filled.replace(QStringLiteral("&KVSOFADETAILIDQRFILE&"), qrFile.toHtmlEscaped());
    // The 'g' format drops trailing zeros: a stored 1250 was divided by 100 in the query and
    // prints as 12.5.
    filled.replace(QStringLiteral("&KVSOFAWORKNUMBER&"), QString::number(workNumber, 'g', 6));
    filled.replace(QStringLiteral("&KVSOFACUSTOMERAUTOID&"), html(customers));

    QStringList sideLines;
    // Each name is converted on its own, because the line-break tag between the entries has to
    // remain markup.
    for (const auto &side : sides.sides)
        sideLines << tr("%1 set").arg(side.second) + html(side.first);
    const QString sideCell = sideLines.join(QStringLiteral("<br>"));

    // One ticket per work type: re-priced or paid rows of one type may carry two work numbers.
    QSqlQuery types(KVDBGlobal::database());
    // Types come in the order of their lowest work row id; max() merely picks a name, as the rows
    // are grouped by type id alone. On a failure the failure text stays empty.
    if (!KVDBGlobal::execQuery(types,
                          QStringLiteral("select d.f_worktypeid, max(w.f_name) from t_orderdetailwork d "
                                         "left join t_worktype w on w.f_id=d.f_worktypeid where d.f_orderid=? "
                                         "group by d.f_worktypeid order by min(d.f_id)"),
                          { orderId }))
        return QStringList();
    QStringList sheets;
    QString pending;
    int counter = 0;
    while (types.next()) {
        const QString table
            = QStringLiteral("<table width=100% cellpadding=10 style=\"border-color:#000000;border-width:1px;"
                             "border-style:solid;border-collapse:collapse;font-size:%1pt\"><tr>")
                  .arg(fontSize)
            + QStringLiteral("<td align=\"center\" valign=\"middle\">") + sideCell + QStringLiteral("</td>")
            + QStringLiteral("<td align=\"center\" valign=\"middle\">") + html(types.value(1).toString())
            + QStringLiteral("</td><td width=75%>&nbsp;</td></tr></table>");
        // The work table closes itself; the tags added here close two more nested tables, which
        // the template has to leave open.
        const QString ticket = filled + table + QStringLiteral("</td></tr></table></td></tr></table>");
        // Even tickets wait, odd ones complete a sheet: of three types, 0 and 1 share the first
        // sheet and 2 stays in pending, which goes out alone after the loop.
        if (counter % 2 == 0) {
            pending = ticket;
        } else {
            sheets << pending + ticket;
            pending.clear();
        }
        ++counter;
    }
    if (!pending.isEmpty())
        sheets << pending;
    if (sheets.isEmpty())
        failure = tr("the order has no piecework steps; nothing was printed.");
    return sheets;
}

bool KVSofaPrintOrder::chooseAndPrint(int orderId, QWidget *parent)
{
    KVIniNormalConfig settings;
    settings.loadSettings();
    QString printerName = settings.LastOrderPrinter;
    QPageSize pageSize(QPageSize::A4);
    KVSofaPrintOrder print;
    if (!print.selectPrinter(printerName, pageSize, parent, 1.0, 1.0, 1.0, 1.0, false))
        return false;
    if (printerName != settings.LastOrderPrinter) {
        // Read again right before saving, so that keys changed meanwhile elsewhere survive.
        settings.loadSettings();
        // Set after the reload, which would otherwise put the old name back. Saving before the
        // print keeps the choice even when the print fails.
        settings.LastOrderPrinter = printerName;
        settings.saveSettings();
    }
    return print.printOrder(orderId);
}

bool KVSofaPrintOrder::printOrder(int orderId)
{
    // Cleared first and set only after the commit, so that a failed print does not offer an
    // earlier copy.
    m_lastPdfPath.clear();
    if (!isPrinterReady())
        return false;
    KVWaitCursor wait;
    QString failure;
    const QStringList sheets = buildSheets(orderId, failure);
    if (sheets.isEmpty()) {
        wait.setToDefaultCursor();
        if (!failure.isEmpty())
            KVMessage::warning(nullptr, tr("tip"), failure);
        return false;
    }

    const QString folder = KVSofaGlobal::orderPrintsDir();
    QString pdf;
    // A missing copy does not stop the print; it is reported at the end, once the print is
    // recorded.
    const bool copied = writePdfCopy(folder, sheets, pdf);

    if (!printHtmlPages(sheets, true)) {
        QFile::remove(pdf);
        wait.setToDefaultCursor();
        KVMessage::warning(nullptr, tr("tip"), tr("the printer did not take the order print; it was not counted."));
        return false;
    }

    // The counter and the print record share one transaction, opened only after the printer took
    // the sheets. A failing statement returns before the commit.
    KVDBTransaction tx;
    if (!tx.isOpen()) {
        wait.setToDefaultCursor();
        return KVDBGlobal::showSqlError(tx.lastError());
    }
    if (!KVDBGlobal::incOrderPrintCount(orderId))
        return false;
    // The record names no copy that was never written.
    if (!KVDBGlobal::execSQL(QStringLiteral("insert into t_ordersprint(f_printtime, f_orderid, f_pdfname) "
                                            "values(now(), ?, ?)"),
                             true, { orderId, copied ? QFileInfo(pdf).fileName() : QStringLiteral("") }))
        return false;
    if (!tx.commit()) {
        wait.setToDefaultCursor();
        return KVDBGlobal::showSqlError(tx.lastError());
    }
    if (!copied) {
        // Clears whatever the failed write may have left. The print itself still counts, so the
        // result is true while lastPdfPath stays empty.
        QFile::remove(pdf);
        wait.setToDefaultCursor();
        KVMessage::warning(nullptr, tr("tip"),
                           tr("the order was printed, but its PDF copy could not be written to %1.")
                               .arg(QDir::toNativeSeparators(folder)));
        return true;
    }
    m_lastPdfPath = pdf;
    return true;
}
