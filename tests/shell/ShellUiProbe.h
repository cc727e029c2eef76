#pragma once

#include "platform/ui/FmxObject.h"
#include "platform/ui/StdCtrls.h"

#include <QStringList>

namespace zt::test {

// Every label text under `root`, depth first, so a test can ask what a card shows.
inline void CollectLabelTexts(const TFmxObject* root, QStringList& texts) {
  if (!root) return;
  for (const TFmxObject* child : root->Children()) {
    if (auto* label = dynamic_cast<const TLabel*>(child)) texts << label->Text();
    CollectLabelTexts(child, texts);
  }
}

inline QStringList LabelTexts(const TFmxObject* root) {
  QStringList texts;
  CollectLabelTexts(root, texts);
  return texts;
}

}  // namespace zt::test
