#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class KVSofaSendOutNewDetailDialog;
}
class KVSofaBackGoodsListDialog;
class KVSofaBackGoodsListForSendoutDialog;
class KVSofaCustomerStyleRecentSendListDialog;

/**
 * Adds or edits one line of a send-out: a finished piece or a returned piece from stock, or free
 * goods typed by hand. Saving takes the chosen stock item; re-pointing a line releases the old one.
 */
class KVSofaSendOutNewDetailDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaSendOutNewDetailDialog(QWidget *parent = nullptr);
    ~KVSofaSendOutNewDetailDialog() override;

    /** Prepares a new line (lineId 0) or the edit of lineId; may be called again for the next line. */
    void setSendoutDetail(int sendoutId, int lineId, int customerId);

    KVSofaBackGoodsListForSendoutDialog *finishedGoodsList() const { return m_goodsList; }
    KVSofaBackGoodsListDialog *returnedGoodsList() const { return m_backGoodsList; }

private slots:
    void on_btnSaveDetail_clicked();
    void on_btnClose_clicked();
    void onNormalGoodsChanged(int index);
    void onBackGoodsChanged(int index);
    void on_chkShowAllCustomerOrder_stateChanged(int state);
    void on_sbNumber_valueChanged(int value);
    void on_sbOnePrice_valueChanged(double value);
    void on_btnAddGoodsName_clicked();
    void onPriceFromRecent(int nPrice);
    void on_btnGoodsDlg_clicked();
    void on_btnBackGoodsDlg_clicked();

private:
    void setSofaSizeInfo(int width, int deepth, int princessDirectionId, const QString &princessName);
    void loadGoodsTypeNames();
    void updateTotal();
    void clearForm();
    bool loadLine(int lineId);
    void pickGoods(bool returnedGoods);

    Ui::KVSofaSendOutNewDetailDialog *ui;
    int m_customerId = 0;
    int m_sendoutId = 0;
    int m_lineId = 0;
    int m_goodsId = 0;
    int m_comeBackGoods = 0;
    int m_styleId = 0;
    int m_styleColorId = 0;
    QString m_color;
    int m_princessDirection = 0;
    int m_width = 0;
    int m_deepth = 0;
    // The stored prices in fen of a line whose send-out has left state 1 (its price boxes are
    // locked): the save keeps them instead of reading back the one-decimal boxes.
    bool m_pricesLocked = false;
    int m_storedOnePrice = 0;
    int m_storedPrices = 0;
    KVSofaCustomerStyleRecentSendListDialog *m_recent = nullptr;
    KVSofaBackGoodsListForSendoutDialog *m_goodsList = nullptr;
    KVSofaBackGoodsListDialog *m_backGoodsList = nullptr;
};
