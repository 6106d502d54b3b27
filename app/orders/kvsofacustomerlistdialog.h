#pragma once

#include "kvlistpaging.h"

#include <QDialog>
#include <QList>
#include <QModelIndex>
#include <QStringList>

namespace Ui {
class KVSofaCustomerListDialog;
}
class QAbstractItemModel;
class KVQRowBkclrSqlQueryModel;

/**
 * The reusable list of customers: embedded in the customer manager, and the drop-down of every
 * customer box (advance money, order lines, send-outs, queries).
 */
class KVSofaCustomerListDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaCustomerListDialog(QWidget* parent = nullptr);
    ~KVSofaCustomerListDialog() override;

    /** With onlyCustomerId the list holds that one customer, whatever else was added meanwhile. */
    void queryCustomers(const QStringList& filters, bool selectFirstRow, bool recount, bool firstPage,
        bool newestOnly, int onlyCustomerId = 0);
    void refreshCustomers();
    void requeryCustomers();
    void setPinnedCustomerId(int id);
    int currentCustomer(QString& name) const;

    int currentPage() const { return m_currentPage; }
    int pageCount() const { return m_pageCount; }

signals:
    void sigCustomerRowChanged(int nID, int nCustomerAutoID, QString strName, QString strTel,
        QString strAddress, QString strRecvGoodsAddress, QString strRemark, int nBlackList,
        QString strAddTime, QString strPhoto);
    void sigCurrentItemChanged(QAbstractItemModel* pModel, int nRow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void on_edtPinYin_textChanged(const QString& text);
    void on_btnRefresh_clicked();
    void on_btnNextPage_clicked();
    void on_btnPrevPage_clicked();
    void onCustomerRowChanged(
        const QModelIndex& current = QModelIndex(), const QModelIndex& previous = QModelIndex());

private:
    Ui::KVSofaCustomerListDialog* ui;
    int m_pageSize = 100;
    // Last use (NULL for a customer never used) and the id: the model's columns 10 and 0.
    KVListPaging::PageKeys m_pageKeys { { QStringLiteral("c.f_lastusetime"), true, true, 10 },
        { QStringLiteral("c.f_id"), true, false, 0 } };
    int m_pageCount = 1;
    int m_currentPage = 0;
    QList<int> m_visibleColumns;
    KVQRowBkclrSqlQueryModel* m_model = nullptr;
    int m_pinnedCustomerId = 0;
    bool m_announceOnly = false;
};
