/*
 * Runs one HTTP request at a time on the event loop and reports its end through signals. The
 * request functions only store what to send; requestNow() builds the request for the stored mode
 * and hands the reply to startReply(), which wires it to the slots. Plain and multipart replies
 * gather in memory up to a cap, while a download is first sized by a HEAD probe and then written
 * to its file piece by piece. m_reply marks the running request: the slots ignore signals without
 * it, and onReplyFinished() clears it before the results are emitted.
 */
#include "kvrestfullapi.h"

#include <QDebug>
#include <QEventLoop>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace {
// Read once by each constructor, so a change reaches only objects created afterwards.
int g_defaultTransferTimeout = 30000;
const int kProbeAttemptMs = 2000;
const qint64 kDownloadBufferBytes = 256 * 1024;

enum Mode { ModeNormal = 0, ModeMultiPart = 1, ModeDownload = 2 };
} // namespace

KVRestfullApi::KVRestfullApi(QObject* parent)
    : QObject(parent)
    , m_transferTimeout(g_defaultTransferTimeout)
{
}

KVRestfullApi::~KVRestfullApi()
{
    // A request still running when the caller gives up: stop it quietly.
    if (m_reply) {
        // Disconnected first because abort() emits finished() at once, which would run
        // onReplyFinished() on a half-destroyed object. The reply goes before the manager, the
        // part files and the multipart body, since a running upload still reads from those.
        m_reply->disconnect(this);
        m_reply->abort();
        delete m_reply;
    }
    delete m_manager;
    releasePartFiles();
    delete m_multiPart;
    if (m_downloadFile.isOpen())
        m_downloadFile.close();
}

void KVRestfullApi::requestNormal(const QString& method, const QString& url, const QByteArray& body)
{
    m_mode = ModeNormal;
    m_method = method;
    m_url = url;
    m_body = body;
    // Leftovers of an earlier multipart or download preparation are dropped, so the object
    // describes one request only.
    m_localFile.clear();
    m_partNames.clear();
    m_partValues.clear();
}

void KVRestfullApi::requestMultiPartData(
    const QString& url, const QStringList& names, const QStringList& values)
{
    // Names and values are paired by index. With unequal lists nothing is stored, and whatever was
    // prepared before stays in force.
    if (names.size() != values.size())
        return;
    m_url = url;
    m_partNames = names;
    m_partValues = values;
    m_mode = ModeMultiPart;
}

void KVRestfullApi::requsetDownloadFile(const QString& url, const QString& localFile)
{
    if (url.isEmpty() || localFile.isEmpty())
        return;
    m_mode = ModeDownload;
    m_url = url;
    m_localFile = localFile;
    m_partNames.clear();
    m_partValues.clear();
}

void KVRestfullApi::setAccessToken(const QString& token) { m_accessToken = token; }
void KVRestfullApi::setTaskTag(const QString& tag) { m_taskTag = tag; }
QString KVRestfullApi::getTaskTag() const { return m_taskTag; }
bool KVRestfullApi::isTaskTag(const QString& tag) const { return m_taskTag == tag; }
bool KVRestfullApi::isFinished() const { return m_finished; }
// Negative values become 0, and with 0 applyAuthorization() sets no time-out on the request.
void KVRestfullApi::setTransferTimeout(int msecs) { m_transferTimeout = qMax(0, msecs); }
int KVRestfullApi::transferTimeout() const { return m_transferTimeout; }
void KVRestfullApi::setDefaultTransferTimeout(int msecs) { g_defaultTransferTimeout = qMax(0, msecs); }
int KVRestfullApi::defaultTransferTimeout() { return g_defaultTransferTimeout; }

// Sets the transfer time-out as well as the token, so a new kind of request has to pass through
// here to get either.
void KVRestfullApi::applyAuthorization(QNetworkRequest& request) const
{
    if (!m_accessToken.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + m_accessToken.toUtf8());
    if (m_transferTimeout > 0)
        request.setTransferTimeout(m_transferTimeout);
}

