// The window's costs with many hotkeys, against bare Qt Widgets windows with the same number of
// list lines and a tray icon: a list widget (an item per line) and the toolkit's floor, a list
// view over a string model. One process per run, so start-up counts from the process start:
//   bench-window zabro FILE N   start-up until idle, resident memory, then the single-hotkey
//                               operations, Reload and the tray menu's opening
//   bench-window bare N         start-up until idle and resident memory of the bare window
//   bench-window floor N        the same for the toolkit's floor: a list view over a string model
// Each figure is printed as "name value" (milliseconds, or KiB for rss_kib). BENCH_T0_NS in the
// environment is the wall clock (CLOCK_REALTIME, ns) just before the process was started.
// bench/window_bench.sh runs it under Xvfb with openbox and trayer and prints the table.
#include "app/FormMain.h"
#include "app/ZabroApplication.h"
#include "bench/window/WindowBenchSupport.h"
#include "desktop/WindowModes.h"
#include "dialogs/FormHotKeyDefine.h"
#include "hotkeys/HotKeyFile.h"
#include "platform/MessageBox.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QStringListModel>
#include <QSystemTrayIcon>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>

namespace {

long StatusKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
    return 0;
}

long ResidentKiB() { return StatusKiB("VmRSS:"); }

// The resident set as its parts: anonymous memory (the heap) and pages of mapped files (code).
void PrintResidentParts() {
    Print("rss_anon_kib", double(StatusKiB("RssAnon:")));
    Print("rss_file_kib", double(StatusKiB("RssFile:")));
}

// Runs the event loop until ready() holds and the loop is about to wait for new events.
int RunBare(int argc, char** argv, int64_t t0) {
    QApplication app(argc, argv);
    const int lines = std::atoi(argv[2]);
    QListWidget list;
    for (int i = 0; i < lines; ++i) list.addItem(QStringLiteral("Hotkey %1 (Strg+Alt+A)").arg(i));
    list.resize(419, 329);
    PaintWatch painted(list.viewport(), [] { return true; });
    list.show();
    QPixmap icon(16, 16);
    icon.fill(Qt::red);
    QSystemTrayIcon tray{QIcon(icon)};
    tray.show();
    RunUntilIdle([&] { return painted.Painted; });
    Print("startup_ms", MsSince(t0));
    Print("rss_kib", double(ResidentKiB()));
    PrintResidentParts();
    return 0;
}

int RunFloor(int argc, char** argv, int64_t t0) {
    QApplication app(argc, argv);
    const int lines = std::atoi(argv[2]);
    QStringList texts;
    texts.reserve(lines);
    for (int i = 0; i < lines; ++i) texts.append(QStringLiteral("Hotkey %1 (Strg+Alt+A)").arg(i));
    QStringListModel model(std::move(texts));
    QListView list;
    list.setUniformItemSizes(true);
    list.setModel(&model);
    list.resize(419, 329);
    PaintWatch painted(list.viewport(), [] { return true; });
    list.show();
    QPixmap icon(16, 16);
    icon.fill(Qt::red);
    QSystemTrayIcon tray{QIcon(icon)};
    tray.show();
    RunUntilIdle([&] { return painted.Painted; });
    Print("startup_ms", MsSince(t0));
    Print("rss_kib", double(ResidentKiB()));
    PrintResidentParts();
    return 0;
}

void SelectRow(TFormMain& form, int row) {
    QAbstractItemView* view = form.LBListe;
    view->setCurrentIndex(view->model()->index(row, 0));
}

// Time from the handler's start until the loop is idle again.
template <class Handler>
double Busy(Handler&& handler) {
    const int64_t start = WallNs();
    handler();
    RunUntilIdle();
    return MsSince(start);
}

int RunZabro(int argc, char** argv, int64_t t0) {
    // As the program starts: the file is read while the toolkit starts.
    ZabroApplication zabro;
    zabro.Prepare(argv[2]);
    QApplication app(argc, argv);
    InstallWindowModes();
    const int count = std::atoi(argv[3]);
    if (!zabro.Start(argv[2])) return 1;
    TFormMain& form = *zabro.MainForm();
    QAbstractItemModel* rows = form.LBListe->model();
    PaintWatch painted(form.LBListe->viewport(), [&] { return rows->rowCount() == count; });
    QApplication::setQuitOnLastWindowClosed(false);
    form.show();
    // Every row painted, and every answer of the start's registrations read (the rows' marks
    // follow them): the window reads them once its loop is first idle.
    RunUntilIdle([&] { return painted.Painted; });
    if (form.RegistrationAnswersPending()) RunUntilIdle([&] { return !form.RegistrationAnswersPending(); });
    Print("startup_ms", MsSince(t0));
    Print("rss_kib", double(ResidentKiB()));
    PrintResidentParts();
    // For profiling the start-up alone (valgrind --tool=callgrind, heaptrack).
    if (std::getenv("BENCH_STARTUP_ONLY")) _exit(0);

    // Every question is answered: Yes to Delete, No to saving before Reload.
    SetMessageBoxHook([](const std::string&, const std::string& caption, unsigned) {
        return caption == "Erase Data" ? IDYES : IDNO;
    });
    DialogAnswer answer;
    app.installEventFilter(&answer);
    RunUntilIdle();

    SelectRow(form, count / 2);
    answer.Action = [](TFormHotKeyDefine& dialog) { dialog.reject(); };
    Print("edit_cancel_ms", Busy([&] { form.BtnEditClick(); }));

    SelectRow(form, count / 3);
    answer.Action = [](TFormHotKeyDefine& dialog) {
        dialog.TxtName->setText(QStringLiteral("Renamed hotkey"));
        dialog.BtnOK->click();
    };
    Print("edit_ok_ms", Busy([&] { form.BtnEditClick(); }));

    answer.Action = [](TFormHotKeyDefine& dialog) {
        dialog.TxtName->setText(QStringLiteral("A new hotkey"));
        dialog.HotKey->ShortCut = 0xC078;  // Ctrl+Alt+F9, which no other hotkey has
        dialog.BtnOK->click();
    };
    Print("new_ok_ms", Busy([&] { form.BtnNewClick(); }));

    SelectRow(form, count / 4);
    Print("delete_ms", Busy([&] { form.BtnDeleteClick(); }));

    Print("reload_ms", Busy([&] { form.BtnReloadClick(); }));

    // The tray menu, from the call that opens it until it is painted and the loop is idle.
    QMenu& menu = *form.PopupMenu1;
    for (const char* name : {"tray_open_ms", "tray_open_again_ms"}) {
        PaintWatch menuPainted(&menu, [] { return true; });
        const int64_t start = WallNs();
        menu.popup(QPoint(200, 200));
        RunUntilIdle([&] { return menuPainted.Painted; });
        Print(name, MsSince(start));
        menu.hide();
        RunUntilIdle();
    }
    std::fflush(stdout);
    // Tearing down 100 000 hotkeys is not what is measured.
    _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    const int64_t t0 = StartTime();
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "bare" && argc == 3) return RunBare(argc, argv, t0);
    if (mode == "floor" && argc == 3) return RunFloor(argc, argv, t0);
    if (mode == "zabro" && argc == 4) return RunZabro(argc, argv, t0);
    std::fprintf(stderr, "usage: %s zabro FILE N | bare N | floor N\n", argv[0]);
    return 2;
}
