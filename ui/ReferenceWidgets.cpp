// The list boxes and combo boxes a reference list fills and reads.
#include <QComboBox>
#include <QListWidget>

#include "persist/Reference.h"
#include "platform/Cp1252.h"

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
