#pragma once

#include <QDialog>
#include <QList>
#include <QString>

namespace Ui {
class KVSofaPieceWorkDetailViewListDialog;
}
class KVQRowBkclrSqlQueryModel;

/** Read-only piecework rows: all steps of one order line, or what one worker's month counted. */
class KVSofaPieceWorkDetailViewListDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaPieceWorkDetailViewListDialog(QWidget* parent = nullptr);
    ~KVSofaPieceWorkDetailViewListDialog() override;

    void setOrderDetail(int detailId, const QString& detailNo);
    void setStaffMonth(int staffId, const QString& staffName, int monthId);

private slots:
    void on_edtFilterValue_textChanged(const QString& text);

private:
    void queryPieceWorks();

    Ui::KVSofaPieceWorkDetailViewListDialog* ui;
    int m_mode = 0; // 1 staff and month, 2 order line
    int m_staffId = 0;
    QString m_staffName;
    int m_monthId = 0;
    int m_detailId = 0;
    QString m_detailNo;
    KVQRowBkclrSqlQueryModel* m_model = nullptr;
    QList<int> m_visibleColumns { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13 };
};
