#pragma once

#include <QDialog>
#include <QPoint>
#include <QTimer>

namespace Ui {
class KVSofaAddAccountDialog;
}
class KVQRowBkclrSqlQueryModel;
class KVSofaTypePicker;

/**
 * Bookkeeping of the factory's own expenses: an entry of a type, whole yuan, a time and a remark,
 * beside the 20 newest entries of any user. A right click cancels an entry or restores a
 * cancelled one; entries are never edited or deleted. Adding, cancelling and restoring are logged.
 */
class KVSofaAddAccountDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaAddAccountDialog(QWidget* parent = nullptr);
    ~KVSofaAddAccountDialog() override;

    void loadAccountTypes();
    void queryRecentAccounts();
    KVSofaTypePicker* typePicker() const { return m_typePicker; }

private slots:
    void on_btnClose_clicked();
    void on_btnAddAccount_clicked();
    void onTimerUpdate();
    void onRemarkTextChanged();
    void onRecnetAccountContextMenu(const QPoint& pos);
    void onCancelAccount();
    void onRestoreAccount();
    void onCurrentAccountTypeChanged(int index);

private:
    bool setCurrentState(int state, const QString& logText);

    Ui::KVSofaAddAccountDialog* ui;
    KVSofaTypePicker* m_typePicker = nullptr;
    KVQRowBkclrSqlQueryModel* m_model = nullptr;
    QTimer m_timer;
};
