/*
 * Prepares the widgets and SQL pieces a report page needs and passes the finished statement to the
 * page's result grid. A page calls initDates and the attach functions while it is being built;
 * later dateCondition and pickedId turn the widget contents into conditions, and show hands
 * titles, columns and statement to the grid, which runs the query. The functions are static and
 * keep no state between calls.
 */
#include "kvsofaqueryframe.h"

#include "kvclock.h"
#include "kvglobal.h"
#include "kvsofacustomerlistdialog.h"
#include "kvsofasqltablequerydialog.h"
#include "kvsofastylelistdialog.h"
#include "kvwidgetpopupcombox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLayout>
#include <QPushButton>

void KVSofaQueryFrame::initDates(QDateEdit* start, QDateEdit* end, QComboBox* quickTime, bool connectQuickTime)
{
    const QDate today = KVClock::currentDate();
    start->setDate(QDate(today.year(), 1, 1));
    end->setDate(today);
    quickTime->clear();
    quickTime->addItem(QStringLiteral(" "), -1);
    quickTime->addItem(tr("yestoday"), int(KVQT_YESTODAY));
    quickTime->addItem(tr("today"), int(KVQT_TODAY));
    quickTime->addItem(tr("this month"), int(KVQT_THISMONTH));
    quickTime->addItem(tr("last month"), int(KVQT_LASTMONTH));
    quickTime->addItem(tr("last 30 days"), int(KVQT_LAST30DAYS));
    quickTime->addItem(tr("this quarter"), int(KVQT_THISQUARTER));
    quickTime->addItem(tr("last quarter"), int(KVQT_LASTQUARTER));
    quickTime->addItem(tr("last three month"), int(KVQT_LASTTHREEMONTH));
    quickTime->addItem(tr("last six month"), int(KVQT_LASTSIXMONTH));
    quickTime->addItem(tr("this year"), int(KVQT_THISYEAR));
    quickTime->addItem(tr("last year"), int(KVQT_LASTYEAR));
    quickTime->setCurrentIndex(0);
    // Connected after the filling, because clear, the first addItem and setCurrentIndex can change
    // the current index and would run applyQuickTime too early. With start as the context object
    // the connection ends when start is destroyed.
    if (connectQuickTime) {
        QObject::connect(quickTime, QOverload<int>::of(&QComboBox::currentIndexChanged), start,
            [quickTime, start, end](int) { applyQuickTime(quickTime, start, end); });
    }
}

void KVSofaQueryFrame::applyQuickTime(const QComboBox* quickTime, QDateEdit* start, QDateEdit* end)
{
    QDate from;
    QDate to;
    // The dates change when GetKVQuickTime returns true; otherwise both edits keep what they show.
    if (KVGlobal::GetKVQuickTime(KVQUICKTIME(quickTime->currentData().toInt()), from, to)) {
        start->setDate(from);
        end->setDate(to);
    }
}

void KVSofaQueryFrame::embedTable(QLayout* layout, KVSofaSqlTableQueryDialog* view) { layout->addWidget(view); }

void KVSofaQueryFrame::styleClearButton(QPushButton* button)
{
    button->setStyleSheet(QStringLiteral(
        "QPushButton {border: 0px solid #333333;padding: 4px; min-width: 20px; min-height: 16px;}"));
}

KVSofaStyleListDialog* KVSofaQueryFrame::attachStylePicker(QWidget* owner, KVWidgetPopupCombox* box)
{
    auto* list = new KVSofaStyleListDialog(owner);
    list->setSelectOnlyMode();
    attachPicker(box, list, { 1 }, false);
    list->refreshStylesNotify();
    return list;
}

KVSofaCustomerListDialog* KVSofaQueryFrame::attachCustomerPicker(QWidget* owner, KVWidgetPopupCombox* box)
{
    auto* list = attachPicker(box, new KVSofaCustomerListDialog(owner), { 2, 3 }, true);
    list->refreshCustomers();
    return list;
}

QString KVSofaQueryFrame::dateCondition(const QString& column, const QDateEdit* start, const QDateEdit* end)
{
    return dateRange(column, start->date(), end->date());
}

// The upper bound is the day after end and is itself excluded, so times during the last day still
// match: 1 to 31 March becomes from 1 March and before 1 April. A start later than the end matches
// no row.
QString KVSofaQueryFrame::dateRange(const QString& column, const QDate& start, const QDate& end)
{
    // The column itself is compared, not date(column), so that its index finds the range.
    return QStringLiteral("%1>='%2' and %1<'%3'")
        .arg(column, start.toString(QStringLiteral("yyyy-MM-dd")),
            end.addDays(1).toString(QStringLiteral("yyyy-MM-dd")));
}

int KVSofaQueryFrame::pickedId(const KVWidgetPopupCombox* box)
{
    if (!box || box->currentIndex() < 0)
        return 0;
    return box->getCurrentModelData(0).toInt();
}

QString KVSofaQueryFrame::yuan(const QString& fenExpression)
{
    // The inner brackets keep a sum together before the division: 1000 and 250 joined by a plus
    // become 1250/100, shown as 12.50.
    return QStringLiteral("cast((%1)/100 as decimal(20,2))").arg(fenExpression);
}

QString KVSofaQueryFrame::countSql(const QString& sql)
{
    // MySQL demands an alias for a derived table and distinct column names inside it, so sql must
    // not select two columns of the same name.
    return QStringLiteral("select count(*) from (") + sql + QStringLiteral(") temptable");
}

void KVSofaQueryFrame::show(QPushButton* button, KVSofaSqlTableQueryDialog* view, const QStringList& titles,
    const QList<int>& footerColumns, const QString& sql, const QString& tag, const QList<int>& hiddenColumns)
{
    if (button)
        button->setEnabled(false);
    view->setTitles(titles, false); // the new select below brings the rows
    view->clearHiddenColumns();
    for (int column : hiddenColumns)
        view->addHiddenColumn(column);
    view->clearFooterCountColumns();
    for (int column : footerColumns)
        view->addFooterCountColumn(column);
    // Comes last because setSql runs the query at once, and that run reads the titles, hidden
    // columns and footer columns set above. It returns when the query is done, so the button can
    // be enabled directly afterwards.
    view->setSql(sql, countSql(sql), tag);
    if (button)
        button->setEnabled(true);
}
