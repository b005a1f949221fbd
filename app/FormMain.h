#pragma once
// The main window: the list of hotkeys, the unsaved-changes mark, the file commands and the
// tray icon with its menu. The registration of the hotkeys is HotKeyDispatch's.
#include "app/HotKeyDispatch.h"
#include "desktop/HotKeyRegistrar.h"
#include "dialogs/QuelmForm.h"

#include <QSystemTrayIcon>

#include <functional>
#include <memory>
#include <string>

class QAction;
class HotKeyDispatch;
class StartFailures;
class QCheckBox;
class QLabel;
class QListView;
class HotKeyListModel;
class QMenu;
class QPushButton;
class QTimer;
class TrayHostWatch;
class TFormInfo;
class TFormHotKeyDefine;
class THotZabro;

class TFormMain : public TQuelmForm {
    Q_OBJECT
public:
    // Whether the start's hotkey file is in memory when the window is made; if not, the
    // start calls FileLoaded() once it is.
    enum class StartFile { Loaded, LoadedLater };
    // The registrations belong to this window: they end when it is destroyed.
    explicit TFormMain(std::unique_ptr<HotKeyRegistrar> registrar, StartFile file = StartFile::Loaded);
    ~TFormMain() override;
    // The start's file is in memory: messages speak English from here on (the start's load
    // errors speak German), and a list the load renumbered counts as changed.
    void FileLoaded();

    // The About window shown by "View Info..." (owned by the application).
    void SetInfoForm(TFormInfo* form) { FormInfo = form; }

    // Where the session has a tray, minimising moves the window there; tests choose.
    std::function<bool()> IsTrayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    // The tray's host went away or came (again): a window hidden in a tray that is gone
    // comes back to the task bar, and goes back into the tray when a tray returns.
    void TrayHostChanged(bool available);

    // Methods other parts of the window call.
    void RefreshHotKeyList();
    bool QuerySaveChanges();
    // What Open does once a file is chosen: the question about unsaved changes, then the load.
    void OpenFile(const std::string& fileName);
    // Another start of the program asked for this one: the window comes up, out of the tray too.
    void ShowFromOtherStart();
    void ShowCurrentFileName();

    void RegisterHotKeyEntry(THotZabro& hotkey);
    void ApplyHotKeyEntry(THotZabro& hotkey);
    void UnregisterHotKeyEntry(THotZabro& hotkey);
    // answersLater: the registrar's answers (and the rows' marks) may come once the window has
    // been laid out and painted, from the event loop (RegistrationAnswersPending until then).
    void RegisterAllHotKeys(bool answersLater = false);
    bool RegistrationAnswersPending() const;
    void UnregisterAllHotKeys();
    // The system's hotkey message: starts every hotkey registered under the identifier.
    void WMHotKey(int id);
    // zabro --activate: starts the hotkey of that ID or name as its combination would.
    HotKeyDispatch::Activation ActivateHotKey(const std::string& nameOrId);

    // The steps of each activation: at the first showing and whenever the focus comes back
    // from another form of the program (not after a message box or a restore from the tray).
    void FormActivate();

    // Handlers (each connected through the error-box guard).
    void BtnNewClick();
    void BtnEditClick();
    void BtnDeleteClick();
    void BtnViewInfoClick();
    void CBMinimizeClick();
    void BtnOpenClick();
    void BtnSaveClick();
    void BtnSaveAsClick();
    void BtnReloadClick();
    void BtnQuitClick();
    // A hotkey's item in the tray menu; tag: the item's tag, the hotkey's ID.
    void PPCUserClick(int32_t tag);
    void PPCRestoreClick();
    void PPCCloseClick();
    void TrayIcon1Click();
    void TrayIcon1RightClick();

