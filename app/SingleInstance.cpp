#include "app/SingleInstance.h"

#include "platform/InstanceLock.h"
#include "platform/UserIdentity.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QThread>

#include "platform/UserDirs.h"

#include <algorithm>

namespace {

// Version 1 carried a file only; version 2 says what it asks for first. Version 1 requests
// (a start of the previous release meeting this one) are still taken.
constexpr quint32 FileOnlyVersion = 1;
constexpr quint32 ProtocolVersion = 2;
enum Request : quint8 { OpenRequest = 0, ActivateRequest = 1 };
constexpr char Receipt = 'K';
// A request is a file name; anything longer is no request of ours.
constexpr qint64 MaxRequestBytes = 64 * 1024;
constexpr int ClaimMs = 5000;
constexpr int RetryMs = 50;

QString UserName() { return QString::fromStdString(CurrentUserKey()); }

QString SafeName(QString text) {
    for (QChar& c : text)
        if (!c.isLetterOrNumber() && c != QLatin1Char('.') && c != QLatin1Char('-')) c = QLatin1Char('_');
    return text;
}

// ":0", ":0.0" and "unix:0" are one display; "host:1" is another.
QString DisplayName(const QString& platform) {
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

QString SingleInstance::SocketPathFor(const QString& platform, std::string* problem) {
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return {};
    std::string why;
    const std::string dir = PrivateRuntimeDirectory(why);
    if (dir.empty()) {
        if (problem) *problem = why;
        return {};
    }
    // Qt's separators, which also make a valid pipe name on Windows.
    return QDir::fromNativeSeparators(QFile::decodeName(dir.c_str())) + QStringLiteral("/zabro-") +
           SafeName(UserName()) + QLatin1Char('-') + SafeName(DisplayName(platform));
}

std::vector<QString> SingleInstance::ClientSocketPaths() {
    std::vector<QString> paths;
    auto add = [&paths](const QString& platform) {
        const QString path = SocketPathFor(platform);
        if (!path.isEmpty() && std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
    };
    // "wayland;xcb" lists Qt's choices in order.
    for (const QString& platform : qEnvironmentVariable("QT_QPA_PLATFORM").split(QLatin1Char(';'), Qt::SkipEmptyParts))
        add(platform.section(QLatin1Char(':'), 0, 0));
#ifdef _WIN32
    add(QStringLiteral("windows"));
#else
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY")) add(QStringLiteral("wayland"));
    if (qEnvironmentVariableIsSet("DISPLAY")) add(QStringLiteral("xcb"));
#endif
    return paths;
}

SingleInstance::Activation SingleInstance::Activate(const QString& socketPath, const std::string& nameOrId,
                                                    std::string& error) {
    QByteArray request;
    {
        QDataStream out(&request, QIODevice::WriteOnly);
        out << ProtocolVersion << quint8(ActivateRequest) << QString::fromStdString(nameOrId);
    }
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(ClaimMs)) {
        error = "no Zabro runs for this display";
        return Activation::NoZabro;
    }
    socket.write(request);
    // The answer comes once the commands were started: a slow program start is waited for.
    if (socket.waitForBytesWritten(ClaimMs) && socket.waitForReadyRead(ClaimMs)) {
        const QByteArray answer = socket.read(1);
        for (Activation known : {Activation::Started, Activation::NoSuchHotKey, Activation::Ambiguous})
            if (answer == QByteArray(1, static_cast<char>(known))) return known;
    }
    error = "the running Zabro does not answer";
    return Activation::NoAnswer;
}

SingleInstance::Role SingleInstance::Claim(const std::string& file) {
    const QDeadlineTimer deadline(ClaimMs);
    QByteArray request;
    {
        QDataStream out(&request, QIODevice::WriteOnly);
        out << ProtocolVersion << quint8(OpenRequest) << QString::fromStdString(file);
    }
    // Whatever another user left under these names is no lock and no socket of ours.
    for (const QString& name : {SocketPath + QStringLiteral(".lock"), SocketPath}) {
        if (!RemoveForeignEntry(name.toStdString())) {
            ErrorText = "cannot remove " + name.toStdString() + ", which is not this user's";
            return Role::Failed;
        }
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
            quint8 kind = OpenRequest;
            QString text;
            in >> version;
            if (version == ProtocolVersion) in >> kind;
            in >> text;
            if (!in.commitTransaction()) return;  // not all there yet
            if ((version != ProtocolVersion && version != FileOnlyVersion) ||
                (kind != OpenRequest && kind != ActivateRequest)) {
                socket->abort();
                return;
            }
            if (kind == ActivateRequest) {
                const Activation answer = OnActivate ? OnActivate(text.toStdString()) : Activation::NoSuchHotKey;
                socket->write(QByteArray(1, static_cast<char>(answer)));
                socket->flush();
                socket->disconnectFromServer();
                return;
            }
            socket->write(QByteArray(1, Receipt));
            socket->flush();
            socket->disconnectFromServer();
            if (OnRequest) OnRequest(text.toStdString());
        });
    }
}
