/*
 * Works out costs, sales and returns for a period and shows them as a table, a pie of cost shares
 * and a bar chart of the profit. One click runs the whole path: costStatement builds a single
 * statement with six numbered rows, the table loads it, fenAt reads the amounts back from the
 * table, and the two fill methods redraw the charts. The row order is shared by the labels, the
 * statement and the reading code, so all three must change together.
 */
#include "kvsofacostaccountingquerydialog.h"
#include "ui_kvsofacostaccountingquerydialog.h"

#include "kvinputbehaviours.h"
#include "kvlistpaging.h"
#include "kvsofaqueryframe.h"
#include "kvsofasqltablequerydialog.h"

#include <QSqlDriver>
#include <QSqlField>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtCharts/QValueAxis>

#include <cmath>

QT_CHARTS_USE_NAMESPACE

namespace {
const QColor kWhite(255, 255, 255, 255);

void styleChart(QChart* chart, const QString& title)
{
    chart->setTitle(title);
    chart->setTitleBrush(QBrush(kWhite, Qt::SolidPattern));
    // Without its own background the chart shows the page behind it, and title and legend are set
    // to white to match.
    chart->setBackgroundVisible(false);
    chart->legend()->setVisible(true);
    chart->legend()->setLabelColor(kWhite);
}
} // namespace

KVSofaCostAccountingQueryDialog::KVSofaCostAccountingQueryDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaCostAccountingQueryDialog)
{
    ui->setupUi(this);
    m_table = new KVSofaSqlTableQueryDialog(nullptr);
    KVSofaQueryFrame::embedTable(ui->layoutTable, m_table);
    KVSofaQueryFrame::initDates(ui->dtStart, ui->dtEnd, ui->cmbQuickTime);
    ui->btnHelp->setHtmlFileRelativePath(QStringLiteral("docs/apphelp/costaccounting.html"));

    // The view owns its chart, the chart its series and axes.
    m_pieSeries = new QPieSeries;
    m_pieSeries->setLabelsVisible(true);
    m_pieChart = new QChart;
    m_pieChart->addSeries(m_pieSeries);
    styleChart(m_pieChart, tr("cost accounting pie chart"));
    m_pieView = new QChartView(m_pieChart);
    m_pieView->setObjectName(QStringLiteral("chartViewPie"));
    m_pieView->setRenderHint(QPainter::Antialiasing);

    m_barSeries = new QBarSeries;
    m_barSeries->setLabelsVisible(true);
    m_barChart = new QChart;
    m_barChart->addSeries(m_barSeries);
    styleChart(m_barChart, tr("Profit chart"));
    m_barAxisX = new QBarCategoryAxis;
    // The axis has a single category, and each bar set later holds one value, so the bars stand
    // side by side above it.
    m_barAxisX->append(tr("Profit Compute"));
    m_barAxisX->setLabelsColor(kWhite);
    m_barChart->addAxis(m_barAxisX, Qt::AlignBottom);
    // A series can be attached to an axis only after both have been added to the chart.
    m_barSeries->attachAxis(m_barAxisX);
    m_barAxisY = new QValueAxis;
    m_barAxisY->setLabelsColor(kWhite);
    m_barAxisY->setLabelsBrush(QBrush(kWhite, Qt::SolidPattern));
    m_barChart->addAxis(m_barAxisY, Qt::AlignLeft);
    m_barSeries->attachAxis(m_barAxisY);
    m_barView = new QChartView(m_barChart);
    m_barView->setObjectName(QStringLiteral("chartViewBar"));
    m_barView->setMinimumHeight(220);

    ui->layoutChart->addWidget(m_barView, 1);
    ui->layoutChart->addWidget(m_pieView, 2);
}

KVSofaCostAccountingQueryDialog::~KVSofaCostAccountingQueryDialog()
{
    delete m_table;
    // Each view takes its chart with it, along with the series and axes, so none of those is
    // deleted separately.
    delete m_barView;
    delete m_pieView;
    delete ui;
}

void KVSofaCostAccountingQueryDialog::keyPressEvent(QKeyEvent* event)
{
    if (KVInputBehaviours::swallowEmbeddedEscape(event))
        return;
    QDialog::keyPressEvent(event);
}