    // Ended from outside (SIGTERM, SIGINT, SIGHUP): unsaved changes go to the recovery file,
    // then the window closes without a question.
    void EndWithoutQuestions();
    // The session manager's save request at logout: the recovery file, then with interaction
    // the unsaved-changes question (false: Cancel, the logout should stop), after whose answer
    // the recovery file goes again.
    bool CommitSessionData(bool mayInteract);
    // At start: the unsaved changes a previous run left for the current file, when the user
    // wants them back, become the list, marked as changed. When `abandoned` says true after the
    // question, the program is ending: the answer counts for nothing and the file stays.
    void RestoreUnsavedChanges(const std::function<bool()>& abandoned = {});

    // Minimised: in the tray where there is one, else minimised in the task bar.
    void MinimizeApplication();
    void RestoreApplication();
    bool IsApplicationMinimized() const;

    bool Modified = false;

    QLabel* Label6 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QListView* LBListe = nullptr;  // shows HotKeyRows
    QPushButton* BtnNew = nullptr;
    QPushButton* BtnEdit = nullptr;
    QPushButton* BtnDelete = nullptr;
    QPushButton* BtnViewInfo = nullptr;
    QCheckBox* CBMinimize = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* LabCurrFileName = nullptr;
    QLabel* LabNoHotKeys = nullptr;  // only without system-wide hotkeys
    QPushButton* BtnOpen = nullptr;
    QPushButton* BtnSave = nullptr;
    QPushButton* BtnSaveAs = nullptr;
    QPushButton* BtnReload = nullptr;
    QPushButton* BtnQuit = nullptr;

    QMenu* PopupMenu1 = nullptr;
    QAction* MCHide = nullptr;
    QAction* PPCRestore = nullptr;
    QAction* PPCClose = nullptr;
    QAction* N3 = nullptr;
    QSystemTrayIcon* TrayIcon1 = nullptr;

    HotKeyRegistrar& Registrar() { return *HotKeys; }
    HotKeyListModel& Rows() { return *HotKeyRows; }
    HotKeyDispatch& Registrations() { return *Dispatch; }

    // The main window has no cancel button: Escape does nothing.
    void reject() override {}

signals:
    // The close was accepted: the program ends.
    void FormClosed();

protected:
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class SaveAnswer { NothingToSave, Saved, Dropped, Cancelled };
    SaveAnswer AskSaveChanges();
    // The load of Reload and Open, once the question about changes was answered.
    void Reload(SaveAnswer answer, bool emptyWhenMissing);
    void RestoreWindowGeometry();
    void SaveWindowGeometry();
    void FormCreate();
    bool FormClose();
    void CreateControls();
    void CreateTrayIcon();
    // A form of the program shown modally from this window; the focus coming back from it
    // is an activation.
    int ShowOwnForm(QDialog& form);
    // The dialog's key edit lets the list's hotkeys go while it captures.
    void HookCapture(TFormHotKeyDefine& dialog);
    void MoveToTray();
    void OpenPopupMenu();

    // The selected row's hotkey, or null.
    THotZabro* SelectedHotKey() const;
    void SelectHotKey(const THotZabro* hotkey);

    std::unique_ptr<HotKeyRegistrar> HotKeys;
    HotKeyListModel* HotKeyRows = nullptr;  // the list's rows; owned by the window
    TFormInfo* FormInfo = nullptr;
    QTimer* TrayClickTimer = nullptr;
    std::unique_ptr<TrayHostWatch> TrayHost;
    std::unique_ptr<HotKeyDispatch> Dispatch;
    std::unique_ptr<StartFailures> Failures;
    bool LostTray = false;  // the tray went away while the window was in it
    bool ClosingWithoutQuestions = false;
    bool FirstShown = false;
    bool StartActivated = false;  // the first activation, which minimises with the option, ran
    bool InTray = false;
    // laidOut: the rows are laid out (and likely painted) already.
    void MarksOnceAfter(const std::function<void()>& work, bool laidOut = false);
    void ReadRegistrationAnswers();
    QMetaObject::Connection AnswersWhenIdle;
    bool InPass = false;  // a registration pass runs: marks are shown once it ends
    bool MarksDirty = false;
};
