#pragma once

#include "kvcommon_global.h"

#include <QPushButton>
#include <QString>

/**
 * The small help button of the dialogs: a click opens the help page, a path relative to the
 * program folder such as "docs/apphelp/orderlist.html", in a modal KVViewHtmlDialog.
 */
class KVCOMMON_EXPORT QQuickHelpButton : public QPushButton {
    Q_OBJECT
public:
    explicit QQuickHelpButton(QWidget* parent = nullptr);

    void setHtmlFileRelativePath(const QString& path);
    QString htmlFileRelativePath() const { return m_path; }

private slots:
    void onClicked();

private:
    QString m_path;
};
