/*
 * Declares the send-out list, whose state is the filter, sort clause and page fields that
 * querySendouts() reads. The public slots let an owner start shipping and payment for the current
 * row, and sigSendoutRowChanged tells it which row that is.
 */
#pragma once

#include "kvlistpaging.h"

#include <QDialog>
#include <QList>
#include <QModelIndex>
#include <QString>

namespace Ui {
class KVSofaSendOutsListDialog;
}
class QPushButton;
class KVQRowBkclrSqlQueryModel;

/**
 * The paged list of send-outs with its state filter buttons, search and sorting; the place where
 * send-outs are created, opened, cancelled, shipped, paid and printed.
 */
class KVSofaSendOutsListDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaSendOutsListDialog(QWidget *parent = nullptr);
    ~KVSofaSendOutsListDialog() override;

    /* Must be called once after construction to fill the table. Pass recount whenever the set of
       matching rows may have changed, otherwise the page count stays as it was. */
    void querySendouts(bool selectFirstRow, bool recount, bool firstPage);
    int pageCount() const { return m_pageCount; }
    int currentPage() const { return m_currentPage; }

signals:
    /* nPrices is in hundredths and addTime holds just the date. An nID of 0 with empty texts means
       that no row is selected. */
    void sigSendoutRowChanged(int nID, int nCustomerID, QString strCustomerName, QString strOrderNo,
        QString strStateName, int nPrices, QString addTime, QString strRemark, int nState);

public slots:
    void onSendOutSendout();
    void onReceiveMoney();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void on_btnSendOutState12_clicked();
    void on_btnSendOutState1_clicked();
    void on_btnSendOutState2_clicked();
    void on_btnSendOutState3_clicked();
    void on_btnSendOutState4_clicked();
    void on_btnSendOutState5_clicked();
    void on_edtPinYin_textChanged(const QString &text);
    void on_btnRefresh_clicked();
    void on_btnPrevPage_clicked();
    void on_btnNextPage_clicked();
    void on_btnNewSendOut_clicked();
    void on_btnEditSendOut_clicked();
    void on_btnCancelSendOut_clicked();
    void on_btnPrintSendOut_clicked();
    void onTableHeaderSortChanged(int logicalIndex, Qt::SortOrder order);
    /* The defaults allow a direct call when the list is empty. */
    void onSendoutRowChanged(const QModelIndex &current = QModelIndex(), const QModelIndex &previous = QModelIndex());
    void onSendoutListDoubleClicked(const QModelIndex &index);
    void onSendoutListContextMenu(const QPoint &pos);
    void onSendoutPricesChanged(int nSendoutID);

private:
    void setStateFilter(int state);
    void updateStateCounts();
    void updateStateFilterIcons();
    void updatePageInfo();
    int currentSendoutId(QString *sendoutNo = nullptr) const;
    int currentState() const;
    int currentAmountFen() const;
    QList<QPushButton *> stateButtons() const;

    Ui::KVSofaSendOutsListDialog *ui;
    int m_pageSize = 100;
    /* Used while m_sortClause is empty and forgotten under a clicked column. */
    KVListPaging::PageKeys m_pageKeys { { QStringLiteral("so.f_id"), true, false, 0 } };
    int m_pageCount = 1;
    /* Counts from 0. */
    int m_currentPage = 0;
    /* 0 stands for states 1 to 3 together, 1 to 5 for one state. */
    int m_stateFilter = 0;
    QString m_sortClause;
    QList<int> m_visibleColumns;
    /* Null until the first querySendouts(); owned by the dialog. */
    KVQRowBkclrSqlQueryModel *m_model = nullptr;
};
