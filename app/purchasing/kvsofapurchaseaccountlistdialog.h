#pragma once

#include "kvlistpaging.h"

#include <QDialog>
#include <QList>
#include <QModelIndex>

namespace Ui {
class KVSofaPurchaseAccountListDialog;
}
class KVQRowBkclrSqlQueryModel;
class KVSofaSupplierListDialog;

/**
 * The paged list of purchases and supplier payments, newest entry first, with a supplier filter,
 * a search by supplier name, pinyin or telephone, and page totals. A double click edits the
 * remark, the only part of a row that may change after it was booked.
 */
class KVSofaPurchaseAccountListDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaPurchaseAccountListDialog(QWidget* parent = nullptr);
    ~KVSofaPurchaseAccountListDialog() override;

    /** The list's thirteen columns from t_purchases p and its joins (the remark dialog reads the
     *  same); the caller appends its conditions. */
    static QString purchaseSelect();

    void queryPurchases(bool fromFilter, bool recount, bool firstPage);
    /** The current page again, no recount: after a new purchase or payment. */
    void reloadPurchases();

    KVSofaSupplierListDialog* supplierList() const { return m_supplierList; }
    int currentPage() const { return m_currentPage; }
    int pageCount() const { return m_pageCount; }

signals:
    void sigExit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void on_edtPinYin_textChanged(const QString& text);
    void on_btnRefresh_clicked();
    void on_btnPrevPage_clicked();
    void on_btnNextPage_clicked();
    void onSupplierFilterChanged(int index);
    void onPurchasesRowChanged(const QModelIndex& current, const QModelIndex& previous);
    void onPurchasesRowDoubleClicked(const QModelIndex& index);

private:
    Ui::KVSofaPurchaseAccountListDialog* ui;
    int m_pageSize = 100;
    KVListPaging::PageKeys m_pageKeys { { QStringLiteral("p.f_id"), true, false, 0 } };
    int m_pageCount = 1;
    int m_currentPage = 0;
    QList<int> m_visibleColumns;
    KVQRowBkclrSqlQueryModel* m_model = nullptr;
    KVSofaSupplierListDialog* m_supplierList = nullptr;
};
