// A small HTTP server on the loopback interface for tests of downloads: it answers each GET by its path from a
// table of canned responses (404 for any other path) and closes the connection. It runs on the test's thread,
// so it answers while the code under test waits in its own event loop.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>

class LocalHttpServer : public QObject {
public:
    struct Response {
        int status = 200;
        QByteArray reason = "OK";
        QByteArray body;
    };

    LocalHttpServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            }
        });
    }

    void set(const QByteArray& path, Response response) { m_responses[path] = std::move(response); }
    QString url(const QByteArray& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(QString::fromLatin1(path));
    }
    const QList<QByteArray>& requests() const { return m_requests; }

private:
    void serve(QTcpSocket* socket)
    {
        QByteArray& pending = m_pending[socket];
        pending += socket->readAll();
        if (!pending.contains("\r\n\r\n"))
            return;
        const QList<QByteArray> requestLine = pending.left(pending.indexOf("\r\n")).split(' ');
        const QByteArray path = requestLine.value(1);
        m_requests << requestLine.value(0) + ' ' + path;
        const Response r = m_responses.value(path, Response{404, "Not Found", "no such file"});
        socket->write("HTTP/1.1 " + QByteArray::number(r.status) + ' ' + r.reason + "\r\nContent-Length: "
                      + QByteArray::number(r.body.size()) + "\r\nContent-Type: application/octet-stream"
                      + "\r\nConnection: close\r\n\r\n" + r.body);
        socket->disconnectFromHost();
        m_pending.remove(socket);
    }

    QTcpServer m_server;
    QHash<QByteArray, Response> m_responses;
    QHash<QTcpSocket*, QByteArray> m_pending;
    QList<QByteArray> m_requests;
};
