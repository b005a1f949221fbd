#pragma once
// The main window's list of hotkeys as a model: one row per hotkey, "Name (Shortcut)", sorted
// by that text in the text order of the reference lists. Rows are inserted, removed and moved
// one by one, so a view keeps its selection on the same hotkey, and only the rows on screen
// are ever turned into text. A hotkey whose combination does not work carries a warning icon
// and the reason as its tooltip.
#include <QAbstractListModel>
#include <QIcon>

#include <cstdint>
#include <functional>
#include <vector>

class THotZabro;
class TIDList;

class HotKeyListModel : public QAbstractListModel {
public:
    explicit HotKeyListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Brings the rows in step with list. Cheap when nothing changed; a hotkey whose text
    // changed moves to its place; hotkeys added or removed other than through Insert and
    // Remove lay the rows anew.
    void Sync(const TIDList& list);
    // hotkey was just added at the end of the list.
    void Insert(THotZabro& hotkey);
    // hotkey is about to leave the list.
    void Remove(const THotZabro& hotkey);
    // hotkey's name or combination may have changed.
    void Update(const THotZabro& hotkey);
    // The warning of every row (or of one) may have changed.
    void MarksChanged();
    void MarkChanged(const THotZabro& hotkey);

    THotZabro* RecordAt(int row) const;
    // -1 when hotkey has no row.
    int RowOf(const THotZabro& hotkey) const;
    // The same by the record's address alone, which may be gone: never read.
    int FindRow(const THotZabro* hotkey) const;

    // Why the hotkey's combination does not work; empty when it works.
    std::function<QString(const THotZabro&)> Problem;

private:
    void Rebuild(const TIDList& list);
    THotZabro* At(size_t row) const { return Known[Rows[row]]; }
    // Where a row with the text key of hotkey belongs.
    size_t PlaceOf(const std::string& key, const THotZabro& hotkey) const;
    // Known's index of hotkey, or -1.
    int KnownIndex(const THotZabro& hotkey) const;
    void Place(THotZabro& hotkey, uint32_t known);
    void Take(int row);

    // The hotkeys in list order, with a hash of the text each row shows (16 bytes a hotkey with
    // the rows); the rows are indices into them, in the order of their texts.
    std::vector<THotZabro*> Known;
    std::vector<uint32_t> Seen;
    std::vector<uint32_t> Rows;
    // Looked up in the icon theme when a row first needs it, not before the first paint.
    mutable QIcon Warning;
    mutable bool WarningLoaded = false;
};
