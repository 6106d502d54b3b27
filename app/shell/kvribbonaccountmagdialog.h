/*
 * Declares a ribbon page whose buttons are reported to the outside as signals, one for each
 * button, while the private slots receive the raw clicks.
 */
#pragma once

#include "kvribbonpagebase.h"

namespace Ui {
class KVRibbonAccountMagDialog;
}

class KVRibbonAccountMagDialog : public KVRibbonPageBase
{
    Q_OBJECT
public:
    explicit KVRibbonAccountMagDialog(QWidget *parent = nullptr);
    ~KVRibbonAccountMagDialog() override;

signals:
    void forwardAccountMagClicked();
    void addAccountClicked();
    void salaryManagerClicked();
    void accountQueryClicked();
    void staffManagerClicked();
    void accountTypeManagerClicked();
    void workTypeManagerClicked();
    void costAccountingClicked();
    void sigMainPageClicked();
    void sigLockClicked();

private slots:
    /* setupUi() finds these slots by name, so renaming a button in the form without its slot still
       compiles but leaves the click unconnected. */
    void on_btnAddAccount_clicked();
    void on_btnSalaryMag_clicked();
    void on_btnAccountQuery_clicked();
    void on_btnStaffMag_clicked();
    void on_btnAccountTypeMag_clicked();
    void on_btnForwardAccountMag_clicked();
    void on_btnWorkTypeManager_clicked();
    void on_btnCostAccounting_clicked();
    void on_btnMain_clicked();
    void on_btnLock_clicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    /* Created in the constructor and deleted in the destructor. */
    Ui::KVRibbonAccountMagDialog *ui;
};
