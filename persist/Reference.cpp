#include "persist/Reference.h"

#include <QComboBox>
#include <QListWidget>
#include <algorithm>

#include "persist/Text.h"
#include "platform/Cp1252.h"

TObjectReference::TObjectReference(TListEntry* entry, int32_t tag) : TID(entry->ID), Tag(tag), ObjectItself(entry) {
    // Both descriptions go through one variable, so an entry that gives none leaves both empty.
    std::string text;
    entry->GetDescription(0, text);
    Description = text;
    entry->GetDescription(1, text);
    SortText = text;
}

void TObjectReference::CopyTo(TStreamableObject& dest) const {
    TObjectReference& target = CheckedCast<TObjectReference>(dest);
    TID::CopyTo(target);
    target.Tag = Tag;
    target.ObjectItself = ObjectItself;
    target.Description = Description;
    target.SortText = SortText;
}

int TObjectReference::Compare(const TCompareableObject& other) const {
    return CompareKeys(CompareKey(SortText), CompareKey(CheckedCast<TObjectReference>(other).SortText));
}

const TCompareableObject& TReferenceList::Checked(TStreamableObject& object) const {
    return CheckedCast<TObjectReference>(object);
}

void TReferenceList::ReCreateFromList(const TObjectList& list) {
    FreeAll();
    // The order of adding the references one by one (by sort text, the later first among
    // equal texts), with each text folded into its key once rather than at every comparison.
    const size_t n = static_cast<size_t>(list.Count());
    std::vector<std::unique_ptr<TStreamableObject>> references(n);
    std::vector<std::string> keys(n);
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i) {
        auto reference = std::make_unique<TObjectReference>(list.AtAs<TListEntry>(static_cast<int32_t>(i)), 0);
        keys[i] = CompareKey(reference->SortText);
        references[i] = std::move(reference);
        order[i] = n - 1 - i;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return CompareKeys(keys[a], keys[b]) == -1; });
    Items.reserve(n);
    for (size_t i : order) Items.push_back(std::move(references[i]));
}

namespace {
template <class Control>
void Fill(const TReferenceList& list, Control* control, int selected, void (*select)(Control*, int)) {
    control->clear();
    QStringList rows;
    rows.reserve(list.Count());
    for (int32_t i = 0; i < list.Count(); ++i) rows << FromCp1252(list.AtAs<TObjectReference>(i)->Description);
    control->addItems(rows);
    select(control, selected);
}

void SelectRow(QListWidget* listBox, int row) {
    if (row >= 0 && row < listBox->count()) {
        listBox->setCurrentRow(row);
    } else {
        listBox->setCurrentRow(-1);
        listBox->clearSelection();
    }
}

int SelectedRow(const QListWidget* listBox) {
    const int row = listBox->currentRow();
    return row >= 0 && listBox->item(row)->isSelected() ? row : -1;
}

void SelectIndex(QComboBox* comboBox, int index) {
    comboBox->setCurrentIndex(index >= 0 && index < comboBox->count() ? index : -1);
}
}  // namespace

void TReferenceList::FillListBox(QListWidget* listBox) const {
    Fill<QListWidget>(*this, listBox, SelectedRow(listBox), SelectRow);
}

void TReferenceList::FillComboBox(QComboBox* comboBox) const {
    Fill<QComboBox>(*this, comboBox, comboBox->currentIndex(), SelectIndex);
}

TListEntry* TReferenceList::ObjectAt(int32_t index) const { return AtAs<TObjectReference>(index)->ObjectItself; }

int32_t TReferenceList::IndexOfID(int32_t id) const {
    for (int32_t i = 0; i < Count(); ++i)
        if (AtAs<TObjectReference>(i)->ID == id) return i;
    return -1;
}

void TReferenceList::SelectByID(QWidget* control, int32_t id) const {
    if (auto* listBox = qobject_cast<QListWidget*>(control))
        SelectRow(listBox, IndexOfID(id));
    else if (auto* comboBox = qobject_cast<QComboBox*>(control))
        SelectIndex(comboBox, IndexOfID(id));
}

int32_t TReferenceList::GetSelectedID(QWidget* control) const {
    int index = -1;
    if (auto* listBox = qobject_cast<QListWidget*>(control))
        index = SelectedRow(listBox);
    else if (auto* comboBox = qobject_cast<QComboBox*>(control))
        index = comboBox->currentIndex();
    return index >= 0 ? ObjectAt(index)->ID : -1;
}

void TReferenceList::SelectByIDList(QListWidget* listBox, const TObjectList& idList) const {
    listBox->clearSelection();
    for (int32_t i = 0; i < idList.Count(); ++i) {
        const int32_t row = IndexOfID(idList.AtAs<TID>(i)->ID);
        if (row != -1 && listBox->item(row)) listBox->item(row)->setSelected(true);
    }
}

void TReferenceList::GetSelectedIDs(QListWidget* listBox, TObjectList& idList) const {
    idList.FreeAll();
    for (int row = 0; row < listBox->count(); ++row)
        if (listBox->item(row)->isSelected()) idList.Add(std::make_unique<TID>(AtAs<TObjectReference>(row)->ID));
}
