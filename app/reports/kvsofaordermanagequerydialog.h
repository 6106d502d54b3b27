/*
 * Declares a dialog page whose button slots each build a query and show it in one shared result
 * table, while three list dialogs serve its picker boxes and are refreshed when the program's
 * master data changes.
 */
#pragma once

#include <QDialog>

namespace Ui {
class KVSofaOrderManageQueryDialog;
}
class KVSofaCustomerListDialog;
class KVSofaSqlTableQueryDialog;
class KVSofaStaffListDialog;
class KVSofaStyleListDialog;

/** The order query page: rankings of styles and customers, piecework per worker, order counts. */
class KVSofaOrderManageQueryDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaOrderManageQueryDialog(QWidget* parent = nullptr);
    ~KVSofaOrderManageQueryDialog() override;

    /* The accessors lend their pointers: the dialog deletes all four objects in its destructor, so
       callers must not. */
    KVSofaSqlTableQueryDialog* tableView() const { return m_table; }
    KVSofaStyleListDialog* styleList() const { return m_styleList; }
    KVSofaCustomerListDialog* customerList() const { return m_customerList; }
    KVSofaStaffListDialog* staffList() const { return m_staffList; }

signals:
    void sigExit();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void onSystemCustomerChanged();
    void onSystemSofaStyleChanged();
    void onSystemStaffsChanged();
    /* The on_<widget>_clicked slots are connected by name at run time, so renaming a button or a
       slot breaks the link without a compile error. */
    void on_btnStyleOrderRanking_clicked();
    void on_btnCustomerOrderRanking_clicked();
    void on_btnQuery_clicked();
    void on_btnClear_clicked();
    void onQuikTimeChanged(int nIndex);
    void on_btnQueryPieceRanking_clicked();
    void on_btnStaffPieceWorkQuery_clicked();

private:
    QString range(const QString& column) const;

    Ui::KVSofaOrderManageQueryDialog* ui;
    KVSofaSqlTableQueryDialog* m_table = nullptr;
    /* Null until the constructor attaches the pickers, hence the checks in the refresh slots. */
    KVSofaStyleListDialog* m_styleList = nullptr;
    KVSofaCustomerListDialog* m_customerList = nullptr;
    KVSofaStaffListDialog* m_staffList = nullptr;
};
