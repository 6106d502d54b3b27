#pragma once

#include <QDialog>

namespace Ui {
class KVSofaSplitGoodsDialog;
}
class KVSofaGoodsInfoForMergeSplitDialog;

/** Divides one available stock item into two new items (number 1 each) and retires the old one. */
class KVSofaSplitGoodsDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaSplitGoodsDialog(QWidget *parent = nullptr);
    ~KVSofaSplitGoodsDialog() override;

    void setGoods(int goodsId);

private slots:
    void on_btnOK_clicked();
    void on_btnCancel_clicked();

private:
    Ui::KVSofaSplitGoodsDialog *ui;
    int m_goodsId = 0;
    KVSofaGoodsInfoForMergeSplitDialog *m_oldForm = nullptr;
    KVSofaGoodsInfoForMergeSplitDialog *m_newForm1 = nullptr;
    KVSofaGoodsInfoForMergeSplitDialog *m_newForm2 = nullptr;
};
