/*
 * Declares the ribbon page for deliveries, returned goods and customer advances, whose clicks
 * leave as signals for MainWindow to act on.
 */
#pragma once

#include "kvribbonpagebase.h"

namespace Ui {
class KVRibbonSendOutMagDialog;
}

class KVRibbonSendOutMagDialog : public KVRibbonPageBase
{
    Q_OBJECT
public:
    explicit KVRibbonSendOutMagDialog(QWidget *parent = nullptr);
    ~KVRibbonSendOutMagDialog() override;

signals:
    void sendOutsManager();
    void backGoodsManager();
    void customerManager();
    void sendoutQueryManager();
    void sigMainPageClicked();
    void sigUnSendGoodsList();
    void sigLockClicked();
    void sigCustomerAdvanceMoneyClicked();

public slots:
    /* Public, so other objects can trigger this function as a click would, including the change of
       the current button. */
    void on_btnBackGoodsMag_clicked();

private slots:
    void on_btnSendGoodsMag_clicked();
    void on_btnCustomerMag_clicked();
    void on_btnQueryCount_clicked();
    void on_btnMain_clicked();
    void on_btnUnSendGoodsList_clicked();
    void on_btnLock_clicked();
    void on_btnCustomerAdvanceMoney_clicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Ui::KVRibbonSendOutMagDialog *ui;
};
