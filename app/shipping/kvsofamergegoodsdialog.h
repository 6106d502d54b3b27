#pragma once

#include <QDialog>

namespace Ui {
class KVSofaMergeGoodsDialog;
}
class KVSofaAllBackGoodsListDialog;
class KVSofaGoodsInfoForMergeSplitDialog;

/** Combines two available stock items into one new item (a copy of the chosen target) and
 *  retires both. */
class KVSofaMergeGoodsDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaMergeGoodsDialog(QWidget *parent = nullptr);
    ~KVSofaMergeGoodsDialog() override;

    void setGoods(int goodsId);
    KVSofaAllBackGoodsListDialog *targetList() const { return m_targetList; }

private slots:
    void on_btnOK_clicked();
    void on_btnCancel_clicked();
    void onTargetGoodsChanged(int index);

private:
    Ui::KVSofaMergeGoodsDialog *ui;
    int m_firstId = 0;
    int m_targetId = 0;
    KVSofaGoodsInfoForMergeSplitDialog *m_firstForm = nullptr;
    KVSofaGoodsInfoForMergeSplitDialog *m_targetForm = nullptr;
    KVSofaGoodsInfoForMergeSplitDialog *m_newForm = nullptr;
    KVSofaAllBackGoodsListDialog *m_targetList = nullptr;
};
