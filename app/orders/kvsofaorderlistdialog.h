#pragma once

#include "kvlistpaging.h"

#include <QDialog>
#include <QList>
#include <QModelIndex>
#include <QPoint>
#include <QString>

namespace Ui {
class KVSofaOrderListDialog;
}
class KVQRowBkclrSqlQueryModel;

/**
 * The production orders, a page of 100 at a time, filtered by state through six counted buttons
 * and narrowed by a search text. Embedded in the order page beside the lines of the current order.
 */
class KVSofaOrderListDialog : public QDialog
{
    Q_OBJECT
public:
    explicit KVSofaOrderListDialog(QWidget *parent = nullptr);
    ~KVSofaOrderListDialog() override;

    void queryOrders(bool firstRow, bool recount, bool firstPage);
    void updateStateCounts();
    void updateStateFilterIcons();
    void refreshIfNewDisabled();

    int stateFilter() const { return m_stateFilter; }
    int currentPage() const { return m_currentPage; }
    int pageCount() const { return m_pageCount; }

signals:
    void sigOrderRowChanged(int nID, QString strOrderNo, QString strStateName, int nPrices, QString addTime,
                            QString strRemark, int nState);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void on_btnRefresh_clicked();
    void on_edtPinYin_textChanged(const QString &text);
    void on_btnOrderState12_clicked();
    void on_btnOrderState1_clicked();
    void on_btnOrderState2_clicked();
    void on_btnOrderState3_clicked();
    void on_btnOrderState4_clicked();
    void on_btnOrderState5_clicked();
    void on_btnPrevPage_clicked();
    void on_btnNextPage_clicked();
    void onTableHeaderSortChanged(int logicalIndex, Qt::SortOrder order);
    void onOrderRowChanged(const QModelIndex &current = QModelIndex(), const QModelIndex &previous = QModelIndex());
    void onOrderStateUpdated(int nOrderID);
    void on_btnNewOrder_clicked();
    void on_btnEditOrder_clicked();
    void onOrdeListDoubleClicked(const QModelIndex &index);
    void onCopyCurrentOrder();
    void on_btnCancelOrder_clicked();
    void on_btnDeleteOrder_clicked();
    void on_btnPrintOrder_clicked();
    void on_btnQuickPieceWork_clicked();
    void onCustomContextMenu(const QPoint &pos);

private:
    void setStateFilter(int filter);
    bool currentOrder(int &id, QString &orderNo, int &state) const;
    bool deleteOrder(int orderId);

    Ui::KVSofaOrderListDialog *ui;
    int m_pageSize = 100;
    int m_pageCount = 1;
    int m_currentPage = 0;
    int m_stateFilter = 0;
    QList<int> m_visibleColumns;
    KVQRowBkclrSqlQueryModel *m_model = nullptr;
    QString m_sortClause;
    // The default order: the time as the list shows it (text that compares as the time does), then the id.
    KVListPaging::PageKeys m_pageKeys { { QStringLiteral("o.f_addtime"), true, true, 1 },
        { QStringLiteral("o.f_id"), true, false, 0 } };
};
