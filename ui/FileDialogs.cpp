#include "ui/FileDialogs.h"

#include "platform/Cp1252.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QPointer>
#include <QSortFilterProxyModel>

namespace {

FileDialogHook& Hook() {
    static FileDialogHook hook;
    return hook;
}

// "Text|*.a;*.b|Text2|*.c" as Qt's name filters "Text (*.a *.b)". Windows matches "*.*" against
// every name, with or without a dot; here that is "*".
QStringList NameFilters(const std::string& filter) {
    const QStringList parts = FromCp1252(filter).split(QLatin1Char('|'));
    QStringList result;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString pattern = p.trimmed();
            patterns << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
        }
        if (patterns.isEmpty()) continue;
        // Qt reads the patterns from the last bracket pair; the dialog hides that pair, so the
        // user sees the description exactly as written, as on the system it was written for.
        const QString own = QLatin1Char('(') + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
        result << (description.isEmpty() ? own : description + QLatin1Char(' ') + own);
    }
    return result;
}

// While the dialog's filter is the given entry, only folders and files with the execute bit
// are listed: a name pattern cannot tell a program on a system without ".exe".
class ExecutableFilesProxy : public QSortFilterProxyModel {
public:
    ExecutableFilesProxy(QFileDialog& dialog, QString filter)
        : QSortFilterProxyModel(&dialog), Dialog(dialog), Filter(std::move(filter)) {
        connect(&dialog, &QFileDialog::filterSelected, this, [this] { invalidateFilter(); });
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files || !IsOurFilter(Dialog.selectedNameFilter())) return true;
        const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
        return info.isDir() || info.isExecutable();
    }

private:
    // With the details hidden the dialog names its filter without the patterns.
    bool IsOurFilter(const QString& selected) const {
        return selected == Filter || selected == Filter.left(Filter.lastIndexOf(QLatin1String(" (")));
    }

    QFileDialog& Dialog;
    QString Filter;
};

std::optional<std::string> Run(bool save, const FileDialogSettings& s) {
    if (Hook()) return Hook()(save, s);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return std::nullopt;

    QPointer<QWidget> previous = QApplication::activeWindow();
    QPointer<QFileDialog> dialog = new QFileDialog(previous);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setWindowModality(Qt::ApplicationModal);
    if (!s.Title.empty()) dialog->setWindowTitle(FromCp1252(s.Title));
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(!save && s.FileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !(save && s.OverwritePrompt));
    // Qt's dialog matches its filters without regard to case, so "*.zbr" lists "KeyList.ZBR".
    const QStringList filters = NameFilters(s.Filter);
    if (!filters.isEmpty()) dialog->setNameFilters(filters);
    if (s.ExecutableFilter >= 0 && s.ExecutableFilter < filters.size())
        dialog->setProxyModel(new ExecutableFilesProxy(*dialog, filters[s.ExecutableFilter]));
    if (!s.DefaultExt.empty()) dialog->setDefaultSuffix(FromCp1252(s.DefaultExt));

    // Always a folder of our choosing: left alone, the dialog opens where any dialog of the
    // program was last (the program folder a browse visited, for a hotkey file).
    const QString fileName = QDir::fromNativeSeparators(QString::fromStdString(s.FileName));
    const QFileInfo info(fileName);
    if (fileName.contains(QLatin1Char('/')) && info.dir().exists())
        dialog->setDirectory(info.absolutePath());
    else
        dialog->setDirectory(s.InitialDir.empty() ? QDir::currentPath() : QString::fromStdString(s.InitialDir));
    if (!fileName.isEmpty()) dialog->selectFile(info.fileName());

    const int result = dialog->exec();
    std::optional<std::string> chosen;
    if (dialog) {
        const QStringList files = dialog->selectedFiles();
        if (result == QDialog::Accepted && !files.isEmpty())
            chosen = QDir::toNativeSeparators(QDir::cleanPath(files.first())).toStdString();
        delete dialog;
    }
    if (previous) previous->activateWindow();
    return chosen;
}

}  // namespace

std::optional<std::string> ExecuteOpenDialog(const FileDialogSettings& settings) { return Run(false, settings); }
std::optional<std::string> ExecuteSaveDialog(const FileDialogSettings& settings) { return Run(true, settings); }

void SetFileDialogHook(FileDialogHook hook) { Hook() = std::move(hook); }
