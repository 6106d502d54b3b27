#pragma once

#include <QDialog>
#include <QList>
#include <QModelIndex>
#include <QString>

namespace Ui {
class KVSofaStaffWorkTypeListDialog;
}
class KVQRowBkclrSqlQueryModel;

/** Embedded read-only list of one worker's work types; reports the current one. */
class KVSofaStaffWorkTypeListDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaStaffWorkTypeListDialog(QWidget* parent = nullptr);
    ~KVSofaStaffWorkTypeListDialog() override;

    /** Stores the worker; loads nothing until queryWorkTypes. */
    void setStaff(int staffId, const QString& staffName);
    /** Loads the stored worker's types; with no worker it keeps the previous rows. */
    void queryWorkTypes();

signals:
    void sigStaffTypeRowChanged(int nStaffID, QString strStaffName, int nWorkTypeID, QString strWorkName);

public slots:
    void onStaffWorkTypeRowChanged(
        const QModelIndex& current = QModelIndex(), const QModelIndex& previous = QModelIndex());

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Ui::KVSofaStaffWorkTypeListDialog* ui;
    int m_staffId = 0;
    QString m_staffName;
    QList<int> m_visibleColumns { 1 };
    KVQRowBkclrSqlQueryModel* m_model = nullptr;
};
