#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class KVSofaBorrowDeductListDialog;
}
class KVQRowBkclrSqlQueryModel;

/** One worker's advances and deductions, 20 a page, newest first; delete an open one, print a receipt. */
class KVSofaBorrowDeductListDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaBorrowDeductListDialog(QWidget* parent = nullptr);
    ~KVSofaBorrowDeductListDialog() override;

    void queryDeducts(int staffId, bool recount);
    /** Only the rows paid out with this completed month; no delete. Call before queryDeducts. */
    void setPinnedMonth(int monthId);
    /** The receipt of the current row, from the template; empty without a current row. */
    QString receiptHtml() const;

    int pageCount() const { return m_pageCount; }
    int currentPage() const { return m_currentPage; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void on_btnPrint_clicked();
    void on_btnPrevPage_clicked();
    void on_btnNextPage_clicked();
    void on_btnDelete_clicked();
    void on_cbShowHasDeduct_stateChanged(int nvalue);

private:
    Ui::KVSofaBorrowDeductListDialog* ui;
    int m_pageSize = 20;
    int m_pageCount = 1;
    int m_currentPage = 0;
    int m_staffId = 0;
    int m_pinnedMonth = 0;
    KVQRowBkclrSqlQueryModel* m_model = nullptr;
};
