#pragma once

#include <QDialog>
#include <QList>
#include <QModelIndex>

namespace Ui {
class KVSofaCustomerStyleRecentSendListDialog;
}
class KVQRowBkclrSqlQueryModel;

/**
 * The last 50 send-out lines one customer received of one style, with their prices; embedded in
 * the send-out line editor (a double click offers the price) and in the order line editor.
 */
class KVSofaCustomerStyleRecentSendListDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaCustomerStyleRecentSendListDialog(QWidget *parent = nullptr);
    ~KVSofaCustomerStyleRecentSendListDialog() override;

    void setCustomer(int customerId, const QString &customerName);
    void setStyle(int styleId);

signals:
    /** The one price of the double-clicked line in whole yuan (rounded half up), only above 0. */
    void sigDoubleClickSendout(int nPrice);

private slots:
    void onSendoutRowChanged(const QModelIndex &current, const QModelIndex &previous);
    void onListDoubleClicked(const QModelIndex &index);

private:
    void reload();

    Ui::KVSofaCustomerStyleRecentSendListDialog *ui;
    int m_customerId = 0;
    QString m_customerName;
    int m_styleId = 0;
    KVQRowBkclrSqlQueryModel *m_model = nullptr;
    QList<int> m_shownColumns;
};
