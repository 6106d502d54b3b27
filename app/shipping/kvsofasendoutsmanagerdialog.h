#pragma once

#include <QDialog>

namespace Ui {
class KVSofaSendOutsManagerDialog;
}
class QSplitter;
class KVSofaSendOutDetailListDialog;
class KVSofaSendOutsListDialog;

/** The send-out page of the main window: the send-out list beside the lines of the selected one. */
class KVSofaSendOutsManagerDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaSendOutsManagerDialog(QWidget *parent = nullptr);
    ~KVSofaSendOutsManagerDialog() override;

    KVSofaSendOutsListDialog *sendoutList() const { return m_sendoutList; }
    KVSofaSendOutDetailListDialog *detailList() const { return m_detailList; }

signals:
    void sigExit();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Ui::KVSofaSendOutsManagerDialog *ui;
    QSplitter *m_splitter = nullptr;
    KVSofaSendOutDetailListDialog *m_detailList = nullptr;
    KVSofaSendOutsListDialog *m_sendoutList = nullptr;
};
