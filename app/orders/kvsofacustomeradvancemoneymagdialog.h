/*
 * Holds the advance-money page together: it creates the form, the list and the splitter, deletes
 * them itself, and lends out the first two by pointer.
 */
#pragma once

#include <QDialog>

namespace Ui {
class KVSofaCustomerAdvanceMoneyMagDialog;
}
class QSplitter;
class KVSofaCustomerAddAdvanceMoneyDialog;
class KVSofaCustomerAdvanceMoneyListDialog;

/** The advance-money page: the entry form beside the list of movements. */
class KVSofaCustomerAdvanceMoneyMagDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaCustomerAdvanceMoneyMagDialog(QWidget* parent = nullptr);
    ~KVSofaCustomerAdvanceMoneyMagDialog() override;

    /* The pointers stay valid as long as the page lives; callers must not delete them. */
    KVSofaCustomerAddAdvanceMoneyDialog* entryForm() const { return m_form; }
    KVSofaCustomerAdvanceMoneyListDialog* movementList() const { return m_list; }

signals:
    void sigExit();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Ui::KVSofaCustomerAdvanceMoneyMagDialog* ui;
    QSplitter* m_splitter = nullptr;
    KVSofaCustomerAddAdvanceMoneyDialog* m_form = nullptr;
    KVSofaCustomerAdvanceMoneyListDialog* m_list = nullptr;
};
