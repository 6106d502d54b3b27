#pragma once

#include <QDialog>

namespace Ui {
class KVSofaDeductTypeManagerDialog;
}
class QSqlQueryModel;

/** The list of advance and deduction types: add by name, delete an unused own type. */
class KVSofaDeductTypeManagerDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaDeductTypeManagerDialog(QWidget* parent = nullptr);
    ~KVSofaDeductTypeManagerDialog() override;

private slots:
    void on_btnAdd_clicked();
    void on_btnDelete_clicked();

private:
    void loadTypes();

    Ui::KVSofaDeductTypeManagerDialog* ui;
    QSqlQueryModel* m_model = nullptr;
};
