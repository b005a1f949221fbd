#include "app/FormMain.h"
#include "platform/Log.h"

#include "app/AppMessages.h"
#include "app/HotKeyDispatch.h"
#include "app/HotKeyListModel.h"
#include "app/Recovery.h"
#include "app/StartFailures.h"
#include "dialogs/FormHotKeyDefine.h"
#include "dialogs/FormInfo.h"
#include "dialogs/ProgramIcon.h"
#include "hotkeys/HotKeyFile.h"
#include "messages/Messages.h"
#include "platform/Cp1252.h"
#include "platform/FreeMemory.h"
#include "platform/UserDirs.h"
#include "ui/ErrorBox.h"
#include "ui/FileDialogs.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTimer>

#include "desktop/TrayHostWatch.h"

#include <algorithm>
#include <string>

namespace {

constexpr int32_t FixedItemTag = -1;
const char* const FileFilter = "Zabro-Files (*.zbr)|*.zbr";

// The hourglass for the duration of a file operation, also when it throws.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// Rows of the hotkey list are 15 pixels high.
class FixedHeightDelegate : public QStyledItemDelegate {
public:
    FixedHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), Height(height) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), Height};
    }

private:
    int Height;
};

FileDialogSettings HotKeyFileDialog(bool save) {
    FileDialogSettings settings;
    settings.Filter = FileFilter;
    settings.DefaultExt = "zbr";
    settings.FileName = HotKeyFileName;
    settings.FileMustExist = !save;
    settings.OverwritePrompt = save;
    return settings;
}

// The window's size and place between starts: the program's settings (zabro.ini in the
// user's configuration directory), not the hotkey file. Null when the user has no such directory.
std::unique_ptr<QSettings> WindowSettings() {
    const std::string directory = UserConfigDirectory();
    if (directory.empty()) return nullptr;
    return std::make_unique<QSettings>(QString::fromLocal8Bit(directory + PreferredPathSeparator() + "zabro.ini"),
                                       QSettings::IniFormat);
}
const QString GeometryKey = QStringLiteral("MainWindow/Geometry");

}  // namespace

TFormMain::TFormMain(std::unique_ptr<HotKeyRegistrar> registrar, StartFile file)
    : TQuelmForm(nullptr, TFormPosition::ScreenCenter), HotKeys(std::move(registrar)) {
    SetupFormFrame(QStringLiteral("Zabro"), 419, 329);
    // A resizable window: a long name must not hide its combination.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowIcon(ProgramIcon());
    CreateControls();
    FitToLayout(true);
    RestoreWindowGeometry();
    CreateTrayIcon();
    FinishCreate();

    Dispatch = std::make_unique<HotKeyDispatch>(*HotKeys, *PopupMenu1,
                                                [this](int32_t tag) { Guarded([&] { PPCUserClick(tag); }); });
    HotKeyRows->Problem = [this](const THotZabro& hotkey) {
        return HotKeyDispatch::FailureText(Dispatch->FailureOf(hotkey));
    };
    Dispatch->FailureChanged = [this](const THotZabro& hotkey) {
        if (InPass)
            MarksDirty = true;
        else
            HotKeyRows->MarkChanged(hotkey);
    };
    HotKeys->OnHotKey = [this](int id) { Guarded([&] { WMHotKey(id); }); };
    Failures = std::make_unique<StartFailures>(*TrayIcon1, [](const std::string& line) { LogLine(line); });
    FormCreate();
    if (file == StartFile::Loaded) FileLoaded();
}

TFormMain::~TFormMain() {
    // The registrations end with the window; queued presses find no receiver.
    HotKeys->OnHotKey = nullptr;
}

