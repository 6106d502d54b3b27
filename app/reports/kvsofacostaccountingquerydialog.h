#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QtCharts/QChartGlobal>

namespace Ui {
class KVSofaCostAccountingQueryDialog;
}
class KVSofaSqlTableQueryDialog;
class QDate;

QT_CHARTS_BEGIN_NAMESPACE
class QBarCategoryAxis;
class QBarSeries;
class QChart;
class QChartView;
class QPieSeries;
class QValueAxis;
QT_CHARTS_END_NAMESPACE

/**
 * The cost accounting page: a period's piecework, other pay, expenses and purchases against its
 * sales and returns, as a six-row table, a pie of the four costs and a bar chart of the profit.
 */
class KVSofaCostAccountingQueryDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaCostAccountingQueryDialog(QWidget* parent = nullptr);
    ~KVSofaCostAccountingQueryDialog() override;

    /** One slice per label with its value (fen); nothing when the lists differ in length. */
    void fillCostPieChart(const QStringList& labels, const QList<qint64>& values);
    /** One bar set per label with its value (yuan); the vertical axis spans 0 and every value. */
    void fillProfitBarChart(const QStringList& labels, const QList<qint64>& values);

    KVSofaSqlTableQueryDialog* tableView() const { return m_table; }
    QtCharts::QPieSeries* pieSeries() const { return m_pieSeries; }
    QtCharts::QBarSeries* barSeries() const { return m_barSeries; }
    QtCharts::QValueAxis* barValueAxis() const { return m_barAxisY; }
    QtCharts::QChart* pieChart() const { return m_pieChart; }
    QtCharts::QChart* barChart() const { return m_barChart; }

    /** The six-row statement of the range, labels given (they enter as driver-quoted texts). */
    static QString costStatement(const QStringList& labels, const QDate& start, const QDate& end);

signals:
    void sigExit();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void on_btnCostAccounting_clicked();

private:
    qint64 fenAt(int row) const;

    Ui::KVSofaCostAccountingQueryDialog* ui;
    KVSofaSqlTableQueryDialog* m_table = nullptr;
    QtCharts::QPieSeries* m_pieSeries = nullptr;
    QtCharts::QChart* m_pieChart = nullptr;
    QtCharts::QChartView* m_pieView = nullptr;
    QtCharts::QBarSeries* m_barSeries = nullptr;
    QtCharts::QChart* m_barChart = nullptr;
    QtCharts::QChartView* m_barView = nullptr;
    QtCharts::QBarCategoryAxis* m_barAxisX = nullptr;
    QtCharts::QValueAxis* m_barAxisY = nullptr;
};
