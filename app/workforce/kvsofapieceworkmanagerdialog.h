#pragma once

#include <QDialog>

class KVSofaStyleListDialog;
class KVSofaStaffListDialog;
class KVSofaStaffWorkTypeListDialog;
class KVSofaPieceWorkDetailListDialog;

/** The piecework page: style, worker and work type on the left, the pieces to assign on the right. */
class KVSofaPieceWorkManagerDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaPieceWorkManagerDialog(QWidget* parent = nullptr);
    ~KVSofaPieceWorkManagerDialog() override;

    /** Re-queries the style and staff lists; the main window calls it on each showing. */
    void refreshLists();

    KVSofaStyleListDialog* styleList() const { return m_styleList; }
    KVSofaStaffListDialog* staffList() const { return m_staffList; }
    KVSofaStaffWorkTypeListDialog* workTypeList() const { return m_workTypeList; }
    KVSofaPieceWorkDetailListDialog* pieceWorkList() const { return m_pieceWorkList; }

signals:
    void sigExit();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    KVSofaStyleListDialog* m_styleList = nullptr;
    KVSofaStaffListDialog* m_staffList = nullptr;
    KVSofaStaffWorkTypeListDialog* m_workTypeList = nullptr;
    KVSofaPieceWorkDetailListDialog* m_pieceWorkList = nullptr;
};
