/*
 * Rebuilds a list box from a reference list, reading the selection before the clear and restoring
 * it by row number afterwards.
 */
#include "ui/ReferenceWidgets.h"

#include <QListWidget>

#include "persist/Reference.h"
#include "platform/Cp1252.h"

void FillListBox(const TReferenceList& references, QListWidget* listBox) {
    const int current = listBox->currentRow();
    // A row can be current without being selected; that counts as no selection, -1.
    const int selected = current >= 0 && listBox->item(current)->isSelected() ? current : -1;
    listBox->clear();
    QStringList rows;
    rows.reserve(references.Count());
    for (int32_t i = 0; i < references.Count(); ++i)
        rows << FromCp1252(references.AtAs<TObjectReference>(i)->Description);
    listBox->addItems(rows);
    if (selected >= 0 && selected < listBox->count()) {
        listBox->setCurrentRow(selected);
    } else {
        listBox->setCurrentRow(-1);
        listBox->clearSelection();
    }
}
