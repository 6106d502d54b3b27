/*
 * Declares the ribbon page for styles, customers, orders and piecework, which reports its button
 * clicks as signals and leaves the opening of pages and dialogs to MainWindow.
 */
#pragma once

#include "kvribbonpagebase.h"

namespace Ui {
class KVRibbonOrderWorkDialog;
}

class KVRibbonOrderWorkDialog : public KVRibbonPageBase
{
    Q_OBJECT
public:
    explicit KVRibbonOrderWorkDialog(QWidget *parent = nullptr);
    ~KVRibbonOrderWorkDialog() override;

signals:
    /* MainWindow::createRibbonPages links each of these to one of its slots; a signal added here
       has no effect until it is connected there too. */
    void styleManager();
    void customerManager();
    void orderManager();
    void pieceWorkManager();
    void orderQueryManager();
    void sigMainPageClicked();
    void sigLockClicked();

private slots:
    void on_btnStyleMag_clicked();
    void on_btnCustomerMag_clicked();
    void on_btnOrderMag_clicked();
    void on_btnPieceWorkManager_clicked();
    void on_btnQueryCount_clicked();
    void on_btnMain_clicked();
    void on_btnLock_clicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Ui::KVRibbonOrderWorkDialog *ui;
};