void TFormMain::CreateControls() {
    const auto makeButton = [this](const char* text, const char* hint, int width) {
        auto* button = new QPushButton(FromCp1252(Cp(text)), this);
        SetMinimumButtonSize(button, width, 25);
        if (hint) button->setToolTip(FromCp1252(Cp(hint)));
        // No default button: Enter clicks the focused button only (keyPressEvent).
        button->setAutoDefault(false);
        return button;
    };

    Label6 = new QLabel(QStringLiteral("Zabro"), this);
    QFont bigFont = FormFont(2.0);
    bigFont.setBold(true);
    bigFont.setItalic(true);
    Label6->setFont(bigFont);
    QPalette red = Label6->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label6->setPalette(red);

    Label1 = new QLabel(FromCp1252(Cp("assign global hotkeys to your applications")), this);
    Label2 = new QLabel(FromCp1252(Cp("&currently defined hotkeys")), this);

    LBListe = new QListView(this);
    LBListe->setMinimumHeight(60);
    HotKeyRows = new HotKeyListModel(LBListe);
    LBListe->setModel(HotKeyRows);
    LBListe->setSelectionMode(QAbstractItemView::SingleSelection);
    LBListe->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LBListe->setIconSize(QSize(12, 12));
    LBListe->setItemDelegate(new FixedHeightDelegate(std::max(15, LBListe->fontMetrics().height() + 2), LBListe));
    LBListe->setUniformItemSizes(true);
    // A double click anywhere in the list, also where there is no line, is Edit.
    LBListe->viewport()->installEventFilter(this);
    Label2->setBuddy(LBListe);
    if (!HotKeys->SystemWide()) {
        // Without system-wide hotkeys the window says so in one line beneath the list.
        LabNoHotKeys = new QLabel(QStringLiteral("No system-wide hotkeys in this session: use the tray menu."), this);
        LabNoHotKeys->setWordWrap(true);
        LabNoHotKeys->setToolTip(
            QStringLiteral("This session offers no system-wide hotkeys, so pressing a "
                           "combination starts nothing; the tray menu still starts every hotkey."));
    }

    BtnNew = makeButton("&New...", "create a new hotkey", 75);
    BtnEdit = makeButton("&Edit...", "edit the selected hotkey", 75);
    BtnDelete = makeButton("&Delete", "delete the selected hotkey", 75);
    BtnViewInfo = makeButton("View Info...", nullptr, 121);

    CBMinimize = new QCheckBox(FromCp1252(Cp("&minimize Zabro at startup")), this);
    Label3 = new QLabel(FromCp1252(Cp("current file:")), this);
    LabCurrFileName = new QLabel(this);
    // Any width will do: the name loses its middle where it does not fit (ShowCurrentFileName).
    LabCurrFileName->setMinimumWidth(60);
    LabCurrFileName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    BtnOpen = makeButton("&Open", nullptr, 75);
    BtnSave = makeButton("&Save", "save your hotkeys", 75);
    BtnSaveAs = makeButton("Save &as...", nullptr, 75);
    BtnReload = makeButton("&Reload", "reload the hotkey file (undo any changes)", 75);
    BtnQuit = makeButton("Quit", "exit the program (disables all hotkeys)", 75);

    // The title on top, the list that grows with the window, three rows beneath it.
    auto* title = new QHBoxLayout;
    title->setSpacing(8);
    title->addSpacing(2);
    title->addWidget(Label6, 0, Qt::AlignBottom);
    title->addWidget(Label1, 0, Qt::AlignBottom);
    title->addStretch(1);
    auto* editRow = new QHBoxLayout;
    editRow->setSpacing(3);
    for (QPushButton* button : {BtnNew, BtnEdit, BtnDelete}) editRow->addWidget(button);
    editRow->addStretch(1);
    editRow->addWidget(BtnViewInfo);
    auto* fileNameRow = new QHBoxLayout;
    fileNameRow->setSpacing(6);
    fileNameRow->addWidget(CBMinimize);
    fileNameRow->addSpacing(3);
    fileNameRow->addWidget(Label3);
    fileNameRow->addWidget(LabCurrFileName, 1);
    auto* fileRow = new QHBoxLayout;
    fileRow->setSpacing(2);
    for (QPushButton* button : {BtnOpen, BtnSave, BtnSaveAs, BtnReload}) fileRow->addWidget(button);
    fileRow->addStretch(1);
    fileRow->addWidget(BtnQuit);

    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(3, 4, 4, 6);
    form->setSpacing(3);
    form->addLayout(title);
    form->addWidget(Label2);
    form->addWidget(LBListe, 1);
    if (LabNoHotKeys) form->addWidget(LabNoHotKeys);
    form->addLayout(editRow);
    form->addSpacing(2);
    form->addLayout(fileNameRow);
    form->addSpacing(2);
    form->addLayout(fileRow);

    QWidget* order[] = {LBListe, BtnNew,  BtnEdit,   BtnDelete, BtnViewInfo, CBMinimize,
                        BtnOpen, BtnSave, BtnSaveAs, BtnReload, BtnQuit};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    ConnectGuarded(BtnNew, &QPushButton::clicked, &TFormMain::BtnNewClick);
    ConnectGuarded(BtnEdit, &QPushButton::clicked, &TFormMain::BtnEditClick);
    ConnectGuarded(BtnDelete, &QPushButton::clicked, &TFormMain::BtnDeleteClick);
    ConnectGuarded(BtnViewInfo, &QPushButton::clicked, &TFormMain::BtnViewInfoClick);
    ConnectGuarded(BtnOpen, &QPushButton::clicked, &TFormMain::BtnOpenClick);
    ConnectGuarded(BtnSave, &QPushButton::clicked, &TFormMain::BtnSaveClick);
    ConnectGuarded(BtnSaveAs, &QPushButton::clicked, &TFormMain::BtnSaveAsClick);
    ConnectGuarded(BtnReload, &QPushButton::clicked, &TFormMain::BtnReloadClick);
    ConnectGuarded(BtnQuit, &QPushButton::clicked, &TFormMain::BtnQuitClick);
    ConnectGuarded(CBMinimize, &QCheckBox::clicked, &TFormMain::CBMinimizeClick);
    ConnectGuarded(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this), &QShortcut::activated,
                   &TFormMain::BtnSaveClick);
}

