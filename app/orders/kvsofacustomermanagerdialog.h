#pragma once

#include <QDialog>

namespace Ui {
class KVSofaCustomerManagerDialog;
}
class KVSofaCustomerListDialog;

/**
 * Customer master data: the customer list beside the form of the current customer. In quick mode
 * (from the order line editor) it creates one customer and returns Accepted only once it is saved.
 */
class KVSofaCustomerManagerDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaCustomerManagerDialog(QWidget* parent = nullptr);
    ~KVSofaCustomerManagerDialog() override;

    void setQuickNewCustomerMode();
    void addNewCustomer(bool newestOnly);
    KVSofaCustomerListDialog* customerList() const { return m_customerList; }

    /** The picture shown for a photo file name: a file inside images/customer/, else the default. */
    static QString photoPath(const QString& photo);

signals:
    void sigExit();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void on_btnAddCustomer_clicked();
    void on_btnSaveCustomer_clicked();
    void on_btnDeleteCustomer_clicked();
    void onCustomerRowChanged(int nID, int nCustomerAutoID, QString strName, QString strTel,
        QString strAddress, QString strRecvGoodsAddress, QString strRemark, int nBlackList,
        QString strAddTime, QString strPhoto);

private:
    void showPhoto(const QString& photo);
    bool deleteCurrentCustomer();
    void setFormEditable(bool editable);
    void escapePressed(QKeyEvent* event);

    Ui::KVSofaCustomerManagerDialog* ui;
    KVSofaCustomerListDialog* m_customerList = nullptr;
    bool m_quickMode = false;
    bool m_placeholderPending = false;
};
