#pragma once

#include <QDialog>

namespace Ui {
class KVSofaWorkOrderManagerDialog;
}
class QSqlQueryModel;

/** Keeps the work types of the workshop: lists them, adds one by name, deletes an unused one. */
class KVSofaWorkOrderManagerDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaWorkOrderManagerDialog(QWidget* parent = nullptr);
    ~KVSofaWorkOrderManagerDialog() override;

private slots:
    void on_btnAdd_clicked();
    void on_btnDelete_clicked();

private:
    void loadTypes();

    Ui::KVSofaWorkOrderManagerDialog* ui;
    QSqlQueryModel* m_model = nullptr;
};
