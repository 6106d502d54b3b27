/*
 * Declares the dialog that joins a month list, backed by a query model, with a grid of salary
 * sheets, backed by an item model and edited through delegates. The grid's four editable inputs
 * arrive at separate slots as a model index and an int, the form's fields have their own save
 * slot, and both kinds of input correspond to those that KVSofaSalarySheets stores. Month, page
 * and row state live in the members at the end, so the slots depend on what was loaded last.
 */
#pragma once

#include <QDialog>
#include <QModelIndex>
#include <QPoint>

#include "kvsofasalarysheets.h"

namespace Ui {
class KVSofaSalaryManagerDialog;
}
class KVQColBkclrStandardModel;
class KVQRowBkclrSqlQueryModel;
class KVReadOnlyDelegate;
class KVSpinboxDelegate;

/** The monthly salary page: the last 24 months, the sheet of the chosen month and its panel. */
class KVSofaSalaryManagerDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaSalaryManagerDialog(QWidget* parent = nullptr);
    ~KVSofaSalaryManagerDialog() override;

    void queryMonths();
    void queryStaffSalaries(bool recount);
    void refreshSalaryRow(int row);
    void updateEditState();

    /** The statements of the loaded page, one per row, from the template. */
    QString salaryStatementsHtml() const;

signals:
    void sigExit();

public slots:
    void onMonthSalaryRowChanged(const QModelIndex& current, const QModelIndex& previous);
    /* The default arguments let the slot be called directly, without a selection change behind the
       call. */
    void onStaffsSalaryRowChanged(
        const QModelIndex& current = QModelIndex(), const QModelIndex& previous = QModelIndex());
    void onWorkDaysChanged(QModelIndex index, int nValue);
    void onOverHoursChanged(QModelIndex index, int nValue);
    void onSalaryBounsChanged(QModelIndex index, int nValue);
    void onSalaryElseAddChanged(QModelIndex index, int nValue);
    void onStaffSalaryChangedFromOther();
    void onStaffSalaryContextMenu(const QPoint& pos);
    void CompleteCurrentStaffMonthSalary();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    /* Qt's connectSlotsByName pairs such slots with widgets by name at run time, so renaming a
       widget or slot on one side still compiles but loses the connection. */
    void on_edtRemark_textChanged();
    void on_btnSaveStaffSalary_clicked();
    void on_btnPrintMonthSalary_clicked();
    void on_btnCompleteMonthSalary_clicked();
    void on_btnReGenerateMSalary_clicked();
    void on_btnPieceWorkDetail_clicked();
    void on_btnBorrowDetail_clicked();
    void on_btnPrevPage_clicked();
    void on_btnNextPage_clicked();
    void on_btnRefresh_clicked();
    void on_btnGenerateCurrentMonthSalary_clicked();

private:
    int currentMonthId() const;
    bool currentMonthOpen() const;
    QString currentMonthText() const;
    /** Stores one input of a sheet row (bound), then recomputes and reloads the row. */
    void storeGridInput(const QModelIndex& index, KVSofaSalarySheets::Input input, qint64 value);
    void fillRow(int row, const QList<QVariant>& values);
    void updateSaveEnabled();

    Ui::KVSofaSalaryManagerDialog* ui;
    /* The page index starts at 0 and the page count at 1. */
    int m_pageSize = 100;
    int m_pageCount = 1;
    int m_currentPage = 0;
    KVQRowBkclrSqlQueryModel* m_monthModel = nullptr;
    KVQColBkclrStandardModel* m_gridModel = nullptr;
    KVReadOnlyDelegate* m_readOnly = nullptr;
    KVSpinboxDelegate* m_workDays = nullptr;
    KVSpinboxDelegate* m_overHours = nullptr;
    KVSpinboxDelegate* m_bonus = nullptr;
    KVSpinboxDelegate* m_elseAdd = nullptr;
};
