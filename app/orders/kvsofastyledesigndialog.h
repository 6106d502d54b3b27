#pragma once

#include <QDialog>
#include <QString>

/** Dialog of the coming style designer; nothing builds it yet. */
class KVSofaStyleDesignDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaStyleDesignDialog(QWidget* parent = nullptr);

public slots:
    void onStyleRowChanged(int nID, QString strName, int nWidth, int nDeepth, int nOnePrice,
        QString strAddTime, QString strRemark, QString strDetail);
};