void KVRestfullApi::startReply(QNetworkReply* reply)
{
    // From here on requestNow() refuses a second request, and the slots can compare sender() with
    // the current reply.
    m_reply = reply;
    m_replyBody.clear();
    m_replyTooLarge = false;
    if (m_mode != ModeDownload) {
        // Read as it comes, so that the cap holds before the whole reply sits in memory.
        connect(reply, &QIODevice::readyRead, this, &KVRestfullApi::onReplyData);
        // The headers arrive before the body, so a Content-Length above the cap ends the request
        // before the body is collected.
        connect(reply, &QNetworkReply::metaDataChanged, this, &KVRestfullApi::onReplyData);
    }
    connect(reply, &QNetworkReply::finished, this, &KVRestfullApi::onReplyFinished);
}

void KVRestfullApi::onReplyData()
{
    QNetworkReply* reply = m_reply;
    if (!reply || sender() != reply || m_replyTooLarge)
        return;
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    // Reads at most one byte past the cap, which is enough to prove the excess. With a cap of 10
    // and 8 bytes held, 3 more are taken at most, and 11 > 10 aborts the reply.
    if (reply->isOpen())
        m_replyBody += reply->read(qMax<qint64>(0, m_maxReplySize + 1 - m_replyBody.size()));
    if (m_replyBody.size() > m_maxReplySize
        || (announced.isValid() && announced.toLongLong() > m_maxReplySize)) {
        // Must be set before abort(), which runs onReplyFinished() inside this call; that slot
        // picks the error text by this flag. The caller may delete the object there, so no member
        // is touched after abort().
        m_replyTooLarge = true;
        m_replyBody.clear();
        reply->abort();
    }
}

