#pragma once

#include "kvcommon_global.h"

#include <QObject>

class QTcpServer;

/**
 * Keeps a program from running twice and lets one program ask another to quit, over a TCP port
 * on 127.0.0.1. The words are bare ASCII: "run" (another copy is starting) and "close" (quit now).
 *
 * Usage: testAppRun(port) first; only when it returns false, AppRun(port) on the same object,
 * which then lives as long as the program.
 */
class KVCOMMON_EXPORT KVSingleRunObject : public QObject {
    Q_OBJECT
public:
    explicit KVSingleRunObject(QObject* parent = nullptr);
    ~KVSingleRunObject() override;

    /** Listens on 127.0.0.1:port. Note the sense: false when listening, true on any failure. */
    bool AppRun(int port);
    /** True when another copy listens on port and took the word "run". */
    bool testAppRun(int port);
    /** Sends "close" to port; true when a connection was made. */
    bool testAppClose(int port);

signals:
    /** A peer connected to the listening port, whatever it then sends. */
    void newInstance();
    /** The peer sent exactly "close". */
    void closeApp();

public slots:
    void onNewInstance();

private:
    QTcpServer* m_server;
};
