/*
 * Declares a picker whose caller chooses the list with setListKind, runs the dialog and, once it
 * is accepted, reads selectedGoodsId.
 */
#pragma once

#include <QDialog>
#include <QModelIndex>

namespace Ui {
class KVSofaSelectGoodsDialog;
}
class QAbstractItemModel;
class KVSofaBackGoodsListDialog;
class KVSofaBackGoodsListForSendoutDialog;

/** Picks one available stock item from the finished-goods or the returned-goods list. */
class KVSofaSelectGoodsDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaSelectGoodsDialog(QWidget *parent = nullptr);
    ~KVSofaSelectGoodsDialog() override;

    /** true shows the returned-goods list, false the finished-goods list. */
    void setListKind(bool returnedGoods);
    /* 0 until a row is chosen. A row that was merely made current also sets it, so the value can
       be positive after Cancel; check the dialog's result first. */
    int selectedGoodsId() const { return m_selectedId; }

private slots:
    void on_btnOK_clicked();
    void on_btnCancel_clicked();
    void onBackGoodsDoubleClicked(QAbstractItemModel *pModel, QModelIndex index);
    void onGoodsDoubleClicked(QAbstractItemModel *pModel, QModelIndex index);
    void onBackGoodsCurrentItemChanged(QAbstractItemModel *pModel, int nRow);
    void onGoodsCurrentItemChanged(QAbstractItemModel *pModel, int nRow);

private:
    void chooseByDoubleClick(QAbstractItemModel *model, const QModelIndex &index);
    void chooseRow(QAbstractItemModel *model, int row);

    Ui::KVSofaSelectGoodsDialog *ui;
    KVSofaBackGoodsListDialog *m_backGoods = nullptr;
    KVSofaBackGoodsListForSendoutDialog *m_goods = nullptr;
    /* The boxes around the two lists; setListKind shows one and hides the other. */
    QWidget *m_backGoodsBox = nullptr;
    QWidget *m_goodsBox = nullptr;
    bool m_returnedGoods = true;
    /* Shared by both lists and read from column 0 of the row last chosen. */
    int m_selectedId = 0;
};