void TFormMain::CreateTrayIcon() {
    PopupMenu1 = new QMenu(this);
    MCHide = PopupMenu1->addAction(QStringLiteral("Hide"));
    PPCRestore = PopupMenu1->addAction(FromCp1252(Cp("&Restore")));
    PPCClose = PopupMenu1->addAction(FromCp1252(Cp("&Close")));
    N3 = PopupMenu1->addSeparator();
    // Also as the last item, when the list is empty.
    PopupMenu1->setSeparatorsCollapsible(false);
    for (QAction* item : {MCHide, PPCRestore, PPCClose, N3}) item->setData(FixedItemTag);
    QFont bold = PPCRestore->font();
    bold.setBold(true);
    PPCRestore->setFont(bold);
    PopupMenu1->setDefaultAction(PPCRestore);
    ConnectGuarded(PPCRestore, &QAction::triggered, &TFormMain::PPCRestoreClick);
    // Queued: the window may end, and the menu with it, while Close runs.
    ConnectGuarded(PPCClose, &QAction::triggered, &TFormMain::PPCCloseClick, Qt::QueuedConnection);

    TrayIcon1 = new QSystemTrayIcon(ProgramIcon(), this);
    TrayIcon1->setToolTip(QStringLiteral("Zabro"));
    // A single click opens the menu only once the double-click interval has passed without a
    // second click, so a double click restores and never leaves the menu open.
    TrayClickTimer = new QTimer(this);
    TrayClickTimer->setSingleShot(true);
    TrayClickTimer->setObjectName(QStringLiteral("trayClickTimer"));
    ConnectGuarded(TrayClickTimer, &QTimer::timeout, &TFormMain::TrayIcon1Click);
    TrayHost = WatchTrayHost([this](bool available) { Guarded([&] { TrayHostChanged(available); }); });
    connect(TrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        switch (reason) {
        case QSystemTrayIcon::Trigger: TrayClickTimer->start(QApplication::doubleClickInterval()); break;
        case QSystemTrayIcon::DoubleClick:
            TrayClickTimer->stop();
            Guarded([&] { PPCRestoreClick(); });
            break;
        case QSystemTrayIcon::Context:
            TrayClickTimer->stop();
            Guarded([&] { TrayIcon1RightClick(); });
            break;
        default: break;
        }
    });
}

void TFormMain::FormCreate() { setAttribute(Qt::WA_AlwaysShowToolTips); }

void TFormMain::FileLoaded() {
    CurrentLanguage = langEnglish;
    // Hotkeys that repeated an identifier were given new ones: the list is not the file's.
    Modified = HotKeyFileChangedByLoad();
}

int TFormMain::ShowOwnForm(QDialog& form) {
    const int result = form.exec();
    FormActivate();
    return result;
}

