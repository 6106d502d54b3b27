#pragma once

#include <QDialog>
#include <QList>
#include <QString>

namespace Ui {
class KVSofaPieceWorkDetailListDialog;
}
class KVQRowBkclrSqlQueryModel;

/** Piecework rows of orders in progress for a style and work type, assigned here to a worker. */
class KVSofaPieceWorkDetailListDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaPieceWorkDetailListDialog(QWidget* parent = nullptr);
    ~KVSofaPieceWorkDetailListDialog() override;

    void setStaff(int staffId, const QString& staffName, int workTypeId);
    void setStyle(int styleId);
    void queryPieceWorks(bool recount);

public slots:
    void updateSelectionInfo();
    void updatePageInfo();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void on_btnPrevPage_clicked();
    void on_btnNextPage_clicked();
    void on_edtFilterValue_textChanged(const QString& text);
    void on_cbShowUnSalary_stateChanged(int state);
    void on_cbShowAllUncompleteDetail_stateChanged(int state);
    void on_btnSelectAll_clicked();
    void on_btnReverseSelect_clicked();
    void on_btnClearSeletion_clicked();
    void on_btnClearFilter_clicked();
    void on_btnAddPieceWork_clicked();

private:
    /** How an assignment of the selected rows ended: written, stopped by the user before the
     *  write (selection and Add stay), refused for a completed salary, or failed. */
    enum class Assigned { Done, Stopped, Closed, Failed };
    Assigned assignSelected();

    Ui::KVSofaPieceWorkDetailListDialog* ui;
    int m_staffId = 0;
    QString m_staffName;
    int m_workTypeId = 0;
    int m_styleId = 0;
    int m_pageSize = 100;
    int m_pageCount = 1;
    int m_currentPage = 0;
    KVQRowBkclrSqlQueryModel* m_model = nullptr;
    QList<int> m_visibleColumns;
};
