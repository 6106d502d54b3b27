/*
 * Declares the staff page, a form driven by the row signal of the staff list it holds. Changes of
 * the fields arrive in private slots that mark the form as edited, and the buttons save, delete or
 * batch-set through KVSofaStaffs.
 */
#pragma once

#include <QDate>
#include <QDialog>
#include <QString>

#include "kvsofastaffs.h"

namespace Ui {
class KVSofaStaffManagerDialog;
}
class KVSofaStaffListDialog;

/** The staff master data page: the form of one worker beside the staff list. */
class KVSofaStaffManagerDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaStaffManagerDialog(QWidget* parent = nullptr);
    ~KVSofaStaffManagerDialog() override;

signals:
    /* Emitted by the exit button; the page does not close itself but leaves that to its host. */
    void sigExit();

public slots:
    void onStaffRowChanged(int nID, QString strName, int nSalaryMin, int nSalaryBase, int nSalaryAllowance,
        int nSalaryOverHour, int nFoodFee, QString strInTime, QString strWorkerNo, int nSex,
        QString strIDNumber, QString strPhone, QString strAddress, bool bEnable);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    /* The on_object_signal names are what setupUi connects by, so renaming a widget or a slot
       breaks the link without a compile error. */
    void on_btnNew_clicked();
    void on_btnSave_clicked();
    void on_btnDelete_clicked();
    void on_btnExit_clicked();
    void on_btnBatchBase_clicked();
    void on_btnBatchFoodFee_clicked();
    void on_btnStaffWorkType_clicked();
    void on_sbSalaryMin_valueChanged(int nvalue);
    void on_sbSalaryBase_valueChanged(int nvalue);
    void on_sbSalaryAllowance_valueChanged(int nvalue);
    void on_sbSalaryOverHour_valueChanged(int nvalue);
    void on_sbSalaryFoodFee_valueChanged(int nvalue);
    void on_edtStaffWorkType_textChanged(const QString& text);
    void on_edtStaffName_textChanged(const QString& text);
    void on_cmbSex_currentTextChanged(const QString& text);
    void on_edtWorkerNumber_textChanged(const QString& text);
    void on_edtIDNumber_textChanged(const QString& text);
    void on_edtPhone_textChanged(const QString& text);
    void on_edtInTime_userDateChanged(const QDate& date);
    void on_cbOfferState_stateChanged(int state);
    void on_edtAddress_textChanged(const QString& text);

private:
    void markEdited();
    void setFormEnabled(bool enabled);
    /** Sets one column of every worker and recomputes the open sheets, all or nothing. */
    bool batchSet(KVSofaStaffs::Rate rate, int fen);
    /* False when no row is current or the store did not take the values; New stops on it. */
    bool saveCurrentStaff();

    Ui::KVSofaStaffManagerDialog* ui;
    KVSofaStaffListDialog* m_staffList = nullptr;
    /* Set by markEdited, cleared when a row is shown or a save succeeds. */
    bool m_edited = false;
    /* True while code writes into the fields; markEdited does nothing then. */
    bool m_filling = false;
};