void TFormMain::FormActivate() {
    RefreshHotKeyList();
    ShowCurrentFileName();
    // The option is for the start only: the return from a dialog must not hide the window.
    if (HotKeyFile->MinimizeAtStartup && !StartActivated) MinimizeApplication();
    const bool first = !StartActivated;
    StartActivated = true;
    // At the start the X server works on the grabs while the window is laid out and painted.
    RegisterAllHotKeys(first);
    // The load's and the first pass's scratch memory goes back to the system.
    if (first) ReturnFreedMemory();
}

void TFormMain::showEvent(QShowEvent* event) {
    TQuelmForm::showEvent(event);
    if (!FirstShown) {
        FirstShown = true;
        // Once the window is up: the activation may move it to the tray at once.
        QMetaObject::invokeMethod(
            this, [this] { Guarded([&] { FormActivate(); }); }, Qt::QueuedConnection);
    }
}

void TFormMain::RefreshHotKeyList() {
    CBMinimize->setChecked(HotKeyFile->MinimizeAtStartup);
    // The selection stays on its hotkey: rows move, they are not refilled.
    const THotZabro* selected = SelectedHotKey();
    HotKeyRows->Sync(*HotKeyFile->HotKeyList);
    if (selected && SelectedHotKey() != selected) {
        // The rows were laid anew; the hotkey may have left the list, so it is found by address.
        const int row = HotKeyRows->FindRow(selected);
        if (row >= 0)
            LBListe->selectionModel()->setCurrentIndex(HotKeyRows->index(row), QItemSelectionModel::ClearAndSelect);
    }
}

THotZabro* TFormMain::SelectedHotKey() const {
    const QModelIndex current = LBListe->currentIndex();
    if (!current.isValid() || !LBListe->selectionModel()->isSelected(current)) return nullptr;
    return HotKeyRows->RecordAt(current.row());
}

void TFormMain::SelectHotKey(const THotZabro* hotkey) {
    const int row = hotkey ? HotKeyRows->RowOf(*hotkey) : -1;
    if (row < 0) {
        LBListe->selectionModel()->clear();
        return;
    }
    const QModelIndex index = HotKeyRows->index(row);
    LBListe->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    LBListe->scrollTo(index);
}

bool TFormMain::QuerySaveChanges() {
    RestoreApplication();
    return AskSaveChanges() != SaveAnswer::Cancelled;
}

TFormMain::SaveAnswer TFormMain::AskSaveChanges() {
    if (!Modified) return SaveAnswer::NothingToSave;
    switch (ShowIntlMessage(SaveChangesDef)) {
    case IDCANCEL: return SaveAnswer::Cancelled;
    case IDYES:
        BtnSaveClick();
        // A save the user called off keeps the changes, and whatever was to follow waits.
        return Modified ? SaveAnswer::Cancelled : SaveAnswer::Saved;
    case IDNO: Modified = false; return SaveAnswer::Dropped;
    default: return SaveAnswer::NothingToSave;
    }
}

void TFormMain::ShowCurrentFileName() {
    // The part after the last separator of the platform (a backslash and ":" too on Windows).
    const std::string::size_type slash = HotKeyFileName.find_last_of(PathSeparators());
    const std::string name = slash == std::string::npos ? HotKeyFileName : HotKeyFileName.substr(slash + 1);
    // A long name loses its middle, where names differ least; the tooltip has the whole path.
    const QString shown = QString::fromUtf8(name).left(255);
    LabCurrFileName->setText(
        LabCurrFileName->fontMetrics().elidedText(shown, Qt::ElideMiddle, LabCurrFileName->width()));
    LabCurrFileName->setToolTip(QString::fromStdString(HotKeyFileName));
}

// --- registration and dispatch (HotKeyDispatch) ---

void TFormMain::RegisterHotKeyEntry(THotZabro& hotkey) { Dispatch->RegisterHotKeyEntry(hotkey); }
void TFormMain::ApplyHotKeyEntry(THotZabro& hotkey) { Dispatch->ApplyHotKeyEntry(hotkey); }
void TFormMain::UnregisterHotKeyEntry(THotZabro& hotkey) { Dispatch->UnregisterHotKeyEntry(hotkey); }
namespace {
// Posted behind the paint the rows asked for (which Qt posts at low priority too).
const QEvent::Type ReadAnswersEvent = QEvent::Type(QEvent::registerEventType());
}  // namespace

