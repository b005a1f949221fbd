#pragma once
// One running program per user and display. The first start holds a lock (a lock file; on
// Windows a named mutex of the session) and listens on a local socket beside it (a named pipe
// on Windows), in a folder only its user may enter; a later start finds the lock taken,
// hands the running one its request over the socket and ends. Two started at the same moment
// meet at the lock, so exactly one of them runs.
#include <QLocalServer>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class InstanceLock;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role {
        First,      // this start runs; later starts' requests arrive through OnRequest
        Forwarded,  // the running one took the request: this start ends
        NoAnswer,   // a running one holds the lock but took no request (see Error)
        Failed,     // no lock or socket could be made: this start runs on its own (see Error)
    };

    // socketPath: the socket's full path; the lock file is socketPath + ".lock".
    explicit SingleInstance(QString socketPath);
    ~SingleInstance() override;

    // The socket for this user and display: in the user's private runtime folder (see
    // PrivateRuntimeDirectory), named after the user and the display (X11's without its screen
    // number, Wayland's, or the platform's). Empty on a platform without a display to share
    // (offscreen, minimal): each such start runs on its own; empty as well, with the reason in
    // `problem`, when the user has no private folder for it.
    static QString DefaultSocketPath(std::string* problem = nullptr);
    // The same for the given Qt platform ("xcb", "wayland", ...), without a QGuiApplication.
    static QString SocketPathFor(const QString& platform, std::string* problem = nullptr);
    // Where a client without a GUI looks for the running Zabro, in the order Qt would pick its
    // platform here: QT_QPA_PLATFORM's first, then Wayland's, then X11's.
    static std::vector<QString> ClientSocketPaths();

    // What the running Zabro answered to an activation.
    enum class Activation : char {
        Started = 'K',       // the hotkey's commands were started
        NoSuchHotKey = 'N',  // no hotkey has that identifier or name
        Ambiguous = 'M',     // several hotkeys have that name and none that identifier
        NoZabro = 0,         // nothing listens at the socket (see Error)
        NoAnswer = 1,        // something listens but gave no answer of ours (see Error)
    };
    // A client's request to the Zabro listening at socketPath: start the hotkey with that
    // identifier or name (UTF-8). Never becomes the first start.
    static Activation Activate(const QString& socketPath, const std::string& nameOrId, std::string& error);

    // Becomes the first start, or hands file (native, absolute; empty: only show the window)
    // to the running one and waits, a few seconds at most, until it has taken it.
    Role Claim(const std::string& file);
    const std::string& Error() const { return ErrorText; }

    // The request of a later start (empty: show the window), on the GUI thread.
    std::function<void(const std::string& file)> OnRequest;
    // An activation request (UTF-8 name or identifier), on the GUI thread; its answer goes back.
    std::function<Activation(const std::string& nameOrId)> OnActivate;

private:
    void Accept();

    QString SocketPath;
    std::unique_ptr<InstanceLock> Lock;
    std::unique_ptr<QLocalServer> Server;
    std::string ErrorText;
};
