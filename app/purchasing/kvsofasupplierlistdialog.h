#pragma once

#include "kvlistpaging.h"

#include <QDialog>
#include <QList>
#include <QModelIndex>

namespace Ui {
class KVSofaSupplierListDialog;
}
class QAbstractItemModel;
class KVQRowBkclrSqlQueryModel;
class KVWidgetPopupCombox;

/**
 * The reusable, paged list of suppliers: embedded in the supplier manager, and the drop-down of
 * every supplier box (purchases, payments, the purchase list and query). Black-listed suppliers
 * show in dark red. No query runs until the owner asks for one.
 */
class KVSofaSupplierListDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaSupplierListDialog(QWidget* parent = nullptr);
    ~KVSofaSupplierListDialog() override;

    /** Makes a new list (child of owner, 600 by 500) the drop-down of box, which then shows the
     *  name and telephone of the chosen supplier. */
    static KVSofaSupplierListDialog* attachTo(QWidget* owner, KVWidgetPopupCombox* box);

    void querySuppliers(bool selectFirstRow, bool recount, bool firstPage);
    /** From now on a query only reports the current row (none after a reload) and selects none:
     *  a drop-down list must not choose a supplier by itself. Then queries with a recount. */
    void reloadSuppliers();
    /** The same page again, no recount. */
    void requerySuppliers();
    /** Id of the current row and its name; 0 (name untouched) when no row is current. */
    int currentSupplier(QString& name) const;

    int currentPage() const { return m_currentPage; }
    int pageCount() const { return m_pageCount; }

signals:
    void sigSupplierRowChanged(int nID, int nSupplierAutoID, QString strName, QString strTel,
        QString strAddress, QString strRemark, int nBlackList, QString strAddTime, QString strPhoto);
    void sigCurrentItemChanged(QAbstractItemModel* pModel, int nRow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void onSupplierRowChanged(
        const QModelIndex& current = QModelIndex(), const QModelIndex& previous = QModelIndex());
    void on_btnPrevPage_clicked();
    void on_btnNextPage_clicked();
    void on_btnRefresh_clicked();
    void on_cbShowBlackList_stateChanged(int state);
    void on_edtPinYin_textChanged(const QString& text);

private:
    Ui::KVSofaSupplierListDialog* ui;
    int m_pageSize = 100;
    // Last use (NULL for a supplier never used) and the id: the model's columns 9 and 0.
    KVListPaging::PageKeys m_pageKeys { { QStringLiteral("s.f_lastusetime"), true, true, 9 },
        { QStringLiteral("s.f_id"), true, false, 0 } };
    int m_pageCount = 1;
    int m_currentPage = 0;
    QList<int> m_visibleColumns;
    KVQRowBkclrSqlQueryModel* m_model = nullptr;
    bool m_reportOnly = false;
};