void TFormMain::MarksOnceAfter(const std::function<void()>& work, bool laidOut) {
    // The rows' marks are told once, after the work, whatever it changed.
    struct Pass {
        TFormMain& Form;
        bool LaidOut;
        Pass(TFormMain& form, bool laidOut) : Form(form), LaidOut(laidOut) {
            Form.InPass = true, Form.MarksDirty = false;
        }
        ~Pass() {
            Form.InPass = false;
            if (!Form.MarksDirty) return;
            // Once the rows are laid out, a change told for rows (even a few) costs the view
            // milliseconds at 100 000 rows; it reads a row's mark whenever it paints the row, so
            // a repaint of what is in sight shows them.
            if (LaidOut)
                Form.LBListe->viewport()->update();
            else
                Form.HotKeyRows->MarksChanged();
        }
    } pass(*this, laidOut);
    work();
}

void TFormMain::RegisterAllHotKeys(bool answersLater) {
    MarksOnceAfter([&] { Dispatch->RegisterAllHotKeys(*HotKeyFile->HotKeyList, answersLater); });
    if (!Dispatch->AnswersPending()) return;
    // Read when the loop has nothing else to do (the window laid out and painted), or at the
    // latest after every other event that is waiting.
    QObject::disconnect(AnswersWhenIdle);
    AnswersWhenIdle = connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                              [this] { ReadRegistrationAnswers(); });
    QCoreApplication::postEvent(this, new QEvent(ReadAnswersEvent), Qt::LowEventPriority);
}

void TFormMain::ReadRegistrationAnswers() {
    QObject::disconnect(AnswersWhenIdle);
    if (!Dispatch->AnswersPending()) return;
    MarksOnceAfter([&] { Guarded([&] { Dispatch->ReadAnswers(); }); }, true);
}

bool TFormMain::RegistrationAnswersPending() const { return Dispatch->AnswersPending(); }

void TFormMain::customEvent(QEvent* event) {
    if (event->type() != ReadAnswersEvent) return TQuelmForm::customEvent(event);
    ReadRegistrationAnswers();
}

void TFormMain::UnregisterAllHotKeys() { Dispatch->UnregisterAllHotKeys(*HotKeyFile->HotKeyList); }
void TFormMain::WMHotKey(int id) { HotKeyDispatch::WMHotKey(*HotKeyFile->HotKeyList, id); }
HotKeyDispatch::Activation TFormMain::ActivateHotKey(const std::string& nameOrId) {
    return HotKeyDispatch::Activate(*HotKeyFile->HotKeyList, nameOrId);
}

// --- editing ---

void TFormMain::HookCapture(TFormHotKeyDefine& dialog) {
    dialog.CaptureChanged = [this](bool on) { Dispatch->SuspendForCapture(on); };
}

void TFormMain::BtnNewClick() {
    auto record = std::make_unique<THotZabro>();
    TFormHotKeyDefine dialog(this);
    HookCapture(dialog);
    dialog.SetHotKey(*record);
    if (ShowOwnForm(dialog) == mrOk) {
        THotZabro& added = *record;
        HotKeyFile->HotKeyList->Add(std::move(record));
        // Its row and its registration are all that changed: no walk over the others.
        HotKeyRows->Insert(added);
        RegisterHotKeyEntry(added);
        SelectHotKey(&added);
        Modified = true;
    }
}

void TFormMain::BtnEditClick() {
    int index = -1;
    if (!GetSelectedIndex(LBListe, index)) return;
    THotZabro& record = *HotKeyRows->RecordAt(index);
    {
        TFormHotKeyDefine dialog(this);
        HookCapture(dialog);
        dialog.SetHotKey(record);
        if (ShowOwnForm(dialog) == mrOk) {
            Modified = true;
            HotKeyRows->Update(record);
        }
    }
    ApplyHotKeyEntry(record);
}

void TFormMain::BtnDeleteClick() {
    int index = -1;
    if (!GetSelectedIndex(LBListe, index)) return;
    // The row's own record: a file from elsewhere may hold two hotkeys with one identifier.
    THotZabro& record = *HotKeyRows->RecordAt(index);
    if (ShowEraseQuestion(EraseKind::HotKey, record.Name) != IDYES) return;
    UnregisterHotKeyEntry(record);
    HotKeyRows->Remove(record);
    HotKeyFile->HotKeyList->Remove(&record);
    LBListe->selectionModel()->clear();
    Modified = true;
}

void TFormMain::BtnViewInfoClick() {
    if (FormInfo) {
        ShowOwnForm(*FormInfo);
    } else {
        TFormInfo form;
        ShowOwnForm(form);
    }
}

