#pragma once

#include <QDialog>

namespace Ui {
class KVSofaAccountManageQueryDialog;
}
class QPushButton;
class KVSofaSqlTableQueryDialog;

/** The account query page of the work area: the bookkeeping entries by type and one by one. */
class KVSofaAccountManageQueryDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaAccountManageQueryDialog(QWidget* parent = nullptr);
    ~KVSofaAccountManageQueryDialog() override;

    KVSofaSqlTableQueryDialog* tableView() const { return m_table; }

signals:
    void sigExit();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void on_btnAccountQuery_clicked();
    void on_btnAccountDetailQuery_clicked();
    void on_btnAccountDetailAllQuery_clicked();

private:
    void queryDetails(bool validOnly, QPushButton* button);

    Ui::KVSofaAccountManageQueryDialog* ui;
    KVSofaSqlTableQueryDialog* m_table = nullptr;
};