QString KVSofaCostAccountingQueryDialog::costStatement(
    const QStringList& labels, const QDate& start, const QDate& end)
{
    // Each "from" text already ends in a where clause, if need be "where 1=1", so that the date
    // range can simply follow with "and".
    struct Figure {
        const char* amount;
        const char* from;
        const char* dateColumn;
    };
    // Rows 0 to 3 are costs, row 4 is sales and row 5 returns. Row 1 takes off the piecework pay
    // that row 0 already counts: with 5000 sent, 4200 for pieces and 300 deducted for borrowing,
    // row 1 is 1100, and both rows together give 5300, the pay sent plus the deduction.
    static const Figure figures[] = {
        { "sum(f_salarypieces)", "t_staffsalarys where f_complete=1", "f_completetime" },
        { "sum(f_salarysend-f_salarypieces+f_borrowdeduct)", "t_staffsalarys where f_complete=1",
            "f_completetime" },
        { "sum(f_amount)", "t_accounts where f_state=0", "f_time" },
        { "sum(f_amount)", "t_purchases where 1=1", "f_purchasetime" },
        { "sum(f_prices-f_moneyfree)", "t_sendouts where f_state<>1 and f_state<>5", "f_addtime" },
        { "sum(f_backmoney+f_receivablemoney)", "t_goodsback where 1=1", "f_backtime" },
    };
    // The labels are translated text, so the connection's own driver quotes them and escapes any
    // quotation mark inside.
    const QSqlDriver* driver = KVListPaging::db().driver();
    QStringList parts;
    for (int i = 0; i < 6; ++i) {
        QSqlField field(QStringLiteral("f_label"), QVariant::String);
        field.setValue(labels.value(i));
        parts << QStringLiteral("select %1 as f_row, %2 as f_label, %3 as f_amount from %4 and %5")
                     .arg(i)
                     .arg(driver->formatValue(field), KVSofaQueryFrame::yuan(QLatin1String(figures[i].amount)),
                         QLatin1String(figures[i].from),
                         KVSofaQueryFrame::dateRange(QLatin1String(figures[i].dateColumn), start, end));
    }
    // UNION ALL keeps equal rows apart, and only the row number orders the result.
    return QStringLiteral("select f_label, f_amount, '' from (") + parts.join(QStringLiteral(" union all "))
        + QStringLiteral(") costs order by f_row");
}

qint64 KVSofaCostAccountingQueryDialog::fenAt(int row) const
{
    // Two decimals from the server: the nearest whole fen, halves up.
    return qint64(std::floor(m_table->cellValue(row, 1) * 100.0 + 0.5));
}

void KVSofaCostAccountingQueryDialog::on_btnCostAccounting_clicked()
{
    ui->btnCostAccounting->setEnabled(false);
    const QStringList labels { tr("piecework cost"), tr("human else cost"), tr("account cost"), tr("purchase cost"),
        tr("sendout amount count"), tr("backgoods amount count") };
    const QString sql = costStatement(labels, ui->dtStart->date(), ui->dtEnd->date());
    m_table->setTitles({ tr("account type name"), tr("account amount"), QString() }, false);
    m_table->clearFooterCountColumns();
    // Each part is a sum without group by and so yields exactly one row, even for a period without
    // entries; hence the fixed count of 6. The table must be loaded before fenAt reads it.
    m_table->setSql(sql, QStringLiteral("select 6"), QString());

    QList<qint64> costs;
    for (int row = 0; row < 4; ++row)
        costs << fenAt(row);
    const qint64 total = costs.at(0) + costs.at(1) + costs.at(2) + costs.at(3);
    // The shares below divide by the total, so it must be above 0.
    if (total <= 0) {
        // No cost, no shares: both charts go, so no earlier period stands beside this table.
        fillCostPieChart({}, {});
        fillProfitBarChart({}, {});
    } else {
        // Of a total of 1000000 fen, a cost of 300000 gets "30.00%". Each share is rounded by
        // itself, so the labels may add up to slightly more or less than 100.
        QStringList pieLabels;
        for (int i = 0; i < 4; ++i)
            pieLabels << labels.at(i) + QString::number(costs.at(i) * 100.0 / total, 'f', 2) + QStringLiteral("%");
        fillCostPieChart(pieLabels, costs);
        const qint64 sales = fenAt(4);
        const qint64 returns = fenAt(5);
        // The bars show whole yuan, cut off toward zero. Sales of 1000050 fen, returns of 20000
        // and costs of 900000 leave 80050 fen, shown as 800; a loss gives a negative bar.
        fillProfitBarChart({ tr("profit amount"), tr("cost amount"), tr("sendout amount"), tr("back amount") },
            { (sales - returns - total) / 100, total / 100, sales / 100, returns / 100 });
    }
    ui->btnCostAccounting->setEnabled(true);
}

void KVSofaCostAccountingQueryDialog::fillCostPieChart(const QStringList& labels, const QList<qint64>& values)
{
    m_pieSeries->clear();
    // Lists of different length leave the pie empty, as the old slices are already gone.
    if (labels.size() != values.size())
        return;
    for (int i = 0; i < labels.size(); ++i)
        m_pieSeries->append(labels.at(i), qreal(values.at(i)));
    // Label visibility and colour belong to the single slice, so they are set again for the slices
    // just added.
    for (QPieSlice* slice : m_pieSeries->slices()) {
        slice->setLabelVisible(true);
        slice->setLabelColor(kWhite);
    }
}

void KVSofaCostAccountingQueryDialog::fillProfitBarChart(const QStringList& labels, const QList<qint64>& values)
{
    m_barSeries->clear();
    if (labels.size() != values.size())
        return;
    // Both limits start at 0, so the axis always includes the zero line: values 800, 9000, 10000
    // and 200 give 0 to 10000, and a loss of 250 moves the lower end to -250.
    qint64 max = 0;
    qint64 min = 0;
    for (int i = 0; i < labels.size(); ++i) {
        max = qMax(max, values.at(i));
        min = qMin(min, values.at(i));
        auto* set = new QBarSet(labels.at(i));
        set->append(qreal(values.at(i)));
        set->setLabel(labels.at(i));
        // From here on the series owns the set, and the next clear deletes it.
        m_barSeries->append(set);
    }
    m_barAxisY->setRange(qreal(min), qreal(max));
    m_barAxisY->setLabelsColor(kWhite);
    m_barAxisY->setLabelsBrush(QBrush(kWhite, Qt::SolidPattern));
}
