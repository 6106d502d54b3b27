/*
 * Declares the quick booking dialog. The caller passes an order to loadOrder; from there the slots
 * react to the chosen work type, worker and pieces, and the private loaders refill the views from
 * the database.
 */
#pragma once

#include <QDialog>
#include <QList>
#include <QModelIndex>

namespace Ui {
class KVSofaQuickPieceWorkDialog;
}
class QSqlQueryModel;
class KVSofaODListForPieceWorkSortDialog;

/** Books finished pieces of one order to a worker, without the piecework manager. */
class KVSofaQuickPieceWorkDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaQuickPieceWorkDialog(QWidget* parent = nullptr);
    ~KVSofaQuickPieceWorkDialog() override;

    void loadOrder(int orderId);

private slots:
    void on_btnAddPieceWork_clicked();
    void on_sbPieceWork_valueChanged(int value);
    void on_btnClose_clicked();
    void onOrderWorkTypeRowChanged(const QModelIndex& current, const QModelIndex& previous);
    void onPieceWorkStaffRowChanged(const QModelIndex& current, const QModelIndex& previous);
    void onPieceWorkSelectionChanged(const QList<int>& ids);

private:
    void loadOrderWorkTypes();
    void loadWorkTypeStaffs(int workTypeId);
    void updateAvailableNumber(int workTypeId);
    void updateSaveEnabled();
    int currentWorkTypeId() const;
    int currentStaffId() const;

    Ui::KVSofaQuickPieceWorkDialog* ui;
    /* A value below 1 means no order is loaded. */
    int m_orderId = 0;
    /* Both lists are created without a parent and become children of the dialog through its
       layout, so Qt deletes them with it. */
    KVSofaODListForPieceWorkSortDialog* m_openPieces = nullptr;
    KVSofaODListForPieceWorkSortDialog* m_donePieces = nullptr;
    QSqlQueryModel* m_workTypeModel = nullptr;
    QSqlQueryModel* m_staffModel = nullptr;
};
