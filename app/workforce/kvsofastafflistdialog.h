#pragma once

#include "kvlistpaging.h"

#include <QDialog>
#include <QList>
#include <QModelIndex>
#include <QStringList>

namespace Ui {
class KVSofaStaffListDialog;
}
class QAbstractItemModel;
class KVQRowBkclrSqlQueryModel;

/**
 * The reusable, paged list of the staff: embedded in the staff manager, the piecework manager,
 * the advances page and the order query. It never changes data.
 */
class KVSofaStaffListDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaStaffListDialog(QWidget* parent = nullptr);
    ~KVSofaStaffListDialog() override;

    /** Filters are "column||value"; f_id matches exactly, the other listed columns as substrings. */
    void queryStaffs(const QStringList& filters, bool selectFirstRow, bool recount, bool firstPage);
    void reloadStaffs();
    /** Id of the current row and its name; 0 (name untouched) when none. */
    int currentStaff(QString& name) const;
    /** Also lists staff who have left (ticks the box). */
    void setShowOfferOff(bool show);
    void InitRowChanged();

    int currentPage() const { return m_currentPage; }
    int pageCount() const { return m_pageCount; }

signals:
    void sigStaffRowChanged(int nID, QString strName, int nSalaryMin, int nSalaryBase, int nSalaryAllowance,
        int nSalaryOverHour, int nFoodFee, QString strInTime, QString strWorkerNo, int nSex,
        QString strIDNumber, QString strPhone, QString strAddress, bool bEnable);
    void sigCurrentItemChanged(QAbstractItemModel* pModel, int nRow);

public slots:
    void onStaffRowChanged(
        const QModelIndex& current = QModelIndex(), const QModelIndex& previous = QModelIndex());

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void on_btnPrevPage_clicked();
    void on_btnNextPage_clicked();
    void on_btnRefresh_clicked();
    void on_cbShowOfferOff_stateChanged(int state);
    void on_edtPinYin_textChanged(const QString& text);

private:
    Ui::KVSofaStaffListDialog* ui;
    int m_pageSize = 100;
    KVListPaging::PageKeys m_pageKeys { { QStringLiteral("t.f_id"), true, false, 0 } };
    int m_pageCount = 1;
    int m_currentPage = 0;
    QList<int> m_visibleColumns;
    KVQRowBkclrSqlQueryModel* m_model = nullptr;
};
