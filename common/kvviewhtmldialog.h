#pragma once

#include "kvcommon_global.h"

#include <QDialog>
#include <QString>
#include <QUrl>

class QWebEngineView;
namespace Ui {
class KVViewHtmlDialog;
}

/**
 * A dialog that shows one web page: the help pages beside the program and the software news.
 *
 * The web view is created when the dialog is first shown, so that a dialog that is built but
 * never shown does not start the browser engine.
 */
class KVCOMMON_EXPORT KVViewHtmlDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVViewHtmlDialog(QWidget* parent = nullptr);
    ~KVViewHtmlDialog() override;

    /** Shows the loading text, then loads the address shortly after. Only http, https and
     *  local files (a file: address or a plain path) are loaded; any other address is refused. */
    void setViewUrl(const QString& url);
    QString viewUrl() const { return m_url; }

    /** The web view, or null while the dialog has never been shown. */
    QWebEngineView* webView() const { return m_view; }

    /** The address that setViewUrl would load for a text; an empty QUrl when it is refused. */
    static QUrl viewableUrl(const QString& url);

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void on_btnClose_clicked();
    void onEnterUrl();

private:
    void showLoadingText();

    Ui::KVViewHtmlDialog* ui;
    QWebEngineView* m_view = nullptr;
    QString m_url;
};
