#include "kvsinglerunobject.h"

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
const int kConnectWaitMs = 300;
const int kWriteWaitMs = 500;
const int kReadWaitMs = 500;

// Connects to 127.0.0.1:port and sends word; the number of bytes the write took, or -1 when no
// connection could be made.
qint64 sendWord(int port, const QByteArray& word)
{
    if (port <= 0 || port > 65535)
        return -1;
    QTcpSocket socket;
    socket.connectToHost(
        QStringLiteral("127.0.0.1"), quint16(port), QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    if (!socket.waitForConnected(kConnectWaitMs))
        return -1;
    const qint64 written = socket.write(word);
    socket.waitForBytesWritten(kWriteWaitMs);
    return qMax<qint64>(0, written);
}
} // namespace

KVSingleRunObject::KVSingleRunObject(QObject* parent)
    : QObject(parent)
    , m_server(new QTcpServer)
{
    // The sockets layer of Linux needs no start-up call.
}

KVSingleRunObject::~KVSingleRunObject() { delete m_server; }

bool KVSingleRunObject::AppRun(int port)
{
    if (port <= 0 || port > 65535)
        return true;
    // Not inherited: a child that outlives the program (the update program, the crash apology)
    // would keep the port listening, and the next start would take it for a running copy.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true;
    const int reuse = 1;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK); // this machine only
    if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse)) != 0
        || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0
        || ::listen(fd, 5) != 0 || !m_server) {
        ::close(fd);
        return true;
    }
    // A server that refuses the socket would leave nothing listening: report it as the failure it is.
    if (!m_server->setSocketDescriptor(fd)) {
        ::close(fd);
        return true;
    }
    connect(
        m_server, &QTcpServer::newConnection, this, &KVSingleRunObject::onNewInstance, Qt::UniqueConnection);
    return false;
}

bool KVSingleRunObject::testAppRun(int port) { return sendWord(port, QByteArrayLiteral("run")) == 3; }

bool KVSingleRunObject::testAppClose(int port) { return sendWord(port, QByteArrayLiteral("close")) >= 0; }

void KVSingleRunObject::onNewInstance()
{
    while (m_server->hasPendingConnections()) {
        emit newInstance();
        QTcpSocket* peer = m_server->nextPendingConnection();
        if (!peer)
            return;
        if (peer->bytesAvailable() == 0)
            peer->waitForReadyRead(kReadWaitMs);
        const QString word = QString::fromUtf8(peer->readAll());
        peer->close();
        peer->deleteLater();
        if (word == QLatin1String("close"))
            emit closeApp();
    }
}
