/*
 * Declares a report page that turns its date edits and pickers into SQL statements and shows the
 * rows in a grid of its own. The button slots build the statements with the help of range and
 * customerCondition, while the onSystem slots reload the picker lists and the double-click slot
 * leads from a grid row to the send-out editor.
 */
#pragma once

#include <QDialog>
#include <QModelIndex>
#include <QString>

namespace Ui {
class KVSofaSendoutManageQueryDialog;
}
class KVQRowBkclrSqlQueryModel;
class KVSofaCustomerListDialog;
class KVSofaSqlTableQueryDialog;
class KVSofaStyleListDialog;

/** The send-out query page: sales rankings and counts, money received and paid back, receivables,
 *  the send-outs shipped with an express number and the customers' advance money. */
class KVSofaSendoutManageQueryDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaSendoutManageQueryDialog(QWidget* parent = nullptr);
    ~KVSofaSendoutManageQueryDialog() override;

    /* The three getters hand out objects that the destructor deletes, so callers must neither
       delete them nor use them after the dialog is gone. */
    KVSofaSqlTableQueryDialog* tableView() const { return m_table; }
    KVSofaStyleListDialog* styleList() const { return m_styleList; }
    KVSofaCustomerListDialog* customerList() const { return m_customerList; }

signals:
    void sigExit();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void onSystemCustomerChanged();
    void onSystemSofaStyleChanged();
    /* The on_..._clicked names are matched with the button names of the form at run time; a
       mismatch still compiles, but the button then does nothing. */
    void on_btnStyleSendoutRanking_clicked();
    void on_btnCustomerSendoutRanking_clicked();
    void on_btnClearCombox_clicked();
    void on_btnQuerySendout_clicked();
    void on_btnQueryRecvMoney_clicked();
    void on_btnQueryGoodsBackMoney_clicked();
    void on_btnQueryReceivableMoney_clicked();
    void on_btnQuerySendoutExpress_clicked();
    void onTableViewDoubleClicked(const KVQRowBkclrSqlQueryModel* model, QModelIndex index, QString strTag);
    void on_btnCustomerAdvanceMoneyQuery_clicked();

private:
    QString range(const QString& column) const;
    QString customerCondition() const;

    Ui::KVSofaSendoutManageQueryDialog* ui;
    KVSofaSqlTableQueryDialog* m_table = nullptr;
    KVSofaStyleListDialog* m_styleList = nullptr;
    KVSofaCustomerListDialog* m_customerList = nullptr;
};
