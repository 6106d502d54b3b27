#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

class QTcpServer;
class QTcpSocket;

/** One request as the fake server read it off the wire. */
struct KVFakeHttpRequest {
    QByteArray requestLine; // "POST /kvportal/suggests HTTP/1.1"
    QByteArray method;
    QByteArray path;
    QList<QPair<QByteArray, QByteArray>> headers; // in the order sent
    QByteArray body;

    bool hasHeader(const QByteArray& name) const;
    /** The value of the first header of that name (case-insensitive), empty when missing. */
    QByteArray header(const QByteArray& name) const;
};

/** What the fake server answers on a path. */
struct KVFakeHttpResponse {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    /** No Content-Length header; the body ends when the connection closes. */
    bool omitContentLength = false;
    /** Read the request, then say nothing and keep the connection open. */
    bool hang = false;
    /** Hang only on requests of this method ("GET"): a download whose size probe succeeds. */
    QByteArray hangMethod;
    /** Keep requests of this method unanswered until releaseHeld(): downloads in flight. */
    QByteArray holdMethod;
    /** Content-Length of the HEAD answer instead of the body's size (a size probe that lies). */
    qint64 headLength = -1;
    /** After the body, GET answers go on with this many bytes more (without a Content-Length),
     *  handed to the connection only as fast as the client takes them; see streamedBytes(). */
    qint64 streamBytes = 0;
};

/**
 * A small HTTP/1.1 server on 127.0.0.1 and a free port for the tests of the web clients. It records
 * every request and answers each path as configured (404 with an empty body otherwise); HEAD gets
 * the headers of the GET answer. Every answer closes its connection.
 */
class KVFakeHttpServer : public QObject {
    Q_OBJECT
public:
    explicit KVFakeHttpServer(QObject* parent = nullptr);
    ~KVFakeHttpServer() override;

    bool listen();
    quint16 port() const;
    /** "http://127.0.0.1:<port>" */
    QString baseUrl() const;

    void setResponse(const QByteArray& path, const KVFakeHttpResponse& response);
    void setResponse(const QByteArray& path, int status, const QByteArray& body);
    void clearResponses();

    const QList<KVFakeHttpRequest>& requests() const { return m_requests; }
    int requestCount() const { return m_requests.size(); }
    void clearRequests() { m_requests.clear(); }
    /** Waits until at least count requests arrived. */
    bool waitForRequests(int count, int timeoutMs = 5000);
    /** Requests kept by holdMethod that are not answered yet. */
    int heldCount() const { return m_held.size(); }
    /** Answers the first count held requests (all of them when count is negative). */
    void releaseHeld(int count = -1);
    /** Bytes of streamBytes answers on path that the connection took before it ended. */
    qint64 streamedBytes(const QByteArray& path) const { return m_streamed.value(path); }

signals:
    void requestReceived();

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const KVFakeHttpRequest& request);
    void write(QTcpSocket* socket, const KVFakeHttpRequest& request, const KVFakeHttpResponse& response);
    void stream(QTcpSocket* socket, const QByteArray& path, qint64 bytes);

    QTcpServer* m_server;
    QHash<QByteArray, KVFakeHttpResponse> m_responses;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<KVFakeHttpRequest> m_requests;
    QList<QPair<QPointer<QTcpSocket>, KVFakeHttpRequest>> m_held;
    QHash<QByteArray, qint64> m_streamed;
};
