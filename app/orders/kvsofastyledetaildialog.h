/*
 * Declares the style form: onStyleRowChanged feeds it a style, the private queries load what
 * belongs to m_styleId, and sigUpdateStyle reports a stored change.
 */
#pragma once

#include <QDialog>
#include <QModelIndex>

namespace Ui {
class KVSofaStyleDetailDialog;
}
class KVQRowBkclrSqlQueryModel;

/**
 * Edits one sofa style (name, size, price, structure, description, remark) and its priced work
 * steps. Embedded in the style manager (editable) and in the new-order dialog (read-only).
 */
class KVSofaStyleDetailDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaStyleDetailDialog(QWidget* parent = nullptr);
    ~KVSofaStyleDetailDialog() override;

    /* Also hides the save button and the step entry; the step table stays visible. */
    void setReadOnly(bool readOnly);
    int currentStyleId() const { return m_styleId; }

public slots:
    /* The current id is ignored when it comes again; 0 blanks and locks the form. */
    void onStyleRowChanged(int nID, QString strName, int nWidth, int nDeepth, int nOnePrice,
        QString strAddTime, QString strRemark, QString strDetail, QString strStructureInfo);

signals:
    /* Sent after the style was stored, before the shared change signal. */
    void sigUpdateStyle(int nStyleID);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void on_btnSaveStyle_clicked();
    void on_btnAddWorkOrder_clicked();
    void on_btnDelWorkOrder_clicked();
    void on_btnWorkOrderTypeMag_clicked();
    void on_btnEditTepmlate_clicked();
    void on_edtDetail_textChanged();
    void on_edtRemark_textChanged();
    void on_sbWorkOrderPrice_editingFinished();
    void on_edtWorkOrderRemark_editingFinished();
    void on_edtStyleName_textChanged(const QString& text);
    void on_sbSofaWidth_valueChanged(int value);
    void on_sbSofaDeepth_valueChanged(int value);
    void on_sbSofaOnePrice_valueChanged(int value);
    void onStyleWorkOrderRowChanged(const QModelIndex& current, const QModelIndex& previous);

private:
    void queryStyleWorks();
    void queryFreeWorkTypes();
    void reloadStepsAndClearEntry();
    void setEditorsEditable(bool editable);

    Ui::KVSofaStyleDetailDialog* ui;
    /* 0 while no style is shown; adding, deleting and saving then return at once. */
    int m_styleId = 0;
    bool m_readOnly = false;
    /* Null until the first query of the steps; a child of this dialog, like the model below. */
    KVQRowBkclrSqlQueryModel* m_workModel = nullptr;
    KVQRowBkclrSqlQueryModel* m_freeTypeModel = nullptr;
};
