#include "app/ZabroApplication.h"
#include "platform/Log.h"

#include <iostream>

#include "app/ActivateClient.h"
#include "app/CommandLine.h"
#include "app/SingleInstance.h"

#include "app/FormMain.h"
#include "datetime/DateTime.h"
#include "desktop/EndWatch.h"
#include "desktop/WindowModes.h"
#include "dialogs/FormInfo.h"
#include "hotkeys/HotKeyFile.h"
#include "messages/Messages.h"
#include "persist/Persist.h"
#include "platform/Cp1252.h"
#include "platform/Exception.h"
#include "platform/ProgramDir.h"
#include "platform/SignalHandling.h"
#include "ui/ErrorBox.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSessionManager>
#include <QTimer>

#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Library {
    void (*Initialize)();
    void (*Finalize)();
};

// Each before the libraries that use it; the hotkey catalogue's default file is loaded by Start,
// where a failure has an error box to show it.
const Library Libraries[] = {
    {PersistInitialize, PersistFinalize},
    {DateTimeInitialize, DateTimeFinalize},
    {MessagesInitialize, MessagesFinalize},
    {HotKeysStartWithoutFile, HotKeysFinalize},
};

const char* const Title = "Zabro";

}  // namespace

ZabroApplication::ZabroApplication(RegistrarFactory makeRegistrar) : MakeRegistrar(std::move(makeRegistrar)) {}

ZabroApplication::~ZabroApplication() { Shutdown(); }

void ZabroApplication::Prepare(const std::string& firstArgument) {
    if (Prepared) return;
    Prepared = true;
    try {
        for (const Library& library : Libraries) {
            // Counted first: a library whose start throws half-way is finalised as well.
            ++LibrariesStarted;
            library.Initialize();
        }
        // The file the start loads is read while the toolkit connects to the display.
        ReadHotKeyFileAhead(firstArgument.empty() ? HotKeyFileName : CommandLineFileName(firstArgument));
    } catch (...) {
        PrepareFailure = std::current_exception();
    }
}

bool ZabroApplication::Start(const std::string& firstArgument) {
    std::string loading;  // the hotkey file being read, for the error box
    if (!EndingSignals) EndingSignals = std::make_unique<SignalWatch>([this](int) { EndBySignal(); });
    Prepare(firstArgument);
    try {
        if (PrepareFailure) std::rethrow_exception(std::exchange(PrepareFailure, nullptr));
        SetApplicationTitle(Title);
        // The windows are made while the file is still being read; they show nothing of it
        // before FileLoaded, and a failed load ends them unshown.
        FormMain = std::make_unique<TFormMain>(MakeRegistrar(), TFormMain::StartFile::LoadedLater);
        FormInfo = std::make_unique<TFormInfo>();
        FormMain->SetInfoForm(FormInfo.get());
        // The default file first, as the hotkey catalogue's start always loaded it.
        loading = HotKeyFileName;
        LoadHotKeyFile();
        if (!firstArgument.empty()) loading = CommandLineFileName(firstArgument);
        LoadCommandLineFile(firstArgument);
        loading.clear();
        FormMain->FileLoaded();
        FormMain->RestoreUnsavedChanges([this] { return SignalReceived; });
        return true;
    } catch (const std::exception& e) {
        // The error box heads with the program's title even when the default file fails.
        SetApplicationTitle(Title);
        // "Klasse … nicht gefunden" alone does not say which file holds the unknown class.
        const std::string name = NativeToCp1252(loading);
        const auto* own = dynamic_cast<const Exception*>(&e);
        const std::string text = own ? own->Message : Utf8ToCp1252(e.what());
        if (!name.empty() && text.find(name) == std::string::npos)
            ShowException(Exception(name + ": " + text));
        else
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
    if (!EndingSignals) EndingSignals = std::make_unique<SignalWatch>([this](int) { EndBySignal(); });
    Running = true;
    // Windows' own ways: the session's end, a console's events, WM_CLOSE from another program.
    const std::unique_ptr<EndWatch> endFromOutside = WatchEndFromOutside([this] { FormMain->EndWithoutQuestions(); });
    // At logout the session manager asks first; a Cancel there asks it to stop the logout.
    QObject::connect(
        qApp, &QGuiApplication::commitDataRequest, FormMain.get(),
        [this](QSessionManager& manager) {
            const bool mayAsk = SessionAllowsQuestions() && manager.allowsInteraction();
            if (!FormMain->CommitSessionData(mayAsk)) manager.cancel();
            manager.release();
        },
        Qt::DirectConnection);
    FormMain->show();
    const int status = QApplication::exec();
    Running = false;
    return status;
}

void ZabroApplication::EndBySignal() {
    SignalReceived = true;
    if (Running && FormMain) {
        FormMain->EndWithoutQuestions();
        return;
    }
    // A question of the start is open (the restore question, a load error): it goes without an
    // answer, and Start's caller ends the program.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
}

void ZabroApplication::OtherStart(const std::string& file) {
    if (!FormMain) return;
    Guarded([&] { FormMain->ShowFromOtherStart(); });
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
    if (file.empty()) return;
    PendingFiles.push_back(file);
    OpenPendingFiles();
}

SingleInstance::Activation ZabroApplication::Activate(const std::string& nameOrId) {
    if (!FormMain) return SingleInstance::Activation::NoSuchHotKey;
    HotKeyDispatch::Activation result = HotKeyDispatch::Activation::NoSuchHotKey;
    Guarded([&] { result = FormMain->ActivateHotKey(nameOrId); });
    switch (result) {
    case HotKeyDispatch::Activation::Started: return SingleInstance::Activation::Started;
    case HotKeyDispatch::Activation::Ambiguous: return SingleInstance::Activation::Ambiguous;
    case HotKeyDispatch::Activation::NoSuchHotKey: break;
    }
    return SingleInstance::Activation::NoSuchHotKey;
}

void ZabroApplication::OpenPendingFiles() {
    if (OpeningFiles || !FormMain) return;
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        if (!PendingTimer) {
            PendingTimer = std::make_unique<QTimer>();
            PendingTimer->setSingleShot(true);
            QObject::connect(PendingTimer.get(), &QTimer::timeout, [this] { OpenPendingFiles(); });
        }
        PendingTimer->start(200);
        return;
    }
    OpeningFiles = true;
    while (!PendingFiles.empty() && FormMain) {
        const std::string file = PendingFiles.front();
        PendingFiles.pop_front();
        Guarded([&] { FormMain->OpenFile(file); });
    }
    OpeningFiles = false;
}

