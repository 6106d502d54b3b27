#pragma once

#include <QDialog>
#include <QList>
#include <QModelIndex>
#include <QPoint>
#include <QString>

namespace Ui {
class KVSofaODListForPieceWorkSortDialog;
}
class KVQRowBkclrSqlQueryModel;

/** Paged piecework rows of one order and work type: the open pieces to pick, or the ones done. */
class KVSofaODListForPieceWorkSortDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaODListForPieceWorkSortDialog(QWidget* parent = nullptr);
    ~KVSofaODListForPieceWorkSortDialog() override;

    void setListMode(bool completed);
    void setOrderWorkType(int orderId, int workTypeId);
    /** Ids of the selected rows joined by ",". */
    QString selectedPieceWorkIds() const;
    /** The same ids as numbers, for statements that bind them. */
    QList<int> selectedPieceWorkIdList() const;
    void queryPieceWorks(bool recount);

signals:
    void sigPieceWorkSelectionChanged(QList<int> lsPieceWorkIDs);

public slots:
    void onCustomContextMenu(const QPoint& pos);
    void onDetailDoubleClicked(const QModelIndex& index);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void on_btnPrevPage_clicked();
    void on_btnNextPage_clicked();

private:
    void onSelectionChanged();
    void updatePageInfo();

    Ui::KVSofaODListForPieceWorkSortDialog* ui;
    int m_orderId = 0;
    int m_workTypeId = 0;
    bool m_completed = false;
    int m_pageSize = 100;
    int m_pageCount = 1;
    int m_currentPage = 0;
    KVQRowBkclrSqlQueryModel* m_model = nullptr;
    QList<int> m_visibleColumns;
};
