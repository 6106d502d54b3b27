#pragma once

#include <QDialog>
#include <QList>
#include <QModelIndex>
#include <QPoint>

namespace Ui {
class KVSofaOrderDetailListDialog;
}
class QAbstractItemModel;
class QPushButton;
class KVQRowBkclrSqlQueryModel;

/**
 * The lines of one production order, a page of 100 at a time, filtered by completion. Always
 * embedded: beside the order list on the order page, and as the first tab of the new-order dialog.
 */
class KVSofaOrderDetailListDialog : public QDialog
{
    Q_OBJECT
public:
    explicit KVSofaOrderDetailListDialog(QWidget *parent = nullptr);
    ~KVSofaOrderDetailListDialog() override;

    void setOrderID(int orderId);
    int orderId() const { return m_orderId; }
    /** Lines of the order in the database, whatever the filter and page. */
    int detailCount() const;
    void hideCompletionFilters();
    void queryDetails(bool bRecount);

    int currentPage() const { return m_currentPage; }
    int pageCount() const { return m_pageCount; }

signals:
    void sigCurrentItemChanged(QAbstractItemModel *pModel, int nRow);
    /** Before the first line of an order is added; a receiver may set the flag to false. */
    void sigPrepareNewDetail(bool &bCanNew);
    void sigAfterNewDetail();

public slots:
    void onOrderRowChanged(int nID, QString strOrderNo, QString strStateName, int nPrices, QString addTime,
                           QString strRemark, int nState);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void onDetailDoubleClicked(const QModelIndex &index);
    void onCustomContextMenu(const QPoint &pos);
    void onViewDetailWork();
    void onDetailRowChanged(const QModelIndex &current, const QModelIndex &previous);
    void on_btnPrevPage_clicked();
    void on_btnNextPage_clicked();
    void on_btnAddDetail_clicked();
    void on_btnEditDetail_clicked();
    void on_btnDeleteDetail_clicked();
    void on_btnDetailStateAll_clicked();
    void on_btnDetailComplete0_clicked();
    void on_btnDetailComplete1_clicked();
    void on_btnDetailComplete2_clicked();
    void on_btnDetailComplete3_clicked();
    void on_btnDetailComplete4_clicked();
    void on_btnRefreshDetail_clicked();

private:
    void setFilter(int filter);
    void markFilterButton();
    void updateButtons();
    int currentLineId() const;
    QString currentDetailNo() const;
    bool deleteLine(int lineId);

    Ui::KVSofaOrderDetailListDialog *ui;
    int m_orderId = 0;
    KVQRowBkclrSqlQueryModel *m_model = nullptr;
    int m_filter = -1;
    int m_pageSize = 100;
    int m_pageCount = 1;
    int m_currentPage = 0;
    QList<int> m_visibleColumns;
};
