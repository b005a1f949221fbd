#include "app/SingleInstance.h"

#include "platform/InstanceLock.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

constexpr quint32 ProtocolVersion = 1;
constexpr char Receipt = 'K';
// A request is a file name; anything longer is no request of ours.
constexpr qint64 MaxRequestBytes = 64 * 1024;
constexpr int ClaimMs = 5000;
constexpr int RetryMs = 50;

QString UserName() {
#ifdef _WIN32
    return qEnvironmentVariable("USERNAME");
#else
    return QString::number(getuid());
#endif
}

QString SafeName(QString text) {
    for (QChar& c : text)
        if (!c.isLetterOrNumber() && c != QLatin1Char('.') && c != QLatin1Char('-')) c = QLatin1Char('_');
    return text;
}

// ":0", ":0.0" and "unix:0" are one display; "host:1" is another.
QString DisplayName() {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb") || platform.isEmpty()) {
        QString display = qEnvironmentVariable("DISPLAY");
        if (display.startsWith(QLatin1String("unix:"))) display.remove(0, 4);
        const qsizetype colon = display.lastIndexOf(QLatin1Char(':'));
        const qsizetype dot = display.indexOf(QLatin1Char('.'), colon);
        if (colon >= 0 && dot > colon) display.truncate(dot);
        if (!display.isEmpty()) return QStringLiteral("x11") + display;
    }
    if (platform.startsWith(QLatin1String("wayland"))) {
        const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
        return QStringLiteral("wl-") + wayland;
    }
    return platform;
}

}  // namespace

SingleInstance::SingleInstance(QString socketPath)
    : SocketPath(std::move(socketPath)),
      Lock(std::make_unique<InstanceLock>((SocketPath + QStringLiteral(".lock")).toStdString())) {}

SingleInstance::~SingleInstance() {
    if (Server) Server->close();
}

QString SingleInstance::DefaultSocketPath() {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return {};
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    return dir + QStringLiteral("/zabro-") + SafeName(UserName()) + QLatin1Char('-') + SafeName(DisplayName());
}

SingleInstance::Role SingleInstance::Claim(const std::string& file) {
    const QDeadlineTimer deadline(ClaimMs);
    QByteArray request;
    {
        QDataStream out(&request, QIODevice::WriteOnly);
        out << ProtocolVersion << QString::fromStdString(file);
    }
    for (;;) {
        const InstanceLock::Result locked = Lock->TryLock();
        if (locked == InstanceLock::Result::Taken) {
            // A socket left by a start that ended without closing it answers nobody.
            QLocalServer::removeServer(SocketPath);
            Server = std::make_unique<QLocalServer>();
            Server->setSocketOptions(QLocalServer::UserAccessOption);
            if (!Server->listen(SocketPath)) {
                ErrorText = Server->errorString().toStdString();
                Server.reset();
                Lock->Unlock();
                return Role::Failed;
            }
            connect(Server.get(), &QLocalServer::newConnection, this, &SingleInstance::Accept);
            return Role::First;
        }
        if (locked == InstanceLock::Result::Failed) {
            ErrorText = Lock->Error();
            return Role::Failed;
        }
        // Another start holds the lock: it listens, or will in a moment.
        QLocalSocket socket;
        socket.connectToServer(SocketPath);
        if (socket.waitForConnected(std::max<qint64>(1, deadline.remainingTime()))) {
            socket.write(request);
            if (socket.waitForBytesWritten(std::max<qint64>(1, deadline.remainingTime())) &&
                socket.waitForReadyRead(std::max<qint64>(1, deadline.remainingTime())) &&
                socket.read(1) == QByteArray(1, Receipt))
                return Role::Forwarded;
            ErrorText = "the running Zabro does not answer";
            return Role::NoAnswer;
        }
        if (deadline.hasExpired()) {
            ErrorText = "the running Zabro does not answer";
            return Role::NoAnswer;
        }
        QThread::msleep(RetryMs);
    }
}

void SingleInstance::Accept() {
    while (QLocalSocket* socket = Server ? Server->nextPendingConnection() : nullptr) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() > MaxRequestBytes) {
                socket->abort();
                return;
            }
            QDataStream in(socket);
            in.startTransaction();
            quint32 version = 0;
            QString file;
            in >> version >> file;
            if (!in.commitTransaction()) return;  // not all there yet
            if (version != ProtocolVersion) {
                socket->abort();
                return;
            }
            socket->write(QByteArray(1, Receipt));
            socket->flush();
            socket->disconnectFromServer();
            if (OnRequest) OnRequest(file.toStdString());
        });
    }
}
