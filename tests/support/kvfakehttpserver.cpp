/*
 * Serves canned HTTP/1.1 answers on a local port and records what clients sent. Each connection
 * gets a buffer in m_buffers, onReadyRead() cuts complete requests out of it, and answer() looks
 * up the response by path and either stays silent, parks the request in m_held or passes it to
 * write(). An entry in m_buffers means that the connection is open and not yet answered, and
 * several methods rely on that. Everything runs from socket signals, so the event loop must turn
 * for anything to happen.
 */
#include "kvfakehttpserver.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

// Tells a header sent with an empty value from one that was not sent, which header() cannot do.
bool KVFakeHttpRequest::hasHeader(const QByteArray& name) const
{
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QByteArray KVFakeHttpRequest::header(const QByteArray& name) const
{
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return QByteArray();
}

KVFakeHttpServer::KVFakeHttpServer(QObject* parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &KVFakeHttpServer::onNewConnection);
}

KVFakeHttpServer::~KVFakeHttpServer() = default;

// Port 0 lets the system pick a free port, so port() and baseUrl() are meaningful only after this
// has succeeded.
bool KVFakeHttpServer::listen() { return m_server->listen(QHostAddress::LocalHost, 0); }

quint16 KVFakeHttpServer::port() const { return m_server->serverPort(); }

QString KVFakeHttpServer::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

void KVFakeHttpServer::setResponse(const QByteArray& path, const KVFakeHttpResponse& response)
{
    m_responses.insert(path, response);
}

void KVFakeHttpServer::setResponse(const QByteArray& path, int status, const QByteArray& body)
{
    KVFakeHttpResponse r;
    r.status = status;
    r.body = body;
    setResponse(path, r);
}

void KVFakeHttpServer::clearResponses() { m_responses.clear(); }

bool KVFakeHttpServer::waitForRequests(int count, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // qWait() keeps the event loop running; a plain sleep would stop the sockets from delivering
    // the very requests being counted.
    while (m_requests.size() < count && !deadline.hasExpired())
        QTest::qWait(10);
    return m_requests.size() >= count;
}

void KVFakeHttpServer::onNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        m_buffers.insert(socket, QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        // Dropping the buffer here is what tells releaseHeld() that the client has gone. The
        // socket is deleted later because it is still emitting this signal.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void KVFakeHttpServer::onReadyRead(QTcpSocket* socket)
{
    // Bytes that arrive after the answer was written are ignored, since write() has removed the
    // buffer.
    if (!m_buffers.contains(socket))
        return;
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    // One read may bring part of a request or several at once, so the loop goes on until the
    // buffer holds no complete request.
    for (;;) {
        const int headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        KVFakeHttpRequest request;
        // Splitting at the line feed leaves a carriage return at the end of each line, which
        // trimmed() takes off.
        request.requestLine = lines.value(0).trimmed();
        const QList<QByteArray> parts = request.requestLine.split(' ');
        request.method = parts.value(0);
        request.path = parts.value(1);
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const int colon = line.indexOf(':');
            if (colon > 0)
                request.headers.append({ line.left(colon).trimmed(), line.mid(colon + 1).trimmed() });
        }
        // A missing or non-numeric length becomes 0, so such a request is complete at the blank
        // line. With headerEnd 40 and length 5, the buffer must hold 49 bytes.
        const int length = request.header("Content-Length").toInt();
        if (buffer.size() < headerEnd + 4 + length)
            return; // body not complete yet
        request.body = buffer.mid(headerEnd + 4, length);
        buffer.remove(0, headerEnd + 4 + length);
        // Recorded and announced before the lookup in answer(), so a directly connected slot can
        // still set the response for this very request.
        m_requests.append(request);
        emit requestReceived();
        answer(socket, request);
        // After write() the reference `buffer` points to a removed entry and must not be touched
        // again. A hanging or held request keeps its entry, and the loop continues.
        if (!m_buffers.contains(socket))
            return;
    }
}

void KVFakeHttpServer::answer(QTcpSocket* socket, const KVFakeHttpRequest& request)
{
    KVFakeHttpResponse response;
    response.status = 404;
    response.contentType = "text/plain";
    // The path is matched exactly as sent, query string included: a response set for "/a" does not
    // serve "/a?x=1", which gets the 404.
    response = m_responses.value(request.path, response);
    if (response.hang || (!response.hangMethod.isEmpty() && response.hangMethod == request.method))
        return;
    if (!response.holdMethod.isEmpty() && response.holdMethod == request.method) {
        m_held.append({ socket, request });
        return;
    }
    write(socket, request, response);
}

// A negative count never reaches 0 while counting down, so the whole list is emptied. Entries
// whose client has left use up the count too: with 2, one gone and one alive, a single answer goes
// out.
void KVFakeHttpServer::releaseHeld(int count)
{
    while (!m_held.isEmpty() && count-- != 0) {
        const auto held = m_held.takeFirst();
        // The client may have given up and closed the connection meanwhile.
        if (!held.first || !m_buffers.contains(held.first))
            continue;
        // Looked up again at release time, so a response changed while the request was held takes
        // effect.
        KVFakeHttpResponse response = m_responses.value(held.second.path);
        response.holdMethod.clear();
        write(held.first, held.second, response);
    }
}

void KVFakeHttpServer::write(
    QTcpSocket* socket, const KVFakeHttpRequest& request, const KVFakeHttpResponse& response)
{
    const bool head = request.method == "HEAD";
    const bool streaming = !head && response.streamBytes > 0;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " Fake\r\n";
    out += "Content-Type: " + response.contentType + "\r\n";
    // With a body of 10 bytes and headLength 500, HEAD announces 500 while GET still announces 10.
    if (head && response.headLength >= 0)
        out += "Content-Length: " + QByteArray::number(response.headLength) + "\r\n";
    else if (!response.omitContentLength && !streaming)
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    if (!head)
        out += response.body;
    socket->write(out);
    // Marks the connection as answered. The bytes written above may still be queued;
    // disconnectFromHost() closes only after they have gone out.
    m_buffers.remove(socket);
    if (streaming)
        stream(socket, request.path, response.streamBytes);
    else
        socket->disconnectFromHost();
}

void KVFakeHttpServer::stream(QTcpSocket* socket, const QByteArray& path, qint64 bytes)
{
    // Topped up only when the connection has taken what it had: the count is what the client
    // (and the kernel's buffers on the way) accepted, not what sat in this process.
    const QByteArray chunk(64 * 1024, 'x');
    // Every new stream on a path starts its count from zero.
    m_streamed.insert(path, 0);
    // Shared because connect() stores a copy of the lambda, and that copy and the direct call
    // below must count down the same remainder.
    auto left = std::make_shared<qint64>(bytes);
    auto topUp = [this, socket, path, chunk, left] {
        if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesToWrite() > 0)
            return;
        if (*left <= 0) {
            socket->disconnectFromHost();
            return;
        }
        // 150000 bytes go out as 65536, 65536 and 18928; the call after the last one finds nothing
        // left and closes.
        const qint64 n = qMin<qint64>(*left, chunk.size());
        socket->write(chunk.constData(), n);
        *left -= n;
        m_streamed[path] += n;
    };
    connect(socket, &QTcpSocket::bytesWritten, this, topUp);
    // Starts the stream when the headers have already left; otherwise it returns at once and
    // bytesWritten starts it.
    topUp();
}
