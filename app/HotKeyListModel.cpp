#include "app/HotKeyListModel.h"

#include "hotkeys/HotKeys.h"
#include "hotkeys/ShortCut.h"
#include "persist/ObjectList.h"
#include "persist/Text.h"
#include "platform/Cp1252.h"

#include <QApplication>
#include <QStyle>

#include <algorithm>
#include <array>
#include <limits>
#include <numeric>
#include <string>
#include <string_view>
#include <utility>

namespace {

// The walks over the whole list run at every activation: a hotkey list holds only hotkeys
// (its load checks each element), so no checked cast for each of them.
THotZabro* HotKeyAt(const TIDList& list, int32_t index) { return static_cast<THotZabro*>(list.At(index)); }

std::string Description(const THotZabro& hotkey) {
    std::string text;
    if (hotkey.Name.size() <= MaxShownBytes) {
        hotkey.GetDescription(0, text);
        return text;
    }
    // GetDescription's form with the name cut: a row of a name of megabytes is its start.
    THotZabro shown;
    shown.Name = ShownText(hotkey.Name);
    shown.ShortCut = hotkey.ShortCut;
    shown.GetDescription(0, text);
    return text;
}

std::string SortKey(const THotZabro& hotkey) { return CompareKey(Description(hotkey)); }

// What the row's text depends on, without making the text.
uint32_t Fingerprint(const THotZabro& hotkey) {
    const uint64_t hash =
        std::hash<std::string_view>{}(hotkey.Name) ^ (uint64_t(hotkey.ShortCut) * 0x9E3779B97F4A7C15ull);
    return uint32_t(hash ^ hash >> 32);
}

// The rows' order: by text; among equal texts the later hotkey (the higher ID) first.
bool Before(const std::string& keyA, const THotZabro& a, const std::string& keyB, const THotZabro& b) {
    const int order = CompareKeys(keyA, keyB);
    return order != 0 ? order < 0 : a.ID > b.ID;
}

// A row's place in the order: the eight bytes of its key after the keys' common start,
// big-endian and zero-padded, and its index in list order.
struct Sorted {
    uint64_t Prefix;
    uint32_t Index;
};

// Below this many rows a comparison sort is as quick.
constexpr size_t RadixSortFrom = 256;

// By Prefix alone, stably: a radix sort, least significant byte first, that skips a byte
// which every prefix has alike.
void SortByPrefix(std::vector<Sorted>& order) {
    const size_t count = order.size();
    std::array<std::array<size_t, 256>, 8> counts{};
    for (const Sorted& row : order)
        for (size_t b = 0; b < 8; ++b) ++counts[b][(row.Prefix >> (8 * b)) & 0xFF];
    std::vector<Sorted> moved;
    for (size_t b = 0; b < 8; ++b) {
        std::array<size_t, 256>& starts = counts[b];
        if (starts[(order[0].Prefix >> (8 * b)) & 0xFF] == count) continue;
        size_t sum = 0;
        for (size_t& start : starts) sum += std::exchange(start, sum);
        moved.resize(count);
        for (const Sorted& row : order) moved[starts[(row.Prefix >> (8 * b)) & 0xFF]++] = row;
        order.swap(moved);
    }
}

}  // namespace

HotKeyListModel::HotKeyListModel(QObject* parent) : QAbstractListModel(parent) {}

int HotKeyListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(Rows.size()); }

QVariant HotKeyListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(Rows.size())) return {};
    const THotZabro& hotkey = *At(size_t(index.row()));
    switch (role) {
    case Qt::DisplayRole: return FromCp1252(Description(hotkey));
    case Qt::DecorationRole:
        if (!Problem || Problem(hotkey).isEmpty()) return {};
        if (!WarningLoaded) {
            Warning = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
            WarningLoaded = true;
        }
        return Warning;
    case Qt::ToolTipRole:
        if (Problem) {
            const QString problem = Problem(hotkey);
            if (!problem.isEmpty()) return problem;
        }
        return {};
    default: return {};
    }
}

THotZabro* HotKeyListModel::RecordAt(int row) const {
    return row >= 0 && row < int(Rows.size()) ? At(size_t(row)) : nullptr;
}

