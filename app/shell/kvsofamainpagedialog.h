#pragma once

#include <QDialog>

class QHBoxLayout;
class QWebEngineView;

/** The main page of the work area: the program's start page shown in a web view. */
class KVSofaMainPageDialog : public QDialog
{
    Q_OBJECT
public:
    explicit KVSofaMainPageDialog(QWidget *parent = nullptr);

public slots:
    void onEnterUrl();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QHBoxLayout *m_layout;
    QWebEngineView *m_view = nullptr;
};