void KVRestfullApi::requestNow()
{
    if (m_url.isEmpty() || m_reply)
        return;
    const QUrl url(m_url);

    if (m_mode == ModeNormal) {
        QNetworkRequest request(url);
        applyAuthorization(request);
        if (m_method == QLatin1String("POST"))
            request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        request.setRawHeader("CLIENTVERSION", "V1");

        QNetworkReply* reply = nullptr;
        m_manager = new QNetworkAccessManager;
        if (m_method == QLatin1String("POST"))
            reply = m_manager->post(request, m_body);
        else if (m_method == QLatin1String("GET"))
            reply = m_manager->get(request);
        else if (m_method == QLatin1String("PUT"))
            reply = m_manager->put(request, m_body);
        else if (m_method == QLatin1String("DELETE"))
            reply = m_manager->deleteResource(request);
        // The comparison is case-sensitive, so "get" ends here just as "PATCH" does. No reply will
        // come to clean up the manager, so it is deleted at once.
        if (!reply) {
            delete m_manager;
            m_manager = nullptr;
            // Reported from the event loop, like a reply, so that a caller deleting the object
            // in its finished() slot does not pull it from under requestNow().
            QMetaObject::invokeMethod(this, "onRequestRefused", Qt::QueuedConnection,
                Q_ARG(QString, QStringLiteral("unsupported request method: ") + m_method));
            return;
        }
        startReply(reply);
        return;
    }

    if (m_mode == ModeMultiPart) {
        releasePartFiles();
        if (!m_multiPart)
            m_multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (int i = 0; i < m_partNames.size(); ++i) {
            const QString& name = m_partNames.at(i);
            const QString& value = m_partValues.at(i);
            QHttpPart part;
            // A field named "file" whose value is no existing file falls to the other branch and
            // is sent as plain text.
            if (name == QLatin1String("file") && QFileInfo(value).isFile()) {
                auto* file = new QFile(value);
                if (!file->open(QIODevice::ReadOnly)) {
                    delete file;
                    continue;
                }
                // For "/tmp/a.txt" the last slash is at 4, so the name starts at 5: "a.txt".
                // Without a slash, -1 + 1 = 0 keeps the whole value.
                const QString shortName = value.mid(value.lastIndexOf(QLatin1Char('/')) + 1);
                part.setHeader(QNetworkRequest::ContentDispositionHeader,
                    QStringLiteral("form-data; name=\"%1\";filename=\"%2\";").arg(name, shortName));
                // The part does not own the device and reads it during the upload. The file
                // therefore stays open in m_partFiles until releasePartFiles() runs.
                part.setBodyDevice(file);
                m_partFiles.append(file);
            } else {
                part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/plain"));
                part.setHeader(QNetworkRequest::ContentDispositionHeader,
                    QStringLiteral("form-data; name=\"%1\"").arg(name));
                part.setBody(value.toUtf8());
            }
            m_multiPart->append(part);
        }
        QNetworkRequest request(url);
        applyAuthorization(request);
        m_manager = new QNetworkAccessManager;
        // The manager does not take over the multipart body; it has to outlive the reply and is
        // deleted in onReplyFinished().
        QNetworkReply* reply = m_manager->post(request, m_multiPart);
        connect(reply, &QNetworkReply::uploadProgress, this, &KVRestfullApi::onUploadProgress);
        startReply(reply);
        return;
    }

    // Download: the size probe runs nested event loops, during which the caller may delete us.
    m_downloadFile.setFileName(m_localFile);
    QPointer<KVRestfullApi> self(this);
    // Two tries mean up to three attempts of 2 s, so this call can take about 6 s before the
    // download starts.
    const qint64 total = getFileTotalSize(m_url, 2);
    if (!self)
        return;
    m_total = total;
    m_received = 0;
    m_downloadFailed = false;
    // The file is opened only once a size is known, so a failed probe does not truncate an
    // existing local file. A missing Content-Length counts as 0 and stops here too, which also
    // keeps the progress division in onReadyRead() from dividing by zero.
    if (m_total <= 0 || !m_downloadFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qWarning() << "download not started:" << m_url << "size" << m_total << m_downloadFile.errorString();
        QMetaObject::invokeMethod(this, "onDownloadNotStarted", Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(url);
    applyAuthorization(request);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    m_manager = new QNetworkAccessManager;
    QNetworkReply* reply = m_manager->get(request);
    // What the network brings waits here in bounded pieces, never as a whole oversized reply.
    reply->setReadBufferSize(kDownloadBufferBytes);
    connect(reply, &QIODevice::readyRead, this, &KVRestfullApi::onReadyRead);
    // Lets onReadyRead() check the announced length as soon as the headers are in, before any data
    // has to arrive.
    connect(reply, &QNetworkReply::metaDataChanged, this, &KVRestfullApi::onReadyRead);
    startReply(reply);
}

// The smaller of the probed size and the caller's limit: 5000 probed with a limit of 2000 gives
// 2000, and with -1 it stays 5000. A limit of 0 is a real bound that no byte passes.
qint64 KVRestfullApi::downloadBound() const
{
    qint64 bound = m_total;
    if (m_maxDownloadSize >= 0)
        bound = qMin(bound, m_maxDownloadSize);
    return bound;
}

void KVRestfullApi::failDownload(const QString& why)
{
    qWarning() << "download stopped:" << m_url << why;
    // Set before abort(), because onReplyFinished() then runs inside it and must not go on
    // draining data into the removed file. abort() stays the last step, as the caller may delete
    // the object during it.
    m_downloadFailed = true;
    m_downloadFile.close();
    // Half a file, or more than was announced, must never pass for the download.
    m_downloadFile.remove();
    if (m_reply)
        m_reply->abort(); // ends in onReplyFinished, which reports the download
}

void KVRestfullApi::onReadyRead()
{
    if (!m_reply || !m_downloadFile.isOpen() || m_downloadFailed)
        return;
    const qint64 bound = downloadBound();
    const QVariant announced = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (announced.isValid() && announced.toLongLong() > bound) {
        failDownload(QStringLiteral("the reply announces %1 bytes, more than %2")
                         .arg(announced.toLongLong())
                         .arg(bound));
        return;
    }
    // All that is there, but one byte past the bound is enough to know the reply is too long.
    const qint64 wanted = qMin(m_reply->bytesAvailable(), bound - m_received + 1);
    // With a bound of 1000, 990 bytes received and 50 waiting, 11 are read; 990 + 11 = 1001
    // exceeds the bound, and none of these 11 is written.
    const QByteArray data = m_reply->isOpen() && wanted > 0 ? m_reply->read(wanted) : QByteArray();
    if (data.isEmpty())
        return;
    if (m_received + data.size() > bound) {
        failDownload(QStringLiteral("more than %1 bytes arrived").arg(bound));
        return;
    }
    // The flush pushes the data out of QFile's own buffer, so a full disk shows up at this piece
    // and not first at close().
    if (m_downloadFile.write(data) != data.size() || !m_downloadFile.flush()) {
        failDownload(m_downloadFile.errorString());
        return;
    }
    // Counted only after a successful write, so m_received matches what the file holds. With 512
    // of 2048 bytes the progress is 51200 / 2048 = 25.
    m_received += data.size();
    emit sigFileDownloadProgress(int(qBound<qint64>(0, m_received * 100 / m_total, 100)));
}

void KVRestfullApi::onUploadProgress(qint64 sent, qint64 total)
{
    Q_UNUSED(sent)
    Q_UNUSED(total)
}

void KVRestfullApi::onReplyFinished()
{
    QNetworkReply* reply = m_reply;
    if (!reply || sender() != reply)
        return;
    // Draining needs m_reply, which onReadyRead() reads from, so it comes before the pointer is
    // cleared below.
    if (m_mode == ModeDownload) {
        // What arrived together with the end of the reply.
        while (
            !m_downloadFailed && m_downloadFile.isOpen() && reply->isOpen() && reply->bytesAvailable() > 0) {
            const qint64 before = m_received;
            onReadyRead();
            // A round that stored nothing would repeat forever, since the bytes would still be
            // waiting.
            if (m_received == before)
                break;
        }
    }
    QNetworkAccessManager* manager = m_manager;
    // Cleared before any signal goes out: a caller deleting the object in finished() then leaves
    // the destructor nothing to abort, and the reply whose signal is still running is freed later
    // by deleteLater().
    m_reply = nullptr;
    m_manager = nullptr;

    if (m_mode == ModeDownload) {
        if (m_downloadFile.isOpen())
            m_downloadFile.close();
        emit sigFileDownloaded(m_localFile);
    } else {
        // An aborted reply (time-out, too long) is closed and has nothing more to read.
        if (!m_replyTooLarge && reply->isOpen())
            m_replyBody += reply->read(qMax<qint64>(0, m_maxReplySize + 1 - m_replyBody.size()));
        // The rest just read can cross the cap as well, even when onReplyData() never saw an
        // excess.
        if (m_replyBody.size() > m_maxReplySize)
            m_replyTooLarge = true;
        if (m_replyTooLarge)
            emit sigApiFinshed(
                QString(), QStringLiteral("the reply is longer than %1 bytes").arg(m_maxReplySize));
        else
            emit sigApiFinshed(QString::fromUtf8(m_replyBody), reply->errorString());
        m_replyBody.clear();
        if (m_mode == ModeMultiPart) {
            releasePartFiles();
            delete m_multiPart;
            m_multiPart = nullptr;
        }
    }
    reply->deleteLater();
    manager->deleteLater();
    // Set after the result signal, so isFinished() is still false in slots directly connected to
    // that one. finished() comes last because its slot may delete the object.
    m_finished = true;
    emit finished();
}

// Runs from the event loop after requestNow() has returned, and emits the same signals in the same
// order as a download that did start.
void KVRestfullApi::onDownloadNotStarted()
{
    m_finished = true;
    emit sigFileDownloaded(m_localFile);
    emit finished();
}

void KVRestfullApi::onRequestRefused(const QString& error)
{
    m_finished = true;
    emit sigApiFinshed(QString(), error);
    emit finished();
}

void KVRestfullApi::releasePartFiles()
{
    // Emptying the list afterwards makes a second call harmless, such as the destructor's after a
    // finished upload.
    for (QFile* file : qAsConst(m_partFiles)) {
        file->close();
        delete file;
    }
    m_partFiles.clear();
}

qint64 KVRestfullApi::getFileTotalSize(const QString& url, int tries)
{
    // The loop counts from 0 up to and including n, so 2 gives three attempts, and 0 is raised to
    // 1 and gives two.
    const int n = tries < 1 ? 1 : tries;
    for (int attempt = 0; attempt <= n; ++attempt) {
        QNetworkAccessManager manager;
        QNetworkReply* reply = manager.head(QNetworkRequest(QUrl(url)));
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer); // a coarse timer may give up 5 % early
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        timer.start(kProbeAttemptMs);
        loop.exec();
        // Either the timer or the reply ended the loop, and only the reply's own state tells
        // which. The reply is deleted by hand before the next attempt, as its manager goes out of
        // scope.
        if (!reply->isFinished()) {
            qWarning() << "Request Timeout";
            reply->disconnect();
            reply->abort();
            delete reply;
            continue;
        }
        // An HTTP error such as 404 counts as a failed attempt too, and the next one starts
        // without a pause.
        if (reply->error() != QNetworkReply::NoError) {
            qWarning() << reply->errorString();
            delete reply;
            continue;
        }
        timer.stop();
        // A reply without the header converts to 0 and ends the probe at once, since the request
        // itself succeeded.
        const qint64 size = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        delete reply;
        return size;
    }
    return -1;
}
