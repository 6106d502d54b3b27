#pragma once

#include "kvsofastock.h"

#include <QDialog>

namespace Ui {
class KVSofaNewBackGoodsDialog;
}

/**
 * Takes the goods of one shipped send-out line back into stock as a returned item, with a cash
 * refund, a deduction from what the customer owes (a type-6 receipt), or both. A line comes back
 * once; a return cannot be undone.
 */
class KVSofaNewBackGoodsDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaNewBackGoodsDialog(QWidget *parent = nullptr);
    ~KVSofaNewBackGoodsDialog() override;

    /** Loads the line; false (and an empty form) when it is missing or already returned. */
    bool setSendoutDetail(int detailId);

private slots:
    void on_btnOK_clicked();
    void on_btnCancel_clicked();
    void on_edtRemark_textChanged();

private:
    Ui::KVSofaNewBackGoodsDialog *ui;
    KVSofaStock::ReturnLine m_line;
};
