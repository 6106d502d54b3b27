/*
 * Declares the list of send-out lines for embedding. An owner either connects onSendoutRowChanged
 * to a list of send-outs or calls setSendout directly; both load the lines at once.
 */
#pragma once

#include <QDialog>
#include <QList>
#include <QModelIndex>

namespace Ui {
class KVSofaSendOutDetailListDialog;
}
class KVQRowBkclrSqlQueryModel;

/**
 * The lines of one send-out, 100 a page, where lines are added, edited and deleted. Embedded
 * beside the send-out list of the send-out page and inside the send-out editor.
 */
class KVSofaSendOutDetailListDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaSendOutDetailListDialog(QWidget *parent = nullptr);
    ~KVSofaSendOutDetailListDialog() override;

    void setSendout(int sendoutId, int customerId);
    /* Pass true when lines may have been added or removed, false when only the page changes. */
    void queryDetails(bool recount);
    /* May differ from the id last set: queryDetails replaces 0 by the current user's send-out if
       there is one. */
    int sendoutId() const { return m_sendoutId; }

public slots:
    void onSendoutRowChanged(int nID, int nCustomerID, QString strSendoutNo, QString strCustomerName,
        QString strStateName, int nPrices, QString addTime, QString strRemark, int nState);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void onDetailDoubleClicked(const QModelIndex &index);
    void onCustomContextMenu(const QPoint &pos);
    void on_btnPrevPage_clicked();
    void on_btnNextPage_clicked();
    void on_btnAddDetail_clicked();
    void on_btnEditDetail_clicked();
    void on_btnDeleteDetail_clicked();
    void on_btnRefreshDetail_clicked();
    void on_btnBackGoods_clicked();
    void updateDetailButtons();

private:
    int currentDetailId(QString *goodsName = nullptr) const;
    void updatePageInfo();

    Ui::KVSofaSendOutDetailListDialog *ui;
    int m_sendoutId = 0;
    int m_customerId = 0;
    int m_pageSize = 100;
    int m_pageCount = 1;
    /* Counts from 0, so it stays below m_pageCount when paging forward. */
    int m_currentPage = 0;
    QList<int> m_visibleColumns;
    /* Null until the first queryDetails, so code that reads rows has to check it. */
    KVQRowBkclrSqlQueryModel *m_model = nullptr;
};
