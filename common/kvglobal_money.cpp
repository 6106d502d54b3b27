/*
 * Turns an amount in fen into Chinese capital numerals, and a range kind into a start and end
 * date. The amount is first spelled out with a unit after each digit, then an ordered list of text
 * replacements shortens the zeros. The dates derive from a single reading of KVClock, so both ends
 * belong to the same day's view.
 */
#include "kvclock.h"
#include "kvglobal.h"

#include <QStringList>

QString KVGlobal::FenNumberToRemMinBi(quint64 fen, bool withJiaoFen)
{
    static const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    // From the lowest position upwards: fen, jiao, yuan, then the ten-thousand and hundred-million groups.
    static const QString units = QStringLiteral("分角元拾佰仟万拾佰仟亿拾佰仟万");

    QString text;
    quint64 n = fen;
    // Stops after the highest nonzero digit, so no leading zeros appear. There are fifteen units,
    // so fen must stay below 10^15. Suppressed jiao and fen still occupy their positions as 零,
    // which keeps the higher units aligned.
    for (int i = 0; n != 0 && i < units.size(); ++i) {
        int digit = int(n % 10);
        if (!withJiaoFen && i < 2)
            digit = 0;
        text.prepend(units.at(i));
        text.prepend(digits.at(digit));
        n /= 10;
    }

    // The order matters: zero units collapse first, then runs of zeros, then zeros before a group.
    static const QStringList replacements = {
        QStringLiteral("零仟"), QStringLiteral("零"),
        QStringLiteral("零佰"), QStringLiteral("零"),
        QStringLiteral("零拾"), QStringLiteral("零"),
        QStringLiteral("零角"), QStringLiteral("零"),
        QStringLiteral("零分"), QStringLiteral("整"),
        QStringLiteral("零零"), QStringLiteral("零"),
        QStringLiteral("零零"), QStringLiteral("零"),
        QStringLiteral("零零"), QStringLiteral("零"),
        QStringLiteral("零亿"), QStringLiteral("亿"),
        QStringLiteral("零万"), QStringLiteral("万"),
        QStringLiteral("零元"), QStringLiteral("元"),
        QStringLiteral("亿万"), QStringLiteral("亿零"),
        // An empty ten-thousands group with nothing below it down to the yuan needs no zero:
        // 壹亿元整, not 壹亿零元整.
        QStringLiteral("亿零元"), QStringLiteral("亿元"),
        QStringLiteral("零零"), QStringLiteral("零"),
        QStringLiteral("零整"), QStringLiteral("整"),
    };
    // Entries are pairs, pattern then replacement. 10050 fen starts as 壹佰零拾零元伍角零分, passes through
    // 壹佰零零元伍角整 and ends as 壹佰元伍角整.
    for (int i = 0; i + 1 < replacements.size(); i += 2)
        text.replace(replacements.at(i), replacements.at(i + 1));

    // Zero fen leaves the text empty, and 50 fen without jiao and fen shrinks to a lone 整; both
    // still have to name the yuan.
    if (fen == 0 || text == QStringLiteral("整"))
        return QStringLiteral("零元整");
    return text;
}

bool KVGlobal::GetKVQuickTime(KVQUICKTIME kind, QDate &start, QDate &end)
{
    const QDate today = KVClock::currentDate();
    // Integer division finds the quarter: August gives 7 / 3 * 3 + 1 = 7, so 1 July.
    const auto quarterStart = [](const QDate &d) { return QDate(d.year(), (d.month() - 1) / 3 * 3 + 1, 1); };
    // Ranges reaching up to the present keep this end; completed periods overwrite it.
    end = today;
    switch (kind) {
    case KVQT_YESTODAY:
        start = today.addDays(-1);
        end = start;
        break;
    case KVQT_TODAY:
        start = today;
        end = today;
        break;
    case KVQT_THISMONTH:
        start = QDate(today.year(), today.month(), 1);
        break;
    case KVQT_LASTMONTH:
        start = QDate(today.year(), today.month(), 1).addMonths(-1);
        end = start.addDays(start.daysInMonth() - 1);
        break;
    case KVQT_LAST30DAYS:
        start = today.addDays(-30);
        break;
    case KVQT_THISQUARTER:
        start = quarterStart(today);
        break;
    case KVQT_LASTQUARTER:
        // On 31 May, three months back is clamped to the end of February, still in the previous
        // quarter, giving 1 January to 31 March.
        start = quarterStart(today.addMonths(-3));
        end = start.addMonths(3).addDays(-1);
        break;
    case KVQT_LASTTHREEMONTH:
        start = today.addMonths(-3);
        break;
    case KVQT_LASTSIXMONTH:
        start = today.addMonths(-6);
        break;
    case KVQT_LASTYEAR:
        start = QDate(today.addYears(-1).year(), 1, 1);
        end = QDate(today.year(), 1, 1).addDays(-1);
        break;
    case KVQT_THISYEAR:
    default:
        start = QDate(today.year(), 1, 1);
        break;
    }
    return true;
}