size_t HotKeyListModel::PlaceOf(const std::string& key, const THotZabro& hotkey) const {
    // Binary search: only the keys of the rows it visits are made.
    size_t low = 0, high = Rows.size();
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (Before(SortKey(*At(middle)), *At(middle), key, hotkey))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

int HotKeyListModel::RowOf(const THotZabro& hotkey) const {
    const std::string key = SortKey(hotkey);
    for (size_t row = PlaceOf(key, hotkey); row < Rows.size(); ++row) {
        if (At(row) == &hotkey) return int(row);
        if (CompareKeys(SortKey(*At(row)), key) != 0) break;
    }
    // Its text changed since it was placed: look for the record itself.
    return FindRow(&hotkey);
}

int HotKeyListModel::FindRow(const THotZabro* hotkey) const {
    for (size_t row = 0; row < Rows.size(); ++row)
        if (At(row) == hotkey) return int(row);
    return -1;
}

int HotKeyListModel::KnownIndex(const THotZabro& hotkey) const {
    const auto found = std::find(Known.begin(), Known.end(), &hotkey);
    return found == Known.end() ? -1 : int(found - Known.begin());
}

void HotKeyListModel::Place(THotZabro& hotkey, uint32_t known) {
    const int row = int(PlaceOf(SortKey(hotkey), hotkey));
    beginInsertRows({}, row, row);
    Rows.insert(Rows.begin() + row, known);
    endInsertRows();
}

void HotKeyListModel::Take(int row) {
    beginRemoveRows({}, row, row);
    Rows.erase(Rows.begin() + row);
    endRemoveRows();
}

void HotKeyListModel::Insert(THotZabro& hotkey) {
    Known.push_back(&hotkey);
    Seen.push_back(Fingerprint(hotkey));
    Place(hotkey, uint32_t(Known.size() - 1));
}

void HotKeyListModel::Remove(const THotZabro& hotkey) {
    if (const int row = RowOf(hotkey); row >= 0) Take(row);
    const int known = KnownIndex(hotkey);
    if (known < 0) return;
    Known.erase(Known.begin() + known);
    Seen.erase(Seen.begin() + known);
    // The rows after it in list order move up one.
    for (uint32_t& index : Rows)
        if (index > uint32_t(known)) --index;
}

void HotKeyListModel::Update(const THotZabro& hotkey) {
    const int known = KnownIndex(hotkey);
    const uint32_t seen = Fingerprint(hotkey);
    if (known < 0 || Seen[size_t(known)] == seen) return MarkChanged(hotkey);
    Seen[size_t(known)] = seen;
    const int from = RowOf(hotkey);
    if (from < 0) return;
    // Its place among the other rows, then a move: a selection stays on it.
    const uint32_t moving = Rows[size_t(from)];
    Rows.erase(Rows.begin() + from);
    const int to = int(PlaceOf(SortKey(hotkey), hotkey));
    Rows.insert(Rows.begin() + from, moving);
    if (to != from) {
        beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
        Rows.erase(Rows.begin() + from);
        Rows.insert(Rows.begin() + to, moving);
        endMoveRows();
    }
    emit dataChanged(index(to), index(to));
}

void HotKeyListModel::MarksChanged() {
    if (!Rows.empty()) emit dataChanged(index(0), index(int(Rows.size()) - 1), {Qt::DecorationRole, Qt::ToolTipRole});
}

void HotKeyListModel::MarkChanged(const THotZabro& hotkey) {
    if (const int row = RowOf(hotkey); row >= 0)
        emit dataChanged(index(row), index(row), {Qt::DecorationRole, Qt::ToolTipRole});
}

void HotKeyListModel::Sync(const TIDList& list) {
    const int32_t count = list.Count();
    if (size_t(count) != Known.size()) return Rebuild(list);
    std::vector<const THotZabro*> changed;
    for (int32_t i = 0; i < count; ++i) {
        const THotZabro* hotkey = HotKeyAt(list, i);
        if (Known[size_t(i)] != hotkey) return Rebuild(list);
        if (Seen[size_t(i)] != Fingerprint(*hotkey)) changed.push_back(hotkey);
    }
    // Renamed behind our back: a few are moved, many lay the rows anew.
    if (changed.size() > 64) return Rebuild(list);
    for (const THotZabro* hotkey : changed) Update(*hotkey);
}

void HotKeyListModel::Rebuild(const TIDList& list) {
    const size_t count = size_t(list.Count());
    std::vector<THotZabro*> records(count);
    // The rows' sort keys side by side in one buffer (no allocation per row); a key is the
    // name's key and the combination's, which is made once per combination: the key of a
    // text is the keys of its pieces put together.
    std::string keys;
    std::vector<size_t> ends(count);
    // By combination: 1 + the index in shortCutKeys of the key of " (" + its text + ")", 0
    // until it is made.
    std::vector<uint32_t> shortCutKeyOf(size_t(std::numeric_limits<TShortCut>::max()) + 1);
    std::vector<std::string> shortCutKeys;
    std::vector<uint32_t> seen(count);
    for (size_t i = 0; i < count; ++i) {
        THotZabro& hotkey = *HotKeyAt(list, int32_t(i));
        records[i] = &hotkey;
        uint32_t& known = shortCutKeyOf[hotkey.ShortCut];
        if (known == 0) {
            shortCutKeys.push_back(" (" + CompareKey(ShortCutText(hotkey.ShortCut)) + ')');
            known = uint32_t(shortCutKeys.size());
        }
        // The text the row shows, as SortKey makes it: a very long name by its shown start.
        if (hotkey.Name.size() <= MaxShownBytes)
            AppendCompareKey(keys, hotkey.Name);
        else
            AppendCompareKey(keys, ShownText(hotkey.Name));
        keys += shortCutKeys[known - 1];
        ends[i] = keys.size();
        seen[i] = Fingerprint(hotkey);
    }
    const auto keyOf = [&](size_t i) {
        const size_t begin = i == 0 ? 0 : ends[i - 1];
        return std::string_view(keys).substr(begin, ends[i] - begin);
    };
    // The keys' common beginning (often a word every name starts with) decides nothing: the
    // eight bytes after it, as one number, decide most comparisons without touching the keys.
    size_t common = count > 0 ? keyOf(0).size() : 0;
    for (size_t i = 1; i < count && common > 0; ++i) {
        const std::string_view key = keyOf(i), first = keyOf(0);
        size_t same = 0;
        const size_t most = std::min({common, key.size(), first.size()});
        while (same < most && key[same] == first[same]) ++same;
        common = same;
    }
    std::vector<Sorted> order(count);
    for (size_t i = 0; i < count; ++i) {
        const std::string_view key = keyOf(i);
        uint64_t prefix = 0;
        for (size_t b = 0; b < 8; ++b) prefix = prefix << 8 | (common + b < key.size() ? uint8_t(key[common + b]) : 0);
        order[i] = {prefix, uint32_t(i)};
    }
    // A total order, so the unstable sort gives one result: by text (string_view compares as
    // unsigned bytes, as CompareKeys does), then the later hotkey (the higher ID) first, then
    // list order.
    const auto before = [&](const Sorted& a, const Sorted& b) {
        if (a.Prefix != b.Prefix) return a.Prefix < b.Prefix;
        if (const int text = keyOf(a.Index).compare(keyOf(b.Index)); text != 0) return text < 0;
        if (records[a.Index]->ID != records[b.Index]->ID) return records[a.Index]->ID > records[b.Index]->ID;
        return a.Index < b.Index;
    };
    if (count < RadixSortFrom) {
        std::sort(order.begin(), order.end(), before);
    } else {
        // The prefixes decide most of the order: sorted byte by byte (a comparison sort took
        // most of the rows' time at 100 000 hotkeys), then each run of equal prefixes by the
        // whole comparison.
        SortByPrefix(order);
        for (size_t begin = 0; begin < count;) {
            size_t end = begin + 1;
            while (end < count && order[end].Prefix == order[begin].Prefix) ++end;
            if (end - begin > 1) std::sort(order.begin() + ptrdiff_t(begin), order.begin() + ptrdiff_t(end), before);
            begin = end;
        }
    }
    std::vector<uint32_t> rows(count);
    for (size_t row = 0; row < count; ++row) rows[row] = order[row].Index;
    order = {};
    beginResetModel();
    Known = std::move(records);
    Seen = std::move(seen);
    Rows = std::move(rows);
    endResetModel();
}
