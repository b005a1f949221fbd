#include "app/ZabroApplication.h"

#include <csignal>
#include <iostream>

#include "app/CommandLine.h"

#include "app/FormMain.h"
#include "app/SignalHandling.h"
#include "datetime/DateTime.h"
#include "dialogs/FormInfo.h"
#include "hotkeys/HotKeyFile.h"
#include "messages/Messages.h"
#include "persist/Persist.h"
#include "platform/WindowModes.h"
#include "ui/ErrorBox.h"

#include <QApplication>
#include <QSessionManager>

#include <exception>

namespace {

struct Library {
    void (*Initialize)();
    void (*Finalize)();
};

// Each before the libraries that use it; the hotkey catalogue loads the default file.
const Library Libraries[] = {
    {PersistInitialize, PersistFinalize},
    {DateTimeInitialize, DateTimeFinalize},
    {MessagesInitialize, MessagesFinalize},
    {HotKeysInitialize, HotKeysFinalize},
};

const char* const Title = "Zabro";

}  // namespace

ZabroApplication::ZabroApplication(RegistrarFactory makeRegistrar) : MakeRegistrar(std::move(makeRegistrar)) {}

ZabroApplication::~ZabroApplication() { Shutdown(); }

bool ZabroApplication::Start(const std::string& firstArgument) {
    try {
        for (const Library& library : Libraries) {
            // Counted first: a library whose start throws half-way is finalised as well.
            ++LibrariesStarted;
            library.Initialize();
        }
        SetApplicationTitle(Title);
        LoadCommandLineFile(firstArgument);
        FormMain = std::make_unique<TFormMain>(MakeRegistrar());
        FormInfo = std::make_unique<TFormInfo>();
        FormMain->SetInfoForm(FormInfo.get());
        FormMain->RestoreUnsavedChanges();
        return true;
    } catch (const std::exception& e) {
        // The error box heads with the program's title even when the default file fails.
        SetApplicationTitle(Title);
        ShowException(e);
        Shutdown();
        return false;
    }
}

int ZabroApplication::Exec() {
    // The program ends with its main window, not with its last visible window: in the tray
    // no window is visible, and closing a message box there must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(FormMain.get(), &TFormMain::FormClosed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    SignalWatch endingSignals([this](int) { FormMain->EndWithoutQuestions(); });
    // At logout the session manager asks first; a Cancel there asks it to stop the logout.
    QObject::connect(
        qApp, &QGuiApplication::commitDataRequest, FormMain.get(),
        [this](QSessionManager& manager) {
            if (!FormMain->CommitSessionData(manager.allowsInteraction())) manager.cancel();
            manager.release();
        },
        Qt::DirectConnection);
    FormMain->show();
    return QApplication::exec();
}

void ZabroApplication::Shutdown() {
    FormInfo.reset();
    FormMain.reset();
    while (LibrariesStarted > 0) Libraries[--LibrariesStarted].Finalize();
}

int RunZabro(int argc, char** argv) {
    if (!HandleCommandLineOptions(argc, argv, std::cout)) return 0;
    // Under a file-size limit a save must fail with its error, not end the program and
    // lose the unsaved changes.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication application(argc, argv);
    // Started programs get their window mode through the window manager (nothing off X11).
    InstallWindowModes();
    ZabroApplication zabro;
    if (!zabro.Start(argc > 1 ? argv[1] : "")) return 1;
    return zabro.Exec();
}
