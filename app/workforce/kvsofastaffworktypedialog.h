#pragma once

#include <QDialog>
#include <QModelIndex>

namespace Ui {
class KVSofaStaffWorkTypeDialog;
}
class QSqlQueryModel;

/** Editor of one worker's work types: a double click moves a type between the two lists at once. */
class KVSofaStaffWorkTypeDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaStaffWorkTypeDialog(QWidget* parent = nullptr);
    ~KVSofaStaffWorkTypeDialog() override;

    void setStaff(int staffId);

public slots:
    void onSysListDoubleClicked(const QModelIndex& index);
    void onStaffListDoubleClicked(const QModelIndex& index);

private slots:
    void on_btnClose_clicked();

private:
    void reloadWorkTypes();

    Ui::KVSofaStaffWorkTypeDialog* ui;
    int m_staffId = 0;
    QSqlQueryModel* m_sysModel = nullptr;
    QSqlQueryModel* m_staffModel = nullptr;
};