// The option is a field of the file: changing it is a change that Quit asks about.
void TFormMain::CBMinimizeClick() {
    HotKeyFile->MinimizeAtStartup = CBMinimize->isChecked();
    Modified = true;
}

// --- files ---

void TFormMain::BtnSaveClick() {
    // The last writer must not win unasked: another instance, an editor or zabro-file may
    // have written the file since we read it.
    if (HotKeyFileChangedOnDisk() && ShowFileMessage(FileChangedOnDiskDef, HotKeyFileName) != IDYES) return;
    {
        BusyCursor busy;
        SaveHotKeyFile();
    }
    Modified = false;
}

void TFormMain::BtnSaveAsClick() {
    const std::optional<std::string> chosen = ExecuteSaveDialog(HotKeyFileDialog(true));
    if (!chosen) return;
    const std::string previous = HotKeyFileName;
    HotKeyFileName = *chosen;
    ShowCurrentFileName();
    try {
        SaveHotKeyFile();
    } catch (...) {
        // The list still belongs to the file it came from; the next Save must not try the
        // name that could not be written.
        HotKeyFileName = previous;
        ShowCurrentFileName();
        throw;
    }
}

void TFormMain::BtnReloadClick() {
    const SaveAnswer answer = AskSaveChanges();
    if (answer == SaveAnswer::Cancelled) return;
    Reload(answer, false);
}

void TFormMain::Reload(SaveAnswer answer, bool emptyWhenMissing) {
    {
        BusyCursor busy;
        // The selection stays on the hotkey of the same identifier in the list read anew.
        const THotZabro* selected = SelectedHotKey();
        const int32_t selectedID = selected ? selected->ID : -1;
        LBListe->selectionModel()->clear();
        UnregisterAllHotKeys();
        try {
            if (emptyWhenMissing)
                LoadHotKeyFileOrEmpty();
            else
                LoadHotKeyFile();
        } catch (...) {
            // The list in memory is unchanged: keep its hotkeys working, and its changes marked.
            RegisterAllHotKeys();
            SelectHotKey(selected);
            if (answer == SaveAnswer::Dropped) Modified = true;
            throw;
        }
        // The rows first: the registration marks them, and the old records are gone.
        RefreshHotKeyList();
        RegisterAllHotKeys();
        ReturnFreedMemory();  // the old list's and the load's
        const THotZabro* again = nullptr;
        for (int32_t i = 0; i < HotKeyFile->HotKeyList->Count() && !again && selectedID >= 0; ++i)
            if (HotKeyFile->HotKeyAt(i)->ID == selectedID) again = HotKeyFile->HotKeyAt(i);
        SelectHotKey(again);
    }
    Modified = HotKeyFileChangedByLoad();
}

void TFormMain::BtnOpenClick() {
    const std::optional<std::string> chosen = ExecuteOpenDialog(HotKeyFileDialog(false));
    if (chosen) OpenFile(*chosen);
}

void TFormMain::OpenFile(const std::string& fileName) {
    const SaveAnswer answer = AskSaveChanges();
    if (answer == SaveAnswer::Cancelled) return;
    const std::string previous = HotKeyFileName;
    HotKeyFileName = fileName;
    try {
        // A file that does not exist yet starts as an empty list: the hotkeys of the file
        // before must not be saved into it.
        Reload(answer, true);
    } catch (...) {
        // The list in memory still belongs to the previous file: a later Save must not
        // write it over the file that failed to load. Changes dropped for the load are
        // still on screen, so they stay marked.
        HotKeyFileName = previous;
        if (answer == SaveAnswer::Dropped) Modified = true;
        throw;
    }
    ShowCurrentFileName();
}

void TFormMain::ShowFromOtherStart() {
    RestoreApplication();
    show();
    raise();
    activateWindow();
}

// --- closing ---

bool TFormMain::FormClose() { return QuerySaveChanges(); }

void TFormMain::closeEvent(QCloseEvent* event) {
    bool allowed = ClosingWithoutQuestions;
    if (!allowed) Guarded([&] { allowed = FormClose(); });
    if (!allowed) {
        event->ignore();
        return;
    }
    event->accept();
    SaveWindowGeometry();
    TrayIcon1->hide();
    emit FormClosed();
}

