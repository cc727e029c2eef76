#pragma once

#include <QString>

namespace zt {

class TControl;
class TDataSet;
class TFmxObject;

// Copies between the current row of a dataset and the same-named input controls of a panel or
// form. The controls bound are edits, memos, number boxes, check boxes, switches, date edits,
// combo boxes and the Pro edit (with their descendants); names match field names ignoring case.

// Fills the bound controls from the current row; raises "FieldsToPanel needs an open query on a
// row." when the dataset is closed or has no current row. Nil arguments do nothing.
void FieldsToPanel(TDataSet* AQuery, TFmxObject* APanel);
// Puts a browsing dataset into edit state and stores the bound controls' values in the writable
// fields (it does not post). Conversion failures clear the field; nothing raises but "PanelToFields
// needs an open query." for a closed dataset.
void PanelToFields(TDataSet* AQuery, TFmxObject* APanel);

// Depth first from ARoot itself, the first bindable control named AFieldName (any letter case).
TControl* FindBoundControl(TFmxObject* ARoot, const QString& AFieldName);

}  // namespace zt