void ZabroApplication::Shutdown() {
    EndingSignals.reset();
    PendingTimer.reset();
    PendingFiles.clear();
    FormInfo.reset();
    FormMain.reset();
    while (LibrariesStarted > 0) Libraries[--LibrariesStarted].Finalize();
}

int RunZabro(int argc, char** argv) {
    // The options answer on standard output, which a Windows program has only from its console.
    if (argc > 1 && std::strncmp(argv[1], "--", 2) == 0) ConnectStandardStreams();
    // File names and hotkey names are UTF-8 on every platform: on Windows the words of the
    // wide command line, which argv holds only as far as the ANSI code page can.
    const std::vector<std::string> arguments = ProgramArguments(argc, argv);
    std::vector<char*> words{argv[0]};
    for (const std::string& argument : arguments) words.push_back(const_cast<char*>(argument.c_str()));
    words.push_back(nullptr);
    const int wordCount = static_cast<int>(words.size() - 1);
    // A client of the running Zabro: decided before any GUI is made.
    if (IsActivateRequest(wordCount, words.data())) return RunActivate(wordCount, words.data());
    const CommandLineRequest request = ParseCommandLine(wordCount, words.data(), std::cout, std::cerr);
    if (!request.Run) return request.ExitStatus;
    IgnoreFileSizeSignal();
    ZabroApplication zabro;
    zabro.Prepare(request.File);
    QApplication application(argc, argv);
    InstallQtMessageBox();
    // Started programs get their window mode through the window manager (nothing off X11).
    InstallWindowModes();
    // One Zabro per user and display: a later start hands its file (made absolute here, where
    // its relative name means something) to the running one and ends.
    std::string noPrivateFolder;
    const QString socketPath = SingleInstance::DefaultSocketPath(&noPrivateFolder);
    // Never a lock or socket where another user could take it over: without a private folder
    // this start runs on its own.
    if (!noPrivateFolder.empty()) LogLine({"Zabro: ", noPrivateFolder, "; running without the single instance."});
    SingleInstance instance(socketPath);
    // The windows end before the instance's socket and the toolkit do, whichever way this
    // function returns.
    const auto windowsFirst = qScopeGuard([&zabro] { zabro.Shutdown(); });
    std::string forwarded;
    if (!request.File.empty())
        forwarded = QDir::toNativeSeparators(
                        QFileInfo(QString::fromStdString(CommandLineFileName(request.File))).absoluteFilePath())
                        .toStdString();
    switch (socketPath.isEmpty() ? SingleInstance::Role::First : instance.Claim(forwarded)) {
    case SingleInstance::Role::Forwarded: return 0;
    case SingleInstance::Role::NoAnswer:
        LogLine({"Zabro: another Zabro runs for this display but ", instance.Error(), "."});
        return 1;
    case SingleInstance::Role::Failed:
        LogLine({"Zabro: ", instance.Error(), "; a second start will not find this one."});
        break;
    case SingleInstance::Role::First: break;
    }
    instance.OnRequest = [&zabro](const std::string& file) { zabro.OtherStart(file); };
    instance.OnActivate = [&zabro](const std::string& nameOrId) { return zabro.Activate(nameOrId); };
    // Ended by a signal during the start: in order, as at any other moment.
    if (!zabro.Start(request.File)) return zabro.EndedBySignal() ? 0 : 1;
    if (zabro.EndedBySignal()) return 0;
    return zabro.Exec();
}
