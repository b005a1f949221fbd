#pragma once
// Start-up and shut-down of the program, apart from the event loop, so tests can drive it.
#include "app/SingleInstance.h"
#include "desktop/HotKeyRegistrar.h"

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <string>

class QTimer;
class SignalWatch;
class TFormInfo;
class TFormMain;

class ZabroApplication {
public:
    using RegistrarFactory = std::function<std::unique_ptr<HotKeyRegistrar>()>;

    // Tests pass the in-memory registrar; the program the platform's.
    explicit ZabroApplication(RegistrarFactory makeRegistrar = CreateHotKeyRegistrar);
    // Shut-down in the reverse order of the start: the windows (which ends the registrations),
    // then each library that was started.
    ~ZabroApplication();
    ZabroApplication(const ZabroApplication&) = delete;
    ZabroApplication& operator=(const ZabroApplication&) = delete;

    // Before the toolkit starts (needs no display): the libraries, and the file the start will
    // load begins to be read on a thread of its own. A failure waits for Start to show it.
    void Prepare(const std::string& firstArgument);
    // Prepare unless done, the default file of the hotkey catalogue, the title, the file
    // named by the first argument (native; empty for none), the main window, then the About
    // window, and the offer of the unsaved changes a previous run left for the current file.
    // A file that fails to load is shown in the error box and false is returned: the program
    // ends before its window opens. From here on SIGTERM, SIGINT and SIGHUP end the program in
    // order: during the start's questions the open one goes without an answer (the recovery
    // file stays) and EndedBySignal() tells the caller to end with status 0.
    bool Start(const std::string& firstArgument);
    bool EndedBySignal() const { return SignalReceived; }

    // Shows the main window and runs the event loop until the main window closes, or a
    // signal (SIGTERM, SIGINT, SIGHUP) ends it in order; answers the session manager.
    int Exec();

    // A later start's request: the window comes up (out of the tray too); a file (native,
    // absolute) is opened as Open does, once no dialog, message box or menu of the program
    // is open, so nothing open holds a hotkey of the list about to be replaced.
    void OtherStart(const std::string& file);

    // zabro --activate from outside: the hotkey of that ID or name starts as a press would.
    SingleInstance::Activation Activate(const std::string& nameOrId);

    TFormMain* MainForm() const { return FormMain.get(); }
    TFormInfo* InfoForm() const { return FormInfo.get(); }

    // What the destructor does, for a caller that must end the windows before the toolkit.
    void Shutdown();

private:
    void OpenPendingFiles();
    void EndBySignal();

    RegistrarFactory MakeRegistrar;
    int LibrariesStarted = 0;
    bool Prepared = false;
    std::exception_ptr PrepareFailure;
    std::unique_ptr<TFormMain> FormMain;
    std::unique_ptr<TFormInfo> FormInfo;
    std::deque<std::string> PendingFiles;
    std::unique_ptr<QTimer> PendingTimer;  // runs only while a file waits for a dialog to close
    bool OpeningFiles = false;
    std::unique_ptr<SignalWatch> EndingSignals;
    bool SignalReceived = false;
    bool Running = false;  // in Exec's event loop
};

// The whole program: QApplication, start-up, event loop, shut-down. The exit code.
int RunZabro(int argc, char** argv);
