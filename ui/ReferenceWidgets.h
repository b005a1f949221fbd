#pragma once
// The list box a reference list fills.
class QListWidget;
class TReferenceList;

// Row i shows reference i's description. The selected row number stays (not the entry it
// showed), as far as the new rows reach; else nothing is selected.
void FillListBox(const TReferenceList& references, QListWidget* listBox);
