#pragma once

#include <QDialog>

namespace Ui {
class KVSofaStdGoodsNamesDialog;
}
class QSqlQueryModel;

/** Keeps the common goods type names (t_commongoodsnames) that send-out lines choose from. */
class KVSofaStdGoodsNamesDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaStdGoodsNamesDialog(QWidget *parent = nullptr);
    ~KVSofaStdGoodsNamesDialog() override;

private slots:
    void on_btnAdd_clicked();
    void on_btnDelete_clicked();

private:
    void loadNames();

    Ui::KVSofaStdGoodsNamesDialog *ui;
    QSqlQueryModel *m_model;
};
