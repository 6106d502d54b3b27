#pragma once

#include <QDialog>

namespace Ui {
class KVSofaNewOrderDialog;
}
class KVSofaOrderDetailListDialog;
class KVSofaStyleDetailDialog;
class KVSofaStyleListDialog;

/**
 * The form of one production order: style, colour, sizes, work number, unit price, texts and send
 * date, with the order's lines on the first tab and the chosen style on the second. "Save Temp"
 * keeps the order in editing; "Save" and "Save Print" finish it with its month number.
 */
class KVSofaNewOrderDialog : public QDialog
{
    Q_OBJECT
public:
    explicit KVSofaNewOrderDialog(QWidget *parent = nullptr);
    ~KVSofaNewOrderDialog() override;

    /** The order to show; 0 loads the current user's newest unfinished order. */
    void setOrderID(int orderId);
    int orderId() const { return m_orderId; }
    /** Checks and stores the form; a final save of an order in editing numbers it (state 2). */
    bool saveOrder(bool bFinal);
    KVSofaOrderDetailListDialog *detailList() const { return m_detailList; }
    KVSofaStyleListDialog *styleList() const { return m_styleList; }

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void onSystemSofaStyleChanged();
    void on_btnSaveTemp_clicked();
    void on_btnOK_clicked();
    void on_edtDetail_textChanged();
    void RefreshNewOrder();
    void on_sbWorkNumber_valueChanged(double value);
    void on_sbOnePrice_valueChanged(int value);
    void on_btnSavePrint_clicked();
    void onStyleChanged(int index);
    void tipDetailRemarkLines();
    void updateAllPrices();
    void onPrepareNewDetail(bool &bCanNewDetail);
    void onAfterNewDetail();
    void onOrderPiecePriceChanged(qlonglong nOrderID);
    void on_btnWorkPriceAdjust_clicked();
    void on_edtColor_textChanged(const QString &text);

private:
    int currentStyleId() const;
    bool storeOrder(bool bFinal);

    Ui::KVSofaNewOrderDialog *ui;
    int m_orderId = 0;
    bool m_lineCountWarned = false;
    KVSofaOrderDetailListDialog *m_detailList = nullptr;
    KVSofaStyleDetailDialog *m_styleDetail = nullptr;
    KVSofaStyleListDialog *m_styleList = nullptr;
};
