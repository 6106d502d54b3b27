/*
 * Declares the ribbon page for purchases, suppliers and their payments, which passes its clicks to
 * MainWindow as signals.
 */
#pragma once

#include "kvribbonpagebase.h"

namespace Ui {
class KVRibbonSupplyManageDialog;
}

class KVRibbonSupplyManageDialog : public KVRibbonPageBase
{
    Q_OBJECT
public:
    explicit KVRibbonSupplyManageDialog(QWidget *parent = nullptr);
    ~KVRibbonSupplyManageDialog() override;

signals:
    /* Signals in spite of their slot-like names: they are emitted by the registered button
       functions and connected in MainWindow::createRibbonPages. */
    void onSupplyManage();
    void onSupplierManage();
    void onPurchaseTypeManage();
    void onPurchasePayment();
    void onPurchaseQueryManage();
    void sigMainPageClicked();
    void sigLockClicked();

private slots:
    void on_btnSupplyMag_clicked();
    void on_btnSupplierMag_clicked();
    void on_btnQueryCount_clicked();
    void on_btnPurchaseTypeMag_clicked();
    void on_btnPurchasePayment_clicked();
    void on_btnMain_clicked();
    void on_btnLock_clicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Ui::KVRibbonSupplyManageDialog *ui;
};