void TFormMain::RestoreWindowGeometry() {
    const auto settings = WindowSettings();
    if (!settings) return;
    const QByteArray saved = settings->value(GeometryKey).toByteArray();
    // Unreadable or missing: the designed size, centred. Qt moves a place that lies off
    // every screen now back onto one.
    if (!saved.isEmpty() && restoreGeometry(saved)) SkipCentring();
}

void TFormMain::SaveWindowGeometry() {
    // In the tray the window is hidden but keeps its last size and place.
    auto settings = WindowSettings();
    if (!settings) return;
    CreatePrivateDirectory(UserConfigDirectory());
    settings->setValue(GeometryKey, saveGeometry());
    settings->sync();
}

void TFormMain::resizeEvent(QResizeEvent* event) {
    TQuelmForm::resizeEvent(event);
    ShowCurrentFileName();
}

void TFormMain::BtnQuitClick() {
    if (QuerySaveChanges()) close();
}

void TFormMain::EndWithoutQuestions() {
    if (ClosingWithoutQuestions) return;
    if (Modified) WriteRecovery();
    ClosingWithoutQuestions = true;
    close();
}

bool TFormMain::CommitSessionData(bool mayInteract) {
    if (!Modified) return true;
    // Kept first: a session that stops waiting for the answer ends the program with the
    // question still open.
    WriteRecovery();
    if (!mayInteract) return true;
    bool goOn = false;
    Guarded([&] { goOn = QuerySaveChanges(); });
    // Answered: saved, dropped, or kept in the running program.
    RemoveRecoveryFile();
    return goOn;
}

void TFormMain::RestoreUnsavedChanges(const std::function<bool()>& abandoned) {
    if (!OfferRecovery(abandoned)) return;
    RefreshHotKeyList();
    Modified = true;
}

// --- tray ---

void TFormMain::PPCUserClick(int32_t tag) { HotKeyDispatch::StartMenuItem(*HotKeyFile->HotKeyList, tag); }

void TFormMain::PPCRestoreClick() { RestoreApplication(); }

void TFormMain::PPCCloseClick() { close(); }

void TFormMain::OpenPopupMenu() { PopupMenu1->popup(QCursor::pos()); }

void TFormMain::TrayIcon1Click() { OpenPopupMenu(); }

void TFormMain::TrayIcon1RightClick() { OpenPopupMenu(); }

bool TFormMain::IsApplicationMinimized() const { return InTray || isMinimized(); }

void TFormMain::MinimizeApplication() {
    if (IsApplicationMinimized()) return;
    if (IsTrayAvailable()) {
        MoveToTray();
    } else {
        // Without a tray the task bar button is the way back.
        showMinimized();
    }
}

void TFormMain::MoveToTray() {
    InTray = true;
    hide();
    TrayIcon1->show();
}

void TFormMain::TrayHostChanged(bool available) {
    if (!available) {
        // The tray went away (its panel ended): the window must not stay out of reach.
        if (!InTray) return;
        InTray = false;
        LostTray = true;
        TrayIcon1->hide();
        showMinimized();
    } else if (InTray) {
        // A new host: show the icon again so that it docks there.
        TrayIcon1->hide();
        TrayIcon1->show();
    } else if (LostTray && isMinimized()) {
        LostTray = false;
        MoveToTray();
    }
}

void TFormMain::RestoreApplication() {
    if (InTray) {
        InTray = false;
        TrayIcon1->hide();
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
        raise();
        activateWindow();
    } else if (isMinimized()) {
        showNormal();
        raise();
        activateWindow();
    }
}

void TFormMain::changeEvent(QEvent* event) {
    TQuelmForm::changeEvent(event);
    // The minimise button: into the tray where there is one.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && !InTray && IsTrayAvailable()) {
        InTray = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!InTray) return;
                hide();
                TrayIcon1->show();
            },
            Qt::QueuedConnection);
    }
}

void TFormMain::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) button->click();
        return;
    }
    // Escape has no cancel button to work here.
    if (event->key() == Qt::Key_Escape) return;
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && focusWidget() == LBListe) {
        Guarded([&] { BtnDeleteClick(); });
        return;
    }
    TQuelmForm::keyPressEvent(event);
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == LBListe->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        Guarded([&] { BtnEditClick(); });
        return true;
    }
    return TQuelmForm::eventFilter(watched, event);
}
