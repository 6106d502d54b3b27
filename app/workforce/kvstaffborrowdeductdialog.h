#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class KVStaffBorrowDeductDialog;
}
class QSqlQueryModel;
class KVSofaBorrowDeductListDialog;
class KVSofaStaffListDialog;

/** The page on which advances and deductions are booked for the current worker. */
class KVStaffBorrowDeductDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVStaffBorrowDeductDialog(QWidget* parent = nullptr);
    ~KVStaffBorrowDeductDialog() override;

    void refreshStaffs();
    void loadDeductTypes();
    /** One worker only (the salary page's view of an open month), also one who has left. */
    void setSingleStaffMode(int staffId, const QString& staffName);

    KVSofaStaffListDialog* staffList() const { return m_staffList; }
    KVSofaBorrowDeductListDialog* deductList() const { return m_deductList; }

signals:
    void sigExit();

public slots:
    void onSystemStaffsChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void on_btnBorrowTypeMag_clicked();
    void on_sbAmount_valueChanged(int nvalue);
    void on_btnAdd_clicked();

private:
    Ui::KVStaffBorrowDeductDialog* ui;
    KVSofaStaffListDialog* m_staffList = nullptr;
    KVSofaBorrowDeductListDialog* m_deductList = nullptr;
    QSqlQueryModel* m_typeModel = nullptr;
};
