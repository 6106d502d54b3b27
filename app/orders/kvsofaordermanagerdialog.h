#pragma once

#include <QDialog>

namespace Ui {
class KVSofaOrderManagerDialog;
}
class QSplitter;
class KVSofaOrderDetailListDialog;
class KVSofaOrderListDialog;

/** The order page of the work area: the order list and the lines of its current order side by side. */
class KVSofaOrderManagerDialog : public QDialog
{
    Q_OBJECT
public:
    explicit KVSofaOrderManagerDialog(QWidget *parent = nullptr);
    ~KVSofaOrderManagerDialog() override;

    /** Run each time the page is shown again. */
    void onPageShown();

    KVSofaOrderListDialog *orderList() const { return m_orderList; }
    KVSofaOrderDetailListDialog *detailList() const { return m_detailList; }

signals:
    void sigExit();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Ui::KVSofaOrderManagerDialog *ui;
    QSplitter *m_splitter = nullptr;
    KVSofaOrderListDialog *m_orderList = nullptr;
    KVSofaOrderDetailListDialog *m_detailList = nullptr;
};
