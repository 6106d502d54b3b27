#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class KVViewHtmlDialog;
class QWidget;

/**
 * The daily software news of the main window: at most one request per calendar day on this
 * machine, and the page it names shown in the news viewer. The main window owns one of these and
 * calls getSoftwareAdvert() from its idle clock; every failure is silent.
 */
class KVSoftwareNews : public QObject {
    Q_OBJECT
public:
    /** mainWindow owns this object and the viewer. */
    explicit KVSoftwareNews(QWidget* mainWindow);

    /** The news viewer; null until the first page is shown (the web view is heavy to start). */
    KVViewHtmlDialog* viewer() const;

    /** Only an absolute http or https address with a host is ever loaded into the viewer. */
    static bool isNewsAddress(const QString& address);

public slots:
    /** Requests the news when it is due today; does nothing while the web service is off. */
    void getSoftwareAdvert();
    /** Shows the page named by the first element of the JSON array in strResult. */
    void onSoftwareAdvert(QString strResult, QString strError);

private:
    QWidget* m_window;
    QPointer<KVViewHtmlDialog> m_viewer;
};
