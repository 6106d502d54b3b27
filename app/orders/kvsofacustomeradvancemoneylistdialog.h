/*
 * Keeps the state of a paged movement list: the page index, the page count and the paging keys,
 * which outlive a single query. queryAdvanceMoney() renews them; refreshAdvanceMoney() and the
 * customer filter slot are shorthands for it, and the containing page calls the former after a
 * booking.
 */
#pragma once

#include "kvlistpaging.h"

#include <QDialog>
#include <QList>
#include <QModelIndex>

namespace Ui {
class KVSofaCustomerAdvanceMoneyListDialog;
}
class KVQRowBkclrSqlQueryModel;
class KVSofaCustomerListDialog;

/** The paged list of advance-money movements, newest first, with page totals. */
class KVSofaCustomerAdvanceMoneyListDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaCustomerAdvanceMoneyListDialog(QWidget* parent = nullptr);
    ~KVSofaCustomerAdvanceMoneyListDialog() override;

    void queryAdvanceMoney(bool selectFirstRow, bool recount, bool firstPage);
    void refreshAdvanceMoney();
    KVSofaCustomerListDialog* customerList() const { return m_customerList; }
    int currentPage() const { return m_currentPage; }
    int pageCount() const { return m_pageCount; }

public slots:
    void onCustomerFilterChanged(int index);
    void onSystemCustomerChanged();

signals:
    void sigExit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void on_edtPinYin_textChanged(const QString& text);
    void on_btnRefresh_clicked();
    void on_btnNextPage_clicked();
    void on_btnPrevPage_clicked();
    void onAdvanceMoneyListRowChanged(const QModelIndex& current, const QModelIndex& previous);
    void onAdvanceMoneyListRowDoubleClicked(const QModelIndex& index);

private:
    Ui::KVSofaCustomerAdvanceMoneyListDialog* ui;
    int m_pageSize = 100;
    /* The key is a.f_id, read from model column 0, so the SELECT in queryAdvanceMoney() must keep
       the id first. */
    KVListPaging::PageKeys m_pageKeys { { QStringLiteral("a.f_id"), true, false, 0 } };
    int m_pageCount = 1;
    /* Zero-based: page 0 holds the newest movements. */
    int m_currentPage = 0;
    QList<int> m_visibleColumns;
    /* Null until the first queryAdvanceMoney(). */
    KVQRowBkclrSqlQueryModel* m_model = nullptr;
    KVSofaCustomerListDialog* m_customerList = nullptr;
};
