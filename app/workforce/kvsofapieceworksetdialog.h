/*
 * Declares a dialog bound to one order at a time: setOrder takes the order's percent and id,
 * saveWorkAdjust takes a changed cell with its new value, and onOrderPiecePriceChanged carries an
 * order id out to listeners.
 */
#pragma once

#include <QDialog>
#include <QList>
#include <QModelIndex>

namespace Ui {
class KVSofaPieceWorkSetDialog;
}
class KVQColBkclrStandardModel;
class KVReadOnlyDelegate;
class KVSpinboxDelegate;

/** The piece prices of one order: the adjustment per work type and the order's work percent. */
class KVSofaPieceWorkSetDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaPieceWorkSetDialog(QWidget* parent = nullptr);
    ~KVSofaPieceWorkSetDialog() override;

    void setOrder(double percent, qlonglong orderId);
    void loadWorkPrices();

public slots:
    void saveWorkAdjust(const QModelIndex& index, int value);

signals:
    void onOrderPiecePriceChanged(qlonglong nOrderID);

private slots:
    void on_btnSetNewPercent_clicked();

private:
    Ui::KVSofaPieceWorkSetDialog* ui;
    qlonglong m_orderId = 0;
    double m_percent = 0;
    KVQColBkclrStandardModel* m_model = nullptr;
    KVReadOnlyDelegate* m_readOnly = nullptr;
    KVSpinboxDelegate* m_spin = nullptr;
    /* Positions, not names, so they depend on the column order of the model; 2 and 3 are left out. */
    QList<int> m_visibleColumns { 0, 1, 4, 5, 6, 7, 8 };
};
