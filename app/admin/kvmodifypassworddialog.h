/*
 * Asks for the old password once and the new one twice, and closes as accepted only after the
 * change is stored.
 */
#pragma once

#include <QDialog>

namespace Ui {
class KVModifyPasswordDialog;
}

/** The logged-in user changes his own password. */
class KVModifyPasswordDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVModifyPasswordDialog(QWidget* parent = nullptr);
    ~KVModifyPasswordDialog() override;

private slots:
    /* Connected by its name in setupUi, so renaming the slot or the button breaks the link without
       a compile error. */
    void on_btnOK_clicked();
    void on_btnCancel_clicked();

private:
    Ui::KVModifyPasswordDialog* ui;
};
