#pragma once

#include "kvcommon_global.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QHttpMultiPart;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

/**
 * One-shot HTTP request: prepare one plain request, multipart form post or download, call
 * requestNow() and wait for the signals. finished() is always the last signal; the caller deletes
 * the object in its slot connected to finished() (the object deletes only its reply and manager).
 *
 * Every request carries a transfer time-out (30 s unless changed): a server that accepts the
 * connection and then stays silent ends the request with a network error instead of holding it.
 * The reply of a plain or multipart request is held in memory up to a cap (1 MiB unless changed):
 * a longer one is aborted and reported as an error with an empty result.
 *
 * A download is bounded by the size its probe announced, by the reply's own Content-Length and by
 * setMaxDownloadSize(): as soon as more bytes arrive, or a write to the local file fails (a full
 * disk), the reply is aborted and the local file removed; sigFileDownloaded() still names it.
 */
class KVCOMMON_EXPORT KVRestfullApi : public QObject {
    Q_OBJECT
public:
    explicit KVRestfullApi(QObject* parent = nullptr);
    ~KVRestfullApi() override;

    /** Plain request; method is "GET", "POST", "PUT" or "DELETE". */
    void requestNormal(const QString& method, const QString& url, const QByteArray& body);
    /** Multipart form post; ignored unless both lists have the same length. A field named "file"
     *  whose value is an existing file is sent as that file. */
    void requestMultiPartData(const QString& url, const QStringList& names, const QStringList& values);
    /** Download into localFile; ignored when either is empty. */
    void requsetDownloadFile(const QString& url, const QString& localFile);
    /** Bearer token; sent only when not empty. */
    void setAccessToken(const QString& token);
    /** Sends what was prepared; does nothing while no url is prepared. */
    void requestNow();

    void setTaskTag(const QString& tag);
    QString getTaskTag() const;
    bool isTaskTag(const QString& tag) const;
    bool isFinished() const;

    /** Milliseconds without any transfer after which the request is aborted; 0 turns it off. */
    void setTransferTimeout(int msecs);
    int transferTimeout() const;
    /** The time-out new objects start with (30000 ms). */
    static void setDefaultTransferTimeout(int msecs);
    static int defaultTransferTimeout();

    /** Bytes of a plain or multipart reply kept at most; a longer reply fails. */
    void setMaxReplySize(qint64 bytes) { m_maxReplySize = bytes; }
    qint64 maxReplySize() const { return m_maxReplySize; }
    /** Bytes a download may bring at most, besides what its size probe announced; -1: no more bound. */
    void setMaxDownloadSize(qint64 bytes) { m_maxDownloadSize = bytes; }
    qint64 maxDownloadSize() const { return m_maxDownloadSize; }

    /**
     * Content-Length of url by HEAD requests, blocking in a nested event loop: at most tries + 1
     * attempts (tries below 1 counts as 1) of 2 s each. 0 when the header is missing, -1 when every
     * attempt failed.
     */
    static qint64 getFileTotalSize(const QString& url, int tries);

signals:
    void sigApiFinshed(QString strResult, QString strError);
    void sigFileDownloaded(QString strFile);
    void sigFileDownloadProgress(int nProgress);
    void finished();

private slots:
    void onReplyFinished();
    void onReadyRead();
    void onReplyData();
    void onUploadProgress(qint64 sent, qint64 total);
    void onDownloadNotStarted();
    void onRequestRefused(const QString& error);

private:
    void applyAuthorization(QNetworkRequest& request) const;
    void startReply(QNetworkReply* reply);
    void releasePartFiles();
    qint64 downloadBound() const;
    void failDownload(const QString& why);

    QString m_taskTag;
    bool m_finished = false;
    QFile m_downloadFile;
    int m_mode = 0;
    QString m_url;
    QStringList m_partNames;
    QStringList m_partValues;
    QList<QFile*> m_partFiles;
    QHttpMultiPart* m_multiPart = nullptr;
    QString m_method = QStringLiteral("GET");
    QByteArray m_body;
    QString m_localFile;
    QString m_accessToken;
    qint64 m_received = 0;
    qint64 m_total = 0;
    int m_transferTimeout;
    qint64 m_maxReplySize = 1 << 20;
    qint64 m_maxDownloadSize = -1;
    bool m_downloadFailed = false;
    QByteArray m_replyBody;
    bool m_replyTooLarge = false;
    QNetworkAccessManager* m_manager = nullptr;
    QNetworkReply* m_reply = nullptr;
};
