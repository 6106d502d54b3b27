#pragma once

#include <QDialog>

namespace Ui {
class KVSofaStyleManagerDialog;
}
class KVSofaDesignWindow;
class KVSofaStyleDetailDialog;
class KVSofaStyleListDialog;

/** The "style manager" page: the style list on the left, the style detail editor on the right. */
class KVSofaStyleManagerDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaStyleManagerDialog(QWidget* parent = nullptr);
    ~KVSofaStyleManagerDialog() override;

    KVSofaStyleListDialog* styleList() const { return m_styleList; }
    KVSofaStyleDetailDialog* styleDetail() const { return m_styleDetail; }

signals:
    void sigExit();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Ui::KVSofaStyleManagerDialog* ui;
    KVSofaStyleListDialog* m_styleList = nullptr;
    KVSofaStyleDetailDialog* m_styleDetail = nullptr;
    KVSofaDesignWindow* m_designWindow = nullptr;
};
